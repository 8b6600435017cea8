// The daily bonus: seven day tiles, one coin reward per day of the cycle.
// The tile of the current day is highlighted, earlier days dimmed, later
// days shown as to come. Claiming flies the day's coins into the wallet
// (added when they land, then saved), advances the day (after day 7 back to
// day 1) and returns to the main menu; a rewarded ad first doubles the claim.
// The panel manager opens it at the first main menu of each calendar day.
#pragma once

#include "game/rewarded/reward_exchange.h"
#include "platform/core/class_info.h"
#include "platform/ui/graphics.h"
#include "platform/ui/widget.h"

#include <vector>

class Pnl_FlyCoins;
class Pnl_DayReward;

struct DayRewardList {
    int32_t i_DayReward = 0; // coins for the day
    Pnl_DayReward* m_DayReward = nullptr;
};

class Pnl_DailyBonus : public mv::Component {
public:
    int32_t iCurentDay = 0;      // the day index shown, 0 to 6
    bool b_WaitComplite = false; // the payout is flying
    Pnl_FlyCoins* m_FlyCoins = nullptr;
    // Content: the coins of each day and the tiles, day 1 first (seven each).
    std::vector<int32_t> i_DayRewards;
    std::vector<Pnl_DayReward*> m_DayRewards;
    std::vector<DayRewardList> m_DayRewardList; // built from the two lists
    int32_t i_DoubledDay = -1; // the day whose claim a confirmed ad doubled, -1 none

    // Re-reads the day and redraws every tile (each opening).
    void BuildTiles();
    // The claim: flies today's coins; ignored while they fly.
    void GetDayReward();
    // The coins have landed: into the wallet, day advanced and saved, main menu.
    void CompliteDayReward();
    // A confirmed double-it ad.
    void SetDayRewardAds();
    // Today's claim, doubled when the ad was watched.
    int32_t TodaysReward() const;

    static void Describe(mv::ClassBuilder<Pnl_DailyBonus>& c);
    static bool Trace(mv::World& world, mv::TraceBlock& block);

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnFrame() override;

private:
    int32_t paying_ = 0; // the amount in flight
};

class Pnl_DayReward : public mv::Component {
public:
    mv::GameObject* m_Reward_Off = nullptr;    // a past day's look
    mv::GameObject* m_Reward_Active = nullptr; // the current day's highlight
    mv::GameObject* m_Reward_Future = nullptr; // a coming day's look
    mv::Label* s_DayRewardNum = nullptr;
    mv::GameObject* m_Reward_Ads = nullptr; // the double-it button
    mv::Label* s_RewardId = nullptr;        // the day number
    int32_t i_State = -1;                   // 0 past, 1 current, 2 future

    void SetDailyRewardNum(int32_t iRewardNum, int32_t iRewardId);
    void SetDailyRewardState(int32_t i_RewardState);
    void HideRewardAds();
    static void Describe(mv::ClassBuilder<Pnl_DayReward>& c);
};

// The double-it button on the current tile.
class Pnl_DayRewardAds : public mv::WidgetBehaviour {
public:
    bool b_ReadyForWait = false;
    void OnClick() override;
    static void Describe(mv::ClassBuilder<Pnl_DayRewardAds>& /*c*/) {}

protected:
    void OnFrame() override;
};

class Pnl_DailyBonusClaim : public mv::WidgetBehaviour {
public:
    void OnClick() override;
    static void Describe(mv::ClassBuilder<Pnl_DailyBonusClaim>& /*c*/) {}
};

// Closes without claiming: the day stays.
class Pnl_DailyBonusClose : public mv::WidgetBehaviour {
public:
    void OnClick() override;
    static void Describe(mv::ClassBuilder<Pnl_DailyBonusClose>& /*c*/) {}
};
