/*
 * Drives the game's ads through one AdsHandler that survives scene changes. Once consent is
 * answered, StartSdk registers a listener and starts the SDK; its events then go by format to the
 * interstitial or rewarded handler, which loads the next ad, pauses and resumes the game and moves
 * en_RewardedState. OnFrame is the clock: it waits for consent, repeats failed loads and shows an
 * interstitial that ShowInterstitialDelay has queued. The free functions at the end pass the
 * game's calls to the current instance and do nothing without one.
 */
#include "game/ads/ads_handler.h"

#include "game/ads/ads_consent.h"
#include "game/level/game_parameter.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"

#include <algorithm>
#include <cmath>

AdsHandler* AdsHandler::instace = nullptr;
// OnDestroy leaves this true and ResetStatics clears it, so a handler created between the two
// gives way even if the first is already gone.
bool AdsHandler::b_AdsHandlerCreated = false;

namespace {

mv::IAds* Sdk() { return mv::Ads(); }

// A missing GameParameter counts as analytics off.
bool AnalyticsOn() {
    const GameParameter* g = GameParameter::instace;
    return g != nullptr && g->b_AnaliticsEnable;
}

// Null until SetReporter is called; steps taken before that are dropped, not kept for later.
ads::Reporter g_reporter = nullptr;

// Every ad step goes to the analytics reporter while analytics is on.
void ReportStep(const char* report, enum_AdsType type, int32_t location, enum_AdsResults result) {
    if (AnalyticsOn() && g_reporter != nullptr) {
        g_reporter(report, type, location, result);
    }
}

} // namespace

void AdsHandler::Describe(mv::ClassBuilder<AdsHandler>& c) {
    c.Field("AdsSettings", &AdsHandler::AdsSettings)
        .Field("NuvaSdkKey", &AdsHandler::NuvaSdkKey)
        .Field("InterstitialAdUnitId", &AdsHandler::InterstitialAdUnitId)
        .Field("RewardedAdUnitId", &AdsHandler::RewardedAdUnitId)
        .Field("RewardedInterstitialAdUnitId", &AdsHandler::RewardedInterstitialAdUnitId)
        .Field("BannerAdUnitId", &AdsHandler::BannerAdUnitId)
        .Field("MRecAdUnitId", &AdsHandler::MRecAdUnitId)
        .Field("f_RewardedDelay", &AdsHandler::f_RewardedDelay)
        .Field("s_Platform", &AdsHandler::s_Platform);
}

void AdsHandler::ResetStatics() {
    instace = nullptr;
    // Has to be cleared together with the pointers, or the next handler created would destroy
    // itself and leave no instance.
    b_AdsHandlerCreated = false;
    RewardedAdFront::instace = nullptr;
}

bool AdsHandler::Trace(mv::World& world, mv::TraceBlock& block) {
    const AdsHandler* a = instace;
    // Without an instance the block stays unfilled and false is returned.
    if (a == nullptr) {
        return false;
    }
    const mv::IAds* sdk = Sdk();
    const bool fullscreen = sdk != nullptr && sdk->FullScreenShowing();
    block.Set("enabled", GameParameter::instace != nullptr && GameParameter::instace->b_AdsEnable);
    block.Set("fullscreen", fullscreen);
    block.Set("banner_shown", sdk != nullptr && sdk->ViewShowing(a->BannerAdUnitId));
    block.Set("time_scale", world.TimeScale());
    block.Set("en_RewardedState", static_cast<int>(a->en_RewardedState));
    block.Set("en_RewardedWatchLocation", WatchLocationName(a->en_RewardedWatchLocation));
    return true;
}

void AdsHandler::OnCreate() {
    // A later copy (the first scene entered again) gives way to the first.
    if (b_AdsHandlerCreated) {
        // instace still points to the first handler, which is how OnStart, OnFrame and OnDestroy
        // of this copy know to leave the shared state alone.
        world().Destroy(&gameObject());
        return;
    }
    instace = this;
    RewardedAdFront::instace = this;
    world().KeepOnLoad(&gameObject());
    b_AdsHandlerCreated = true;
}

void AdsHandler::OnDestroy() {
    // The listener captures this, so it must be gone before the object is. A zero means StartSdk
    // never got as far as adding one.
    if (mv::IAds* sdk = Sdk(); sdk != nullptr && listener_ != 0) {
        sdk->RemoveListener(listener_);
    }
    listener_ = 0;
    // A surplus copy is destroyed too, and it must not clear the pointers to the handler in use.
    if (instace == this) {
        instace = nullptr;
        RewardedAdFront::instace = nullptr;
    }
}

void AdsHandler::OnStart() {
    if (instace != this) {
        return;
    }
    // Nothing starts before the player has answered the consent question.
    if (!ads::ConsentAsked()) {
        // OnFrame looks for the answer from now on and calls StartSdk when it is there.
        waiting_for_consent_ = true;
        return;
    }
    StartSdk();
}

void AdsHandler::StartSdk() {
    // Cleared before the checks, so a start without settings or SDK is logged once and not tried
    // again on every frame.
    waiting_for_consent_ = false;
    mv::IAds* sdk = Sdk();
    if (AdsSettings == nullptr || sdk == nullptr) {
        mv::Log(AdsSettings == nullptr ? "AdsHandler: no ad settings; advertisements stay off"
                                       : "AdsHandler: no ad SDK; advertisements stay off");
        return;
    }
    NuvaSdkKey = AdsSettings->sdkKey;
    // On any other platform the unit ids keep the values they already have.
    if (s_Platform == "android") {
        InterstitialAdUnitId = AdsSettings->interstitialIdAndroid;
        RewardedAdUnitId = AdsSettings->rewardedIdAndroid;
        BannerAdUnitId = AdsSettings->bannerIdAndroid;
    } else if (s_Platform == "ios") {
        InterstitialAdUnitId = AdsSettings->interstitialIdIOS;
        RewardedAdUnitId = AdsSettings->rewardedIdIOS;
        BannerAdUnitId = AdsSettings->bannerIdIOS;
    }
    // The listener goes in before Initialize, so the Initialized event, which triggers the first
    // loads, cannot be missed. The personalisation choice and the key are also handed over first.
    listener_ = sdk->AddListener([this](const mv::AdEvent& e) { OnSdkEvent(e); });
    sdk->SetPersonalised(ads::PersonalisedAllowed());
    sdk->SetSdkKey(NuvaSdkKey);
    sdk->Initialize(AdsSettings->mediation);
    // Ads count as on from here, before the SDK says it is ready; a request
    // before then fails at once and the button works again.
    if (GameParameter* g = GameParameter::instace; g != nullptr && sdk->IsInitialized()) {
        g->b_AdsEnable = true;
    }
    // Calls are counted from zero and the earliest show time is now, so at first only the minimum
    // count holds an interstitial back.
    iCurentShowInterstitial_ = 0;
    f_InterstitialDelay = world().GameTime();
}

// Seconds to wait after a failed load, doubling with each attempt: 1 gives 2, 3 gives 8, and 6 or
// more gives 64, as the exponent stops at 6. The cap then applies: with loadRetryCap 30, attempt 5
// gives 30 instead of 32.
float AdsHandler::RetryDelay(int32_t attempt) const {
    const float cap = AdsSettings != nullptr ? AdsSettings->loadRetryCap : 64.0f;
    return std::min(cap, std::pow(2.0f, static_cast<float>(std::min(6, attempt))));
}

void AdsHandler::OnSdkEvent(const mv::AdEvent& e) {
    // Tested first because Initialized concerns all formats; the other events must match both
    // format and unit, or they are ignored.
    if (e.kind == mv::AdEventKind::Initialized) {
        OnInitialized();
    } else if (e.format == mv::AdFormat::Interstitial && e.unit == InterstitialAdUnitId) {
        OnInterstitialEvent(e);
    } else if (e.format == mv::AdFormat::Rewarded && e.unit == RewardedAdUnitId) {
        OnRewardedEvent(e);
    }
}

// The ad steps are the log's detail lines (the console shows them with
// --verbose, the trace always); failures are ordinary lines.
void AdsHandler::OnInitialized() {
    mv::LogVerbose("NUVA SDK Initialized");
    LoadInterstitial();
    LoadRewardedAd();
    if (mv::IAds* sdk = Sdk()) {
        sdk->CreateView(mv::AdFormat::Banner, BannerAdUnitId);
        sdk->SetViewBackground(BannerAdUnitId, mv::Color{0.0f, 0.0f, 0.0f, 1.0f});
    }
}

void AdsHandler::LoadInterstitial() {
    // A negative time means no retry is planned. Without this reset OnFrame would ask for another
    // load on every frame after the retry time had passed.
    interstitial_retry_at_ = -1.0f;
    if (mv::IAds* sdk = Sdk()) {
        sdk->Load(mv::AdFormat::Interstitial, InterstitialAdUnitId);
    }
}

void AdsHandler::LoadRewardedAd() {
    rewarded_retry_at_ = -1.0f;
    if (mv::IAds* sdk = Sdk()) {
        sdk->Load(mv::AdFormat::Rewarded, RewardedAdUnitId);
    }
}

void AdsHandler::OnInterstitialEvent(const mv::AdEvent& e) {
    switch (e.kind) {
    case mv::AdEventKind::Loaded:
        mv::LogVerbose("Interstitial loaded");
        interstitialRetryAttempt = 0;
        break;
    case mv::AdEventKind::LoadFailed:
        // Counted up before the delay is worked out, so the first failure waits 2 seconds; a
        // successful load sets the count back to 0.
        interstitialRetryAttempt += 1;
        mv::Log("Interstitial failed to load with error code: " + std::to_string(e.code));
        interstitial_retry_at_ = world().GameTime() + RetryDelay(interstitialRetryAttempt);
        break;
    // The game stops when the ad is really on screen, not when it is requested.
    case mv::AdEventKind::Displayed: PauseForAd(); break;
    case mv::AdEventKind::DisplayFailed:
        mv::Log("Interstitial failed to display with error code: " + std::to_string(e.code));
        // Does nothing if no Displayed event had paused the game.
        ResumeAfterAd();
        LoadInterstitial();
        break;
    case mv::AdEventKind::Hidden:
        mv::LogVerbose("Interstitial dismissed");
        ResumeAfterAd();
        LoadInterstitial();
        break;
    default: break;
    }
}

void AdsHandler::OnRewardedEvent(const mv::AdEvent& e) {
    switch (e.kind) {
    case mv::AdEventKind::Loaded:
        mv::LogVerbose("Rewarded ad loaded");
        rewardedRetryAttempt = 0;
        break;
    case mv::AdEventKind::LoadFailed:
        rewardedRetryAttempt += 1;
        mv::Log("Rewarded ad failed to load with error code: " + std::to_string(e.code));
        rewarded_retry_at_ = world().GameTime() + RetryDelay(rewardedRetryAttempt);
        break;
    case mv::AdEventKind::DisplayFailed:
        mv::Log("Rewarded ad failed to display with error code: " + std::to_string(e.code));
        ResumeAfterAd();
        LoadRewardedAd();
        // Nothing will be watched: the button that asked must work again.
        if (request_open_) {
            request_open_ = false;
            en_RewardedState = REWARD_FAILURE;
        }
        break;
    case mv::AdEventKind::Displayed:
        mv::LogVerbose("Rewarded ad displayed");
        PauseForAd();
        ReportStep("RewardedStart", enum_AdsType::rewarded, en_RewardedWatchLocation,
                   enum_AdsResults::start);
        break;
    case mv::AdEventKind::Clicked:
        // A click is reported, never paid: only watching earns the reward.
        mv::LogVerbose("Rewarded ad clicked");
        ReportStep("RewardedWatch", enum_AdsType::rewarded, en_RewardedWatchLocation,
                   enum_AdsResults::clicked);
        break;
    case mv::AdEventKind::RewardReceived:
        // One request pays once: a second reward event is still reported but does not set
        // en_RewardedState again, which may have been consumed by then.
        if (request_open_ && !request_rewarded_) {
            request_rewarded_ = true;
            en_RewardedState = REWARD_CONFIRM;
        }
        mv::LogVerbose("Rewarded ad received reward");
        ReportStep("RewardedWatch", enum_AdsType::rewarded, en_RewardedWatchLocation,
                   enum_AdsResults::watched);
        // The gap to the next interstitial starts again from the reward, so one does not follow
        // closely on a watched ad.
        PostponeInterstitial();
        break;
    case mv::AdEventKind::Hidden:
        mv::LogVerbose("Rewarded ad dismissed");
        ResumeAfterAd();
        LoadRewardedAd();
        ReportStep("RewardedWatch", enum_AdsType::rewarded, en_RewardedWatchLocation,
                   enum_AdsResults::ignore);
        // Closed before the reward: the request ends, unpaid.
        if (request_open_ && !request_rewarded_) {
            en_RewardedState = REWARD_FAILURE;
        }
        // Ends the request whether paid or not. A reward event arriving after this is reported but
        // no longer changes en_RewardedState.
        request_open_ = false;
        break;
    default: break;
    }
}

// Sets the earliest game time for the next interstitial and drops one already queued. At time 100
// with a gap of 60, ShowInterstitialDelay queues nothing until the time is past 160.
void AdsHandler::PostponeInterstitial() {
    const float gap = AdsSettings != nullptr ? AdsSettings->f_InterstitialDelay : 60.0f;
    f_InterstitialDelay = world().GameTime() + gap;
    b_ShowInterstitialDelay = false;
}

void AdsHandler::PauseForAd() {
    // A second pause would save the scale 0 as the one to return to, and the game would stay
    // frozen after the ad.
    if (paused_for_ad_) {
        return;
    }
    paused_for_ad_ = true;
    time_scale_before_ad_ = world().TimeScale();
    world().SetTimeScale(0.0f);
}

void AdsHandler::ResumeAfterAd() {
    if (!paused_for_ad_) {
        return;
    }
    paused_for_ad_ = false;
    // Restores the earlier scale instead of 1, so a game that was already stopped or slowed before
    // the ad stays so.
    world().SetTimeScale(time_scale_before_ad_);
}

// Ends in REWARD_WAIT when an ad was ready and in REWARD_FAILURE at once when not, so the asking
// side can read the outcome from en_RewardedState either way.
void AdsHandler::ShowRewardedAd(enum_RewardedWatchLocation location) {
    // Kept for the later events of this ad, which carry no placement and report this one.
    en_RewardedWatchLocation = location;
    if (GameParameter* g = GameParameter::instace) {
        g->b_ShowReward = true;
    }
    // Runs whether or not an ad is ready, so even a refused request holds back the next
    // interstitial.
    PostponeInterstitial();
    mv::IAds* sdk = Sdk();
    enum_AdsResults result = enum_AdsResults::not_available;
    if (sdk != nullptr && !sdk->FullScreenShowing() &&
        sdk->IsReady(mv::AdFormat::Rewarded, RewardedAdUnitId)) {
        sdk->Show(mv::AdFormat::Rewarded, RewardedAdUnitId);
        en_RewardedState = REWARD_WAIT;
        request_open_ = true;
        request_rewarded_ = false;
        result = enum_AdsResults::success;
    } else {
        en_RewardedState = REWARD_FAILURE;
        request_open_ = false;
    }
    ReportStep("RequestRewardedWatch", enum_AdsType::rewarded, location, result);
}

void AdsHandler::ShowInterstitial() {
    mv::IAds* sdk = Sdk();
    enum_AdsResults result = enum_AdsResults::not_available;
    if (sdk != nullptr && !sdk->FullScreenShowing() &&
        sdk->IsReady(mv::AdFormat::Interstitial, InterstitialAdUnitId)) {
        sdk->Show(mv::AdFormat::Interstitial, InterstitialAdUnitId);
        result = enum_AdsResults::success;
    } else {
        // Asks for a load now instead of waiting for a planned retry, which LoadInterstitial
        // cancels.
        LoadInterstitial();
    }
    ReportStep("RewardedWatch", enum_AdsType::interstitial, kPlacementNextLevel, result);
}

// Counts a chance to show an interstitial and queues it if both gates are open; the show itself
// happens in OnFrame.
void AdsHandler::ShowInterstitialDelay() {
    iCurentShowInterstitial_ += 1;
    const int32_t min_level = AdsSettings != nullptr ? AdsSettings->minInterstitialLevel : 0;
    // With a minimum of 3, the first two calls stop here and the third goes on. The count is not
    // reset after a show, so later calls pass this gate as well.
    if (iCurentShowInterstitial_ < min_level) {
        return;
    }
    if (f_InterstitialDelay < world().GameTime()) {
        b_ShowInterstitialDelay = true;
    }
}

void AdsHandler::OnFrame() {
    if (instace != this) {
        return;
    }
    // Until the SDK has been started there is nothing to retry or show, so the rest of the frame's
    // work is skipped.
    if (waiting_for_consent_) {
        if (ads::ConsentAsked()) {
            StartSdk();
        }
        return;
    }
    const float now = world().GameTime();
    // The first test keeps the idle value -1 from counting as a time long past.
    if (interstitial_retry_at_ >= 0.0f && now >= interstitial_retry_at_) {
        LoadInterstitial();
    }
    if (rewarded_retry_at_ >= 0.0f && now >= rewarded_retry_at_) {
        LoadRewardedAd();
    }
    if (b_ShowInterstitialDelay) {
        b_ShowInterstitialDelay = false;
        ShowInterstitial();
        // The new gap begins even if no ad was ready, so a missed show is not repeated on the next
        // frame.
        PostponeInterstitial();
    }
}

// isBannerShowing holds what the game asked for, not what is on screen: it is set even without an
// SDK, and repeated calls then stop at the first test. Trace asks the SDK itself.
void AdsHandler::ShowBanner() {
    if (isBannerShowing) {
        return;
    }
    if (mv::IAds* sdk = Sdk()) {
        sdk->ShowView(BannerAdUnitId);
    }
    isBannerShowing = true;
}

// Unlike ShowBanner this has no early return, so the view is told to hide even when the flag is
// already false.
void AdsHandler::HideBanner() {
    if (mv::IAds* sdk = Sdk()) {
        sdk->HideView(BannerAdUnitId);
    }
    isBannerShowing = false;
}

void AdsHandler::ToggleBannerVisibility() {
    if (isBannerShowing) {
        HideBanner();
    } else {
        ShowBanner();
    }
}

void AdsHandler::InitializeMRecAds() {
    if (mv::IAds* sdk = Sdk()) {
        sdk->CreateView(mv::AdFormat::MRec, MRecAdUnitId);
    }
}

void AdsHandler::ToggleMRecVisibility() {
    if (mv::IAds* sdk = Sdk()) {
        if (isMRecShowing) {
            sdk->HideView(MRecAdUnitId);
        } else {
            sdk->ShowView(MRecAdUnitId);
        }
    }
    // Flips with or without an SDK, so it too records the wish and not the view's state.
    isMRecShowing = !isMRecShowing;
}

void AdsHandler::DropUnconsumedOutcome() {
    // Only a finished outcome is thrown away. REWARD_WAIT stays, so a request still running can
    // report its end.
    if (en_RewardedState == REWARD_CONFIRM || en_RewardedState == REWARD_FAILURE) {
        en_RewardedState = REWARD_DISABLE;
    }
}

namespace ads {
namespace {
// Null while ads are off, so calls to ShowInterstitial made then are not counted towards the
// minimum.
AdsHandler* Front() {
    const GameParameter* g = GameParameter::instace;
    return g != nullptr && g->b_AdsEnable ? AdsHandler::instace : nullptr;
}
} // namespace

// Replaces the earlier reporter; null turns reporting off.
void SetReporter(Reporter reporter) { g_reporter = reporter; }

void ShowInterstitial() {
    if (AdsHandler* a = Front()) {
        a->ShowInterstitialDelay();
    }
}
// The banner's wish is kept even before the SDK has started (the consent
// question may still be open): the banner appears at its first load.
void ShowBanner() {
    if (AdsHandler* a = AdsHandler::instace) {
        a->ShowBanner();
    }
}
void HideBanner() {
    if (AdsHandler* a = AdsHandler::instace) {
        a->HideBanner();
    }
}
void DropUnconsumedOutcome() {
    if (AdsHandler* a = AdsHandler::instace) {
        a->DropUnconsumedOutcome();
    }
}
} // namespace ads
