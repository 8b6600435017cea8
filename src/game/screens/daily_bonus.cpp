/*
 * Pays one coin reward per day of a cycle and moves the stored day on. Each opening rebuilds the
 * tiles from the profile's day counter; a claim fixes the amount, lets the coin emitter fly it,
 * and OnFrame waits for the emitter's b_GetLastCoin before the wallet, the counter and the saves
 * are touched. A confirmed ad only marks the current day as doubled, and the amount is worked out
 * from that mark when needed. b_WaitComplite is the shared guard that keeps claim and close from
 * acting while a payout is in flight.
 */
#include "game/screens/daily_bonus.h"
#include "game/analytics/analytics.h"

#include "game/level/game_parameter.h"
#include "game/profile/profile.h"
#include "game/screens/fly_coins.h"
#include "game/screens/game_bar_manager.h"
#include "game/screens/wallet.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"

#include <string>

namespace {
void Show(mv::GameObject* o, bool shown) {
    if (o != nullptr) {
        o->SetActive(shown);
    }
}

// Both ways out of the panel, claiming and closing, pass through here before the main menu is
// shown, so the game isn't left paused or with a changed time scale.
void Resume(mv::World& world) {
    if (GameParameter* g = GameParameter::instace) {
        g->pause = false;
    }
    world.SetTimeScale(1.0f);
}
} // namespace

void Pnl_DailyBonus::Describe(mv::ClassBuilder<Pnl_DailyBonus>& c) {
    c.Field("m_FlyCoins", &Pnl_DailyBonus::m_FlyCoins)
        .Field("i_DayRewards", &Pnl_DailyBonus::i_DayRewards)
        .Field("m_DayRewards", &Pnl_DailyBonus::m_DayRewards);
}

void Pnl_DailyBonus::OnCreate() {
    m_DayRewardList.clear();
    // Rewards and tiles are paired by index up to the shorter list: 7 rewards with 6 tiles give 6
    // pairs, and the seventh reward is left out.
    const size_t n = std::min(i_DayRewards.size(), m_DayRewards.size());
    if (i_DayRewards.size() != m_DayRewards.size()) {
        mv::Log("Pnl_DailyBonus: " + std::to_string(i_DayRewards.size()) + " rewards for " +
                std::to_string(m_DayRewards.size()) + " tiles; using " + std::to_string(n));
    }
    for (size_t i = 0; i < n; ++i) {
        m_DayRewardList.push_back({i_DayRewards[i], m_DayRewards[i]});
    }
}

void Pnl_DailyBonus::OnEnable() {
    b_WaitComplite = false;
    BuildTiles();
}

void Pnl_DailyBonus::BuildTiles() {
    iCurentDay = ProFile::str_PlayerData.iDaysCounter;
    if (iCurentDay < 0) {
        iCurentDay = 0; // the first main menu has not run yet: day 1
    }
    // A double belongs to one day index. Marked for day 2, it survives closing and reopening the
    // panel while the counter is still 2, and is dropped once the counter reads 3.
    if (i_DoubledDay != iCurentDay) {
        i_DoubledDay = -1;
    }
    for (size_t a = 0; a < m_DayRewardList.size(); ++a) {
        Pnl_DayReward* tile = m_DayRewardList[a].m_DayReward;
        if (tile == nullptr) {
            continue;
        }
        const auto day = static_cast<int32_t>(a);
        const bool doubled = day == i_DoubledDay;
        tile->SetDailyRewardNum(doubled ? TodaysReward() : m_DayRewardList[a].i_DayReward, day + 1);
        // With iCurentDay at 2, tiles 0 and 1 get state 0 (past), tile 2 gets state 1 (current)
        // and later tiles get state 2 (to come).
        tile->SetDailyRewardState(iCurentDay < day ? 2 : (iCurentDay == day ? 1 : 0));
        // only today's tile offers the double, and only until it is taken
        Show(tile->m_Reward_Ads, iCurentDay == day && !doubled);
    }
}

// A day outside the paired list is worth 0, which GetDayReward then completes without flying
// anything.
int32_t Pnl_DailyBonus::TodaysReward() const {
    if (iCurentDay < 0 || iCurentDay >= static_cast<int32_t>(m_DayRewardList.size())) {
        return 0;
    }
    const int32_t base = m_DayRewardList[static_cast<size_t>(iCurentDay)].i_DayReward;
    return i_DoubledDay == iCurentDay ? base * 2 : base;
}

void Pnl_DailyBonus::GetDayReward() {
    if (b_WaitComplite) {
        return;
    }
    // The amount is fixed at this point, and the same number is flown and later paid; a double
    // confirmed while the coins are in the air doesn't alter it.
    paying_ = TodaysReward();
    b_WaitComplite = true;
    // With no emitter or nothing to pay there is no landing to wait for, so the claim completes
    // within this call.
    if (m_FlyCoins != nullptr && paying_ > 0) {
        m_FlyCoins->GetCoins(paying_);
    } else {
        CompliteDayReward();
    }
}

void Pnl_DailyBonus::OnFrame() {
    // GetCoins clears b_GetLastCoin when a payout starts, so the flag left over from an earlier
    // payout can't complete this one early.
    if (b_WaitComplite && m_FlyCoins != nullptr && m_FlyCoins->b_GetLastCoin) {
        CompliteDayReward();
    }
}

void Pnl_DailyBonus::CompliteDayReward() {
    b_WaitComplite = false;
    if (iCurentDay < static_cast<int32_t>(m_DayRewardList.size())) {
        // the coins first, so the day and the coins are saved together
        wallet::Pay(paying_);
        mv::Log("daily bonus: day " + std::to_string(iCurentDay + 1) + " paid " +
                std::to_string(paying_) + " coins");
        // The reference changes the profile itself, so the two saves below store the new day. A
        // stored 2 becomes 3; a negative counter was shown as the first day, so claiming it leads
        // to index 1; reaching NUM_BONUS_DAYS wraps to 0.
        int32_t& day = ProFile::str_PlayerData.iDaysCounter;
        day = day < 0 ? 1 : day + 1;
        if (day >= ProFile::NUM_BONUS_DAYS) {
            day = 0;
        }
        ProFile::SaveCurentPlayer();
        ProFile::SaveProFile();
    }
    paying_ = 0;
    // The double is spent with this claim.
    i_DoubledDay = -1;
    Resume(world());
    if (GameBarManager* panels = GameBarManager::instance) {
        panels->SetMainMenu();
    }
}

void Pnl_DailyBonus::SetDayRewardAds() {
    if (iCurentDay < 0 || iCurentDay >= static_cast<int32_t>(m_DayRewardList.size())) {
        return;
    }
    // The mark has to be set before TodaysReward is called, because that is what makes it return
    // twice the base: a tile showing 100 now shows 200.
    i_DoubledDay = iCurentDay;
    if (Pnl_DayReward* tile = m_DayRewardList[static_cast<size_t>(iCurentDay)].m_DayReward) {
        tile->SetDailyRewardNum(TodaysReward(), iCurentDay + 1);
        tile->HideRewardAds();
    }
}

bool Pnl_DailyBonus::Trace(mv::World& world, mv::TraceBlock& block) {
    const Pnl_DailyBonus* panel = world.FindComponent<Pnl_DailyBonus>(true);
    if (panel == nullptr) {
        return false;
    }
    block.Set("shown", panel->gameObject().ActiveInHierarchy());
    block.Set("iCurentDay", panel->iCurentDay);
    block.Set("reward", panel->TodaysReward());
    block.Set("b_WaitComplite", panel->b_WaitComplite);
    return true;
}

// ---- a tile
void Pnl_DayReward::Describe(mv::ClassBuilder<Pnl_DayReward>& c) {
    c.Field("m_Reward_Off", &Pnl_DayReward::m_Reward_Off)
        .Field("m_Reward_Active", &Pnl_DayReward::m_Reward_Active)
        .Field("m_Reward_Future", &Pnl_DayReward::m_Reward_Future)
        .Field("s_DayRewardNum", &Pnl_DayReward::s_DayRewardNum)
        .Field("m_Reward_Ads", &Pnl_DayReward::m_Reward_Ads)
        .Field("s_RewardId", &Pnl_DayReward::s_RewardId);
}

void Pnl_DayReward::SetDailyRewardNum(int32_t iRewardNum, int32_t iRewardId) {
    if (s_DayRewardNum != nullptr) {
        s_DayRewardNum->SetText(std::to_string(iRewardNum));
    }
    if (s_RewardId != nullptr) {
        s_RewardId->SetText(std::to_string(iRewardId));
    }
}

// Any state other than 0, 1 or 2 leaves the tile's look and i_State as they were.
void Pnl_DayReward::SetDailyRewardState(int32_t i_RewardState) {
    const mv::Color white{1.0f, 1.0f, 1.0f, 1.0f};
    const mv::Color dimmed{0.0f, 0.0f, 0.0f, 0.6f};
    switch (i_RewardState) {
    case 2:
        Show(m_Reward_Off, false);
        Show(m_Reward_Active, false);
        Show(m_Reward_Future, true);
        break;
    case 1:
        Show(m_Reward_Off, false);
        Show(m_Reward_Active, true);
        if (s_RewardId != nullptr) {
            s_RewardId->SetColor(white);
        }
        Show(m_Reward_Future, false);
        break;
    case 0:
        Show(m_Reward_Off, true);
        if (s_DayRewardNum != nullptr) {
            s_DayRewardNum->SetColor(dimmed);
        }
        if (s_RewardId != nullptr) {
            s_RewardId->SetColor(dimmed);
        }
        Show(m_Reward_Active, false);
        Show(m_Reward_Future, false);
        break;
    default: return;
    }
    i_State = i_RewardState;
}

void Pnl_DayReward::HideRewardAds() { Show(m_Reward_Ads, false); }

// ---- buttons
void Pnl_DayRewardAds::OnClick() {
    // A tap is ignored while this button's own request is pending or when MayRequest refuses, so
    // repeated taps don't stack requests.
    if (b_ReadyForWait || !rewarded::MayRequest()) {
        return;
    }
    b_ReadyForWait = true;
    rewarded::Request(get_daily_x2);
}

void Pnl_DayRewardAds::OnFrame() {
    // Only a confirmed outcome for get_daily_x2 doubles the claim. The panel is looked up among
    // the parents because the button sits inside a tile.
    if (rewarded::Poll(b_ReadyForWait, get_daily_x2) == rewarded::Outcome::Confirmed) {
        if (auto* panel = gameObject().GetComponentInParent<Pnl_DailyBonus>()) {
            panel->SetDayRewardAds();
        }
        return;
    }
    // the request went away without an outcome for it (the ad was left): stop waiting
    if (const RewardedAdFront* front = RewardedAdFront::instace;
        b_ReadyForWait && front != nullptr && front->en_RewardedState == REWARD_DISABLE) {
        b_ReadyForWait = false;
    }
}

void Pnl_DailyBonusClaim::OnClick() {
    // GetDayReward ignores a second claim too, but testing the flag here also keeps the coin
    // source from being reported again for a tap that pays nothing.
    if (auto* panel = gameObject().GetComponentInParent<Pnl_DailyBonus>();
        panel != nullptr && !panel->b_WaitComplite) {
        panel->GetDayReward();
        analytics::ReportCoinSource(enum_CoinSource::daily_bonus);
    }
}

void Pnl_DailyBonusClose::OnClick() {
    auto* panel = gameObject().GetComponentInParent<Pnl_DailyBonus>();
    if (panel != nullptr && panel->b_WaitComplite) {
        return; // the claim is landing; it closes the panel itself
    }
    Resume(world());
    if (GameBarManager* panels = GameBarManager::instance) {
        panels->SetMainMenu();
    }
}
