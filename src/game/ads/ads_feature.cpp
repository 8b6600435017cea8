/*
 * Runs ads through a hub that holds the state and workers that talk to the SDK. A request travels
 * by hub events: Show records the type and raises OnShow, every full-screen worker hears it, and
 * the one of that type goes on. Answers travel back as SDK events, which each worker filters by
 * format and passes to the hub's handler fields. The full-screen workers set the game's time scale
 * to 0 for a show, and back to 1 when the ad is hidden or fails to display.
 */
#include "game/ads/ads_feature.h"

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"

#include <chrono>

namespace {

// One tick is a ten-millionth of a second, so one second is 10,000,000 ticks, counted from the
// system clock's epoch.
int64_t SystemTicks() {
    using namespace std::chrono;
    return duration_cast<duration<int64_t, std::ratio<1, 10000000>>>(
               system_clock::now().time_since_epoch())
        .count();
}

} // namespace

// ---- the hub's events

uint64_t AdsHubEvent::Subscribe(std::function<void()> handler) {
    // Ids start at 1 and are not reused, so the 0 that workers start with matches no handler and
    // unsubscribing it removes nothing.
    handlers_.emplace_back(next_, std::move(handler));
    return next_++;
}

void AdsHubEvent::Unsubscribe(uint64_t id) {
    std::erase_if(handlers_, [id](const auto& h) { return h.first == id; });
}

void AdsHubEvent::Raise() const {
    const auto handlers = handlers_; // a handler may unsubscribe
    // The loop runs over the copy: a handler removed during the round is still called in it, and
    // one added during the round waits for the next Raise.
    for (const auto& [id, fn] : handlers) {
        fn();
    }
}

// ---- the hub

int64_t (*AdsFeature::WallClockTicks)() = &SystemTicks;

void AdsFeature::ResetStatics() { WallClockTicks = &SystemTicks; }

void AdsFeature::Describe(mv::ClassBuilder<AdsFeature>& c) {
    c.Field("settings", &AdsFeature::settings).Field("s_Platform", &AdsFeature::s_Platform);
}

void AdsFeature::OnStart() {
    mv::IAds* sdk = mv::Ads();
    if (sdk == nullptr || settings == nullptr) {
        mv::Log("AdsFeature: no ad SDK or settings; the feature layer stays idle");
        return;
    }
    if (!InEditor()) {
        sdk->SetSdkKey(settings->sdkKey);
    }
    sdk->Initialize(settings->mediation);
}

void AdsFeature::Show(EnumAdType type, EnumAdPlacementType placement) {
    // The three fields are set before the events go out, because the workers read lastAdType
    // inside their OnShow handlers.
    lastAdClicked = false;
    lastAdType = type;
    lastAdPlacementType = placement;
    OnBeforeShow.Raise();
    OnShow.Raise();
}

void AdsFeature::SetEnable(bool adsEnabled) {
    // Stored before the event is raised, since the banner worker's handler reads the flag to
    // decide whether to hide.
    adsDisabled = !adsEnabled;
    OnSetEnable.Raise();
}

// Rewarded ads need only be loaded; interstitials must also pass a time gate and a level gate.
// Disabling ads refuses both.
bool AdsFeature::AdAvailableForShowing(EnumAdType type) const {
    if (adsDisabled) {
        return false;
    }
    switch (type) {
    case EnumAdType::Rewarded: return IsRewardedAdLoaded();
    case EnumAdType::Interstitial: {
        // With a delay of 60, an ad closed 45 seconds ago gives 450,000,000 ticks, so 45.0, and is
        // refused; exactly 60 passes. Before the first interstitial lastInterstitialAdTicks is 0,
        // so the whole time since the epoch counts as waited.
        const float since = static_cast<float>(WallClockTicks() - lastInterstitialAdTicks) / 1e7f;
        if (settings == nullptr || since < settings->f_InterstitialDelay) {
            return false;
        }
        // With minInterstitialLevel 3, counts 0 and 1 give 1 and 2 and are refused; count 2 gives
        // 3 and passes.
        if (completeLevelsCount + 1 < settings->minInterstitialLevel) {
            return false;
        }
        return IsInterstitialAdLoaded();
    }
    case EnumAdType::None: return false;
    }
    return false;
}

// Ignores adsDisabled and the interstitial gates, so the periodic loading keeps an ad at hand even
// while none may be shown.
bool AdsFeature::AdLoaded(EnumAdType type) const {
    switch (type) {
    case EnumAdType::Interstitial: return IsInterstitialAdLoaded();
    case EnumAdType::Rewarded: return IsRewardedAdLoaded();
    case EnumAdType::None: return false;
    }
    return false;
}

bool AdsFeature::IsInterstitialAdLoaded() const {
    if (settings == nullptr) {
        return false;
    }
    if (InEditor()) {
        return settings->editorInterstitialReady;
    }
    const mv::IAds* sdk = mv::Ads();
    return sdk != nullptr && sdk->IsReady(mv::AdFormat::Interstitial, InterstitialUnit());
}

bool AdsFeature::IsRewardedAdLoaded() const {
    if (settings == nullptr) {
        return false;
    }
    if (InEditor()) {
        return settings->editorRewardedReady;
    }
    const mv::IAds* sdk = mv::Ads();
    return sdk != nullptr && sdk->IsReady(mv::AdFormat::Rewarded, RewardedUnit());
}

std::string AdsFeature::InterstitialUnit() const {
    if (settings == nullptr) {
        return {};
    }
    // Every platform but "ios" gets the Android unit here, the editor included, so callers test
    // InEditor before they use it. RewardedUnit works the same way.
    return s_Platform == "ios" ? settings->interstitialIdIOS : settings->interstitialIdAndroid;
}

std::string AdsFeature::RewardedUnit() const {
    if (settings == nullptr) {
        return {};
    }
    return s_Platform == "ios" ? settings->rewardedIdIOS : settings->rewardedIdAndroid;
}

std::string AdsFeature::BannerUnit() const {
    // Gives a fixed text instead of an empty id, and BannerLogic compares the unit of incoming
    // events with this same text.
    if (settings == nullptr || InEditor()) {
        return "editor";
    }
    return s_Platform == "ios" ? settings->bannerIdIOS : settings->bannerIdAndroid;
}

// ---- the workers' shared part

void AdsWorker::OnCreate() { _ads = world().FindComponent<AdsFeature>(); }

void AdsWorker::OnEnable() {
    if (mv::IAds* sdk = mv::Ads()) {
        listener_ = sdk->AddListener([this](const mv::AdEvent& e) { OnSdkEvent(e); });
    }
    // The hub may be missing. The overrides of SubscribeHub and UnsubscribeHub use _ads without a
    // check, so the test has to stay here and in OnDisable.
    if (_ads != nullptr) {
        SubscribeHub();
    }
}

void AdsWorker::OnDisable() {
    if (mv::IAds* sdk = mv::Ads(); sdk != nullptr && listener_ != 0) {
        sdk->RemoveListener(listener_);
    }
    // Zero means no listener, so a second OnDisable does not remove the same one twice.
    listener_ = 0;
    if (_ads != nullptr) {
        UnsubscribeHub();
    }
}

void AdsWorker::SetTimeScale(float scale) { world().SetTimeScale(scale); }

// ---- interstitials and rewarded ads

mv::AdFormat FullScreenLogic::Format() const {
    return type_ == EnumAdType::Rewarded ? mv::AdFormat::Rewarded : mv::AdFormat::Interstitial;
}

void FullScreenLogic::SubscribeHub() {
    show_id_ = _ads->OnShow.Subscribe([this] { Show(); });
}
void FullScreenLogic::UnsubscribeHub() { _ads->OnShow.Unsubscribe(show_id_); }

void FullScreenLogic::Init() {
    // The first load happens at once, because PeriodicLoad waits a full period before its first
    // check.
    Load();
    StartRoutine(PeriodicLoad());
}

mv::Routine FullScreenLogic::PeriodicLoad() {
    for (;;) {
        // The period is read anew on each pass, so a changed setting counts from the next wait; 30
        // seconds apply without a hub or settings. A failed load gets no handling of its own and
        // is tried again here.
        float period = 30.0f;
        if (_ads != nullptr && _ads->settings != nullptr) {
            period = type_ == EnumAdType::Rewarded ? _ads->settings->rewardedLoadDelay
                                                   : _ads->settings->interstitialLoadDelay;
        }
        co_await mv::WaitSeconds{period};
        if (_ads != nullptr && !_ads->AdLoaded(type_)) {
            Load();
        }
    }
}

void FullScreenLogic::Load() {
    if (_ads == nullptr || _ads->InEditor()) {
        return;
    }
    if (mv::IAds* sdk = mv::Ads()) {
        sdk->Load(Format(),
                  type_ == EnumAdType::Rewarded ? _ads->RewardedUnit() : _ads->InterstitialUnit());
    }
}

void FullScreenLogic::Show() {
    // Both workers hear the same OnShow, so the type test picks the one that acts.
    // AdAvailableForShowing also makes sure that settings exist and, outside the editor, that the
    // SDK has an ad ready, so the pause below is followed by a show.
    if (_ads == nullptr || _ads->lastAdType != type_ || !_ads->AdAvailableForShowing(type_)) {
        return;
    }
    SetTimeScale(0.0f);
    if (_ads->InEditor()) {
        StartRoutine(WaitAndAdShown());
    } else if (mv::IAds* sdk = mv::Ads()) {
        sdk->Show(Format(),
                  type_ == EnumAdType::Rewarded ? _ads->RewardedUnit() : _ads->InterstitialUnit());
    }
}

mv::Routine FullScreenLogic::WaitAndAdShown() {
    // the editor's stand-in ad: the game runs while it "shows"
    SetTimeScale(1.0f);
    // Safe to dereference after Show, whose availability check refuses when settings are null.
    const mv::AdsSettings& settings = *_ads->settings;
    co_await mv::WaitSeconds{type_ == EnumAdType::Rewarded ? settings.editorRewardedWatchTime
                                                           : settings.editorInterstitialWatchTime};
    if (type_ == EnumAdType::Rewarded) {
        // The reward has to come before the close, because RewardedLogic::Hidden passes on the
        // flag that Rewarded sets.
        Rewarded();
    }
    Hidden();
}

void FullScreenLogic::OnSdkEvent(const mv::AdEvent& e) {
    // Taken before the format test, so both workers start loading whatever format this event
    // carries.
    if (e.kind == mv::AdEventKind::Initialized) {
        Init();
        return;
    }
    if (e.format != Format() || _ads == nullptr) {
        return;
    }
    switch (e.kind) {
    case mv::AdEventKind::Loaded:
        if (_ads->OnLoaded) {
            _ads->OnLoaded(type_);
        }
        break;
    case mv::AdEventKind::DisplayFailed:
        // Undoes the pause made in Show. This path calls OnDisplayed with false and does not call
        // OnWatched.
        SetTimeScale(1.0f);
        if (_ads->OnDisplayed) {
            _ads->OnDisplayed(false);
        }
        break;
    case mv::AdEventKind::Displayed:
        if (_ads->OnDisplayed) {
            _ads->OnDisplayed(true);
        }
        break;
    case mv::AdEventKind::Clicked: _ads->lastAdClicked = true; break;
    case mv::AdEventKind::RewardReceived: Rewarded(); break;
    case mv::AdEventKind::Hidden: Hidden(); break;
    default: break;
    }
}

void InterstitialLogic::Hidden() {
    // The delay between interstitials counts from the close, so the time spent watching does not
    // use it up.
    _ads->lastInterstitialAdTicks = AdsFeature::WallClockTicks();
    SetTimeScale(1.0f);
    if (_ads->OnWatched) {
        _ads->OnWatched(true);
    }
}

void RewardedLogic::Hidden() {
    SetTimeScale(1.0f);
    if (_ads->OnWatched) {
        // Reports whether a reward event came before the close. The flag is cleared afterwards, so
        // the next ad starts unrewarded.
        _ads->OnWatched(_giveReward);
    }
    _giveReward = false;
}

// ---- the banner

void BannerLogic::SubscribeHub() {
    enable_id_ = _ads->OnSetEnable.Subscribe([this] { TryShowOrHideBanner(); });
}
void BannerLogic::UnsubscribeHub() { _ads->OnSetEnable.Unsubscribe(enable_id_); }

std::string BannerLogic::BannerId() const {
    return _ads != nullptr ? _ads->BannerUnit() : "editor";
}

void BannerLogic::Initialized() {
    mv::Log("Banner init");
    CreateBanner();
}

void BannerLogic::CreateBanner() {
    mv::Log("Banner create");
    if (mv::IAds* sdk = mv::Ads()) {
        sdk->CreateView(mv::AdFormat::Banner, BannerId());
        sdk->SetViewBackground(BannerId(), mv::Color{1.0f, 1.0f, 1.0f, 0.0f});
    }
}

void BannerLogic::ShowBanner() {
    mv::Log("Banner show");
    if (mv::IAds* sdk = mv::Ads()) {
        sdk->ShowView(BannerId());
    }
}

void BannerLogic::TryShowOrHideBanner() {
    if (_ads == nullptr || !_ads->adsDisabled) {
        return; // shown again only after its next load
    }
    mv::Log("Banner hide");
    if (mv::IAds* sdk = mv::Ads()) {
        sdk->HideView(BannerId());
    }
}

void BannerLogic::OnSdkEvent(const mv::AdEvent& e) {
    if (e.kind == mv::AdEventKind::Initialized) {
        Initialized();
        return;
    }
    // The view made on Initialized is shown by its own Loaded event; the unit test keeps out
    // events of other banners.
    if (e.format != mv::AdFormat::Banner || e.unit != BannerId()) {
        return;
    }
    if (e.kind == mv::AdEventKind::Loaded) {
        mv::Log("Banner loaded");
        ShowBanner();
    } else if (e.kind == mv::AdEventKind::LoadFailed) {
        mv::Log("Banner load failed: " + e.unit + " ---//--- " + std::to_string(e.code));
    }
}
