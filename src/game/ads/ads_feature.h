// The ad feature layer: a second, self-contained way of driving the ad SDK,
// a hub (AdsFeature) and three workers (InterstitialLogic, RewardedLogic,
// BannerLogic). A client asks the hub to Show an ad of a type; the hub raises
// OnBeforeShow and OnShow; the worker for that type checks availability,
// pauses the game, shows the ad and reports back through the hub's
// OnDisplayed and OnWatched. The workers also keep ads loaded on a fixed
// period and put up a banner once one has loaded.
//
// Nothing in the shipped game calls Show or SetEnable: the game's ads go
// through AdsHandler. The layer is built, tested, and placed in no shipped
// scene (placed, it would start the SDK a second time and keep a banner over
// play).
//
// Platforms: "android" and "ios" use the settings' units for that platform;
// anywhere else counts as the editor, where ads are simulated from the
// settings' editor flags and watch times and nothing reaches the SDK. That
// also settles what the design leaves open for other platforms: a show there
// never pauses the game with nothing to resume it.
#pragma once

#include "platform/ads/ads.h"
#include "platform/ads/ads_settings.h"
#include "platform/core/class_info.h"
#include "platform/core/component.h"
#include "platform/core/routine.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

enum class EnumAdType : int32_t { None = 0, Rewarded = 1, Interstitial = 2 };
enum class EnumAdPlacementType : int32_t {
    None = 0,
    LevelFailed = 1,
    LevelComplete = 2,
    SkipLevel = 3,
    Banner = 4,
};

// An event with subscribe and unsubscribe; raised on the main thread.
class AdsHubEvent {
public:
    uint64_t Subscribe(std::function<void()> handler);
    void Unsubscribe(uint64_t id);
    void Raise() const;

private:
    std::vector<std::pair<uint64_t, std::function<void()>>> handlers_;
    uint64_t next_ = 1;
};

class AdsFeature : public mv::Component {
public:
    // handler fields any client may set
    std::function<void(EnumAdType)> OnLoaded;
    AdsHubEvent OnBeforeShow;
    AdsHubEvent OnShow;
    AdsHubEvent OnHide; // never raised
    std::function<void(bool)> OnDisplayed;
    std::function<void(bool)> OnWatched;
    AdsHubEvent OnSetEnable;

    const mv::AdsSettings* settings = nullptr;
    int64_t lastInterstitialAdTicks = 0; // wall clock, 100 ns ticks
    bool lastAdClicked = false;
    EnumAdType lastAdType = EnumAdType::None;
    EnumAdPlacementType lastAdPlacementType = EnumAdPlacementType::None;
    bool adsDisabled = false;
    int32_t completeLevelsCount = 0;
    std::string s_Platform = "editor";

    static void Describe(mv::ClassBuilder<AdsFeature>& c);

    void Show(EnumAdType type, EnumAdPlacementType placement);
    void SetEnable(bool adsEnabled);
    bool AdAvailableForShowing(EnumAdType type) const;
    bool AdLoaded(EnumAdType type) const;
    bool IsInterstitialAdLoaded() const;
    bool IsRewardedAdLoaded() const;

    bool InEditor() const { return s_Platform != "android" && s_Platform != "ios"; }
    std::string InterstitialUnit() const;
    std::string RewardedUnit() const;
    std::string BannerUnit() const;

    // The local wall clock in ticks of 100 ns; tests may replace it.
    static int64_t (*WallClockTicks)();
    static void ResetStatics();

protected:
    void OnStart() override;
};

// The shared part of the two full-screen workers.
class AdsWorker : public mv::Component {
public:
    AdsFeature* _ads = nullptr;

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    virtual void OnSdkEvent(const mv::AdEvent& e) = 0;
    virtual void SubscribeHub() {}
    virtual void UnsubscribeHub() {}
    void SetTimeScale(float scale);

private:
    uint64_t listener_ = 0;
};

// What the interstitial and rewarded workers share: loading on the SDK's
// initialised event and then every period, the show path that pauses the
// game, the editor's stand-in ad, and the hub events of a shown ad.
class FullScreenLogic : public AdsWorker {
protected:
    explicit FullScreenLogic(EnumAdType type) : type_(type) {}
    void Init();
    void Load();
    void Show();
    void OnSdkEvent(const mv::AdEvent& e) override;
    void SubscribeHub() override;
    void UnsubscribeHub() override;
    // the reward (rewarded ads only) and the close
    virtual void Rewarded() {}
    virtual void Hidden() = 0;

private:
    mv::AdFormat Format() const;
    mv::Routine PeriodicLoad();
    mv::Routine WaitAndAdShown();
    EnumAdType type_;
    uint64_t show_id_ = 0;
};

class InterstitialLogic : public FullScreenLogic {
public:
    InterstitialLogic() : FullScreenLogic(EnumAdType::Interstitial) {}
    void LoadInterstitial() { Load(); }
    void ShowInterstitial() { Show(); }

protected:
    void Hidden() override;
};

class RewardedLogic : public FullScreenLogic {
public:
    bool _giveReward = false;

    RewardedLogic() : FullScreenLogic(EnumAdType::Rewarded) {}
    void LoadRewardedAd() { Load(); }
    void ShowRewardedAd() { Show(); }

protected:
    // only watching to the end earns the reward, never a click
    void Rewarded() override { _giveReward = true; }
    void Hidden() override;
};

class BannerLogic : public AdsWorker {
public:
    void Initialized();
    void CreateBanner();
    std::string BannerId() const;
    void ShowBanner();
    void TryShowOrHideBanner();

protected:
    void OnSdkEvent(const mv::AdEvent& e) override;
    void SubscribeHub() override;
    void UnsubscribeHub() override;

private:
    uint64_t enable_id_ = 0;
};
