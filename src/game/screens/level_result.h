// The panels and buttons around the end of a level: the level-complete panel
// (victory title, payout, boosted prize), next level, restart, skip, the
// three-number level strip and the results header.
#pragma once

#include "game/rewarded/reward_exchange.h"
#include "platform/core/class_info.h"
#include "platform/core/template.h"
#include "platform/ui/graphics.h"
#include "platform/ui/widget.h"

class Pnl_FlyCoins;

// The level-complete panel. Each time it opens for a new win it flies the
// won level's coins (banked by the level handler at the win) into the wallet
// counter and offers the boost again; reopening it after the no-internet
// overlay only replays the title.
class Pnl_LevelComplite : public mv::Component {
public:
    mv::GameObject* m_BoostPrize = nullptr;
    mv::GameObject* m_NextLevel = nullptr;
    mv::GameObject* m_Victory = nullptr; // the title, with a colour and a scale tween
    const mv::Template* m_3D_Coins = nullptr;
    mv::Transform* t_TransformTo = nullptr;
    mv::Transform* t_Shift = nullptr;
    bool b_GenerateCoins = false;
    int32_t i_NumCoins = 12;
    float f_CoinTimeGenerate = 0.0f;
    int32_t i_CoinsCounter = 0;
    int32_t i_CoinsCost = 0;
    int32_t i_LastCoinsCost = 0;
    bool b_Wait = false;
    bool b_Rewarded = false;               // the boost ad was requested for this win
    Pnl_FlyCoins* m_CoinsEmiter = nullptr; // flies the payout; none: no animation
    int32_t i_WinCoins = 0;                // the coins the shown win earned
    // The chest-room button, shown while the player holds its keys.
    mv::GameObject* m_ChestRoomButton = nullptr;

    void InitCoin(int32_t /*iCoinNum*/, bool /*bLastCoins*/) {}
    void GetCoins() {}
    // Called by the last flying coin of an emitter on this object; the
    // emitter's own b_GetLastCoin carries the news.
    void GetLastCoins() {}
    // Called by the boost button when its ad is confirmed: adds
    // (iBoost - 1) x the win's coins to the wallet, saves, and flies them.
    void GrantBoost(int32_t iBoost);

    static void Describe(mv::ClassBuilder<Pnl_LevelComplite>& c);
    // The "Pnl_LevelComplite" block of the headless trace: the payout and the boost offer.
    static bool Trace(mv::World& world, mv::TraceBlock& block);

protected:
    void OnEnable() override;

private:
    int shown_for_load_ = -1; // the level load whose win this panel last paid
};

// The next-level button. On the fail panel the level handler's next level is
// still the lost one, so the same level loads again.
class Pnl_NextLevel : public mv::WidgetBehaviour {
public:
    mv::GameObject* ClosePanel_1 = nullptr;
    mv::GameObject* m_HidenButton = nullptr; // a label with an alpha tween
    bool b_Hide = true;
    float f_UnHideTime = 2.0f;
    mv::GameObject* m_LevelComplite = nullptr;
    bool b_Click = false;

    void OnClick() override;
    void HideButton();
    static void Describe(mv::ClassBuilder<Pnl_NextLevel>& c);
};

// The needle of the boost dial; it swings between -175 and -5 degrees about
// the screen's z axis at PointerSpeed degrees per second of game time.
class Pnl_Pointer : public mv::Component {
public:
    float PointerSpeed = 10.0f;  // degrees per second
    float f_CurentAngel = -2.0f; // degrees
    bool b_DirectRight = true;   // the angle is decreasing
    bool b_Stop = false;

    // The multiplier of the dial zone under the needle: 3 in the middle
    // (-118, -62), 2 on either side of it, 1 elsewhere and on every bound.
    int32_t GetPrizeBoost() const;
    static int32_t BoostAt(float angle);
    void StopPointer(bool bStop) { b_Stop = bStop; }
    static void Describe(mv::ClassBuilder<Pnl_Pointer>& c);

protected:
    void OnStart() override;
    void OnFrame() override;
};

// The boost button: stops the needle, and for a rewarded ad multiplies the
// won level's coins by the zone under it.
class Pnl_BoostPrize : public mv::WidgetBehaviour {
public:
    Pnl_Pointer* m_Pointer = nullptr;
    bool b_ReadyForWait = false;
    int32_t iCurentBoost = 2;

    void OnClick() override;
    // A new win: the needle swings and no request is pending.
    void Offer();
    static void Describe(mv::ClassBuilder<Pnl_BoostPrize>& c);

protected:
    void OnEnable() override { b_ReadyForWait = false; }
    void OnFrame() override;
};

// The restart button; ignores clicks while the panel manager froze input.
class Pnl_Restart : public mv::WidgetBehaviour {
public:
    mv::GameObject* ClosePanel_1 = nullptr; // set: the tap surface is hidden first
    bool b_ReadyForWait = false;
    bool b_UsedAds = false;

    void OnClick() override;
    static void Describe(mv::ClassBuilder<Pnl_Restart>& c);

protected:
    void OnEnable() override { b_ReadyForWait = false; }
};

// The skip button: a confirmed rewarded ad counts the level as won and loads
// the next one. It ignores clicks while input is frozen, unless it sits on a
// result panel that froze input itself (b_OnResultPanel, set in content).
class Pnl_SkipLevel : public mv::WidgetBehaviour {
public:
    bool b_ReadyForWait = false;
    bool b_OnResultPanel = false;

    void OnClick() override;
    static void Describe(mv::ClassBuilder<Pnl_SkipLevel>& c);

protected:
    // a panel that opens waits for nothing asked before it opened
    void OnEnable() override { b_ReadyForWait = false; }
    void OnFrame() override;
};

// The level strip: the previous, current and next level numbers.
class Pnl_WinLevelCount : public mv::Component {
public:
    mv::Label* s_Level_0 = nullptr;
    mv::Label* s_Level_1 = nullptr;
    mv::Label* s_Level_2 = nullptr;
    int32_t i_CurentLevels = 0;

    void SetLevel();
    void OnEnadle() { SetLevel(); }
    static void Describe(mv::ClassBuilder<Pnl_WinLevelCount>& c);

protected:
    void OnFrame() override;
};

// The header of a result panel: wallet and level number.
class Pnl_HudResultsPanel : public mv::Component {
public:
    mv::GameObject* m_NextLevelButton = nullptr;
    mv::GameObject* m_ReconstructButton = nullptr;
    mv::Label* sCurentCoins = nullptr;
    mv::GameObject* m_TopClose = nullptr;
    mv::Label* sTotalLevel = nullptr;

    void ResetResultPanel();
    void UpdateAllCoins();
    static void Describe(mv::ClassBuilder<Pnl_HudResultsPanel>& c);
};
