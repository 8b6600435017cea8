/*
 * Runs the room where keys open chests holding coins or one weapon. DealChestRoom fills the
 * chests, each click on a chest spends a key and reports to ChestOpened, and OnFrame shows the
 * buttons that fit the keys and chests left. A weapon is unlocked and saved at once, while coins
 * gather in i_ChestRoomWallet and are paid only on leaving. Leaving goes from GetChestRoomReward
 * through the coin flight to CompliteChestRoom, with b_WaitComplite holding off chest clicks and a
 * second close in between.
 */
#include "game/screens/chest_room.h"
#include "game/analytics/analytics.h"

#include "game/level/game_parameter.h"
#include "game/profile/profile.h"
#include "game/screens/fly_coins.h"
#include "game/screens/game_bar_manager.h"
#include "game/screens/wallet.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/random.h"
#include "platform/core/world.h"

#include <string>

namespace {
void On(mv::World& world, mv::GameObject* o) {
    if (o != nullptr) {
        world.ActivatePanel(o);
    }
}
void Off(mv::GameObject* o) {
    if (o != nullptr) {
        o->SetActive(false);
    }
}
// Without game parameters the count is 0, so nothing is read through a null pointer.
int32_t Keys() {
    const GameParameter* g = GameParameter::instace;
    return g != nullptr ? g->i_Key : 0;
}
} // namespace

void Pnl_ChestRoom::Describe(mv::ClassBuilder<Pnl_ChestRoom>& c) {
    c.Field("m_MainPrizeField", &Pnl_ChestRoom::m_MainPrizeField)
        .Field("m_MainPrize", &Pnl_ChestRoom::m_MainPrize)
        .Field("m_Key", &Pnl_ChestRoom::m_Key)
        .Field("m_Reward", &Pnl_ChestRoom::m_Reward)
        .Field("m_NoThanks", &Pnl_ChestRoom::m_NoThanks)
        .Field("m_Back", &Pnl_ChestRoom::m_Back)
        .Field("s_KeysLeft", &Pnl_ChestRoom::s_KeysLeft)
        .Field("i_RewardKeysNum", &Pnl_ChestRoom::i_RewardKeysNum)
        .Field("iCoinsInChests", &Pnl_ChestRoom::iCoinsInChests)
        .Field("i_FreeWeapon", &Pnl_ChestRoom::i_FreeWeapon)
        .Field("m_ChestsList", &Pnl_ChestRoom::m_ChestsList)
        .Field("m_FlyCoins", &Pnl_ChestRoom::m_FlyCoins);
}

void Pnl_ChestRoom::DealChestRoom() {
    i_AllCheastNum = static_cast<int32_t>(m_ChestsList.size());
    i_ChestRoomWallet = 0;
    b_WeaponInChest = false;
    b_Rewarded = false;
    b_WaitComplite = false;
    for (Pnl_Chest* chest : m_ChestsList) {
        if (chest != nullptr) {
            // The room is set before InitChest because the chest reads its possible coin amounts
            // through it.
            chest->m_ChestRoom = this;
            chest->InitChest();
        }
    }
    // the weapon on offer must be a real gun the player does not have yet
    i_OfferedWeapon = -1;
    // The upper bound is tested before the value is used as an index. A negative i_FreeWeapon
    // falls through both branches, which means no weapon on offer and no log line.
    if (i_FreeWeapon >= ProFile::NUM_GUN_RECORD) {
        mv::Log("Pnl_ChestRoom: weapon " + std::to_string(i_FreeWeapon) + " is outside 0.." +
                std::to_string(ProFile::NUM_GUN_RECORD - 1) + "; no weapon on offer");
    } else if (i_FreeWeapon >= 0 &&
               ProFile::iGunOpenState[static_cast<size_t>(i_FreeWeapon)] == 0) {
        i_OfferedWeapon = i_FreeWeapon;
    }
    if (i_OfferedWeapon < 0) {
        Off(m_MainPrizeField);
        if (!m_ChestsList.empty()) {
            // With no weapon to win, one chest at random has its dealt amount replaced by 150
            // coins. The upper end of Range is left out, so pick is a valid index; if that entry
            // is null, the dealt amounts stand.
            const int pick = world().Rand().Range(0, static_cast<int>(m_ChestsList.size()));
            if (Pnl_Chest* chest = m_ChestsList[static_cast<size_t>(pick)]) {
                chest->ChestSetContent(COINS, 150);
            }
        }
    } else {
        On(world(), m_MainPrizeField);
        RebuildChestRoom();
    }
    b_CheastRoomEmpty = false;
    On(world(), m_Key);
    Off(m_Reward);
    Off(m_Back);
}

int32_t Pnl_ChestRoom::LockedChests() const {
    int32_t n = 0;
    for (const Pnl_Chest* chest : m_ChestsList) {
        n += chest != nullptr && chest->b_ChestLock ? 1 : 0;
    }
    return n;
}

// Tries to put the offered weapon into a chest that is still locked. It runs after the deal and
// again after each key grant, and does nothing once the weapon is placed.
void Pnl_ChestRoom::RebuildChestRoom() {
    if (i_OfferedWeapon < 0 || b_WeaponInChest) {
        return;
    }
    // The roll is 1..100, and the chance depends on the chests left: 5 in 100 at nine, 15 in 100
    // at six, certain at three, none at other counts. A roll of 12 places the weapon at six chests
    // but not at nine.
    const int32_t roll = world().Rand().Range(1, 101);
    const int32_t r = i_AllCheastNum;
    if (!(r == 3 || (r == 9 && roll <= 5) || (r == 6 && roll <= 15))) {
        return;
    }
    const int32_t locked = LockedChests();
    if (locked <= 0) {
        return;
    }
    // Stays set until the next deal, so a deal places at most one weapon.
    b_WeaponInChest = true;
    // p counts locked chests, not list positions: with the first two chests open and p = 1, the
    // weapon goes into the fourth.
    const int32_t p = world().Rand().Range(0, locked);
    int32_t count = 0;
    for (Pnl_Chest* chest : m_ChestsList) {
        if (chest == nullptr || !chest->b_ChestLock) {
            continue;
        }
        if (count == p) {
            chest->ChestSetContent(GUN, i_OfferedWeapon);
            return;
        }
        ++count;
    }
}

void Pnl_ChestRoom::ChestOpened(const Pnl_Chest& chest) {
    // Counted before the content is looked at, so the room still runs empty when a weapon number
    // is refused below.
    --i_AllCheastNum;
    if (chest.en_ChestContent == COINS) {
        i_ChestRoomWallet += chest.iChestContentNum;
        analytics::ReportCoinSource(enum_CoinSource::shest);
        return;
    }
    const int32_t gun = chest.iChestContentNum;
    if (gun < 0 || gun >= ProFile::NUM_GUN_RECORD) {
        mv::Log("Pnl_ChestRoom: chest weapon " + std::to_string(gun) + " is outside 0.." +
                std::to_string(ProFile::NUM_GUN_RECORD - 1) + "; nothing unlocked");
        return;
    }
    ProFile::iGunOpenState[static_cast<size_t>(gun)] = 1;
    // The unlocked weapon is written out now, so it does not depend on how the player leaves the
    // room.
    ProFile::SaveCurentPlayer();
    ProFile::SaveProFile();
    mv::Log("chest room: weapon " + std::to_string(gun) + " unlocked");
    if (AnalyticsHandler* reporter = AnalyticsHandler::instace;
        reporter != nullptr && analytics::Enabled()) {
        reporter->ReportOpenGun(enum_OpenGun::chest, gun);
    }
}

void Pnl_ChestRoom::GrantKeys(int32_t keys) {
    if (GameParameter* g = GameParameter::instace; g != nullptr && keys > 0) {
        g->i_Key += keys;
    }
    // Runs even when no keys were added; a grant is the moment for another roll at the present
    // chest count.
    RebuildChestRoom();
}

void Pnl_ChestRoom::OnFrame() {
    if (s_KeysLeft != nullptr) {
        s_KeysLeft->SetText("x" + std::to_string(Keys()));
    }
    if (!b_CheastRoomEmpty) {
        // An empty room is tested before the keys: with no chests and two keys left, only the way
        // back is shown. The flag then ends this block until the next deal.
        if (i_AllCheastNum <= 0) {
            b_CheastRoomEmpty = true;
            Off(m_Key);
            Off(m_Reward);
            Off(m_NoThanks);
            On(world(), m_Back);
        } else if (Keys() > 0) {
            On(world(), m_Key);
            Off(m_Reward);
            Off(m_NoThanks);
            Off(m_Back);
        } else if (!b_WaitComplite) {
            // Out of keys with chests left, so the room offers more keys or the way out. While
            // coins are flying this branch is skipped and the buttons stay as they were.
            Off(m_Key);
            On(world(), m_Reward);
            On(world(), m_NoThanks);
            Off(m_Back);
        }
    }
    // CompliteChestRoom clears b_WaitComplite, so the landing of the last coin pays out once.
    if (b_WaitComplite && m_FlyCoins != nullptr && m_FlyCoins->b_GetLastCoin) {
        CompliteChestRoom();
    }
}

void Pnl_ChestRoom::GetChestRoomReward() {
    if (b_WaitComplite) {
        return; // already leaving
    }
    // With no coins, or nothing to show them flying, the room closes at once; otherwise OnFrame
    // closes it after the last coin.
    if (i_ChestRoomWallet <= 0 || m_FlyCoins == nullptr) {
        CompliteChestRoom();
        return;
    }
    m_FlyCoins->GetCoins(i_ChestRoomWallet);
    b_WaitComplite = true;
}

void Pnl_ChestRoom::CompliteChestRoom() {
    b_WaitComplite = false;
    // the coins go in once, as they land; the room's purse is empty after
    const int32_t found = i_ChestRoomWallet;
    i_ChestRoomWallet = 0;
    if (GameParameter* g = GameParameter::instace) {
        g->pause = false;
        // The keys go into the player's record before either save below, so keys spent or won here
        // are stored on both paths.
        ProFile::str_PlayerData.iKey = g->i_Key;
    }
    world().SetTimeScale(1.0f);
    if (found > 0) {
        wallet::Pay(found); // saves the keys with the coins
        mv::Log("chest room: paid " + std::to_string(found) + " coins");
    } else {
        ProFile::SaveCurentPlayer();
        ProFile::SaveProFile();
    }
    if (GameBarManager* panels = GameBarManager::instance) {
        panels->SetLevelComplite();
    }
}

bool Pnl_ChestRoom::Trace(mv::World& world, mv::TraceBlock& block) {
    const Pnl_ChestRoom* room = world.FindComponent<Pnl_ChestRoom>(true);
    if (room == nullptr) {
        return false;
    }
    block.Set("shown", room->gameObject().ActiveInHierarchy());
    block.Set("i_AllCheastNum", room->i_AllCheastNum);
    block.Set("i_ChestRoomWallet", room->i_ChestRoomWallet);
    block.Set("b_WeaponInChest", room->b_WeaponInChest);
    block.Set("b_WaitComplite", room->b_WaitComplite);
    return true;
}

// ---- a chest
void Pnl_Chest::Describe(mv::ClassBuilder<Pnl_Chest>& c) {
    c.Field("m_Chest_Locked", &Pnl_Chest::m_Chest_Locked)
        .Field("m_Chest_UnLocked", &Pnl_Chest::m_Chest_UnLocked)
        .Field("m_ItemMainPrize", &Pnl_Chest::m_ItemMainPrize)
        .Field("m_Coin", &Pnl_Chest::m_Coin);
}

void Pnl_Chest::InitChest() {
    if (m_ChestRoom == nullptr) {
        m_ChestRoom = gameObject().GetComponentInParent<Pnl_ChestRoom>();
    }
    int32_t amount = 0;
    // Without a room or with an empty list of amounts, the chest holds 0 coins.
    if (m_ChestRoom != nullptr && !m_ChestRoom->iCoinsInChests.empty()) {
        const auto& amounts = m_ChestRoom->iCoinsInChests;
        amount =
            amounts[static_cast<size_t>(world().Rand().Range(0, static_cast<int>(amounts.size())))];
    }
    ChestLock();
    ChestSetContent(COINS, amount);
}

void Pnl_Chest::OnClick() {
    GameParameter* g = GameParameter::instace;
    if (!b_ChestLock || g == nullptr || g->i_Key <= 0 || m_ChestRoom == nullptr ||
        m_ChestRoom->b_WaitComplite) {
        return;
    }
    // Spent only after all the tests have passed. ChestUnLock then clears the lock, so another
    // click on this chest stops at those tests, and the chest is no longer a candidate for the
    // weapon.
    --g->i_Key;
    ChestUnLock();
    m_ChestRoom->ChestOpened(*this);
}

void Pnl_Chest::ChestLock() {
    b_ChestLock = true;
    if (m_Chest_Locked != nullptr) {
        m_Chest_Locked->SetActive(true);
    }
    if (m_Chest_UnLocked != nullptr) {
        m_Chest_UnLocked->SetActive(false);
    }
}

void Pnl_Chest::ChestUnLock() {
    b_ChestLock = false;
    if (m_Chest_Locked != nullptr) {
        m_Chest_Locked->SetActive(false);
    }
    if (m_Chest_UnLocked != nullptr) {
        world().ActivatePanel(m_Chest_UnLocked);
    }
}

void Pnl_Chest::ChestSetContent(enum_ChestContent en_SetChestContent, int32_t i_ItemId) {
    const bool coins = en_SetChestContent == COINS;
    // Any other kind leaves the chest as it was, icons included.
    if (en_SetChestContent != COINS && en_SetChestContent != GUN) {
        return;
    }
    if (m_Coin != nullptr) {
        m_Coin->SetActive(coins);
        if (auto* label = m_Coin->GetComponent<mv::Label>(); label != nullptr && coins) {
            label->SetText(std::to_string(i_ItemId));
        }
    }
    if (m_ItemMainPrize != nullptr) {
        m_ItemMainPrize->SetActive(!coins);
    }
    // The number is a coin amount for COINS and a weapon index for GUN; ChestOpened chooses
    // between them by the kind, so the two fields must be set together.
    iChestContentNum = i_ItemId;
    en_ChestContent = en_SetChestContent;
}

// ---- buttons
void Pnl_ChestRoomReward::Describe(mv::ClassBuilder<Pnl_ChestRoomReward>& c) {
    c.Field("iKeyReward", &Pnl_ChestRoomReward::iKeyReward);
}

void Pnl_ChestRoomReward::OnClick() {
    if (b_ReadyForWait || !rewarded::MayRequest()) {
        return;
    }
    if (auto* room = gameObject().GetComponentInParent<Pnl_ChestRoom>()) {
        room->b_Rewarded = true;
    }
    // Blocks further clicks until Poll reports an outcome and clears it.
    b_ReadyForWait = true;
    rewarded::Request(get_key);
}

void Pnl_ChestRoomReward::OnFrame() {
    // Asking for get_key leaves the outcomes of other placements to their own buttons. A failed ad
    // also clears the flag inside Poll, so the button works again without having granted keys.
    if (rewarded::Poll(b_ReadyForWait, get_key) == rewarded::Outcome::Confirmed) {
        if (auto* room = gameObject().GetComponentInParent<Pnl_ChestRoom>()) {
            room->GrantKeys(iKeyReward);
        }
    }
}

void Pnl_ChestRoomClose::OnClick() {
    if (auto* room = gameObject().GetComponentInParent<Pnl_ChestRoom>()) {
        room->GetChestRoomReward();
    }
}

void Pnl_OpenChestRoom::Describe(mv::ClassBuilder<Pnl_OpenChestRoom>& c) {
    c.Field("i_KeysNeeded", &Pnl_OpenChestRoom::i_KeysNeeded);
}

void Pnl_OpenChestRoom::OnClick() {
    // Too few keys make the click do nothing: with i_KeysNeeded at 3, two keys do not open the
    // room.
    if (Keys() < i_KeysNeeded) {
        return;
    }
    if (GameBarManager* panels = GameBarManager::instance) {
        panels->SetChestRoom();
    }
}
