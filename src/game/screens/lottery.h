// The weapon lottery: for the shop's price it picks one locked slot of one
// shop page. A pointer hops from locked slot to locked slot of the page, one
// hop more than there are candidates (0.1 s to the first, 0.15 s apart, on
// unscaled time so the shop opened in a paused game still draws); the slot
// it lands on is unlocked and saved, the locks are redrawn, and only then is
// the price taken from the wallet.
#pragma once

#include "platform/core/class_info.h"
#include "platform/ui/graphics.h"
#include "platform/ui/widget.h"

#include <vector>

class Pnl_Shop;
class Pnl_ShopWeaponList;

class Pnl_Lottery : public mv::Component {
public:
    std::vector<mv::GameObject*> m_SlotPointer; // one marker per slot position of a page (M)
    mv::GameObject* m_SlotSelectSfx = nullptr;  // played on the won slot
    std::vector<int32_t> i_PointerList;         // positions on the page of the candidates
    int32_t i_PointerListNum = 0;
    bool b_Lottery = false;
    float f_Time = 0.1f; // unscaled seconds of the next hop
    int32_t i_CurentPointer = 0;
    int32_t i_CurentPanel = 0;
    int32_t i_LotteryStep = 0;
    int32_t i_SlotCoinCost = 0;
    Pnl_ShopWeaponList* m_ShopWeaponList = nullptr;
    int32_t i_LastWon = -1; // the gun the last lottery opened, -1 none

    // Starts a lottery on page iCurentPanel at the price; a single candidate
    // is opened and charged at once, none does nothing.
    void LotteryStart(int32_t iCurentPanel, int32_t iSlotCoinCost);
    // Stops hopping and hides every marker.
    void LotteryReset();

    static void Describe(mv::ClassBuilder<Pnl_Lottery>& c);

protected:
    void OnCreate() override;
    void OnFrame() override;

private:
    int32_t M() const { return static_cast<int32_t>(m_SlotPointer.size()); }
    void ShowMarker(int32_t candidate, bool shown);
    // Opens the candidate, plays the effect, resets and charges.
    void Finish(int32_t candidate);
};

// The lottery's button: starts one when the wallet holds the price.
class Pnl_OpenRandomSlot : public mv::WidgetBehaviour {
public:
    mv::Label* s_SlotCoinCost = nullptr;
    int32_t i_SlotCoinCost = 200;
    Pnl_Shop* m_Shop = nullptr;

    void OnClick() override;
    static void Describe(mv::ClassBuilder<Pnl_OpenRandomSlot>& c);

protected:
    void OnStart() override;
};
