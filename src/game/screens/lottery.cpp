/*
 * Draws a random locked weapon slot on one shop page and charges for it. Pnl_OpenRandomSlot checks
 * the wallet, picks the page and hands over to the shop; LotteryStart then collects the page's
 * locked slots as candidates, OnFrame hops between them, and Finish opens the winner. Three kinds
 * of index are in play: a candidate indexes i_PointerList, which holds positions on the page, and
 * a position plus the page's offset gives the slot in the whole weapon list. b_Lottery is true
 * only while the pointer is hopping.
 */
#include "game/screens/lottery.h"

#include "game/screens/shop.h"
#include "game/screens/wallet.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/ui/tween.h"

#include <string>

void Pnl_Lottery::Describe(mv::ClassBuilder<Pnl_Lottery>& c) {
    c.Field("m_SlotPointer", &Pnl_Lottery::m_SlotPointer)
        .Field("m_SlotSelectSfx", &Pnl_Lottery::m_SlotSelectSfx)
        .Field("m_ShopWeaponList", &Pnl_Lottery::m_ShopWeaponList);
}

// The candidate list gets one entry per marker, the most a page can need. The count
// i_PointerListNum, not the vector's size, tells how many entries are valid.
void Pnl_Lottery::OnCreate() {
    if (m_ShopWeaponList == nullptr) {
        m_ShopWeaponList = gameObject().GetComponentInParent<Pnl_ShopWeaponList>();
    }
    i_PointerListNum = 0;
    i_PointerList.assign(m_SlotPointer.size(), 0);
}

// Goes through two lookups: with positions {1, 4, 5} in i_PointerList, candidate 2 means marker 5.
// Indices out of range and unset markers are passed over.
void Pnl_Lottery::ShowMarker(int32_t candidate, bool shown) {
    if (candidate < 0 || candidate >= i_PointerListNum) {
        return;
    }
    const int32_t position = i_PointerList[static_cast<size_t>(candidate)];
    if (position >= 0 && position < M()) {
        if (mv::GameObject* marker = m_SlotPointer[static_cast<size_t>(position)]) {
            marker->SetActive(shown);
        }
    }
}

void Pnl_Lottery::LotteryReset() {
    b_Lottery = false;
    for (mv::GameObject* marker : m_SlotPointer) {
        if (marker != nullptr) {
            marker->SetActive(false);
        }
    }
}

// The count is cleared before the early return, so candidates of an earlier page are not left
// counted when nothing can be drawn.
void Pnl_Lottery::LotteryStart(int32_t iCurentPanel, int32_t iSlotCoinCost) {
    i_PointerListNum = 0;
    i_CurentPanel = iCurentPanel;
    i_SlotCoinCost = iSlotCoinCost;
    if (m_ShopWeaponList == nullptr || M() == 0) {
        return;
    }
    i_PointerList.assign(static_cast<size_t>(M()), 0);
    const auto& list = m_ShopWeaponList->m_ItemSlostList;
    // Takes the smaller of the declared length and the real size, so the loop cannot read past the
    // list.
    const int32_t n =
        std::min(m_ShopWeaponList->i_WeaponListLength, static_cast<int32_t>(list.size()));
    for (int32_t i = 0; i < n; ++i) {
        if (list[static_cast<size_t>(i)].i_PanelId != iCurentPanel ||
            !m_ShopWeaponList->SlotLocked(i)) {
            continue;
        }
        // Turns the slot's index in the whole list into its place on the page: with 9 markers,
        // slot 22 on page 2 is 22 - 2 * 9 = 4. Finish does the reverse.
        const int32_t position = i - iCurentPanel * M();
        // a page holds at most M slots; a slot beyond them has no marker
        if (position < 0 || position >= M() || i_PointerListNum >= M()) {
            mv::Log("Pnl_Lottery: slot " + std::to_string(i) + " lies outside page " +
                    std::to_string(iCurentPanel) + "'s " + std::to_string(M()) + " markers");
            continue;
        }
        i_PointerList[static_cast<size_t>(i_PointerListNum++)] = position;
    }
    if (i_PointerListNum == 0) {
        return;
    }
    // A lone candidate must not reach OnFrame, whose hop needs a second one to go to.
    if (i_PointerListNum == 1) {
        Finish(0);
        return;
    }
    // Must come before b_Lottery is set, because the reset clears that flag along with the
    // markers.
    LotteryReset();
    i_CurentPointer = 0;
    b_Lottery = true;
    i_LotteryStep = 0;
    f_Time = world().RealTime() + 0.1f;
}

void Pnl_Lottery::OnFrame() {
    if (!b_Lottery) {
        return;
    }
    const float now = world().RealTime();
    if (f_Time < now) {
        ShowMarker(i_CurentPointer, false);
        // another candidate, each equally likely
        int32_t a = world().Rand().Range(0, i_PointerListNum - 1);
        // The draw covers one value fewer than there are candidates, and values from the current
        // one upwards move up by one to leave it out. With 4 candidates and the pointer on 1,
        // draws of 0, 1 and 2 become 0, 2 and 3.
        if (a >= i_CurentPointer) {
            ++a;
        }
        i_CurentPointer = a;
        // Counted from this frame rather than from the missed due time, so a slow frame delays the
        // next hop instead of causing a burst.
        f_Time = now + 0.15f;
        ShowMarker(i_CurentPointer, true);
        ++i_LotteryStep;
    }
    // Three candidates take four hops: the first after 0.1 s and three more at 0.15 s, so about
    // 0.55 s in all.
    if (i_LotteryStep > i_PointerListNum) {
        Finish(i_CurentPointer);
    }
}

// The candidate is used unchecked, so callers must pass one below i_PointerListNum; both do, with
// 0 for a single candidate and the current pointer otherwise.
void Pnl_Lottery::Finish(int32_t candidate) {
    const int32_t position = i_PointerList[static_cast<size_t>(candidate)];
    if (m_SlotSelectSfx != nullptr && position >= 0 && position < M()) {
        if (const mv::GameObject* marker = m_SlotPointer[static_cast<size_t>(position)]) {
            m_SlotSelectSfx->transform().SetPosition(marker->transform().Position());
        }
        if (auto* alpha = m_SlotSelectSfx->GetComponent<mv::TweenAlpha>()) {
            alpha->Restart();
        }
        if (auto* scale = m_SlotSelectSfx->GetComponent<mv::TweenScale>()) {
            scale->Restart();
        }
        m_SlotSelectSfx->SetActive(true);
    }
    // Position 4 on page 2 with 9 markers is slot 4 + 2 * 9 = 22 again. i_CurentPanel must still
    // be the page that LotteryStart was given.
    const int32_t gun = position + i_CurentPanel * M();
    // unlocked and saved first, then charged: a crash between the two
    // leaves the player the weapon, never the loss
    m_ShopWeaponList->OpenCurentSlot(gun);
    LotteryReset();
    // The button checked the balance when it was pressed, but the hops take time and the coins may
    // have gone since, so the result is tested here.
    if (!wallet::Spend(i_SlotCoinCost)) {
        mv::Log("Pnl_Lottery: the wallet no longer holds " + std::to_string(i_SlotCoinCost) +
                " coins; the weapon stays open");
    }
    i_LastWon = gun;
    m_ShopWeaponList->CheackAllOpenSlot();
}

// ---- the button
void Pnl_OpenRandomSlot::Describe(mv::ClassBuilder<Pnl_OpenRandomSlot>& c) {
    c.Field("s_SlotCoinCost", &Pnl_OpenRandomSlot::s_SlotCoinCost)
        .Field("m_Shop", &Pnl_OpenRandomSlot::m_Shop);
}

// The price is copied once for the label; OnClick compares the wallet with the shop's own field,
// not with this copy.
void Pnl_OpenRandomSlot::OnStart() {
    if (m_Shop == nullptr) {
        m_Shop = gameObject().GetComponentInParent<Pnl_Shop>();
    }
    if (m_Shop != nullptr) {
        i_SlotCoinCost = m_Shop->i_OpenSlotCost;
    }
    if (s_SlotCoinCost != nullptr) {
        s_SlotCoinCost->SetText(std::to_string(i_SlotCoinCost));
    }
}

void Pnl_OpenRandomSlot::OnClick() {
    if (m_Shop == nullptr || m_Shop->m_ShopWeaponList == nullptr) {
        return;
    }
    // a lottery already hopping finishes first: a second press would only restart it
    if (m_Shop->m_Lottery != nullptr && m_Shop->m_Lottery->b_Lottery) {
        return;
    }
    if (wallet::Balance() < m_Shop->i_OpenSlotCost) {
        return;
    }
    // A negative page means there is none to draw from; leaving here keeps the shown page
    // unchanged and starts no lottery.
    const int32_t page = m_Shop->m_ShopWeaponList->GetPanelToLotery();
    if (page < 0) {
        return;
    }
    // the pages jump to the drawn page, and the arrows go on from there
    m_Shop->m_ShopWeaponList->iCurentSelectPanel = page;
    m_Shop->m_ShopWeaponList->ShowPanel(page, 1.0f);
    m_Shop->LoteryStart(page);
}
