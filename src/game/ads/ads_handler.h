// The ad front: the one component through which the game shows ads. It
// starts the SDK with the settings' key, keeps one interstitial and one
// rewarded ad loaded (retrying failed loads after 2, 4, 8 ... 64 s), holds
// the banner for the menus, and answers the reward buttons through
// en_RewardedState, which they poll each frame (an outcome never calls back
// into a panel).
//
// Nothing starts until the player has answered the consent question (the
// answer, personalised or not, goes to the SDK; house ads show either way).
//
// What a player can trust:
//  - a reward is granted only when the rewarded ad was watched to its end
//    (the SDK's reward event for the rewarded unit), at most once per request;
//    a click on the ad is reported, never paid;
//  - an ad closed early or failing to display ends the request as
//    REWARD_FAILURE, so the button that asked works again;
//  - the game stands still while a full-screen ad is up (time scale 0) and
//    runs on at the scale it had afterwards;
//  - interstitials are paced: not before the settings' minInterstitialLevel-th
//    move to a next level, at least f_InterstitialDelay game seconds apart,
//    pushed back by every rewarded request and reward.
#pragma once

#include "game/ads/ad_kinds.h"
#include "game/rewarded/reward_exchange.h"
#include "platform/ads/ads.h"
#include "platform/ads/ads_settings.h"
#include "platform/core/class_info.h"
#include "platform/core/component.h"
#include "platform/core/trace.h"

#include <cstdint>
#include <string>

class AdsHandler : public RewardedAdFront, public mv::Component {
public:
    static AdsHandler* instace;
    static bool b_AdsHandlerCreated;

    const mv::AdsSettings* AdsSettings = nullptr;
    std::string NuvaSdkKey = "ENTER_NUVA_SDK_KEY_HERE";
    std::string InterstitialAdUnitId = "ENTER_INTERSTITIAL_AD_UNIT_ID_HERE";
    std::string RewardedAdUnitId = "ENTER_REWARD_AD_UNIT_ID_HERE";
    std::string RewardedInterstitialAdUnitId = "ENTER_REWARD_INTER_AD_UNIT_ID_HERE";
    std::string BannerAdUnitId = "ENTER_BANNER_AD_UNIT_ID_HERE";
    std::string MRecAdUnitId = "ENTER_MREC_AD_UNIT_ID_HERE";
    bool isBannerShowing = false;
    bool isMRecShowing = false;
    int32_t interstitialRetryAttempt = 0;
    int32_t rewardedRetryAttempt = 0;
    int32_t rewardedInterstitialRetryAttempt = 0;
    bool b_ShowInterstitialDelay = false;
    float f_InterstitialDelay = 0.0f; // game seconds before which no paced interstitial shows
    float f_RewardedDelay = 60.0f;
    // en_RewardedWatchLocation: the latest request's placement (RewardedAdFront)
    // The platform whose units the settings give: "android", "ios", or
    // anything else (the desktop), which keeps the placeholder unit names.
    std::string s_Platform = "desktop";

    static void Describe(mv::ClassBuilder<AdsHandler>& c);
    static void ResetStatics();
    // The trace's "ads" block: what is on screen and the request state.
    static bool Trace(mv::World& world, mv::TraceBlock& block);

    // RewardedAdFront: a reward button's request.
    void ShowRewardedAd(enum_RewardedWatchLocation location) override;
    // The immediate interstitial.
    void ShowInterstitial();
    // The paced interstitial: what the flow asks for on each move to a next level.
    void ShowInterstitialDelay();
    void ShowBanner();
    void HideBanner();
    void ToggleBannerVisibility();
    void InitializeMRecAds();
    void ToggleMRecVisibility();
    // A level load: an outcome no panel took is dropped (a request still
    // showing its ad keeps waiting).
    void DropUnconsumedOutcome();

    void LoadInterstitial();
    void LoadRewardedAd();

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;
    void OnDestroy() override;

private:
    void StartSdk();
    void OnSdkEvent(const mv::AdEvent& e);
    void OnInitialized();
    void OnInterstitialEvent(const mv::AdEvent& e);
    void OnRewardedEvent(const mv::AdEvent& e);
    float RetryDelay(int32_t attempt) const;
    void PauseForAd();
    void ResumeAfterAd();
    void PostponeInterstitial();

    uint64_t listener_ = 0;
    bool waiting_for_consent_ = false;
    // Paced requests since start. The design keeps this counter in the
    // settings asset; ours is shared, read-only content, so the handler
    // counts for itself.
    int32_t iCurentShowInterstitial_ = 0;
    bool request_open_ = false; // a rewarded ad is up for the latest request
    bool request_rewarded_ = false;
    float interstitial_retry_at_ = -1.0f; // game time of a scheduled reload, -1 none
    float rewarded_retry_at_ = -1.0f;
    bool paused_for_ad_ = false;
    float time_scale_before_ad_ = 1.0f;
};

// Plain functions for the flow and the panels: each does nothing when no ad
// front exists; the interstitial also waits for ads to be enabled, while the
// banner's shown or hidden state is kept until the SDK can show it.
namespace ads {
// Where every ad step is reported, as (report, type, placement, result) with
// report one of "RequestRewardedWatch", "RewardedStart", "RewardedWatch".
// The analytics reporter registers itself here (it sits above the ads and
// includes them, never the other way round); null reports nothing.
using Reporter = void (*)(const char* report, enum_AdsType type, int32_t location,
                          enum_AdsResults result);
void SetReporter(Reporter reporter);

void ShowInterstitial(); // paced
void ShowBanner();
void HideBanner();
void DropUnconsumedOutcome();
} // namespace ads
