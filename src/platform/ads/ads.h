// Advertisements: our own mediation SDK. The game asks for interstitial and
// rewarded ads by unit, and for a banner or a medium rectangle at the bottom
// centre; the SDK asks its ad networks in priority order (a waterfall) and
// shows the first fill.
//
// Two faces, as every service here has:
//  - IAds: what the game calls (the ad front). Every call returns at once and
//    never calls back into the caller: outcomes come later as AdEvents.
//  - IEngineAds: what the host calls. The SDK is an engine system: at the
//    start of every frame (World::Frame step 2) it advances its networks and
//    the ad on screen by the frame's real time, then delivers every queued
//    event to the listeners, in the order the events happened. Events are
//    never delivered from another thread or from inside an IAds call.
//
// Clocks: real seconds (an ad keeps counting while the game is paused).
// Failure: a call the SDK cannot honour (an unknown unit, a show with nothing
// loaded, a load before initialisation) writes one log line and, where the
// caller expects an answer, queues a failure event; nothing throws.
#pragma once

#include "platform/core/math.h"
#include "platform/core/status.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace mv {

class World;
class Template;
class GameObject;

enum class AdFormat : int32_t { Interstitial = 0, Rewarded = 1, Banner = 2, MRec = 3 };
const char* AdFormatName(AdFormat format);

enum class AdEventKind : int32_t {
    Initialized,    // the SDK took the key and its networks are ready
    Loaded,         // a load for `unit` filled
    LoadFailed,     // every network of the waterfall said no; `code` is the last one's
    Displayed,      // a full-screen ad went on screen
    DisplayFailed,  // a shown ad could not be displayed; `code` says why
    Clicked,        // the player tapped the ad's body
    Hidden,         // a full-screen ad went off screen (closed, early or not)
    RewardReceived, // a rewarded ad was watched to its end (label, amount)
};
const char* AdEventKindName(AdEventKind kind);

struct AdEvent {
    AdEventKind kind = AdEventKind::Initialized;
    AdFormat format = AdFormat::Interstitial;
    std::string unit;
    int32_t code = 0;
    std::string reward_label;
    int32_t reward_amount = 0;
};

// Error codes the SDK and its house network use.
inline constexpr int32_t kAdErrorNoFill = 204;        // no network had an ad
inline constexpr int32_t kAdErrorNotInitialized = -1; // a load before Initialized
inline constexpr int32_t kAdErrorNotReady = -24;      // a show with nothing loaded

// A house ad: the game's own promotion, drawn from content.
struct AdCreative {
    std::string id; // "shop", "chest_room" ...
    AdFormat format = AdFormat::Interstitial;
    std::string title_key; // string-table key of the headline
    std::string body_key;  // string-table key of the line under it
    std::string image;     // sprite image file, relative to the content directory
    Color background{0.05f, 0.03f, 0.06f, 1.0f};
};

// What a network does when asked; tests and --dev runs set these in the ad
// settings to rehearse every outcome the game must survive.
struct AdNetworkBehaviour {
    float fill_rate = 1.0f;          // 0..1: the share of loads that fill
    float load_latency = 0.5f;       // seconds from a load to its answer
    int32_t load_error_code = 0;     // != 0: every load fails with this code
    bool display_failure = false;    // every show fails to display (code 1)
    float close_early_after = -1.0f; // >= 0: the player closes a rewarded ad after this long
    float click_after = -1.0f;       // >= 0: the player taps the ad after this long
    float watch_to_close = -1.0f;    // >= 0: the player taps close this long after it shows
};

struct AdNetworkSettings {
    std::string name; // "house", or a network plugged in through IAdNetwork
    AdNetworkBehaviour behaviour;
};

// The mediation part of the ad settings.
struct AdMediationSettings {
    std::vector<AdNetworkSettings> networks;   // the waterfall, first asked first
    std::vector<AdCreative> creatives;         // the house network's stock
    float rewarded_countdown = 5.0f;           // seconds before a rewarded ad's close shows
    float interstitial_countdown = 2.0f;       // the same for an interstitial
    const Template* fullscreen_view = nullptr; // the UI drawn for a full-screen house ad
    const Template* banner_view = nullptr;     // the UI drawn for a banner or rectangle
    uint64_t seed = 1;                         // fill-rate draws
};

// One ad network of the waterfall. The SDK calls Load and then Step each
// frame; the network answers a load through `done`, from inside Step, never
// from inside Load.
class IAdNetwork {
public:
    struct LoadResult {
        bool filled = false;
        int32_t error_code = 0;
        AdCreative creative;
    };
    virtual ~IAdNetwork() = default;
    virtual const std::string& Name() const = 0;
    virtual void Load(AdFormat format, const std::string& unit,
                      std::function<void(const LoadResult&)> done) = 0;
    virtual void Step(float real_dt) = 0;
    virtual const AdNetworkBehaviour& Behaviour() const = 0;
};

// The house network over the settings' creatives.
std::unique_ptr<IAdNetwork> MakeHouseNetwork(const AdNetworkSettings& settings,
                                             const std::vector<AdCreative>& creatives,
                                             uint64_t seed);

class IAds {
public:
    virtual ~IAds() = default;

    // The key must be set before Initialize; a key that is empty or still an
    // "ENTER_..._HERE" placeholder never initialises (one log line).
    virtual void SetSdkKey(std::string key) = 0;
    // Builds the waterfall from the settings and queues Initialized. A second
    // call does nothing.
    virtual void Initialize(const AdMediationSettings& settings) = 0;
    virtual bool IsInitialized() const = 0;
    // The player's answer on personalised ads (false until given). Networks
    // that target ads read it; the house network targets nothing.
    virtual void SetPersonalised(bool allowed) = 0;
    virtual bool Personalised() const = 0;

    // Every event, to every listener, in the order they were added.
    virtual uint64_t AddListener(std::function<void(const AdEvent&)> listener) = 0;
    virtual void RemoveListener(uint64_t id) = 0;

    // Full-screen units (Interstitial, Rewarded). One ad is held per unit; a
    // load while one is held or loading does nothing.
    virtual void Load(AdFormat format, const std::string& unit) = 0;
    virtual bool IsReady(AdFormat format, const std::string& unit) const = 0;
    // Shows the held ad: Displayed (or DisplayFailed), later Hidden. Only one
    // full-screen ad shows at a time; a show while one shows fails to display.
    virtual void Show(AdFormat format, const std::string& unit) = 0;
    // Whether a full-screen ad is on screen (the game pauses under it).
    virtual bool FullScreenShowing() const = 0;

    // Banner and medium rectangle, at the bottom centre. Create loads it;
    // Show and Hide may come before the load finishes.
    virtual void CreateView(AdFormat format, const std::string& unit) = 0;
    virtual void SetViewBackground(const std::string& unit, Color colour) = 0;
    virtual void ShowView(const std::string& unit) = 0;
    virtual void HideView(const std::string& unit) = 0;
    virtual bool ViewShowing(const std::string& unit) const = 0;
};

// The current world's ads, or null when the app gave it none.
IAds* Ads();

class IEngineAds : public IAds {
public:
    // Plugs in a network under its name, before Initialize; settings that
    // name it put it in the waterfall ("house" is built in).
    virtual void AddNetwork(std::unique_ptr<IAdNetwork> network) = 0;
    // The player's back key: closes a full-screen ad whose close shows, or a
    // rewarded ad early (no reward). True when an ad took the key.
    virtual bool Back() = 0;
    // For tests: seconds the shown full-screen ad has been up, -1 when none.
    virtual float ShownFor() const = 0;
};

// The SDK, attached to the world as an engine system and as its IAds
// service; detaches when destroyed.
std::unique_ptr<IEngineAds> MakeMediationSdk(World& world);

} // namespace mv
