// The ad front and connectivity check the tests register in the reward
// buttons' slots: the front records each request and answers with the
// outcome the test chose; the check reports what the test set.
#pragma once

#include "game/rewarded/reward_exchange.h"

#include <vector>

class StandInAds : public RewardedAdFront {
public:
    std::vector<enum_RewardedWatchLocation> requests;
    bool ready = true; // false: no ad ready, the request fails at once
    void ShowRewardedAd(enum_RewardedWatchLocation location) override {
        requests.push_back(location);
        en_RewardedWatchLocation = location;
        en_RewardedState = ready ? REWARD_WAIT : REWARD_FAILURE;
    }
    // The player watched the ad to its end.
    void Confirm() { en_RewardedState = REWARD_CONFIRM; }
};

class StandInConnection : public ConnectivityCheck {
public:
    bool connected = true;
    bool CheckWiFiState() const override { return connected; }
};
