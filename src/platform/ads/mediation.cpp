// The mediation SDK: units, the waterfall over networks, the full-screen ad
// on screen with its countdown, banner views, and the event queue delivered
// at the start of each frame.
#include "platform/ads/ad_view.h"
#include "platform/ads/ads.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"

#include <map>
#include <optional>
#include <utility>

namespace mv {

// Loads and shows ads over an ordered list of networks, keeping the state of each ad unit by its
// id. A load asks the networks one after another until one fills or the last refuses, and the
// outcome becomes the unit's state and a queued event. FrameStart moves everything on: networks
// answer, the full-screen ad gets older, the back key is taken, then queued events reach the
// listeners. At most one full-screen ad is up at a time, while banner views follow from their load
// state and a shown flag. The key and any extra networks have to be in place before Initialize,
// which reads them once.
const char* AdFormatName(AdFormat format) {
    switch (format) {
    case AdFormat::Interstitial: return "interstitial";
    case AdFormat::Rewarded: return "rewarded";
    case AdFormat::Banner: return "banner";
    case AdFormat::MRec: return "mrec";
    }
    return "?";
}

const char* AdEventKindName(AdEventKind kind) {
    switch (kind) {
    case AdEventKind::Initialized: return "initialized";
    case AdEventKind::Loaded: return "loaded";
    case AdEventKind::LoadFailed: return "load_failed";
    case AdEventKind::Displayed: return "displayed";
    case AdEventKind::DisplayFailed: return "display_failed";
    case AdEventKind::Clicked: return "clicked";
    case AdEventKind::Hidden: return "hidden";
    case AdEventKind::RewardReceived: return "reward_received";
    }
    // Reached only by a value outside the enum. The switch has no default, so a compiler can warn
    // when a new kind has no name here.
    return "?";
}

// Null when no world is current, so callers have to test the result before using it.
IAds* Ads() {
    World* world = World::Current();
    return world != nullptr ? world->Service<IAds>() : nullptr;
}

namespace {

// True for an empty key or one that starts with ENTER_ and ends in _HERE. The two may share an
// underscore: "ENTER_HERE" counts as a placeholder too.
bool IsPlaceholderKey(const std::string& key) {
    return key.empty() || (key.rfind("ENTER_", 0) == 0 && key.size() >= 5 &&
                           key.compare(key.size() - 5, 5, "_HERE") == 0);
}

AdEvent Event(AdEventKind kind, AdFormat format, std::string unit, int32_t code) {
    AdEvent e;
    e.kind = kind;
    e.format = format;
    e.unit = std::move(unit);
    e.code = code;
    return e;
}

// A rewarded ad watched to its end; the house network pays one "coins".
AdEvent RewardEvent(AdFormat format, std::string unit) {
    AdEvent e = Event(AdEventKind::RewardReceived, format, std::move(unit), 0);
    e.reward_label = "coins";
    e.reward_amount = 1;
    return e;
}

// Splits the two ways of use: these formats go through Load and Show, the others through
// CreateView and the view calls.
bool IsFullScreen(AdFormat format) {
    return format == AdFormat::Interstitial || format == AdFormat::Rewarded;
}

class MediationSdk final : public IEngineAds, public IEngineSystem, public IAdViewOwner {
public:
    // The world keeps plain pointers to this object, as a system and as the IAds service, so it
    // has to be destroyed while the world still exists.
    explicit MediationSdk(World& world) : world_(world) {
        world_.AddSystem(this);
        world_.SetService<IAds>(this);
    }
    ~MediationSdk() override {
        // Another object may have taken over the service meanwhile; its registration is left
        // alone.
        if (world_.Service<IAds>() == this) {
            world_.SetService<IAds>(nullptr);
        }
        world_.RemoveSystem(this);
    }

    // ---- IAds
    void SetSdkKey(std::string key) override { key_ = std::move(key); }

    // Works once. The request flag is set before the key is looked at, so a call with a
    // placeholder key uses up the one attempt and setting a real key afterwards changes nothing.
    void Initialize(const AdMediationSettings& settings) override {
        if (init_requested_) {
            return;
        }
        init_requested_ = true;
        if (IsPlaceholderKey(key_)) {
            Log("ads: no SDK key set (\"" + key_ + "\"): advertisements stay off");
            return;
        }
        settings_ = settings;
        for (size_t i = 0; i < settings_.networks.size(); ++i) {
            const AdNetworkSettings& n = settings_.networks[i];
            // A "house" network plugged in by the caller takes precedence over the built-in one.
            // The seed is shifted by the position in the list: with seed 100, a house network in
            // third place (i = 2) gets 102.
            if (n.name == "house" && plugged_.find("house") == plugged_.end()) {
                plugged_["house"] = MakeHouseNetwork(n, settings_.creatives, settings_.seed + i);
            }
            if (const auto it = plugged_.find(n.name); it != plugged_.end()) {
                // The order of the settings is the order in which networks are asked. The pointer
                // is borrowed from plugged_, which owns the network.
                waterfall_.push_back(it->second.get());
            } else {
                Log("ads: no network named \"" + n.name + "\": left out of the waterfall");
            }
        }
        initialized_ = true;
        Queue(Event(AdEventKind::Initialized, AdFormat::Interstitial, std::string(), 0));
    }

    bool IsInitialized() const override { return initialized_; }
    void SetPersonalised(bool allowed) override { personalised_ = allowed; }
    bool Personalised() const override { return personalised_; }

    // Ids count up from 1 and are not handed out again after a removal, so an old id cannot remove
    // a newer listener.
    uint64_t AddListener(std::function<void(const AdEvent&)> listener) override {
        listeners_.emplace_back(next_listener_, std::move(listener));
        return next_listener_++;
    }
    // When called from a listener, the event being delivered still goes to the whole list as it
    // stood; the removal counts from the next event on. An unknown id does nothing.
    void RemoveListener(uint64_t id) override {
        std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
    }

    void Load(AdFormat format, const std::string& unit) override {
        if (!IsFullScreen(format)) {
            Log(std::string("ads: Load takes a full-screen format, not ") + AdFormatName(format));
            return;
        }
        if (!initialized_) {
            // The caller still gets an answer through the queue, since events are delivered
            // whether or not initialisation worked.
            Queue(Event(AdEventKind::LoadFailed, format, unit, kAdErrorNotInitialized));
            return;
        }
        Unit& u = units_[unit];
        // A unit that is loading or already holds an ad ignores the call and no event is queued
        // for it.
        if (u.state != Unit::Empty) {
            return;
        }
        u.format = format;
        StartWaterfall(unit, 0);
    }

    // A unit loaded as one format is not ready as another, so asking for a rewarded ad with an
    // interstitial's id gives false.
    bool IsReady(AdFormat format, const std::string& unit) const override {
        const auto it = units_.find(unit);
        return it != units_.end() && it->second.format == format && it->second.state == Unit::Ready;
    }

    void Show(AdFormat format, const std::string& unit) override {
        // Refused without touching the unit, so an ad it holds stays loaded for a later Show.
        if (showing_) {
            Queue(Event(AdEventKind::DisplayFailed, format, unit, kAdErrorNotReady));
            return;
        }
        auto it = units_.find(unit);
        if (it == units_.end() || it->second.state != Unit::Ready || it->second.format != format) {
            Log("ads: show of " + std::string(AdFormatName(format)) + " unit \"" + unit +
                "\" with nothing loaded");
            Queue(Event(AdEventKind::DisplayFailed, format, unit, kAdErrorNotReady));
            return;
        }
        Unit& u = it->second;
        u.state = Unit::Empty; // a shown ad is spent, whatever happens next
        const AdNetworkBehaviour behaviour = u.network->Behaviour();
        if (behaviour.display_failure) {
            Queue(Event(AdEventKind::DisplayFailed, format, unit, 1));
            return;
        }
        // The ad's data is copied out of the unit, because the unit is Empty from here on and may
        // load its next ad while this one is still on screen.
        Showing s;
        s.format = format;
        s.unit = unit;
        s.creative = u.creative;
        s.behaviour = behaviour;
        s.countdown = format == AdFormat::Rewarded ? settings_.rewarded_countdown
                                                   : settings_.interstitial_countdown;
        showing_ = std::move(s);
        // The view may be null when no template is set. The ad then still runs its countdown, pays
        // its reward and can be closed.
        showing_->view = MakeView(settings_.fullscreen_view, showing_->creative);
        Queue(Event(AdEventKind::Displayed, format, unit, 0));
        // Puts the full countdown on the view now instead of leaving it without a number until the
        // next FrameStart.
        UpdateFullScreenView();
    }

    bool FullScreenShowing() const override { return showing_.has_value(); }

    void CreateView(AdFormat format, const std::string& unit) override {
        if (IsFullScreen(format)) {
            Log(std::string("ads: CreateView takes a banner or a rectangle, not ") +
                AdFormatName(format));
            return;
        }
        // The entry may exist already, since the background and the shown flag can be set before
        // the view is created.
        View& v = views_[unit];
        v.format = format;
        // Before initialisation this keeps just the format; CreateView has to be called again
        // afterwards to start a load.
        if (!initialized_ || v.state != Unit::Empty) {
            return;
        }
        units_[unit].format = format;
        StartWaterfall(unit, 0);
    }

    void SetViewBackground(const std::string& unit, Color colour) override {
        // Read when the view's object is built, so a banner already on screen keeps its colour
        // until it is hidden and shown again.
        views_[unit].background = colour;
    }

    // May come before the ad has loaded: the flag is kept, and Finish builds the object once the
    // load fills.
    void ShowView(const std::string& unit) override {
        View& v = views_[unit];
        v.shown = true;
        RefreshView(unit, v);
    }

    void HideView(const std::string& unit) override {
        View& v = views_[unit];
        v.shown = false;
        RefreshView(unit, v);
    }

    // Tells whether an object exists, not whether one was asked for; a view still waiting for its
    // ad gives false.
    bool ViewShowing(const std::string& unit) const override {
        const auto it = views_.find(unit);
        return it != views_.end() && it->second.object != nullptr;
    }

    // ---- IEngineAds
    void AddNetwork(std::unique_ptr<IAdNetwork> network) override {
        std::string name = network->Name();
        plugged_[name] = std::move(network);
    }

    // True means the key is used up, even when an interstitial's countdown is still running and
    // nothing closes.
    bool Back() override {
        if (!showing_) {
            return false;
        }
        // Before the close shows, back closes a rewarded ad early (no reward);
        // an interstitial waits out its countdown.
        if (showing_->elapsed >= showing_->countdown || showing_->format == AdFormat::Rewarded) {
            Close();
        }
        return true;
    }

    float ShownFor() const override { return showing_ ? showing_->elapsed : -1.0f; }

    // ---- IEngineSystem: the one point of the frame where ads move on
    void FrameStart() override {
        // Unscaled time keeps loads and countdowns running while the game has slowed or paused its
        // own clock.
        const float dt = world_.UnscaledDeltaTime();
        // Networks go first and Deliver last, so a load answered in this step reaches the
        // listeners in the same frame.
        for (IAdNetwork* n : waterfall_) {
            n->Step(dt);
        }
        StepShowing(dt);
        // a full-screen ad takes the player's back key before the game sees it
        if (showing_ && world_.GetInput().TakeBack()) {
            Back();
        }
        Deliver();
    }

    // The world may remove a view for reasons of its own. Dropping the pointer keeps later updates
    // and Close away from a dead object; a full-screen ad goes on without its view.
    void ObjectRemoved(GameObject& object) override {
        if (showing_ && showing_->view == &object) {
            showing_->view = nullptr;
        }
        for (auto& [unit, v] : views_) {
            if (v.object == &object) {
                v.object = nullptr;
            }
        }
    }

    // ---- IAdViewOwner: taps on the house view (during the UI's delivery)
    void ViewClosed() override {
        // A tap on close counts once the countdown is over, for rewarded ads too; the early way
        // out is Back.
        if (showing_ && showing_->elapsed >= showing_->countdown) {
            Close();
        }
    }
    void ViewClicked() override {
        // One click is reported per ad. StepShowing relies on this, as it calls here on each frame
        // past click_after.
        if (showing_ && !showing_->clicked) {
            showing_->clicked = true;
            Queue(Event(AdEventKind::Clicked, showing_->format, showing_->unit, 0));
        }
    }

private:
    // The network and creative have meaning only in the Ready state; Show empties the state and
    // leaves the old values behind.
    struct Unit {
        enum State { Empty, Loading, Ready } state = Empty;
        AdFormat format = AdFormat::Interstitial;
        IAdNetwork* network = nullptr;
        AdCreative creative;
    };
    // Its state changes in Finish and follows the outcome of the unit's load. The object belongs
    // to the world.
    struct View {
        AdFormat format = AdFormat::Banner;
        Unit::State state = Unit::Empty;
        bool shown = false;
        Color background{0.0f, 0.0f, 0.0f, 1.0f};
        GameObject* object = nullptr;
    };
    struct Showing {
        AdFormat format = AdFormat::Interstitial;
        std::string unit;
        AdCreative creative;
        AdNetworkBehaviour behaviour;
        float elapsed = 0.0f;
        float countdown = 0.0f;
        bool rewarded = false;
        bool clicked = false;
        GameObject* view = nullptr;
    };

    void Queue(AdEvent e) { events_.push_back(std::move(e)); }

    void Deliver() {
        // Listeners may make calls that queue more events; those wait for the
        // next frame, so one frame's delivery always ends.
        std::vector<AdEvent> now;
        now.swap(events_);
        for (const AdEvent& e : now) {
            // The copy is taken per event, so a listener added during one event hears the next
            // one.
            const auto listeners = listeners_; // a listener may remove itself
            for (const auto& [id, fn] : listeners) {
                fn(e);
            }
        }
    }

    // Asks the network at the given index and moves to the next on a refusal. With three networks
    // where the first refuses and the second fills, the third is not asked.
    void StartWaterfall(const std::string& unit, size_t index) {
        Unit& u = units_[unit];
        // Reached only when the waterfall is empty, because the answer below checks for a next
        // network before it calls here again.
        if (index >= waterfall_.size()) {
            u.state = Unit::Empty;
            Finish(unit, u.format, false, kAdErrorNoFill);
            return;
        }
        u.state = Unit::Loading;
        IAdNetwork* network = waterfall_[index];
        network->Load(u.format, unit,
                      [this, unit, index, network](const IAdNetwork::LoadResult& r) {
                          // Looked up by id again, since the answer can come many frames after the
                          // request.
                          Unit& un = units_[unit];
                          if (r.filled) {
                              un.state = Unit::Ready;
                              un.network = network;
                              un.creative = r.creative;
                              Finish(unit, un.format, true, 0);
                          } else if (index + 1 < waterfall_.size()) {
                              StartWaterfall(unit, index + 1);
                          } else {
                              un.state = Unit::Empty;
                              // Listeners get the last network's code. If two networks refuse with
                              // 5 and then 7, the event carries 7.
                              Finish(unit, un.format, false, r.error_code);
                          }
                      });
    }

    void Finish(const std::string& unit, AdFormat format, bool filled, int32_t code) {
        if (filled) {
            Queue(Event(AdEventKind::Loaded, format, unit, 0));
        } else {
            Queue(Event(AdEventKind::LoadFailed, format, unit, code));
        }
        // Full-screen units have no view entry and stop at the event. For a banner, this is where
        // a view shown before its load finished gets its object.
        if (const auto it = views_.find(unit); it != views_.end()) {
            it->second.state = filled ? Unit::Ready : Unit::Empty;
            RefreshView(unit, it->second);
        }
    }

    void StepShowing(float dt) {
        if (!showing_) {
            return;
        }
        // This refers into showing_, which Close empties, so each Close below is followed at once
        // by a return.
        Showing& s = *showing_;
        s.elapsed += dt;
        const AdNetworkBehaviour& b = s.behaviour;
        if (b.click_after >= 0.0f && s.elapsed >= b.click_after) {
            ViewClicked();
        }
        // The upper bound matters on a long frame: with an early close at 2 and a countdown of 5,
        // a step from 1 to 6 passes both, so the ad counts as watched and pays. A negative time
        // switches this behaviour off.
        if (s.format == AdFormat::Rewarded && !s.rewarded && b.close_early_after >= 0.0f &&
            s.elapsed >= b.close_early_after && s.elapsed < s.countdown) {
            Close();
            return;
        }
        if (s.format == AdFormat::Rewarded && !s.rewarded && s.elapsed >= s.countdown) {
            // Marks the reward as paid, as the condition stays true on each later frame.
            s.rewarded = true;
            Queue(RewardEvent(s.format, s.unit));
        }
        // Comes after the reward, so RewardReceived is queued ahead of Hidden even when one step
        // reaches both. With a countdown of 5 and 1 to close, the ad ends at 6.
        if (b.watch_to_close >= 0.0f && s.elapsed >= s.countdown + b.watch_to_close) {
            Close();
            return;
        }
        UpdateFullScreenView();
    }

    void UpdateFullScreenView() {
        if (!showing_ || showing_->view == nullptr) {
            return;
        }
        if (auto* view = showing_->view->GetComponent<HouseAdView>()) {
            // Goes below zero once the countdown has passed: 5 minus 6.5 hands the view -1.5.
            view->SetCountdown(showing_->countdown - showing_->elapsed);
        }
    }

    void Close() {
        if (!showing_) {
            return;
        }
        // The ad is taken out of showing_ before its view is destroyed, so an ObjectRemoved for
        // that view finds nothing left to clear. Moving out does not empty the optional; reset
        // does.
        Showing s = std::move(*showing_);
        showing_.reset();
        if (s.view != nullptr) {
            world_.Destroy(s.view);
        }
        Queue(Event(AdEventKind::Hidden, s.format, s.unit, 0));
    }

    GameObject* MakeView(const Template* templ, const AdCreative& creative) {
        if (templ == nullptr) {
            return nullptr;
        }
        GameObject* object = world_.Instantiate(*templ);
        world_.KeepOnLoad(object);
        if (auto* view = object->GetComponent<HouseAdView>()) {
            // Makes this object the view's owner, which is how taps come back through ViewClosed
            // and ViewClicked.
            view->Bind(this, creative);
        }
        return object;
    }

    // Compares what should be on screen with what is, and builds or destroys the object on a
    // difference, so repeated calls do no harm. Hiding leaves the state Ready, and showing again
    // reuses the loaded creative without a new load.
    void RefreshView(const std::string& unit, View& v) {
        const bool want = v.shown && v.state == Unit::Ready;
        if (want && v.object == nullptr) {
            AdCreative creative = units_[unit].creative;
            creative.background = v.background;
            v.object = MakeView(settings_.banner_view, creative);
        } else if (!want && v.object != nullptr) {
            world_.Destroy(v.object);
            v.object = nullptr;
        }
    }

    World& world_;
    std::string key_;
    // Set by the first Initialize whatever its result, whereas initialized_ also needs a usable
    // key.
    bool init_requested_ = false;
    bool initialized_ = false;
    bool personalised_ = false;
    AdMediationSettings settings_;
    // Owns the networks that waterfall_ points to. Plug them in before Initialize, where the
    // waterfall is built.
    std::map<std::string, std::unique_ptr<IAdNetwork>> plugged_;
    std::vector<IAdNetwork*> waterfall_;
    std::map<std::string, Unit> units_;
    std::map<std::string, View> views_;
    // Holds a value exactly while a full-screen ad is up.
    std::optional<Showing> showing_;
    std::vector<AdEvent> events_;
    std::vector<std::pair<uint64_t, std::function<void(const AdEvent&)>>> listeners_;
    uint64_t next_listener_ = 1;
};

} // namespace

std::unique_ptr<IEngineAds> MakeMediationSdk(World& world) {
    return std::make_unique<MediationSdk>(world);
}

} // namespace mv
