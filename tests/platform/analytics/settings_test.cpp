/*
 * Checks how the analytics settings are read from JSON text. A good document fills the settings
 * struct; a bad one yields a status whose message names the file and the place, and leaves the
 * struct as it was. The bad documents are a table run through one parameterised test, so a new
 * rule needs one more row.
 */
#include "platform/analytics/analytics_system.h"

#include <gtest/gtest.h>

namespace mv::analytics {
namespace {

TEST(AnalyticsSettings, ReadsEveryKey) {
    AnalyticsSettings s;
    ASSERT_TRUE(ParseAnalyticsSettings(R"({
        "primary": {"endpoint": "https://collect.example.org/mp"},
        "second": {"endpoint": "http://127.0.0.1:9/second", "enabled": false},
        "hits": {"endpoint": "http://localhost:9/matomo.php", "site_id": 7},
        "social": {"endpoint": ""},
        "probe": {"url": "https://probe.example.org/", "timeout_seconds": 0.5},
        "batch_size": 3, "retry_min_seconds": 0.1, "retry_max_seconds": 2,
        "request_timeout_seconds": 1, "queue_cap": 50})",
                                       "analytics.json", &s));
    // The endpoints sit in an array by service, with the primary one first. Plain http is accepted
    // for the loopback hosts above, whereas a remote host with http is refused in the bad cases.
    EXPECT_EQ(s.endpoints[0], "https://collect.example.org/mp");
    EXPECT_FALSE(s.second_enabled);
    EXPECT_EQ(s.hits_site_id, 7);
    EXPECT_EQ(s.probe_url, "https://probe.example.org/");
    EXPECT_DOUBLE_EQ(s.probe_timeout_seconds, 0.5);
    EXPECT_EQ(s.batch_size, 3);
    EXPECT_EQ(s.queue_cap, 50);
}

struct BadCase {
    const char* text;
    const char* names; // what the message must name
};

// Each row is a test of its own, so one failing document does not hide the others.
class BadSettingsTest : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadSettingsTest, OneMessageNamingWhereAndNothingChanged) {
    AnalyticsSettings s;
    // A preset value exposes a partial write: in the row with batch_size 0, a parser that stored
    // before checking would turn this 9 into 0.
    s.batch_size = 9;
    const Status st = ParseAnalyticsSettings(GetParam().text, "dir/analytics.json", &s);
    ASSERT_FALSE(st.ok());
    EXPECT_NE(st.message().find("dir/analytics.json"), std::string::npos) << st.message();
    EXPECT_NE(st.message().find(GetParam().names), std::string::npos) << st.message();
    EXPECT_EQ(s.batch_size, 9);
    EXPECT_TRUE(s.endpoints[0].empty());
}

// Unknown keys are errors, so a misspelled section is reported instead of being silently ignored.
// Messages give the place as a path such as /primary/endpoint. The last row breaks a rule between
// two keys: the minimum retry time of 5 s exceeds the maximum of 1 s.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadSettingsTest,
    ::testing::Values(
        BadCase{"{\"primary\": ", "not valid JSON"}, BadCase{"[1, 2]", "expected an object"},
        BadCase{R"({"primray": {}})", "/primray: unknown key"},
        BadCase{R"({"batch_size": 9, "primary": {"endpoint": 5}})", "/primary/endpoint"},
        BadCase{R"({"primary": {"endpoint": "http://collect.example.org/"}})", "use https"},
        BadCase{R"({"hits": {"endpoint": "gopher://127.0.0.1/"}})", "/hits/endpoint"},
        BadCase{R"({"probe": {"url": "http://example.org/"}})", "https only"},
        BadCase{R"({"batch_size": 0})", "/batch_size"},
        BadCase{R"({"queue_cap": 2.5})", "/queue_cap"},
        BadCase{R"({"second": {"enabled": "yes"}})", "/second/enabled"},
        BadCase{R"({"retry_min_seconds": 5, "retry_max_seconds": 1})", "retry_max_seconds"}));

} // namespace
} // namespace mv::analytics
