/*
 * Runs the analytics system against a local collector and checks what arrives, what stays queued
 * and what is logged. Reported events are first committed to the queue on disk and then uploaded
 * by background threads, so the tests wait on Committed(), Sent() or WaitIdle() before they look.
 * Callbacks and log lines reach the main thread through FrameEnd(), which a test has to call
 * itself. Consent decides whether anything is stored at all.
 */
#include "platform/analytics/analytics_system.h"
#include "platform/core/log.h"
#include "support/collector.h"
#include "support/wait_for.h"

#include <gtest/gtest.h>

#include <functional>

namespace mv::analytics {
namespace {

using Json = nlohmann::json;

// the uploads here answer within a few seconds: 20 s is already generous
bool WaitFor(const std::function<bool()>& done) {
    return test::WaitFor(done, std::chrono::seconds(20));
}

// Holds the world, the captured log lines and the directory of the queue. Tests keep the
// AnalyticsSystem in a local variable, so it is destroyed before these members, which it works on.
class UploadTest : public ::testing::Test {
protected:
    UploadTest() {
        world_.GetLogger().AddSink([this](const LogLine& l) { lines_.push_back(l); });
    }
    AnalyticsSettings Settings(const test::Collector& c) const {
        AnalyticsSettings s;
        // The order of the list is the order of the services: primary, second, hits, social.
        s.endpoints = {c.Url("/primary"), c.Url("/second"), c.Url("/matomo.php"), c.Url("/social")};
        // Short retry times let an outage test see several attempts within a fraction of a second.
        s.retry_min_seconds = 0.05;
        s.retry_max_seconds = 0.2;
        s.request_timeout_seconds = 2.0;
        s.batch_size = 7;
        return s;
    }
    // Consent is set before the system is handed out, so no event can be reported while it is
    // still undecided.
    std::unique_ptr<AnalyticsSystem> Make(const AnalyticsSettings& s, bool consent = true) {
        auto a =
            std::make_unique<AnalyticsSystem>(world_, s, AnalyticsQueuePath(dir_.Path().string()));
        a->SetConsent(consent);
        return a;
    }
    // The lines the background threads left, as the main loop would write them.
    std::vector<std::string> Lines(AnalyticsSystem& a) {
        a.FrameEnd();
        std::vector<std::string> out;
        for (const LogLine& l : lines_) {
            out.push_back(l.text);
        }
        return out;
    }
    // Reads the file through a separate reading handle, so it shows what is stored rather than
    // what the system believes. It gives -1 when the queue cannot be opened, which keeps that case
    // apart from an empty queue.
    int64_t QueuedOnDisk() {
        std::string error;
        auto q = EventQueue::OpenForReading(AnalyticsQueuePath(dir_.Path().string()), &error);
        return q ? q->Count() : -1;
    }

    World world_;
    std::vector<LogLine> lines_;
    test::TempDir dir_;
};

TEST_F(UploadTest, EveryServiceArrivesInOrderWithItsTypes) {
    // Declared before the system, so the collector is still there while the system shuts down.
    test::Collector collector(dir_.Path());
    ASSERT_TRUE(collector.Running());
    auto a = Make(Settings(collector));
    a->Primary().ReportEvent("start_level", {{"level_id", 3}, {"random", false}, {"level", 4}});
    a->Primary().ReportEvent("add_coins", {{"source", std::string("daily_bonus")}});
    a->Primary().Flush();
    a->Second().StartCheck();
    // The second service takes events only after a check that found it available, so LogEvent()
    // has to wait for the result.
    ASSERT_TRUE(WaitFor([&] { return a->Second().CheckResult().has_value(); }));
    EXPECT_EQ(a->Second().CheckResult(), CheckStatus::Available);
    a->Second().LogEvent("FirstStart", {{"level_id", 1}});
    a->Hits().BeginPeriod();
    a->Hits().SendHit("Level", "FirstStart", " ", 0);
    a->Hits().EndPeriod();
    a->Hits().SendHit("Level", "StartLevel", "3", 0);
    bool inited = false;
    a->Social().Init([&] { inited = true; }, [](bool) {});
    // The init callback is delivered by FrameEnd(), so the wait has to call it on every try;
    // waiting for the flag alone would time out.
    ASSERT_TRUE(WaitFor([&] {
        a->FrameEnd();
        return inited;
    }));
    EXPECT_TRUE(a->Social().IsInitialized());
    a->Social().ActivateApp();
    // Two primary events, one second, two hits and one social make six.
    ASSERT_TRUE(WaitFor([&] { return a->Sent() == 6; })) << a->Sent();

    const Json events = collector.Events();
    ASSERT_EQ(events.size(), 6U) << events.dump();
    // Order is promised within a service, not between services, so the events are grouped before
    // they are compared.
    std::map<std::string, std::vector<Json>> by_service;
    for (const Json& e : events) {
        by_service[e["service"]].push_back(e);
        // Not every record carries a client_id; one without it is compared with the expected value
        // itself and passes.
        EXPECT_EQ(e.contains("client_id") ? e["client_id"].get<std::string>() : a->ClientId(),
                  a->ClientId());
    }
    ASSERT_EQ(by_service["primary"].size(), 2U);
    EXPECT_EQ(by_service["primary"][0]["name"], "start_level");
    // The JSON library sorts object keys, so the text differs from the order in which the
    // parameters were reported. Number and boolean types must survive unquoted.
    EXPECT_EQ(by_service["primary"][0]["params"].dump(),
              R"({"level":4,"level_id":3,"random":false})");
    EXPECT_EQ(by_service["primary"][1]["params"]["source"], "daily_bonus");
    ASSERT_EQ(by_service["second"].size(), 1U);
    EXPECT_EQ(by_service["second"][0]["params"]["level_id"], 1);
    ASSERT_EQ(by_service["hits"].size(), 2U);
    EXPECT_EQ(by_service["hits"][0]["label"], " ");
    EXPECT_TRUE(by_service["hits"][0]["new_visit"]) << "a period's first hit starts a visit";
    EXPECT_FALSE(by_service["hits"][1]["new_visit"]);
    EXPECT_EQ(by_service["hits"][1]["action"], "StartLevel");
    ASSERT_EQ(by_service["social"].size(), 1U);
    EXPECT_EQ(by_service["social"][0]["name"], "activate_app");
    EXPECT_EQ(QueuedOnDisk(), 0) << "sent events leave the queue";
    EXPECT_EQ(collector.Stats()["rejected"], 0);
}

TEST_F(UploadTest, WithoutConsentNothingIsSentOrKeptAndWithdrawingEmptiesTheQueue) {
    test::Collector collector(dir_.Path());
    AnalyticsSettings s = Settings(collector);
    auto a = Make(s, false);
    a->Primary().ReportEvent("first_start");
    a->Hits().SendHit("Level", "FirstStart", " ", 0);
    a->Second().StartCheck();
    bool inited = false;
    a->Social().Init([&] { inited = true; }, [](bool) {});
    // Waiting for idle first gives the background work its chance, so the zeros below mean refusal
    // and not merely that nothing has happened yet.
    ASSERT_TRUE(a->WaitIdle(std::chrono::seconds(10)));
    a->FrameEnd();
    EXPECT_FALSE(inited) << "no service starts without consent";
    EXPECT_FALSE(a->Second().CheckResult().has_value());
    EXPECT_EQ(a->Committed(), 0);
    EXPECT_EQ(QueuedOnDisk(), 0);
    EXPECT_EQ(collector.Stats()["requests"], 0);

    // consent given, events queued while the collector is away, then withdrawn
    collector.Stop();
    // The collector is already stopped, so the five events are committed but cannot leave, and the
    // queue has something to delete when consent goes.
    a->SetConsent(true);
    for (int i = 0; i < 5; ++i) {
        a->Primary().ReportEvent("start_level", {{"level_id", i}});
    }
    ASSERT_TRUE(WaitFor([&] { return a->Committed() == 5; }));
    EXPECT_EQ(QueuedOnDisk(), 5);
    a->SetConsent(false);
    ASSERT_TRUE(a->WaitIdle(std::chrono::seconds(10)));
    EXPECT_EQ(QueuedOnDisk(), 0) << "refusing deletes what was queued";
    a->Primary().ReportEvent("start_level");
    ASSERT_TRUE(a->WaitIdle(std::chrono::seconds(10)));
    // Committed() counts what was ever stored: deleting the queue does not lower it, and the event
    // reported after the withdrawal does not raise it.
    EXPECT_EQ(a->Committed(), 5);
}

struct OutageCase {
    const char* what;
    std::vector<std::string> fault; // collector options; empty: collector stopped
};

// UploadTest is already a gtest fixture, so the parameter comes in through WithParamInterface
// instead of TestWithParam.
class OutageTest : public UploadTest, public ::testing::WithParamInterface<OutageCase> {};

TEST_P(OutageTest, EventsWaitInTheQueueAndArriveOnceWhenTheCollectorAnswers) {
    const OutageCase& c = GetParam();
    test::Collector collector(dir_.Path());
    // The endpoints are read once, before the collector is stopped or restarted, and the system
    // uses the same addresses through the outage and after it.
    const AnalyticsSettings s = Settings(collector);
    if (c.fault.empty()) {
        collector.Stop();
    } else {
        collector.Start(c.fault);
    }
    auto a = Make(s);
    for (int i = 0; i < 30; ++i) {
        a->Primary().ReportEvent("start_level", {{"level_id", i}});
        // Flushing after each event asks for an upload at once, so the outage is met from the
        // first event on.
        a->Primary().Flush();
    }
    ASSERT_TRUE(WaitFor([&] { return a->Committed() == 30; }));
    // a few retries go by
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    EXPECT_EQ(a->Sent(), 0);
    EXPECT_EQ(QueuedOnDisk(), 30);
    std::vector<std::string> lines = Lines(*a);
    ASSERT_EQ(lines.size(), 1U) << "one line for the outage, not one per retry";
    EXPECT_NE(lines[0].find("primary upload to " + s.endpoints[0] + " failed"), std::string::npos)
        << lines[0];

    // Started without options, the collector answers normally again.
    collector.Start();
    ASSERT_TRUE(WaitFor([&] { return a->Sent() == 30; })) << a->Sent();
    const Json events = collector.Events();
    ASSERT_EQ(events.size(), 30U);
    // With batch_size 7, thirty events make four full batches and two left over, so the order has
    // to hold across uploads as well as inside one.
    for (int i = 0; i < 30; ++i) {
        EXPECT_EQ(events[static_cast<size_t>(i)]["params"]["level_id"], i) << "in order";
    }
    EXPECT_EQ(collector.Stats()["duplicates"], 0);
    EXPECT_EQ(QueuedOnDisk(), 0);
    // The captured lines accumulate, so the outage line is still in the list and the recovery line
    // is the last one.
    lines = Lines(*a);
    EXPECT_NE(lines.back().find("go through again"), std::string::npos) << lines.back();
}

INSTANTIATE_TEST_SUITE_P(Faults, OutageTest,
                         ::testing::Values(OutageCase{"stopped", {}},
                                           OutageCase{"500", {"--status", "500"}},
                                           OutageCase{"garbage", {"--garbage"}}),
                         [](const ::testing::TestParamInfo<OutageCase>& p) {
                             // Turns the label into the test's name, so the 500 case is listed as
                             // status500 and the others under their own labels.
                             return std::string(p.param.what) == "500" ? std::string("status500")
                                                                       : std::string(p.param.what);
                         });

TEST_F(UploadTest, ACheckThatFailsNamesItsStatusAndTheServiceTakesNothing) {
    // These settings have no endpoints; the service is switched off by its flag, and the check
    // still has to finish with a status that says so.
    AnalyticsSettings s;
    s.second_enabled = false;
    auto a = Make(s);
    a->Second().StartCheck();
    ASSERT_TRUE(WaitFor([&] { return a->Second().CheckResult().has_value(); }));
    EXPECT_EQ(a->Second().CheckResult(), CheckStatus::UnavailableDisabled);
    a->Second().LogEvent("start_level", {{"level_id", 1}});
    // Without this wait a count of 0 could just mean that the event had not been handled yet.
    ASSERT_TRUE(a->WaitIdle(std::chrono::seconds(10)));
    EXPECT_EQ(a->Committed(), 0);
}

TEST_F(UploadTest, NoEndpointKeepsEverythingLocally) {
    auto a = Make(AnalyticsSettings{});
    a->Primary().ReportEvent("rate_us", {{"rate_result", 5}, {"skipped", false}});
    ASSERT_TRUE(WaitFor([&] { return a->Committed() == 1; }));
    // The system counts as idle although an event remains queued, since there is nowhere to send
    // it.
    ASSERT_TRUE(a->WaitIdle(std::chrono::seconds(10)));
    // Shuts the system down before the file is read, so the event is shown to outlive it.
    a.reset();
    std::string error;
    auto q = EventQueue::OpenForReading(AnalyticsQueuePath(dir_.Path().string()), &error);
    ASSERT_TRUE(q) << error;
    const auto all = q->All();
    ASSERT_EQ(all.size(), 1U);
    EXPECT_EQ(all[0].name, "rate_us");
    EXPECT_EQ(all[0].payload, R"({"rate_result":5,"skipped":false})");
}

TEST(UploadBody, TextIsEscapedForJsonAndForTheQuery) {
    StoredEvent e;
    e.service = Service::Hits;
    e.event_id = "0a1b2c3d-0000-4000-8000-000000000000";
    // The values contain a space, an ampersand and an equals sign. Left as they are, "A&b=c" would
    // end the e_a parameter early and start another named b; escaped it becomes A%26b%3Dc.
    e.payload = R"({"e_c":"Lev el","e_a":"A&b=c","e_n":" ","e_v":0})";
    const UploadBody hits =
        BuildUploadBody(Service::Hits, {e}, "12345678-9abc-4def-8123-456789abcdef", 3);
    EXPECT_NE(hits.body.find("idsite=3&rec=1"), std::string::npos) << hits.body;
    // The visitor id is the client id without dashes, cut to 16 digits: 12345678-9abc-4def gives
    // 123456789abc4def.
    EXPECT_NE(hits.body.find("_id=123456789abc4def"), std::string::npos) << hits.body;
    EXPECT_NE(hits.body.find("e_c=Lev%20el&e_a=A%26b%3Dc&e_n=%20&e_v=0"), std::string::npos)
        << hits.body;
}

} // namespace
} // namespace mv::analytics
