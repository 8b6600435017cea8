// The shipped game reporting to the loopback collector: what a won level
// sends, what consent keeps back, what faults cost (one line, the game plays
// on, the profile stays), a kill in the middle of an upload, and the reward
// buttons asking the real connectivity check.
#include "app/analytics_command.h"
#include "app/host.h"
#include "game/analytics/consent.h"
#include "game/flow/level_handler.h"
#include "game/rewarded/reward_exchange.h"
#include "game/screens/game_bar_manager.h"
#include "platform/analytics/analytics_system.h"
#include "platform/net/connectivity.h"
#include "platform/prefs/prefs.h"
#include "run_fixture.h"
#include "support/collector.h"
#include "support/wait_for.h"

#include <gtest/gtest.h>

#include <csignal>
#include <set>

#ifndef MV_GAME_BINARY
#error "MV_GAME_BINARY must name the game's executable"
#endif

namespace mv {
namespace {

using Json = nlohmann::json;

using test::WaitFor;

// Counts lines, not occurrences: a line that holds part twice adds one.
int CountLines(const std::string& text, const std::string& part) {
    int n = 0;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        n += line.find(part) != std::string::npos ? 1 : 0;
    }
    return n;
}

// Runs the game against a profile directory that each test prepares first. The usual order is to
// start a collector, write the settings and the consent, run the game, flush what is left in the
// queue, and then compare what the collector kept.
class AnalyticsRunTest : public RunFixture {
protected:
    void SetUp() override {
        RunFixture::SetUp();
        options.content_dir = DefaultContentDir();
        options.trace.clear();
        // The tests write settings, prefs and sometimes a queue file here before the game starts,
        // and std::ofstream does not create missing directories.
        std::filesystem::create_directories(Data());
    }
    std::filesystem::path Data() const { return dir / "data"; }
    std::string QueuePath() const { return analytics::AnalyticsQueuePath(Data().string()); }

    // The data directory's settings, pointing every service at the collector.
    std::string CollectorSettings(const test::Collector& c, const std::string& extra = "") const {
        // extra is spliced in right after the second service's endpoint, inside that service's
        // object, so it must be empty or begin with a comma, as in ", \"enabled\": false". The
        // short retry times keep failed uploads from stretching a test.
        return "{\"primary\": {\"endpoint\": \"" + c.Url("/primary") +
               "\"}, \"second\": {\"endpoint\": \"" + c.Url("/second") + "\"" + extra +
               "}, \"hits\": {\"endpoint\": \"" + c.Url("/matomo.php") +
               "\"}, \"social\": {\"endpoint\": \"" + c.Url("/social") +
               "\"}, \"retry_min_seconds\": 0.05, \"retry_max_seconds\": 0.2, "
               "\"request_timeout_seconds\": 3}";
    }
    void WriteSettings(const std::string& text) const {
        std::ofstream(Data() / "analytics.json") << text;
    }
    // Sets keys in the profile's store as an earlier run would have left them.
    void SetPrefs(const std::function<void(IPrefs&)>& set) const {
        // The store is a local that closes when this returns, before the game opens the same file.
        // A failed ASSERT here leaves only this helper; the test itself runs on with the failure
        // recorded.
        std::string error;
        auto prefs = OpenSqlitePrefs(PrefsFilePath(Data().string()), {}, &error);
        ASSERT_TRUE(prefs) << error;
        set(*prefs);
        ASSERT_TRUE(prefs->Save());
    }
    void Consent(bool yes) const {
        // the first start's consent panel answered: statistics as asked, no personalised ads
        SetPrefs([yes](IPrefs& p) {
            // Both answers are stored, so the profile looks like one whose consent panel was
            // completed. The ads answer is 0 whatever yes says.
            p.SetInt(::analytics::kConsentKey, yes ? 1 : 0);
            p.SetInt("Marrowvale_2_AdsConsent", 0);
        });
    }
    // What the next start would send: the queue on disk flushed through the
    // same settings.
    void SendWhatIsQueued(const test::Collector& c) const {
        // Declared before the system that takes it, so it is destroyed after it.
        World world;
        analytics::AnalyticsSettings s;
        // Parsed without the extra part, so a service that a test disabled for the game is not
        // disabled in this flush.
        ASSERT_TRUE(analytics::ParseAnalyticsSettings(CollectorSettings(c), "settings", &s).ok());
        analytics::AnalyticsSystem system(world, s, QueuePath());
        system.SetConsent(true);
        // Both conditions are needed: the system may be idle between retries while events still
        // wait in the queue.
        ASSERT_TRUE(WaitFor(
            [&] { return system.WaitIdle(std::chrono::seconds(1)) && system.Queued() == 0; }));
    }
    // Returns -1 when the queue cannot be opened, so a test that expects 0 also proves that a
    // readable queue exists.
    int64_t QueuedOnDisk() const {
        std::string error;
        auto q = analytics::EventQueue::OpenForReading(QueuePath(), &error);
        return q ? q->Count() : -1;
    }
    // Keeps the order of arrival, which the tests below index into.
    static std::vector<Json> Of(const Json& events, const std::string& service) {
        std::vector<Json> out;
        for (const Json& e : events) {
            if (e["service"] == service) {
                out.push_back(e);
            }
        }
        return out;
    }
};

TEST_F(AnalyticsRunTest, WonLevelsReportTheirEventsInOrderWithTheirValues) {
    test::Collector collector(dir);
    ASSERT_TRUE(collector.Running());
    WriteSettings(CollectorSettings(collector));
    Consent(true);
    options.autoplay = true;
    ASSERT_EQ(RunGame(options, out, err), 0) << err.str();
    EXPECT_EQ(err.str().find("error:"), std::string::npos) << err.str();
    // The run may end with events still queued; flushing them first makes the checks below
    // independent of how far the uploads got.
    SendWhatIsQueued(collector);

    const Json events = collector.Events();
    const std::vector<Json> primary = Of(events, "primary");
    // Five is first_start and two full start/finish pairs, the least that can give the two wins
    // expected below.
    ASSERT_GE(primary.size(), 5U) << events.dump();
    EXPECT_EQ(primary[0]["name"], "first_start");
    EXPECT_TRUE(primary[0]["params"].empty());
    // then start_level / finish_level pairs, level after level
    size_t wins = 0;
    // Steps over pairs from index 1. With 5 events it checks (1, 2) and (3, 4); with 6 the last
    // one, a level started but not finished, is left out because i + 1 must stay below the size.
    for (size_t i = 1; i + 1 < primary.size(); i += 2) {
        const Json& start = primary[i];
        const Json& finish = primary[i + 1];
        ASSERT_EQ(start["name"], "start_level") << start.dump();
        ASSERT_EQ(finish["name"], "finish_level") << finish.dump();
        // The expected object borrows level and level_id from the event itself, so this line
        // proves that there are no other keys and that random is false. The level number is
        // checked next. Json sorts object keys, so the two dumps can be compared as text.
        EXPECT_EQ(start["params"].dump(), Json({{"level", start["params"]["level"]},
                                                {"level_id", start["params"]["level_id"]},
                                                {"random", false}})
                                              .dump());
        // wins is still the number of earlier pairs here, so the first pair must carry level 1 and
        // the second level 2.
        EXPECT_EQ(start["params"]["level"], static_cast<int>(wins) + 1) << "a new profile's count";
        EXPECT_EQ(finish["params"]["level_id"], start["params"]["level_id"]);
        EXPECT_EQ(finish["params"]["level"], start["params"]["level"]);
        EXPECT_EQ(finish["params"]["random"], false);
        // An ASSERT, because get<int>() would quietly turn a fractional time into a whole one and
        // hide the wrong type.
        ASSERT_TRUE(finish["params"]["time"].is_number_integer());
        EXPECT_GE(finish["params"]["time"].get<int>(), 1);
        EXPECT_LT(finish["params"]["time"].get<int>(), 240);
        ++wins;
    }
    EXPECT_GE(wins, 2U);
    EXPECT_EQ(primary[1]["params"]["level_id"], 1) << "a new profile plays catalogue index 1 first";

    const std::vector<Json> hits = Of(events, "hits");
    // Guards the fixed indexes 0 to 2 used below.
    ASSERT_GE(hits.size(), 3U);
    EXPECT_EQ(hits[0]["action"], "FirstStart");
    EXPECT_EQ(hits[0]["label"], " ");
    EXPECT_TRUE(hits[0]["new_visit"]);
    EXPECT_EQ(hits[1]["action"], "StartLevel");
    EXPECT_EQ(hits[1]["label"], "1");
    EXPECT_EQ(hits[2]["action"], "FinishLevel");
    EXPECT_EQ(hits[2]["label"], "1");
    EXPECT_EQ(Of(events, "social").size(), 1U) << "the app's activation";
    // the second service joins once its check has passed: what it got is whole
    for (const Json& e : Of(events, "second")) {
        EXPECT_TRUE(e["name"] == "FirstStart" || e["name"] == "start_level") << e.dump();
        EXPECT_TRUE(e["params"]["level_id"].is_number_integer());
    }
    // Rejected and duplicate counts cover all services, so this also catches faults in events that
    // the checks above did not look at.
    EXPECT_EQ(collector.Stats()["rejected"], 0);
    EXPECT_EQ(collector.Stats()["duplicates"], 0);
    EXPECT_EQ(QueuedOnDisk(), 0);
    // a first start is sent once per install
    std::ostringstream again_out, again_err;
    // The second run keeps the same data directory, so the profile already exists. The collector
    // still holds the first run's events, and the total of first_start must therefore stay at 1.
    options.autoplay = false;
    options.seconds = 2.0;
    ASSERT_EQ(RunGame(options, again_out, again_err), 0) << again_err.str();
    SendWhatIsQueued(collector);
    int first_starts = 0;
    for (const Json& e : Of(collector.Events(), "primary")) {
        first_starts += e["name"] == "first_start" ? 1 : 0;
    }
    EXPECT_EQ(first_starts, 1);
}

class ConsentRunTest : public AnalyticsRunTest, public ::testing::WithParamInterface<int> {};

TEST_P(ConsentRunTest, WithoutAYesNothingIsSentAndNothingKept) {
    test::Collector collector(dir);
    WriteSettings(CollectorSettings(collector));
    // -1 writes no consent key at all, which is a different state from a stored 0; both must keep
    // the game silent.
    if (GetParam() >= 0) {
        Consent(GetParam() == 1);
    }
    options.autoplay = true;
    ASSERT_EQ(RunGame(options, out, err), 0) << err.str();
    // Counts requests, not events, so even an empty or refused upload would fail the test.
    EXPECT_EQ(collector.Stats()["requests"], 0);
    EXPECT_EQ(QueuedOnDisk(), 0);
}

// -1: a profile from before the question (no key); 0: refused
INSTANTIATE_TEST_SUITE_P(Answers, ConsentRunTest, ::testing::Values(-1, 0));

// One row of the fault table. name becomes part of the test's name, so it must be unique and made
// of letters and digits. line is a substring to look for, not the whole line.
struct FaultCase {
    const char* name;
    std::vector<std::string> collector; // fault options of the collector
    std::string settings;               // "" for the collector's settings
    bool junk_queue;
    const char* line;  // the one line the fault costs
    bool error_stream; // on stderr (an error line) or stdout
};

class FaultRunTest : public AnalyticsRunTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(FaultRunTest, OneLineThePlayGoesOnAndTheProfileStays) {
    const FaultCase& c = GetParam();
    test::Collector collector(dir, c.collector);
    WriteSettings(c.settings.empty() ? CollectorSettings(collector) : c.settings);
    Consent(true);
    // Shares the store with the consent keys. If a fault made the game replace or reset the
    // profile, this value would be gone.
    SetPrefs([](IPrefs& p) { p.SetString("test_sentinel", "kept"); });
    if (c.junk_queue) {
        // Put in place before the run, so the game meets the bad file when it opens its queue.
        std::ofstream(QueuePath()) << "not a database, only some words";
    }
    options.autoplay = true;
    ASSERT_EQ(RunGame(options, out, err), 0) << err.str() << out.str();
    // str() returns a temporary; binding it to a const reference keeps it alive to the end of the
    // test.
    const std::string& stream = c.error_stream ? err.str() : out.str();
    EXPECT_EQ(CountLines(stream, c.line), 1) << stream;
    // The check above proves that the expected line is there once. This one proves that no other
    // error came with it: one in all for a fault on stderr, none for a fault on stdout.
    EXPECT_EQ(CountLines(err.str(), "error:"), c.error_stream ? 1 : 0) << err.str();

    std::string error;
    auto prefs = OpenSqlitePrefs(PrefsFilePath(Data().string()), {}, &error);
    ASSERT_TRUE(prefs) << error;
    EXPECT_EQ(prefs->GetString("test_sentinel"), "kept");
    // A ".bad-1" file is how a file set aside shows itself. The profile must never get one; the
    // queue must, when it was junk.
    EXPECT_FALSE(std::filesystem::exists(PrefsFilePath(Data().string()) + ".bad-1"));
    if (c.junk_queue) {
        EXPECT_TRUE(std::filesystem::exists(QueuePath() + ".bad-1"));
        // QueuedOnDisk gives -1 for a queue that cannot be opened, so 0 or more means a working
        // one. Its count is left open because some reports may still be waiting.
        EXPECT_GE(QueuedOnDisk(), 0) << "a new queue took its place";
        EXPECT_FALSE(collector.Events().empty()) << "and its reports went out";
    }
}

// The first settings text lacks its closing brace. The second is valid JSON with a misspelt key,
// and its expected line names that key. The two collector faults leave the settings sound and
// spoil only the answers, so their line is expected on stdout.
INSTANTIATE_TEST_SUITE_P(
    Faults, FaultRunTest,
    ::testing::Values(
        FaultCase{"MalformedSettings",
                  {},
                  "{\"primary\": {\"endpoint\": 42}",
                  false,
                  "analytics settings",
                  true},
        FaultCase{
            "UnknownSettingsKey", {}, "{\"primray\": {}}", false, "/primray: unknown key", true},
        FaultCase{"CollectorAnswers500", {"--status", "500"}, "", false, "upload to", false},
        FaultCase{"CollectorAnswersGarbage", {"--garbage"}, "", false, "upload to", false},
        FaultCase{"QueueFileIsNotADatabase", {}, "", true, "was not a queue; moved it", true}),
    [](const ::testing::TestParamInfo<FaultCase>& p) { return std::string(p.param.name); });

TEST_F(AnalyticsRunTest, AFailedStartUpCheckLogsItsLineAndThePlayGoesOn) {
    test::Collector collector(dir);
    // Only the second service is disabled; the primary one must still report in full, which the
    // last check confirms.
    WriteSettings(CollectorSettings(collector, ", \"enabled\": false"));
    Consent(true);
    options.autoplay = true;
    ASSERT_EQ(RunGame(options, out, err), 0) << err.str();
    EXPECT_EQ(
        CountLines(err.str(),
                   "error: Could not resolve all Quillstack dependencies: UnavailableDisabled"),
        1)
        << err.str();
    SendWhatIsQueued(collector);
    const Json events = collector.Events();
    // Checked after the flush, so an event for the second service that had only been queued would
    // be sent and seen here too.
    EXPECT_TRUE(Of(events, "second").empty());
    EXPECT_GE(Of(events, "primary").size(), 5U);
}

TEST_F(AnalyticsRunTest, AKillInTheMiddleOfAnUploadLosesNoCommittedEvent) {
    // the collector keeps each batch, then holds its answer: the game is
    // killed while it waits
    test::Collector collector(dir, {"--delay", "2"});
    WriteSettings(CollectorSettings(collector));
    Consent(true);
    // A real process is needed because SIGKILL must end the game without any clean-up, and RunGame
    // would run it inside the test itself.
    const pid_t game = fork();
    if (game == 0) {
        const std::string data = Data().string();
        // a long run the kill ends: it cannot finish first
        execl(MV_GAME_BINARY, MV_GAME_BINARY, "--headless", "--seconds", "600", "--data-dir",
              data.c_str(), static_cast<char*>(nullptr));
        // Reached only if execl fails. _exit skips the destructors and exit handlers that the
        // child inherited, which belong to the parent. The WIFSIGNALED check then reports the
        // failed start, unless the missing upload did so first.
        _exit(127);
    }
    ASSERT_GT(game, 0);
    // a primary batch kept and its answer held back: the game is mid-upload
    const bool in_flight = WaitFor([&] {
        const Json events = collector.Events();
        // The array test comes first because Of would otherwise walk a reply that is not a list of
        // events.
        return events.is_array() && !Of(events, "primary").empty();
    });
    ::kill(game, SIGKILL);
    int status = 0;
    waitpid(game, &status, 0);
    ASSERT_TRUE(in_flight) << "no upload began";
    ASSERT_TRUE(WIFSIGNALED(status)) << "the game ended before the kill";

    // what the game had committed and not seen acknowledged
    std::string error;
    std::set<std::string> queued;
    {
        // The inner block closes the queue before SendWhatIsQueued opens the same file.
        auto q = analytics::EventQueue::OpenForReading(QueuePath(), &error);
        ASSERT_TRUE(q) << error;
        for (const auto& e : q->All()) {
            queued.insert(e.event_id);
        }
    }
    // May overlap with queued: a batch that the collector kept but had not yet answered is still
    // in the game's queue.
    std::set<std::string> kept_before;
    for (const Json& e : collector.Events()) {
        kept_before.insert(e["event_id"].get<std::string>());
    }
    // Without this the loop over queued ids below could pass with nothing to check.
    ASSERT_FALSE(queued.empty());
    collector.Start(); // answering at once now
    SendWhatIsQueued(collector);
    std::set<std::string> kept_after;
    std::vector<std::string> order;
    for (const Json& e : collector.Events()) {
        kept_after.insert(e["event_id"].get<std::string>());
        if (e["service"] == "primary") {
            order.push_back(e["name"]);
        }
    }
    // A set drops repeated ids, so equal sizes mean that the batch sent a second time was not
    // stored twice.
    EXPECT_EQ(kept_after.size(), collector.Events().size()) << "each event kept once";
    for (const std::string& id : queued) {
        EXPECT_EQ(kept_after.count(id), 1U) << "queued event " << id << " never arrived";
    }
    // The union allows for the overlap. If the collector had kept {a, b} and the queue held {b,
    // c}, exactly {a, b, c} must be there at the end.
    std::set<std::string> expected = kept_before;
    expected.insert(queued.begin(), queued.end());
    EXPECT_EQ(kept_after, expected) << "nothing arrives that was neither kept nor queued";
    ASSERT_FALSE(order.empty());
    // Order must survive the resend too: the first event of the profile is still the first one
    // kept.
    EXPECT_EQ(order[0], "first_start");
    EXPECT_EQ(QueuedOnDisk(), 0);
}

TEST_F(AnalyticsRunTest, WithNoEndpointTheReportsStayOnTheDeviceAndTheDumpShowsThem) {
    // No settings file is written in this test, so the game has no collector address to send to.
    Consent(true);
    options.seconds = 3.0;
    ASSERT_EQ(RunGame(options, out, err), 0) << err.str();
    std::ostringstream dump;
    std::ostringstream dump_err;
    ASSERT_EQ(RunAnalyticsCommand({"dump", "--data-dir", Data().string()}, dump, dump_err), 0)
        << dump_err.str();
    std::vector<Json> lines;
    std::istringstream in(dump.str());
    for (std::string line; std::getline(in, line);) {
        lines.push_back(Json::parse(line));
    }
    ASSERT_GE(lines.size(), 2U) << dump.str();
    // The first line of the dump is a summary and each later line is one event, so 4 lines must
    // report 3 queued.
    EXPECT_EQ(lines[0]["queued"].get<size_t>(), lines.size() - 1);
    EXPECT_EQ(lines[0]["dropped"], 0);
    // the app's activation may come before or after, as the queue opens
    int first_starts = 0;
    for (size_t i = 1; i < lines.size(); ++i) {
        if (lines[i]["name"] == "first_start") {
            ++first_starts;
            EXPECT_EQ(lines[i]["service"], "primary");
            // Compared with an empty object, so a null or a missing params would fail.
            EXPECT_EQ(lines[i]["params"], Json::object());
        }
    }
    EXPECT_EQ(first_starts, 1);

    std::ostringstream bad;
    // An unknown option must give exit code 2 and a usage text on the error stream, unlike the 0
    // of the good call above.
    EXPECT_EQ(RunAnalyticsCommand({"dump", "--verbose"}, dump, bad), 2);
    EXPECT_NE(bad.str().find("usage"), std::string::npos);
}

// A stand-in network that reports no connection.
class NoNetwork final : public net::IConnectivity {
public:
    net::Reachability Status() const override { return net::Reachability::NotReachable; }
    bool StartProbe() override { return false; }
    // Holds the value false, which is not the same as an empty optional: the probe has an answer,
    // and the answer is no.
    std::optional<bool> ProbeResult() const override { return false; }
};

TEST(ConnectivityRun, TheShippedCheckSendsARewardButtonToTheNoInternetPanel) {
    GameHost host;
    HostOptions o;
    o.first_scene = -1;
    ASSERT_TRUE(host.Start(o).ok());
    World& world = host.GetWorld();
    NoNetwork none;
    world.SetService<net::IConnectivity>(&none);
    ASSERT_TRUE(world.LoadSceneNow(0).ok());
    // Waits up to 200 frames, about 3.3 seconds of game time, and stops as soon as the level
    // handler exists. The ASSERT after it tells a timeout from success.
    for (int i = 0; i < 200 && LevelHandler::instace == nullptr; ++i) {
        host.Frame(1.0f / 60.0f);
    }
    ASSERT_NE(LevelHandler::instace, nullptr);
    host.Frame(1.0f / 60.0f);
    ASSERT_NE(GameBarManager::instance, nullptr);
    // Shows that a check is registered, so the refusal below does not merely come from its
    // absence.
    ASSERT_NE(ConnectivityCheck::instace, nullptr) << "the shipped check registered";
    // Asking has to come before the panel is examined, because the request is what should bring
    // the panel up.
    EXPECT_FALSE(rewarded::MayRequest());
    ASSERT_NE(GameBarManager::instance->m_WiFiPanel, nullptr);
    EXPECT_TRUE(GameBarManager::instance->m_WiFiPanel->ActiveInHierarchy());
}

} // namespace
} // namespace mv
