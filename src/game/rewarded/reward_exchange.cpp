/*
 * Carries a reward button's ad request from click to outcome. A button asks MayRequest, raises its
 * own waiting flag, calls Request, and then polls each frame until the flag drops. The request
 * state itself lives in the ad front, reached through a static slot that may be null, so all
 * buttons share it.
 */
#include "game/rewarded/reward_exchange.h"

#include "game/level/game_parameter.h"
#include "game/level/session.h"

RewardedAdFront* RewardedAdFront::instace = nullptr;
ConnectivityCheck* ConnectivityCheck::instace = nullptr;

namespace rewarded {

namespace {
bool AdsEnabled() {
    const GameParameter* g = GameParameter::instace;
    return g != nullptr && g->b_AdsEnable && RewardedAdFront::instace != nullptr;
}
} // namespace

bool MayRequest() {
    const GameParameter* g = GameParameter::instace;
    if (g == nullptr) {
        return false;
    }
    // without a check component there is nothing to ask; the ad front then
    // reports the failure itself when no ad can be fetched
    if (g->b_CheckWiFiEnable && ConnectivityCheck::instace != nullptr &&
        !ConnectivityCheck::instace->CheckWiFiState()) {
        level::ShowNoConnection();
        return false;
    }
    return AdsEnabled();
}

void Request(enum_RewardedWatchLocation location) {
    if (RewardedAdFront* front = RewardedAdFront::instace) {
        front->ShowRewardedAd(location);
    }
}

Outcome Poll(bool& b_ReadyForWait) {
    if (!b_ReadyForWait || !AdsEnabled()) {
        return Outcome::Waiting;
    }
    RewardedAdFront& front = *RewardedAdFront::instace;
    switch (front.en_RewardedState) {
    case REWARD_CONFIRM:
        // Resetting the shared state makes an outcome count once: the next poll, from this button
        // or another, finds REWARD_DISABLE and keeps waiting.
        front.en_RewardedState = REWARD_DISABLE;
        b_ReadyForWait = false;
        return Outcome::Confirmed;
    case REWARD_FAILURE:
        front.en_RewardedState = REWARD_DISABLE;
        b_ReadyForWait = false;
        return Outcome::Failed;
    default: return Outcome::Waiting;
    }
}

Outcome Poll(bool& b_ReadyForWait, enum_RewardedWatchLocation mine) {
    // AdsEnabled comes before the placement test because it proves the slot is not null.
    if (b_ReadyForWait && AdsEnabled() &&
        RewardedAdFront::instace->en_RewardedWatchLocation != mine) {
        return Outcome::Waiting;
    }
    return Poll(b_ReadyForWait);
}

void ResetStatics() {
    RewardedAdFront::instace = nullptr;
    ConnectivityCheck::instace = nullptr;
}

} // namespace rewarded
