// The rewarded-advertisement exchange every reward button shares: the
// connectivity and ads tests before a request, and the per-frame poll of the
// ad front's request state. The ad front and the connectivity check register
// themselves in the slots below when they exist; until then no request goes
// out, since GameParameter.b_AdsEnable stays false.
#pragma once

#include <cstdint>

enum enum_RewardedState : int32_t {
    REWARD_DISABLE = 0,
    REWARD_WAIT = 1,
    REWARD_CONFIRM = 2,
    REWARD_FAILURE = 3,
};

enum enum_RewardedWatchLocation : int32_t {
    ignore = 0,
    get_key = 1,
    get_skip_lvl = 2,
    get_shop_entry = 3,
    get_daily_x2 = 4,
    get_finish_multiplier = 5,
};

// What a reward button needs of the ad front. The front sets
// en_RewardedState from its callbacks (REWARD_WAIT on a request, REWARD_FAILURE
// at once when no ad is ready, REWARD_CONFIRM when the reward is earned); the
// buttons reset it to REWARD_DISABLE once they have seen the outcome.
class RewardedAdFront {
public:
    static RewardedAdFront* instace; // the ad front registers itself; null when absent

    enum_RewardedState en_RewardedState = REWARD_DISABLE;
    // The placement of the latest request; an outcome belongs to it alone.
    enum_RewardedWatchLocation en_RewardedWatchLocation = ignore;

    virtual ~RewardedAdFront() = default;
    virtual void ShowRewardedAd(enum_RewardedWatchLocation location) = 0;
};

// What a reward button needs of the connectivity check.
class ConnectivityCheck {
public:
    static ConnectivityCheck* instace; // the check registers itself; null when absent

    virtual ~ConnectivityCheck() = default;
    // True when the device reports the internet reachable (by carrier data
    // or a local network).
    virtual bool CheckWiFiState() const = 0;
};

// The steps of the exchange; each button keeps its own b_ReadyForWait.
namespace rewarded {

// The click's tests: with the check enabled and no connection, opens the
// no-internet overlay and says no; with ads disabled or no ad front, says no.
bool MayRequest();
// Sends the request with the button's placement (after MayRequest said yes).
void Request(enum_RewardedWatchLocation location);

enum class Outcome { Waiting, Confirmed, Failed };
// One frame's look at the request state while b_ReadyForWait is set: on
// REWARD_CONFIRM or REWARD_FAILURE resets the state and clears the flag.
// Ads disabled: Waiting, the flag stays.
Outcome Poll(bool& b_ReadyForWait);
// The same for a button of one placement: an outcome of another placement's
// request is not this button's to take (it keeps waiting, the state stays).
Outcome Poll(bool& b_ReadyForWait, enum_RewardedWatchLocation mine);

void ResetStatics();

} // namespace rewarded
