// The reports as the services hear them, through a recording stand-in for
// the analytics services: names, parameters, order, and what consent and the
// second service's check let through.
#include "../game_fixture.h"
#include "game/analytics/analytics.h"
#include "game/analytics/check_wifi.h"
#include "game/analytics/consent.h"
#include "game/level/game_parameter.h"
#include "game/profile/profile.h"
#include "platform/net/connectivity.h"
#include "platform/ui/controls.h"
#include "platform/ui/widget.h"
#include "support/loopback_server.h"

#include <chrono>
#include <thread>

#include <sstream>

namespace {

using mv::analytics::CheckStatus;

// Every call, as one line: "primary start_level level_id=1 random=false level=1".
class RecordingAnalytics final : public mv::analytics::IAnalytics,
                                 mv::analytics::IPrimaryEvents,
                                 mv::analytics::ISecondEvents,
                                 mv::analytics::IHitTracker,
                                 mv::analytics::ISocial {
public:
    // One list for all the services, in call order, so that a test can compare the order across
    // them and not just within one.
    std::vector<std::string> calls;
    // Empty stands for a check that has no result yet. A test sets it and then runs a frame, as
    // the handler picks the result up there.
    std::optional<CheckStatus> check;
    int checks_started = 0;
    bool consent = false;
    // Decides which way the handler starts the social service: false leads it through Init and its
    // callback, true straight to ActivateApp.
    bool social_ready = true;
    std::function<void()> on_init;

    // The recorder hands itself out as each of the four services, which is what brings their calls
    // together in one list.
    IPrimaryEvents& Primary() override { return *this; }
    ISecondEvents& Second() override { return *this; }
    IHitTracker& Hits() override { return *this; }
    ISocial& Social() override { return *this; }
    void SetConsent(bool granted) override { consent = granted; }
    bool Consent() const override { return consent; }

    // Strings are written in double quotes, numbers and booleans bare, so an id sent as text does
    // not compare equal to the same id sent as a number. A value that is none of int32_t, bool or
    // std::string would make std::get throw.
    void ReportEvent(std::string_view name, mv::analytics::Params params) override {
        std::ostringstream line;
        line << "primary " << name;
        for (const auto& p : params) {
            line << " " << p.name << "=";
            if (const auto* i = std::get_if<int32_t>(&p.value)) {
                line << *i;
            } else if (const auto* b = std::get_if<bool>(&p.value)) {
                line << (*b ? "true" : "false");
            } else {
                line << '"' << std::get<std::string>(p.value) << '"';
            }
        }
        calls.push_back(line.str());
    }
    void Flush() override { calls.emplace_back("flush"); }
    void StartCheck() override { ++checks_started; }
    std::optional<CheckStatus> CheckResult() const override { return check; }
    void LogEvent(std::string_view name, std::vector<mv::analytics::IntParam> params) override {
        std::string line = "second " + std::string(name);
        for (const auto& p : params) {
            line += " " + p.name + "=" + std::to_string(p.value);
        }
        calls.push_back(line);
    }
    void BeginPeriod() override { calls.emplace_back("begin"); }
    // The quotes around the label keep a blank one visible, as in the first start's hit, whose
    // label is a single space.
    void SendHit(std::string_view c, std::string_view a, std::string_view l, int64_t v) override {
        calls.push_back("hit " + std::string(c) + "/" + std::string(a) + "/'" + std::string(l) +
                        "'/" + std::to_string(v));
    }
    void EndPeriod() override { calls.emplace_back("end"); }
    bool IsInitialized() const override { return social_ready; }
    // The callback is only stored. The test calls it by hand, which lets it look at the state
    // between the request and the answer.
    void Init(std::function<void()> init, std::function<void(bool)> /*visibility*/) override {
        calls.emplace_back("social init");
        on_init = std::move(init);
    }
    void ActivateApp() override { calls.emplace_back("social activate"); }
};

class AnalyticsHandlerTest : public GameFixture {
protected:
    RecordingAnalytics services;
    GameParameter* game = nullptr;
    AnalyticsHandler* handler = nullptr;

    // Consent is written to the store before Start, and the services are registered before the
    // handler exists, so the handler meets both from its first moment. Without consent the key is
    // left unwritten, not set to 0. The hit tracker is attached before the batch closes at the end
    // of the function. A second call replaces game and handler, which is how a test plays a second
    // launch.
    void Launch(bool consent) {
        if (consent) {
            store->SetInt(analytics::kConsentKey, 1);
        }
        Start();
        world->SetService<mv::analytics::IAnalytics>(&services);
        game = Spawn<GameParameter>("GameParameter");
        mv::World::BuildBatch batch(*world);
        mv::GameObject* object = world->CreateObject("AnalyticsHandler");
        handler = object->AddComponent<AnalyticsHandler>();
        handler->m_HitTracker = object->AddComponent<AnalyticsHitTracker>();
    }
    void Frame() { world->Frame(1.0f / 60.0f); }
    // The calls since the last look.
    std::vector<std::string> Take() {
        // The swap leaves the record empty, so each comparison covers just the calls made since
        // the one before.
        std::vector<std::string> out;
        out.swap(services.calls);
        return out;
    }
    using Lines = std::vector<std::string>;
};

TEST_F(AnalyticsHandlerTest, WithConsentTheServicesStartAndTheLevelReportsCarryTheirValues) {
    // Must come before Launch and the first frame, or the social service would be activated
    // directly and on_init would stay empty.
    services.social_ready = false;
    Launch(true);
    Frame();
    EXPECT_TRUE(services.consent) << "the store's answer reaches the services";
    EXPECT_EQ(services.checks_started, 1);
    EXPECT_EQ(Take(), (Lines{"social init"}));
    services.social_ready = true;
    services.on_init();
    EXPECT_EQ(Take(), (Lines{"social activate"}));
    EXPECT_TRUE(game->b_AnaliticsEnable);

    // Setting the result is not enough by itself: the handler sees it in the next frame and then
    // raises b_CloudAnalyticsEnable.
    services.check = CheckStatus::Available;
    Frame();
    EXPECT_TRUE(game->b_CloudAnalyticsEnable);

    game->i_CurentLevel = 3;
    game->i_TotalLevelCount = 25;
    analytics::ReportLevelStart();
    // The two level numbers are easy to mix up. At the start, both the second service and the hit
    // carry the current level, 3; the primary event carries the total count, 25, beside it.
    EXPECT_EQ(Take(), (Lines{"primary start_level level_id=3 random=false level=25", "flush",
                             "second start_level level_id=3", "begin", "hit Level/StartLevel/'3'/0",
                             "end"}));
    EXPECT_TRUE(Logged("ReportLevelStart()"));

    // Times are cut to whole seconds, not rounded: 12.9 is sent as 12, and 3.99 below as 3.
    str_LevelStatistic::fSpendTime = 12.9f;
    analytics::ReportLevelEnd();
    // At the end of a level the hit's label is the total count, 25, where the start used the
    // current level. The second service gets its line because 25 is one of its milestones.
    EXPECT_EQ(Take(),
              (Lines{"primary finish_level level_id=3 time=12 random=false level=25", "flush",
                     "second Level25", "begin", "hit Level/FinishLevel/'25'/0", "end"}));
    str_LevelStatistic::fSpendTime = 3.99f;
    analytics::ReportLevelFail();
    // The total is still 25, yet a failed level sends nothing to the second service: milestones
    // belong to finished levels.
    EXPECT_EQ(Take(), (Lines{"primary Fail_level level_id=3 time=3 random=false level=25", "flush",
                             "begin", "hit Level/FailLevel/'25'/0", "end"}));
    // Restart and skip both take their time from this field. Had skip read fSpendTime, still 3.99,
    // it would send 3 and not 7. Neither report sends a hit.
    str_LevelStatistic::fRestartSpendTime = 7.5f;
    analytics::ReportLevelRestart();
    analytics::ReportLevelSkip();
    EXPECT_EQ(Take(), (Lines{"primary restart_level level_id=3 time=7 level=25", "flush",
                             "primary skip_level level_id=3 time=7 level=25", "flush"}));
}

TEST_F(AnalyticsHandlerTest, OnlyTheExactMilestonesGoToTheSecondService) {
    Launch(true);
    services.check = CheckStatus::Available;
    Frame();
    // The neighbours of the milestones are here to catch a comparison by "at least" or by
    // multiples: 4 and 6 stand around 5, 24 and 26 around 25, and 51 follows 50. 25 itself is
    // covered by the test above.
    for (const int level : {4, 5, 6, 10, 24, 26, 50, 51}) {
        game->i_TotalLevelCount = level;
        analytics::ReportLevelEnd();
    }
    Lines second;
    for (const std::string& c : Take()) {
        // Searching backwards from position 0 can only match at the very start, so this is a
        // prefix test and a "second" further along a line does not count.
        if (c.rfind("second", 0) == 0) {
            second.push_back(c);
        }
    }
    EXPECT_EQ(second, (Lines{"second Level5", "second Level10", "second Level50"}));
}

TEST_F(AnalyticsHandlerTest, TheSmallerReportsUseTheirNamesAndMemberNames) {
    Launch(true);
    Frame();
    // Drops what the start itself recorded, so the list below begins with the first report.
    Take();
    game->i_CurentLevel = 2;
    game->i_TotalLevelCount = 7;
    ProFile::str_PlayerData.iItem_PinToTarget = 4;
    analytics::ReportPinToTarget();
    // The source is sent under the enumerator's own spelling, shest, while the gun report below
    // sends chest from another enum. Renaming either enumerator would change the text the service
    // receives.
    analytics::ReportCoinSource(enum_CoinSource::shest);
    analytics::ReportFreeEvent("show_settings");
    analytics::ReportRateUs(0, true);
    handler->ReportOpenGun(enum_OpenGun::chest, 4);
    // The weapon reports take no arguments. They read these static fields at the time of the call,
    // so the fields have to be set first.
    str_LevelStatistic::s_GunType = "crossbow";
    handler->ReportChangeWeapon();
    str_LevelStatistic::s_GunDirect = "left";
    handler->ReportChangeWeaponDirect();
    // Each report is one primary event followed by its own flush, so no report waits for a later
    // one to be sent.
    EXPECT_EQ(Take(), (Lines{"primary pin_to_target level_id=2 level=7 pin_count=4", "flush",
                             "primary add_coins source=\"shest\"", "flush", "primary show_settings",
                             "flush", "primary rate_us rate_result=0 skipped=true", "flush",
                             "primary open_gun source=\"chest\" gun_id=4", "flush",
                             "primary change_weapon gun_id=\"crossbow\" level_id=2", "flush",
                             "primary weapon_direct gun_direct=\"left\"", "flush"}));
}

TEST_F(AnalyticsHandlerTest, ARewardedAdsStoryInOrderAndItsHitsOnlyOnceTheSecondServiceIsReady) {
    Launch(true);
    Frame();
    Take();
    using R = enum_AdsResults;
    const auto rewarded = enum_AdsType::rewarded;
    analytics::RequestRewardedWatch(rewarded, get_key, R::success);
    analytics::RewardedStart(rewarded, get_key, R::start);
    analytics::RewardedWatch(rewarded, get_key, R::clicked);
    analytics::RewardedWatch(rewarded, get_key, R::watched);
    analytics::RewardedWatch(rewarded, get_key, R::ignore);
    // Begins with a space because the recorder puts one in front of each parameter.
    const std::string tail = " placement=\"get_key\"";
    EXPECT_EQ(Take(), (Lines{"primary video_ads_available ad_type=\"rewarded\"" + tail +
                                 " result=\"success\" connection=true",
                             "flush",
                             "primary video_ads_started ad_type=\"rewarded\"" + tail +
                                 " result=\"start\" connection=true",
                             "flush",
                             "primary video_ads_watch ad_type=\"rewarded\"" + tail +
                                 " result=\"clicked\" connection=true",
                             "flush",
                             "primary video_ads_watch ad_type=\"rewarded\"" + tail +
                                 " result=\"watched\" connection=true",
                             "flush",
                             "primary video_ads_watch ad_type=\"rewarded\"" + tail +
                                 " result=\"ignore\" connection=true",
                             "flush"}));
    // The five calls above ran with no check result and left no hits. From here on the same kind
    // of report adds one, with the ad type as category, the placement as label and 0 as value.
    services.check = CheckStatus::Available;
    Frame();
    analytics::RewardedWatch(enum_AdsType::interstitial, kPlacementNextLevel, R::not_available);
    EXPECT_EQ(Take(), (Lines{"primary video_ads_watch ad_type=\"interstitial\" "
                             "placement=\"next_level\" result=\"not_available\" connection=true",
                             "flush", "begin", "hit interstitial/Watch/'next_level'/0", "end"}));
}

TEST_F(AnalyticsHandlerTest, AFailedCheckWritesTheErrorLineOnceAndTheSecondServiceStaysOff) {
    Launch(true);
    services.check = CheckStatus::UnavailableDisabled;
    // Several frames, since the result stays set and is there to be read in each of them; a
    // handler that did not remember it had already reported the failure would log five lines.
    for (int i = 0; i < 5; ++i) {
        Frame();
    }
    int errors = 0;
    for (const mv::LogLine& l : log) {
        if (l.level == mv::LogLevel::Error) {
            ++errors;
            EXPECT_EQ(l.text, "Could not resolve all Quillstack dependencies: UnavailableDisabled");
        }
    }
    EXPECT_EQ(errors, 1);
    EXPECT_FALSE(game->b_CloudAnalyticsEnable);
    // A milestone on purpose: with another number the second service would be silent even if it
    // were on, and the loop below would prove nothing.
    game->i_TotalLevelCount = 5;
    analytics::ReportLevelEnd();
    for (const std::string& c : Take()) {
        EXPECT_NE(c.rfind("second", 0), 0U) << c;
    }
}

TEST_F(AnalyticsHandlerTest, WithoutConsentNothingStartsOrIsReportedUntilThePlayerSaysYes) {
    Launch(false);
    Frame();
    EXPECT_FALSE(services.consent);
    EXPECT_EQ(services.checks_started, 0);
    // Of these three reports only the first start is kept for later. The level start and the coins
    // are dropped, as the list after consent shows.
    analytics::ReportFirstStart();
    analytics::ReportLevelStart();
    analytics::ReportCoinSource(enum_CoinSource::daily_bonus);
    EXPECT_TRUE(Take().empty());

    analytics::SetConsent(true);
    EXPECT_TRUE(services.consent);
    EXPECT_EQ(store->GetInt(analytics::kConsentKey), 1);
    // No frame runs between the consent and this line, so SetConsent starts the services itself
    // and does not leave it to the handler's next update.
    EXPECT_EQ(services.checks_started, 1);
    EXPECT_EQ(Take(), (Lines{"social activate", "primary first_start", "flush", "begin",
                             "hit Level/FirstStart/' '/0", "end"}))
        << "the first start that waited is sent now";

    analytics::SetConsent(false);
    EXPECT_FALSE(services.consent);
    EXPECT_EQ(store->GetInt(analytics::kConsentKey), 0);
    analytics::ReportLevelStart();
    EXPECT_TRUE(Take().empty());
}

TEST_F(AnalyticsHandlerTest, FirstStartIsSentOncePerInstallWhateverTheAnalyticsFlag) {
    Launch(true);
    // Set before the first frame, in which the handler passes its flag on to the game's
    // b_AnaliticsEnable.
    handler->b_WriteAnalytics = false;
    Frame();
    EXPECT_FALSE(game->b_AnaliticsEnable);
    Take();
    analytics::ReportFirstStart();
    analytics::ReportLevelStart(); // callers report nothing else with the flag off
    EXPECT_EQ(Take(), (Lines{"primary first_start", "flush", "begin", "hit Level/FirstStart/' '/0",
                             "end"}));
    // Consent is given again and the flag is left alone this time, so the only thing that can hold
    // the report back is what the first launch saved.
    Launch(true); // the next launch, on the same store
    Frame();
    Take();
    analytics::ReportFirstStart();
    EXPECT_TRUE(Take().empty());
}

TEST_F(AnalyticsHandlerTest, ALaterCopyStartsItsServicesAndGoes) {
    Launch(true);
    Frame();
    Take();
    AnalyticsHandler* second = Spawn<AnalyticsHandler>("Copy");
    EXPECT_EQ(AnalyticsHandler::instace, handler);
    // The copy is marked destroyed at once but can still be looked at, because no frame has run
    // since it was spawned.
    EXPECT_TRUE(second->gameObject().IsDestroyed());
    // One start from the first handler and one from the copy: it starts its services before it
    // gives way.
    EXPECT_EQ(services.checks_started, 2);
    EXPECT_EQ(Take(), (Lines{"social activate"}));
}

// CheckWiFi over a stand-in network service.
class StandInNetwork final : public mv::net::IConnectivity {
public:
    mv::net::Reachability status = mv::net::Reachability::NotReachable;
    // Empty means the probe is still running. StartProbe does not touch it, so the test alone
    // decides in which frame the answer arrives.
    std::optional<bool> probe;
    int probes = 0;
    mv::net::Reachability Status() const override { return status; }
    bool StartProbe() override {
        ++probes;
        return true;
    }
    std::optional<bool> ProbeResult() const override { return probe; }
};

TEST_F(AnalyticsHandlerTest, CheckWiFiAnswersFromTheReachabilityStatus) {
    StandInNetwork net;
    world->SetService<mv::net::IConnectivity>(&net);
    game = Spawn<GameParameter>("GameParameter");
    CheckWiFi* check = Spawn<CheckWiFi>("CheckWiFi");
    EXPECT_FALSE(game->b_CheckWiFiEnable) << "only from its start";
    Frame();
    EXPECT_TRUE(game->b_CheckWiFiEnable);
    EXPECT_EQ(ConnectivityCheck::instace, check);
    struct Case {
        mv::net::Reachability status;
        bool yes;
    };
    // Mobile data and a local network both count as connected; only NotReachable gives no.
    for (const Case c : {Case{mv::net::Reachability::NotReachable, false},
                         Case{mv::net::Reachability::ReachableViaCarrierDataNetwork, true},
                         Case{mv::net::Reachability::ReachableViaLocalAreaNetwork, true}}) {
        net.status = c.status;
        EXPECT_EQ(check->CheckWiFiState(), c.yes) << mv::net::ReachabilityName(c.status);
    }

    int answers = 0;
    // Starts as the opposite of the expected result, so the final check shows that the callback
    // wrote it.
    bool answer = true;
    check->StartRoutine(check->CheckInternetConnection([&](bool ok) {
        ++answers;
        answer = ok;
    }));
    Frame();
    EXPECT_EQ(answers, 0) << "waits for the probe";
    net.probe = false;
    Frame();
    EXPECT_EQ(answers, 1);
    EXPECT_FALSE(answer);
    // The routine was resumed over more than one frame but asked once. It waits on the same probe
    // and does not start a new one each frame.
    EXPECT_EQ(net.probes, 1);
}

} // namespace

namespace {

// The real network service against a server that never answers: the probe
// waits out its timeout on its own thread while frames go on at their pace.
TEST_F(AnalyticsHandlerTest, AProbeThatGetsNoAnswerNeverHoldsUpAFrame) {
    mv::test::LoopbackServer silent;
    silent.SetMode(mv::test::LoopbackServer::Mode::Silent);
    // The short timeout of 0.5 keeps the test quick and is the measure for the frame limit below.
    mv::net::Connectivity net("https://127.0.0.1:" + std::to_string(silent.Port()) + "/", 0.5);
    world->SetService<mv::net::IConnectivity>(&net);
    CheckWiFi* check = Spawn<CheckWiFi>("CheckWiFi");
    std::optional<bool> answer;
    check->StartRoutine(check->CheckInternetConnection([&](bool ok) { answer = ok; }));
    const auto t0 = std::chrono::steady_clock::now();
    auto slowest = std::chrono::steady_clock::duration::zero();
    int frames = 0;
    // The 20 seconds are a way out: if no answer ever came, the loop would end and the assertion
    // after it would fail, where the test would otherwise hang.
    while (!answer && std::chrono::steady_clock::now() - t0 < std::chrono::seconds(20)) {
        const auto a = std::chrono::steady_clock::now();
        Frame();
        (void)check->CheckWiFiState(); // what a button asks in between
        // Taken before the sleep, so the pause between frames is not counted as frame time.
        slowest = std::max(slowest, std::chrono::steady_clock::now() - a);
        ++frames;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(answer.has_value());
    EXPECT_FALSE(*answer);
    EXPECT_GT(frames, 10) << "frames went on while the probe waited";
    // 250 milliseconds is half the probe's timeout. A frame that sat through the whole wait would
    // go well over it, while an ordinary hitch on a busy machine stays under.
    EXPECT_LT(slowest, std::chrono::milliseconds(250)) << "a frame waited for the network";
}

} // namespace

namespace {

TEST_F(AnalyticsHandlerTest, TheOptionsToggleShowsAndChangesTheAnswer) {
    Launch(false);
    Frame();
    mv::Toggle* toggle = nullptr;
    {
        mv::World::BuildBatch batch(*world);
        mv::GameObject* row = world->CreateObject("Statistics");
        row->AddComponent<mv::Widget>();
        toggle = row->AddComponent<mv::Toggle>();
        row->AddComponent<Pnl_AnalyticsConsent>();
    }
    // Puts the toggle on the wrong answer without telling its listeners. If it were already off,
    // the check below would pass even when showing the row did not read the store.
    toggle->Set(true, false);
    toggle->gameObject().SetActive(false);
    toggle->gameObject().SetActive(true); // shown again: it reads the store
    EXPECT_FALSE(toggle->Value()) << "shown as the store has it: not agreed";
    toggle->Set(true, true);
    EXPECT_TRUE(analytics::ConsentGiven());
    EXPECT_TRUE(services.consent);
    // The launch had no consent and started no check, so this one comes from the toggle.
    EXPECT_EQ(services.checks_started, 1) << "agreeing starts the services";
    toggle->Set(false, true);
    EXPECT_FALSE(analytics::ConsentGiven());
    EXPECT_FALSE(services.consent) << "and refusing tells them, which empties the queue";
    EXPECT_EQ(store->GetInt(analytics::kConsentKey), 0);
}

} // namespace
