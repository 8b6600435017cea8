/*
 * Draws the weapon shop from the profile and writes each change back to it. Pnl_ShopWeaponList
 * copies the gun flags and the selected gun into its slots; an unlock or a selection goes into the
 * profile, is saved, and the marks are redrawn. Clicks climb from a button through its parents to
 * the list or the shop. Ad coins take several frames: the button requests and polls, then Pnl_Shop
 * holds the sum until the flying coins land and pays the wallet. The list must be built in
 * OnCreate first, because slot calls on an empty list change nothing.
 */
#include "game/screens/shop.h"
#include "game/analytics/analytics.h"

#include "game/level/game_parameter.h"
#include "game/profile/profile.h"
#include "game/screens/fly_coins.h"
#include "game/screens/game_bar_manager.h"
#include "game/screens/lottery.h"
#include "game/screens/wallet.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"

#include <algorithm>
#include <string>

namespace {
// Content may leave a mark or panel unset, so null is accepted here and callers need no check of
// their own.
void Show(mv::GameObject* o, bool shown) {
    if (o != nullptr) {
        o->SetActive(shown);
    }
}
} // namespace

// ---- opening
void Pnl_OpenShop::OnClick() {
    // With no GameParameter present the freeze test is skipped and the shop still opens.
    const GameParameter* g = GameParameter::instace;
    if (g != nullptr && g->b_FreezeGameScreenInput) {
        return;
    }
    if (GameBarManager* panels = GameBarManager::instance) {
        panels->SetShop();
    }
}

// ---- the shop
void Pnl_Shop::Describe(mv::ClassBuilder<Pnl_Shop>& c) {
    c.Field("m_ShopWeaponList", &Pnl_Shop::m_ShopWeaponList)
        .Field("m_Lottery", &Pnl_Shop::m_Lottery)
        .Field("i_OpenSlotCost", &Pnl_Shop::i_OpenSlotCost)
        .Field("i_RewardCoins", &Pnl_Shop::i_RewardCoins)
        .Field("m_FlyCoins", &Pnl_Shop::m_FlyCoins);
}

void Pnl_Shop::OnEnable() {
    if (m_ShopWeaponList != nullptr) {
        m_ShopWeaponList->RebuildWeaponList();
        // A start time of 1 puts the pages in place at once, so the shop reopens on the page last
        // shown without a slide.
        m_ShopWeaponList->ShowPanel(m_ShopWeaponList->iCurentSelectPanel, 1.0f);
    }
    if (m_Lottery != nullptr) {
        m_Lottery->LotteryReset();
    }
}

void Pnl_Shop::LoteryStart(int32_t iCurentPanel) {
    if (m_Lottery != nullptr) {
        m_Lottery->LotteryStart(iCurentPanel, i_OpenSlotCost);
    }
}

// Caps the reward one coin below the lottery price. With a price of 200, a reward of 150 stays 150
// and one of 250 becomes 199. The inner max keeps the upper bound from dropping below 0 when the
// price is 0, since std::clamp requires its low bound not to exceed the high one.
int32_t Pnl_Shop::AdCoins() const {
    // one ad must never buy a lottery by itself
    return std::clamp(i_RewardCoins, 0, std::max(0, i_OpenSlotCost - 1));
}

// Starts a payout that OnFrame completes. Without a coin animation there is no landing to wait
// for, so the wallet is paid immediately and paying_ stays untouched.
void Pnl_Shop::PayAdCoins() {
    const int32_t coins = AdCoins();
    if (m_FlyCoins == nullptr) {
        wallet::Pay(coins);
        return;
    }
    // paying_ holds a single sum, so an earlier payout has to be settled before the new one
    // overwrites it, or its coins would be lost.
    if (paying_ > 0) {
        wallet::Pay(paying_); // a payout still flying lands at once
    }
    paying_ = coins;
    m_FlyCoins->GetCoins(coins);
}

void Pnl_Shop::OnFrame() {
    if (paying_ > 0 && m_FlyCoins != nullptr && m_FlyCoins->b_GetLastCoin) {
        wallet::Pay(paying_);
        mv::Log("shop: paid " + std::to_string(paying_) + " coins for an ad");
        // Zero marks the payout as done; otherwise the next frame that still sees b_GetLastCoin
        // set would pay again.
        paying_ = 0;
    }
}

// Reports the shop's state into the trace block; false means there is no shop in the world and
// nothing was set. The page, selection and lock count appear only when a slot list is linked,
// b_Lottery only when a lottery is.
bool Pnl_Shop::Trace(mv::World& world, mv::TraceBlock& block) {
    const Pnl_Shop* shop = world.FindComponent<Pnl_Shop>(true);
    if (shop == nullptr) {
        return false;
    }
    block.Set("shown", shop->gameObject().ActiveInHierarchy());
    if (const Pnl_ShopWeaponList* list = shop->m_ShopWeaponList) {
        block.Set("page", list->iCurentSelectPanel);
        block.Set("selected", list->i_SelectInGunManager);
        int32_t locked = 0;
        for (int32_t i = 0; i < static_cast<int32_t>(list->m_ItemSlostList.size()); ++i) {
            locked += list->SlotLocked(i) ? 1 : 0;
        }
        block.Set("locked", locked);
    }
    if (const Pnl_Lottery* lottery = shop->m_Lottery) {
        block.Set("b_Lottery", lottery->b_Lottery);
    }
    return true;
}

// ---- slot list
void Pnl_ShopWeaponList::Describe(mv::ClassBuilder<Pnl_ShopWeaponList>& c) {
    c.Field("m_Slots", &Pnl_ShopWeaponList::m_Slots)
        .Field("i_NumItemsInPanel", &Pnl_ShopWeaponList::i_NumItemsInPanel)
        .Field("m_PanelList", &Pnl_ShopWeaponList::m_PanelList)
        .Field("i_WeaponListLength", &Pnl_ShopWeaponList::i_WeaponListLength);
}

// Builds m_ItemSlostList so that position, slot and gun number are the same index. The count is
// capped at NUM_GUN_RECORD because that index later reads and writes iGunOpenState.
void Pnl_ShopWeaponList::OnCreate() {
    m_ItemSlostList.clear();
    const auto count = std::min<size_t>(m_Slots.size(), ProFile::NUM_GUN_RECORD);
    if (m_Slots.size() > count) {
        mv::Log("Pnl_ShopWeaponList: " + std::to_string(m_Slots.size()) + " slots for " +
                std::to_string(ProFile::NUM_GUN_RECORD) + " guns; the rest are left out");
    }
    for (size_t i = 0; i < count; ++i) {
        Pnl_ShopSelectSlot* slot = m_Slots[i];
        const auto* page =
            slot != nullptr ? slot->gameObject().GetComponentInParent<Pnl_WeaponPanel>() : nullptr;
        // A null slot still takes its place, so the slots after it keep their gun numbers. A slot
        // outside any Pnl_WeaponPanel counts as page 0.
        m_ItemSlostList.push_back({slot, page != nullptr ? page->i_PanelId : 0});
        if (slot != nullptr) {
            slot->i_ItemIdInGunManager = static_cast<int32_t>(i);
        }
    }
    // Zero, a negative length or one past the end means all slots: with 12 slots, 0 and 20 both
    // become 12, while 8 stays 8.
    if (i_WeaponListLength <= 0 || i_WeaponListLength > static_cast<int32_t>(count)) {
        i_WeaponListLength = static_cast<int32_t>(count);
    }
    // the marks and the pages in place from the first look (the shop's
    // enable hook may have run before this list existed)
    RebuildWeaponList();
    ShowPanel(iCurentSelectPanel, 1.0f);
}

// Reads the lock mark last drawn on the slot, not the profile, so a changed gun flag shows here
// only after RebuildWeaponList. Null and out-of-range slots count as not locked, which keeps the
// lottery search from choosing their page.
bool Pnl_ShopWeaponList::SlotLocked(int32_t i) const {
    if (i < 0 || i >= static_cast<int32_t>(m_ItemSlostList.size())) {
        return false;
    }
    const Pnl_ShopSelectSlot* slot = m_ItemSlostList[static_cast<size_t>(i)].m_ShopSlot;
    return slot != nullptr && slot->b_ItemLock;
}

void Pnl_ShopWeaponList::RebuildWeaponList() {
    i_SelectInGunManager = ProFile::str_PlayerData.i_CurentGun;
    for (size_t i = 0; i < m_ItemSlostList.size(); ++i) {
        if (Pnl_ShopSelectSlot* slot = m_ItemSlostList[i].m_ShopSlot) {
            // gun 0 is everyone's from the start, whatever the store says
            slot->b_ItemLock = i != 0 && ProFile::iGunOpenState[i] == 0;
            slot->b_ItemSelect = static_cast<int32_t>(i) == i_SelectInGunManager;
            slot->RebuildSelectSlot();
        }
    }
}

// The gun flag is set before the final rebuild, because the rebuild takes its locks from the
// profile. The selection is left alone: a gun won is not put into use.
void Pnl_ShopWeaponList::OpenCurentSlot(int32_t iSlot) {
    if (iSlot < 0 || iSlot >= static_cast<int32_t>(m_ItemSlostList.size())) {
        mv::Log("Pnl_ShopWeaponList: slot " + std::to_string(iSlot) + " is not in the list");
        return;
    }
    ProFile::iGunOpenState[static_cast<size_t>(iSlot)] = 1;
    ProFile::SaveCurentPlayer();
    ProFile::SaveProFile();
    mv::Log("shop: weapon " + std::to_string(iSlot) + " unlocked");
    if (AnalyticsHandler* reporter = AnalyticsHandler::instace;
        reporter != nullptr && analytics::Enabled()) {
        reporter->ReportOpenGun(enum_OpenGun::shop, iSlot);
    }
    RebuildWeaponList();
}

// fTime is the point at which the slide starts, not its length: 0 slides from the beginning, 1
// jumps to the end. Each page gets the call because each works out its own offset.
// iCurentSelectPanel is not changed here.
void Pnl_ShopWeaponList::ShowPanel(int32_t iPanelId, float fTime) {
    for (mv::GameObject* page : m_PanelList) {
        if (page == nullptr) {
            continue;
        }
        if (auto* panel = page->GetComponent<Pnl_WeaponPanel>()) {
            panel->PanelMove(iPanelId, fTime);
        }
    }
}

// Stops at both ends instead of wrapping: with three pages, a step right from page 2 stays on page
// 2.
void Pnl_ShopWeaponList::SwitchPanel(bool b_SwitchLeft) {
    if (b_SwitchLeft) {
        iCurentSelectPanel = std::max(0, iCurentSelectPanel - 1);
    } else if (iCurentSelectPanel + 1 < static_cast<int32_t>(m_PanelList.size())) {
        ++iCurentSelectPanel;
    }
    ShowPanel(iCurentSelectPanel, 0.0f);
}

void Pnl_ShopWeaponList::SelectAndSetItems(int32_t iItemsId) {
    if (iItemsId < 0 || iItemsId >= static_cast<int32_t>(m_ItemSlostList.size()) ||
        SlotLocked(iItemsId)) {
        return;
    }
    // The old index may have come from the profile, so its range is checked before its mark is
    // cleared.
    if (iItemsId != i_SelectInGunManager && i_SelectInGunManager >= 0 &&
        i_SelectInGunManager < static_cast<int32_t>(m_ItemSlostList.size())) {
        if (Pnl_ShopSelectSlot* old =
                m_ItemSlostList[static_cast<size_t>(i_SelectInGunManager)].m_ShopSlot) {
            old->ItemSelect(false);
        }
    }
    i_SelectInGunManager = iItemsId;
    if (Pnl_ShopSelectSlot* slot = m_ItemSlostList[static_cast<size_t>(iItemsId)].m_ShopSlot) {
        slot->ItemSelect(true);
    }
    // the selected weapon is the stake thrown in play, kept across runs
    ProFile::str_PlayerData.i_CurentGun = iItemsId;
    ProFile::SaveCurentPlayer();
    ProFile::SaveProFile();
}

// Walks the slots in order, returning early if the shown page has a locked one and otherwise
// remembering the first locked slot's page. With page 1 shown and locked slots on pages 0 and 2
// the result is 0; one more locked slot on page 1 makes it 1.
int32_t Pnl_ShopWeaponList::GetPanelToLotery() const {
    if (i_WeaponListLength <= 0) {
        return -1;
    }
    int32_t first = -1;
    const auto n =
        std::min<size_t>(static_cast<size_t>(i_WeaponListLength), m_ItemSlostList.size());
    for (size_t i = 0; i < n; ++i) {
        if (!SlotLocked(static_cast<int32_t>(i))) {
            continue;
        }
        const int32_t page = m_ItemSlostList[i].i_PanelId;
        if (page == iCurentSelectPanel) {
            return page;
        }
        if (first < 0) {
            first = page;
        }
    }
    return first;
}

// ---- a slot
void Pnl_ShopSelectSlot::Describe(mv::ClassBuilder<Pnl_ShopSelectSlot>& c) {
    c.Field("m_ItemIcon", &Pnl_ShopSelectSlot::m_ItemIcon)
        .Field("m_Item_Locked", &Pnl_ShopSelectSlot::m_Item_Locked)
        .Field("m_Item_Active", &Pnl_ShopSelectSlot::m_Item_Active)
        .Field("m_Item_In_Active", &Pnl_ShopSelectSlot::m_Item_In_Active);
}

void Pnl_ShopSelectSlot::OnClick() {
    if (b_ItemLock) {
        return;
    }
    if (auto* list = gameObject().GetComponentInParent<Pnl_ShopWeaponList>()) {
        list->SelectAndSetItems(i_ItemIdInGunManager);
    }
}

// A lock outranks the selection: a locked slot shows as inactive even if b_ItemSelect is set.
// Otherwise exactly one of the active and inactive marks is on.
void Pnl_ShopSelectSlot::RebuildSelectSlot() {
    Show(m_Item_Locked, b_ItemLock);
    if (b_ItemLock) {
        Show(m_ItemIcon, false);
        Show(m_Item_Active, false);
        Show(m_Item_In_Active, true);
        return;
    }
    Show(m_ItemIcon, true);
    Show(m_Item_Active, b_ItemSelect);
    Show(m_Item_In_Active, !b_ItemSelect);
}

// ---- a page
void Pnl_WeaponPanel::Describe(mv::ClassBuilder<Pnl_WeaponPanel>& c) {
    c.Field("i_PanelId", &Pnl_WeaponPanel::i_PanelId)
        .Field("m_SelectPanel", &Pnl_WeaponPanel::m_SelectPanel)
        .Field("f_PageWidth", &Pnl_WeaponPanel::f_PageWidth);
}

// Places pages side by side relative to the chosen one. At a width of 800 with page 1 chosen, page
// 0 goes to x = -800, page 1 to 0 and page 2 to 800; y and z are kept. Starting from the current
// position lets a new press during a slide carry on from there without a jump.
void Pnl_WeaponPanel::PanelMove(int32_t iSelecyPanel, float StartTime) {
    f_DeltaTime = StartTime;
    i_SelectId = iSelecyPanel;
    v_NextPosition = transform().LocalPosition();
    v_NextPosition.x = static_cast<float>(i_PanelId - iSelecyPanel) * f_PageWidth;
    v_StartPosition = transform().LocalPosition();
    Show(m_SelectPanel, i_PanelId == i_SelectId);
    b_Move = true;
    Step();
}

void Pnl_WeaponPanel::OnFrame() {
    if (b_Move) {
        f_DeltaTime += world().UnscaledDeltaTime();
        Step();
    }
}

// f_DeltaTime is the time since the slide began, not one frame's. Tripling it brings the page to
// its target after a third of a second: at 0.1 it is 30 percent of the way. b_Move stays set until
// a full second has passed, so the children of hidden pages are switched off only then.
void Pnl_WeaponPanel::Step() {
    if (f_DeltaTime >= 1.0f) {
        f_DeltaTime = 1.0f;
        b_Move = false; // a jump (start time 1) is over in the frame it starts
    }
    const float t = std::clamp(3.0f * f_DeltaTime, 0.0f, 1.0f);
    v_CurentPosition = v_StartPosition + (v_NextPosition - v_StartPosition) * t;
    transform().SetLocalPosition(v_CurentPosition);
    // only the page in view takes presses; the others slide out of sight
    const bool in_view = i_PanelId == i_SelectId;
    for (mv::GameObject* child : gameObject().Children()) {
        // The highlight is skipped because PanelMove has already set it.
        if (child != m_SelectPanel) {
            child->SetActive(in_view || b_Move);
        }
    }
}

void Pnl_WeaponListSwitch::Describe(mv::ClassBuilder<Pnl_WeaponListSwitch>& c) {
    c.Field("b_SwitchLeft", &Pnl_WeaponListSwitch::b_SwitchLeft);
}

void Pnl_WeaponListSwitch::OnClick() {
    if (auto* shop = gameObject().GetComponentInParent<Pnl_Shop>();
        shop != nullptr && shop->m_ShopWeaponList != nullptr) {
        shop->m_ShopWeaponList->SwitchPanel(b_SwitchLeft);
    }
}

// ---- coins for an ad
void Pnl_ShopRewardAds::Describe(mv::ClassBuilder<Pnl_ShopRewardAds>& c) {
    c.Field("s_CoinReward", &Pnl_ShopRewardAds::s_CoinReward);
}

void Pnl_ShopRewardAds::OnStart() {
    if (const auto* shop = gameObject().GetComponentInParent<Pnl_Shop>()) {
        // Takes the capped sum, the same one PayAdCoins will pay, so the label and the payout
        // agree.
        i_CoinReward = shop->AdCoins();
    }
    if (s_CoinReward != nullptr) {
        s_CoinReward->SetText("+" + std::to_string(i_CoinReward));
    }
}

void Pnl_ShopRewardAds::OnClick() {
    // One request at a time: clicks are ignored while an ad is awaited.
    if (b_ReadyForWait || !rewarded::MayRequest()) {
        return;
    }
    b_ReadyForWait = true;
    rewarded::Request(get_shop_entry);
}

void Pnl_ShopRewardAds::OnFrame() {
    // Coins are paid on Confirmed alone. The poll must name the same entry, get_shop_entry, as the
    // request.
    if (rewarded::Poll(b_ReadyForWait, get_shop_entry) == rewarded::Outcome::Confirmed) {
        if (auto* shop = gameObject().GetComponentInParent<Pnl_Shop>()) {
            shop->PayAdCoins();
        }
        analytics::ReportCoinSource(enum_CoinSource::video_ads_watch);
    }
}

// ---- closing
void Pnl_ShopClosed::Describe(mv::ClassBuilder<Pnl_ShopClosed>& c) {
    c.Field("OpenPanel", &Pnl_ShopClosed::OpenPanel)
        .Field("ClosePanel_1", &Pnl_ShopClosed::ClosePanel_1);
}

void Pnl_ShopClosed::OnClick() {
    Show(ClosePanel_1, false);
    if (OpenPanel != nullptr) {
        world().ActivatePanel(OpenPanel);
    }
    if (GameBarManager* panels = GameBarManager::instance) {
        panels->CloseShop();
    }
    ProFile::SaveCurentPlayer();
    ProFile::SaveProFile();
}

// ---- badge
void Pnl_MarketNotification::Describe(mv::ClassBuilder<Pnl_MarketNotification>& c) {
    c.Field("m_Sprite", &Pnl_MarketNotification::m_Sprite)
        .Field("i_OpenNotificationCost", &Pnl_MarketNotification::i_OpenNotificationCost);
}

void Pnl_MarketNotification::OnFrame() {
    // The starting value of -1 differs from any balance of zero or more, so the first frame sets
    // the badge; after that it is touched only when the balance changes.
    if (wallet::Balance() != i_CurentCashCoins) {
        SetSprite();
    }
}

void Pnl_MarketNotification::SetSprite() {
    // Stored even without a sprite, so OnFrame does not call again until the balance changes.
    i_CurentCashCoins = wallet::Balance();
    if (m_Sprite != nullptr) {
        // shown exactly while the balance buys a lottery
        m_Sprite->SetEnabled(i_CurentCashCoins >= i_OpenNotificationCost);
    }
}

// ---- unit list
void Pnl_Market::Describe(mv::ClassBuilder<Pnl_Market>& c) {
    c.Field("m_CarUnitList", &Pnl_Market::m_CarUnitList);
}

void Pnl_Market::SetCarUnitList() {
    for (size_t k = 0; k < m_CarUnitList.size(); ++k) {
        // The comparison includes the record itself: a record of 0 shows the first unit, a record
        // of 2 the first three.
        Show(m_CarUnitList[k], static_cast<int32_t>(k) <= ProFile::str_PlayerData.i_RecordHeight);
    }
}
