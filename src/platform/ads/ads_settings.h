// The ad settings asset: the SDK key, the ad units per platform, the pacing
// numbers, and the mediation set-up (the waterfall of networks with the
// behaviour each rehearses, the house creatives, the views that draw them).
// One file, `content/ads/ads_settings.json`, shared by reference by every
// component that shows ads.
#pragma once

#include "platform/ads/ads.h"
#include "platform/core/asset.h"
#include "platform/core/status.h"

#include <functional>
#include <memory>
#include <set>
#include <string>

namespace mv {

class AdsSettings : public Asset {
public:
    std::string sdkKey;
    std::string rewardedIdAndroid, rewardedIdIOS;
    float rewardedLoadDelay = 30.0f;
    bool editorRewardedReady = false;
    float editorRewardedWatchTime = 5.0f;
    std::string interstitialIdAndroid, interstitialIdIOS;
    float f_InterstitialDelay = 60.0f; // least game seconds between paced interstitials
    int32_t minInterstitialLevel = 3;  // paced requests before one may show
    float interstitialLoadDelay = 30.0f;
    bool editorInterstitialReady = false;
    float editorInterstitialWatchTime = 3.0f;
    int32_t iCurentShowInterstitial = 0; // run-time counter, not read from the file
    std::string bannerIdAndroid, bannerIdIOS;
    float bannerCreateDelay = 0.0f, bannerShowHideDelay = 0.0f;
    // The longest wait between load retries, in seconds (2, 4, 8 ... up to it).
    float loadRetryCap = 64.0f;
    AdMediationSettings mediation;
};

// Resolves a template file named in the settings; null with *status filled
// when it does not load.
using AdsTemplateSource = std::function<const Template*(const std::string& file, Status* status)>;

// Reads `file` (relative to `content_dir`). Every field is checked: an
// unknown field, a wrong type, an empty unit, a negative time or back-off, a
// fill rate outside 0..1, a network not in `networks` is one error naming the
// file and the JSON path. On failure *out is untouched.
Status LoadAdsSettings(const std::string& content_dir, const std::string& file,
                       const std::set<std::string>& networks, const AdsTemplateSource& templates,
                       std::unique_ptr<AdsSettings>* out);

} // namespace mv
