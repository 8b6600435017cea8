// The ad SDK and the ad front on the headless platform, driven by the
// behaviours the ad settings can rehearse: fills, latency, load errors,
// display failures, the player closing early or tapping the ad.
#include "../game_fixture.h"
#include "game/ads/ads_consent.h"
#include "game/ads/ads_handler.h"
#include "game/level/game_parameter.h"
#include "game/rewarded/reward_exchange.h"
#include "platform/ads/ads.h"
#include "platform/ads/ads_settings.h"

#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

// The step of every simulated frame in seconds; 20 frames make one second, and waits are only as
// exact as this step.
constexpr float kFrame = 0.05f;

// A network's behaviour: quick loads, then whatever the case changes.
template <class F> mv::AdNetworkBehaviour B(F&& change) {
    // The change runs after the short latency is set, so a case can override that as well.
    mv::AdNetworkBehaviour b;
    b.load_latency = 0.2f;
    change(b);
    return b;
}
mv::AdNetworkBehaviour B() {
    return B([](mv::AdNetworkBehaviour&) {});
}

// GoogleTest accepts only letters, digits and underscores in a parameter's name: "no fill then a
// fill" becomes no_fill_then_a_fill. The cast is needed because isalnum is undefined for negative
// char values.
std::string TestName(std::string n) {
    for (char& ch : n) {
        ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    }
    return n;
}

// Gives each test an SDK on the fixture's world, settings it may edit before starting, and a
// record of all the events the SDK sent. Tests use the SDK alone, or call StartFront to put the
// game's handler on top.
class AdsFixture : public GameFixture {
protected:
    std::unique_ptr<mv::IEngineAds> sdk;
    mv::AdsSettings settings;
    std::vector<std::pair<float, mv::AdEvent>> events; // game time, event
    GameParameter* game = nullptr;

    void SetUp() override {
        GameFixture::SetUp();
        sdk = mv::MakeMediationSdk(*world);
        // Stamps come from RealTime, and the retry test measures its gaps between them.
        sdk->AddListener(
            [this](const mv::AdEvent& e) { events.emplace_back(world->RealTime(), e); });
        settings.sdkKey = "test-key";
        settings.minInterstitialLevel = 0;
        settings.f_InterstitialDelay = 60.0f;
        // Countdowns the cases rely on: a rewarded ad closed after 2 s, or left with the back key
        // after about 1 s, ends well before the 5 s are over.
        settings.mediation.rewarded_countdown = 5.0f;
        settings.mediation.interstitial_countdown = 2.0f;
        // One creative for each format, so a request in any of the three has something to show.
        settings.mediation.creatives = {
            {"promo", mv::AdFormat::Interstitial, "", "", "", {}},
            {"watch", mv::AdFormat::Rewarded, "", "", "", {}},
            {"strip", mv::AdFormat::Banner, "", "", "", {}},
        };
        // The default is one network that loads after 0.2 s; tests that need another behaviour
        // call House again before the SDK starts.
        House(B());
    }
    void TearDown() override {
        // Order matters: the objects go while the SDK still exists, and the SDK goes while the
        // world it was made from still exists.
        world->RemoveAllObjects();
        sdk.reset();
        GameFixture::TearDown();
    }
    void House(mv::AdNetworkBehaviour b) { settings.mediation.networks = {{"house", b}}; }
    // The small slack absorbs the rounding of the summed steps, which could otherwise add a frame:
    // 0.45 s is nine frames, not ten.
    void Frames(float seconds) {
        for (float t = 0.0f; t < seconds - 1e-4f; t += kFrame) {
            world->Frame(kFrame);
        }
    }
    // Brings the game's ad front up to the point where both full-screen ads are loaded, provided
    // the behaviour set by House lets them load. The consent answer is stored before the handler
    // is spawned, so it finds the question settled.
    AdsHandler* StartFront() {
        store->SetInt(ads::kConsentKey, 0); // asked: no personalised ads
        game = Spawn<GameParameter>("GameParameter");
        AdsHandler* front =
            Spawn<AdsHandler>("AdsHandler", [this](AdsHandler& a) { a.AdsSettings = &settings; });
        Frames(1.0f); // start, initialise, both ads loaded
        return front;
    }
    // Counts since the start of the test or the last events.clear(), not since the last call.
    int Count(mv::AdEventKind kind, mv::AdFormat format) const {
        int n = 0;
        for (const auto& [t, e] : events) {
            n += e.kind == kind && e.format == format ? 1 : 0;
        }
        return n;
    }
};

// ---- the SDK itself

TEST_F(AdsFixture, ALoadAnswersAfterItsLatencyAtTheStartOfAFrameNeverInsideTheCall) {
    // Just over ten frames, so the answer does not hang on how 0.5 rounds: nothing after nine
    // frames (0.45 s), loaded by the twelfth (0.60 s).
    House(B([](auto& b) { b.load_latency = 0.5f + 0.0001f; }));
    sdk->SetSdkKey("k");
    sdk->Initialize(settings.mediation);
    world->Frame(kFrame); // Initialized
    // Drops the Initialized event, so the check for an empty list below speaks only of the load.
    events.clear();
    sdk->Load(mv::AdFormat::Interstitial, "u");
    EXPECT_TRUE(events.empty()) << "nothing is delivered from inside a call";
    EXPECT_FALSE(sdk->IsReady(mv::AdFormat::Interstitial, "u"));
    Frames(0.45f);
    EXPECT_EQ(Count(mv::AdEventKind::Loaded, mv::AdFormat::Interstitial), 0);
    Frames(0.15f);
    ASSERT_EQ(Count(mv::AdEventKind::Loaded, mv::AdFormat::Interstitial), 1);
    EXPECT_TRUE(sdk->IsReady(mv::AdFormat::Interstitial, "u"));
}

// Two networks asked in turn, and what the caller should hear in the end.
struct WaterfallCase {
    const char* name;
    mv::AdNetworkBehaviour first, second;
    bool loaded;
    int32_t code; // the load failure's code when nothing filled
};

class WaterfallTest : public AdsFixture, public ::testing::WithParamInterface<WaterfallCase> {};

TEST_P(WaterfallTest, TheNextNetworkIsAskedWhenOneSaysNo) {
    const WaterfallCase& c = GetParam();
    // The name ties the two halves together: the network object is added to the SDK, and the same
    // entry in the settings gives it its place in the order.
    const mv::AdNetworkSettings backup{"backup", c.second};
    sdk->AddNetwork(mv::MakeHouseNetwork(backup, settings.mediation.creatives, 7));
    // The list is the order of asking: house first, backup only when house has nothing.
    settings.mediation.networks = {{"house", c.first}, backup};
    sdk->SetSdkKey("k");
    sdk->Initialize(settings.mediation);
    sdk->Load(mv::AdFormat::Rewarded, "r");
    // Long enough for both networks to answer one after the other, at 0.2 s each.
    Frames(1.0f);
    EXPECT_EQ(Count(mv::AdEventKind::Loaded, mv::AdFormat::Rewarded), c.loaded ? 1 : 0);
    EXPECT_EQ(sdk->IsReady(mv::AdFormat::Rewarded, "r"), c.loaded);
    if (!c.loaded) {
        // Two refusals still make one failure event, and it carries the code of the network asked
        // last: error 9 and then no fill reports no fill, the other way round reports 9.
        ASSERT_EQ(Count(mv::AdEventKind::LoadFailed, mv::AdFormat::Rewarded), 1);
        EXPECT_EQ(events.back().second.code, c.code);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Ads, WaterfallTest,
    ::testing::Values(
        WaterfallCase{"first fills", B(), B([](auto& b) { b.load_error_code = 9; }), true, 0},
        WaterfallCase{"no fill then a fill", B([](auto& b) { b.fill_rate = 0.0f; }), B(), true, 0},
        WaterfallCase{"error then no fill", B([](auto& b) { b.load_error_code = 9; }),
                      B([](auto& b) { b.fill_rate = 0.0f; }), false, mv::kAdErrorNoFill},
        WaterfallCase{"no fill then error", B([](auto& b) { b.fill_rate = 0.0f; }),
                      B([](auto& b) { b.load_error_code = 9; }), false, 9}),
    [](const auto& param_info) { return TestName(param_info.param.name); });

// The key is turned down with a logged line, and a load asked for afterwards must still be
// answered, with a not-initialized failure, so a caller is not left waiting.
TEST_F(AdsFixture, APlaceholderKeyNeverStartsTheSdk) {
    sdk->SetSdkKey("ENTER_NUVA_SDK_KEY_HERE");
    sdk->Initialize(settings.mediation);
    sdk->Load(mv::AdFormat::Interstitial, "u");
    Frames(0.5f);
    EXPECT_FALSE(sdk->IsInitialized());
    EXPECT_EQ(Count(mv::AdEventKind::Initialized, mv::AdFormat::Interstitial), 0);
    ASSERT_EQ(Count(mv::AdEventKind::LoadFailed, mv::AdFormat::Interstitial), 1);
    EXPECT_EQ(events.back().second.code, mv::kAdErrorNotInitialized);
    EXPECT_TRUE(Logged("no SDK key set"));
}

// ---- a reward button's request, outcome by outcome

struct RewardCase {
    // A row changes how the ad behaves or what the player does, and states what the reward button
    // must see.
    const char* name;
    mv::AdNetworkBehaviour behaviour;
    bool back_early;   // the player presses back before the countdown ends
    bool granted;      // the panel sees REWARD_CONFIRM
    int confirmations; // how often the state turned REWARD_CONFIRM
};

// Runs each row through the real handler and the Poll function the reward buttons use.
class RewardOutcomeTest : public AdsFixture, public ::testing::WithParamInterface<RewardCase> {};

TEST_P(RewardOutcomeTest, TheRequestEndsOnceAndPaysOnlyAWatchedAd) {
    const RewardCase& c = GetParam();
    House(c.behaviour);
    AdsHandler* front = StartFront();
    ASSERT_TRUE(game->b_AdsEnable);
    ASSERT_TRUE(sdk->IsReady(mv::AdFormat::Rewarded, front->RewardedAdUnitId));

    // Stands for the button's own waiting flag. Poll gets it by reference and clears it when the
    // request ends.
    bool waiting = true;
    front->ShowRewardedAd(get_finish_multiplier);
    int confirmations = 0;
    rewarded::Outcome outcome = rewarded::Outcome::Waiting;
    // At most 400 frames, or 20 s, well beyond the 5 s countdown and a close.
    for (int frame = 0; frame < 400 && outcome == rewarded::Outcome::Waiting; ++frame) {
        // Frame 20 is about one second into the ad, long before the reward is due.
        const bool back = c.back_early && frame == 20;
        if (back) {
            world->GetInput().PushBack(); // the player's back key, as the window pushes it
        }
        world->Frame(kFrame);
        if (back) {
            EXPECT_FALSE(world->GetInput().TakeBack())
                << "the ad took the key, the game never sees it";
        }
        // Has to be read before Poll, which resets the state once it has delivered the outcome;
        // after it the confirmation would be missed.
        confirmations += front->en_RewardedState == REWARD_CONFIRM ? 1 : 0;
        outcome = rewarded::Poll(waiting, get_finish_multiplier);
        // After 15 s with no ad on screen and the state still waiting, nothing more will come.
        // Leaving here keeps the outcome at Waiting, which the checks below report.
        if (outcome == rewarded::Outcome::Waiting && !sdk->FullScreenShowing() &&
            front->en_RewardedState == REWARD_WAIT && frame > 300) {
            break; // stranded: the request never ended
        }
    }
    EXPECT_EQ(outcome == rewarded::Outcome::Confirmed, c.granted) << c.name;
    EXPECT_NE(outcome, rewarded::Outcome::Waiting) << c.name << ": the button must work again";
    EXPECT_FALSE(waiting);
    EXPECT_EQ(confirmations, c.confirmations) << c.name;
    // whatever came later (a close after the reward) never pays twice
    Frames(8.0f);
    // A second confirmation arriving after the loop would still be standing here, since nothing
    // polls it away any more.
    EXPECT_NE(front->en_RewardedState, REWARD_CONFIRM) << c.name;
    EXPECT_EQ(world->TimeScale(), 1.0f) << c.name << ": the game runs again after the ad";
}

// The rows pair up to show that a click neither earns nor spoils a reward: watched to the end pays
// once with or without it, closed at 2 s of 5 pays nothing either way.
INSTANTIATE_TEST_SUITE_P(
    Ads, RewardOutcomeTest,
    ::testing::Values(RewardCase{"watched", B([](auto& b) { b.watch_to_close = 0.5f; }), false,
                                 true, 1},
                      RewardCase{"watched and clicked", B([](auto& b) {
                                     b.click_after = 1.0f;
                                     b.watch_to_close = 0.5f;
                                 }),
                                 false, true, 1},
                      RewardCase{"closed early by the player",
                                 B([](auto& b) { b.close_early_after = 2.0f; }), false, false, 0},
                      RewardCase{"clicked then closed early", B([](auto& b) {
                                     b.close_early_after = 2.0f;
                                     b.click_after = 1.0f;
                                 }),
                                 false, false, 0},
                      RewardCase{"back pressed before the reward", B(), true, false, 0},
                      RewardCase{"failed to display", B([](auto& b) { b.display_failure = true; }),
                                 false, false, 0}),
    [](const auto& param_info) { return TestName(param_info.param.name); });

TEST_F(AdsFixture, ARequestWithNoAdReadyFailsInsideTheCallAndAnotherPlacementsOutcomeIsIgnored) {
    // With every load failing, no rewarded ad is ready when the button asks.
    House(B([](auto& b) { b.load_error_code = 3; }));
    AdsHandler* front = StartFront();
    front->ShowRewardedAd(get_skip_lvl);
    EXPECT_EQ(front->en_RewardedState, REWARD_FAILURE) << "no ad: the answer is at once";

    // Two buttons wait at once, but the front holds a single state together with the placement
    // that asked for it, so Poll has to compare the placement before it takes the outcome.
    bool boost_waiting = true;
    EXPECT_EQ(rewarded::Poll(boost_waiting, get_finish_multiplier), rewarded::Outcome::Waiting)
        << "the boost button did not ask for the skip";
    EXPECT_EQ(front->en_RewardedState, REWARD_FAILURE) << "the outcome stays for its own button";
    bool skip_waiting = true;
    // The matching placement takes the outcome and sets the state back to REWARD_DISABLE, so it is
    // delivered once.
    EXPECT_EQ(rewarded::Poll(skip_waiting, get_skip_lvl), rewarded::Outcome::Failed);
    EXPECT_EQ(front->en_RewardedState, REWARD_DISABLE);
}

// After each failure the wait doubles up to a cap, separately for the two full-screen formats.
TEST_F(AdsFixture, FailedLoadsRetryAfterTwoFourEightUpToSixtyFourSecondsPerAdType) {
    // Without latency the gap between two failures is the back-off alone.
    House(B([](auto& b) {
        b.load_error_code = 3;
        b.load_latency = 0.0f;
    }));
    StartFront();
    // The waits of 2, 4, 8, 16, 32 and three times 64 add up to 254 s, so the ninth failure falls
    // inside this run.
    Frames(300.0f);
    for (mv::AdFormat format : {mv::AdFormat::Rewarded, mv::AdFormat::Interstitial}) {
        std::vector<float> at;
        for (const auto& [t, e] : events) {
            if (e.kind == mv::AdEventKind::LoadFailed && e.format == format) {
                at.push_back(t);
            }
        }
        ASSERT_GE(at.size(), 9u) << mv::AdFormatName(format);
        const float expected[] = {2, 4, 8, 16, 32, 64, 64};
        for (size_t i = 0; i < std::size(expected); ++i) {
            // A retry can start only on a frame and its answer comes on a frame, hence the
            // tolerance of two and a half frames, 0.125 s.
            EXPECT_NEAR(at[i + 1] - at[i], expected[i], 2.5f * kFrame)
                << mv::AdFormatName(format) << " retry " << i + 1;
        }
    }
    EXPECT_TRUE(Logged("Rewarded ad failed to load with error code: 3"));
    EXPECT_TRUE(Logged("Interstitial failed to load with error code: 3"));
}

TEST_F(AdsFixture,
       InterstitialsArePacedFromTheThirdRequestSixtySecondsApartAndPushedBackByRewards) {
    // Overrides the fixture's 0, so the first two requests are only counted and the third may
    // show.
    settings.minInterstitialLevel = 3;
    House(B([](auto& b) { b.watch_to_close = 0.2f; }));
    AdsHandler* front = StartFront();
    auto shown = [this] { return Count(mv::AdEventKind::Displayed, mv::AdFormat::Interstitial); };

    ads::ShowInterstitial();
    ads::ShowInterstitial();
    Frames(1.0f);
    EXPECT_EQ(shown(), 0) << "not before the third move to a next level";
    ads::ShowInterstitial();
    Frames(0.2f);
    EXPECT_EQ(shown(), 1);
    EXPECT_EQ(world->TimeScale(), 0.0f) << "the game stands still under the ad";
    // Covers the 2 s countdown and the 0.2 s until the ad closes, after which time must run again.
    Frames(3.0f);
    EXPECT_EQ(world->TimeScale(), 1.0f);

    ads::ShowInterstitial(); // a quick second Next
    Frames(1.0f);
    EXPECT_EQ(shown(), 1) << "at least 60 s apart";
    Frames(50.0f);
    // Comes about 54 s after the interstitial, so the waiting time had nearly run out.
    front->ShowRewardedAd(get_daily_x2); // pushes the next one back by 60 s
    Frames(30.0f);
    // Some 84 s after the last interstitial but only 30 s after the rewarded request: without the
    // restart this one would show.
    ads::ShowInterstitial();
    Frames(1.0f);
    EXPECT_EQ(shown(), 1) << "a rewarded request restarts the wait";
    Frames(40.0f);
    // Now about 71 s after the rewarded request, so the wait is over and the second interstitial
    // comes.
    ads::ShowInterstitial();
    Frames(1.0f);
    EXPECT_EQ(shown(), 2);
}

TEST_F(AdsFixture, ASecondHandlerGivesWayToTheFirst) {
    AdsHandler* front = StartFront();
    // Spawned without settings: it has to give way before it needs any.
    Spawn<AdsHandler>("AdsHandler2");
    // One frame is enough for the second handler to take itself out of the world.
    world->Frame(kFrame);
    EXPECT_EQ(AdsHandler::instace, front);
    EXPECT_EQ(world->Find("AdsHandler2"), nullptr);
}

// ---- the settings file

struct BadSettings {
    // A single edit to the good file: the first edit_from found is replaced by edit_to. An empty
    // edit_from leaves the file alone, and a null message means that it must load.
    const char* name;
    const char* edit_from;
    const char* edit_to;
    const char* message;
};

class AdsSettingsFileTest : public ::testing::TestWithParam<BadSettings> {};

// The valid file the edits start from, so a refusal can be due only to the one thing a row
// changed.
const char* kGoodSettings = R"({
  "sdkKey": "k",
  "rewardedIdAndroid": "ra", "rewardedIdIOS": "ri",
  "interstitialIdAndroid": "ia", "interstitialIdIOS": "ii",
  "bannerIdAndroid": "ba", "bannerIdIOS": "bi",
  "loadRetryCap": 64,
  "mediation": {"networks": [{"name": "house", "fill_rate": 1}],
                "creatives": [{"id": "a", "format": "interstitial"}]}
})";

TEST_P(AdsSettingsFileTest, IsRefusedWithOneErrorNamingFileAndField) {
    const BadSettings& c = GetParam();
    std::string text = kGoodSettings;
    if (c.edit_from[0] != '\0') {
        const size_t at = text.find(c.edit_from);
        // Catches a row whose text no longer occurs in the good file; it would otherwise test an
        // unedited one.
        ASSERT_NE(at, std::string::npos) << c.name;
        text.replace(at, std::strlen(c.edit_from), c.edit_to);
    }
    const auto dir = std::filesystem::temp_directory_path() /
                     ("mv_ads_settings_" + TestName(c.name) + "_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // loader opens it.
    std::ofstream(dir / "ads.json") << text;
    std::unique_ptr<mv::AdsSettings> out;
    // The list names the networks the loader may accept; the unknown network row uses a name
    // outside it.
    const mv::Status s = mv::LoadAdsSettings(dir.string(), "ads.json", {"house"}, nullptr, &out);
    std::filesystem::remove_all(dir);
    if (c.message == nullptr) {
        EXPECT_TRUE(s.ok()) << s.message();
        ASSERT_NE(out, nullptr);
        EXPECT_EQ(out->mediation.networks.size(), 1u);
        return;
    }
    ASSERT_FALSE(s.ok()) << c.name;
    // A refused file must not hand out half-filled settings.
    EXPECT_EQ(out, nullptr);
    EXPECT_NE(s.message().find("ads.json"), std::string::npos) << s.message();
    EXPECT_NE(s.message().find(c.message), std::string::npos) << s.message();
}

// Edits keep the JSON well formed unless that is the point: the missing unit takes its comma
// along, while 1e400 is beyond the range of a double and fails in the parser, before any field is
// looked at.
INSTANTIATE_TEST_SUITE_P(
    Ads, AdsSettingsFileTest,
    ::testing::Values(
        BadSettings{"good", "", "", nullptr},
        BadSettings{"missing unit", R"("bannerIdIOS": "bi",)", "", "/bannerIdIOS: missing"},
        BadSettings{"empty unit", R"("ri")", R"("")", "/rewardedIdIOS: empty"},
        BadSettings{"negative back-off", R"("loadRetryCap": 64)", R"("loadRetryCap": -2)",
                    "/loadRetryCap: a back-off cannot be negative"},
        BadSettings{"unknown network", R"("name": "house")", R"("name": "nuva")",
                    "/mediation/networks/0/name: unknown network"},
        BadSettings{"unknown field", R"("sdkKey")", R"("sdkkey")", "/sdkkey: unknown field"},
        BadSettings{"fill rate over 1", R"("fill_rate": 1)", R"("fill_rate": 1.5)",
                    "/mediation/networks/0/fill_rate: 1.5 is outside 0 to 1"},
        BadSettings{"number past a double", R"("loadRetryCap": 64)", R"("loadRetryCap": 1e400)",
                    "not valid JSON"},
        BadSettings{"wrong type", R"("format": "interstitial")", R"("format": {})",
                    "/mediation/creatives/0/format: expected"}),
    [](const auto& param_info) { return TestName(param_info.param.name); });

} // namespace

// ---- the feature layer (not placed in the shipped scenes)

#include "game/ads/ads_feature.h"

namespace {

// A clock the tests set by hand. It stands still while frames run, so the pacing checks do not
// depend on how long the test takes.
int64_t g_ticks = 0;
int64_t FakeTicks() { return g_ticks; }

// Puts the feature layer on the same SDK settings: a hub and its two workers, with the hub's
// callbacks collected in lists the tests can count.
class AdsFeatureTest : public AdsFixture {
protected:
    AdsFeature* hub = nullptr;
    InterstitialLogic* interstitials = nullptr;
    RewardedLogic* rewards = nullptr;
    std::vector<bool> watched;
    std::vector<bool> displayed;

    void StartLayer(const std::string& platform) {
        // Set before the hub is spawned, so it reads the test's clock from its first frame.
        AdsFeature::WallClockTicks = &FakeTicks;
        // Ten million ticks make a second. Starting at 1000 s leaves room to place the last ad 29
        // or 30 s in the past.
        g_ticks = 1000LL * 10000000LL;
        settings.interstitialIdAndroid = "ia";
        settings.rewardedIdAndroid = "ra";
        hub = Spawn<AdsFeature>("Ads", [&](AdsFeature& a) {
            a.settings = &settings;
            a.s_Platform = platform;
        });
        interstitials = Spawn<InterstitialLogic>("Interstitials");
        rewards = Spawn<RewardedLogic>("Rewards");
        hub->OnWatched = [this](bool earned) { watched.push_back(earned); };
        hub->OnDisplayed = [this](bool ok) { displayed.push_back(ok); };
        // Gives the layer time to start and, on a phone platform, to load its ads.
        Frames(1.0f);
    }
};

TEST_F(AdsFeatureTest, InterstitialPacingCountsWallClockSecondsAndCompletedLevels) {
    settings.f_InterstitialDelay = 30.0f;
    settings.minInterstitialLevel = 1;
    settings.editorInterstitialReady = true;
    StartLayer("editor");
    // Moving the last ad's time instead of the clock tests the limit exactly: 29 s is refused, 30
    // s is enough.
    hub->lastInterstitialAdTicks = g_ticks - 29LL * 10000000LL;
    EXPECT_FALSE(hub->AdAvailableForShowing(EnumAdType::Interstitial)) << "29 s ago";
    hub->lastInterstitialAdTicks = g_ticks - 30LL * 10000000LL;
    EXPECT_TRUE(hub->AdAvailableForShowing(EnumAdType::Interstitial)) << "30 s ago, ready";
    settings.editorInterstitialReady = false;
    EXPECT_FALSE(hub->AdAvailableForShowing(EnumAdType::Interstitial)) << "30 s ago, none loaded";
    // Ready again, so only the level limit raised on the next line can refuse.
    settings.editorInterstitialReady = true;
    settings.minInterstitialLevel = 2;
    EXPECT_FALSE(hub->AdAvailableForShowing(EnumAdType::Interstitial)) << "no level completed";
    hub->SetEnable(false);
    EXPECT_FALSE(hub->AdAvailableForShowing(EnumAdType::Rewarded));
}

TEST_F(AdsFeatureTest, InTheEditorARewardedShowRunsTheGameWaitsAndReportsTheRewardThenTheClose) {
    settings.editorRewardedReady = true;
    // Splits the checks below: nothing after 1.5 s, the reward by 2.5 s.
    settings.editorRewardedWatchTime = 2.0f;
    StartLayer("editor");
    hub->Show(EnumAdType::Rewarded, EnumAdPlacementType::SkipLevel);
    EXPECT_EQ(world->TimeScale(), 1.0f) << "the editor's stand-in resumes at once";
    Frames(1.5f);
    EXPECT_TRUE(watched.empty());
    Frames(1.0f);
    ASSERT_EQ(watched.size(), 1u) << "only the rewarded worker acted";
    EXPECT_TRUE(watched[0]);
}

TEST_F(AdsFeatureTest, OnAPhoneARewardedAdClickedButClosedEarlyIsWatchedWithoutReward) {
    // The click at 0.5 s and the close at 1 s both fall before the 5 s countdown ends, so no
    // reward is due.
    House(B([](auto& b) {
        b.click_after = 0.5f;
        b.close_early_after = 1.0f;
    }));
    StartLayer("android");
    ASSERT_TRUE(hub->AdLoaded(EnumAdType::Rewarded));
    hub->Show(EnumAdType::Rewarded, EnumAdPlacementType::LevelComplete);
    EXPECT_EQ(world->TimeScale(), 0.0f) << "paused while the ad shows";
    Frames(2.0f);
    // An early close is still reported, once and with false; without that report the game could
    // not tell that the ad was over.
    ASSERT_EQ(watched.size(), 1u);
    EXPECT_FALSE(watched[0]) << "a click is not a reward";
    EXPECT_TRUE(hub->lastAdClicked);
    EXPECT_EQ(world->TimeScale(), 1.0f);
    ASSERT_EQ(displayed.size(), 1u);
    EXPECT_TRUE(displayed[0]);
}

} // namespace
