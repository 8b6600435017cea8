// The shipped scenes played headless through a script, with test levels that
// end by themselves: the level loop as a player sees it in the trace.
#include "platform/prefs/prefs.h"
#include "run_fixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace mv {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

// Each test may rewrite the level files, the script and the run length after SetUp, as long as it
// does so before RunGame, which plays the whole run in one call. What happened is then read back
// from the trace and the saved prefs.
class LevelRunTest : public RunFixture {
protected:
    void SetUp() override {
        RunFixture::SetUp();
        // The levels are overwritten below, so the tests work on a copy and the shipped content
        // stays as it is.
        fs::copy(DefaultContentDir(), dir / "content", fs::copy_options::recursive);
        // every level of the catalogue wins two seconds into play
        for (const char* level : {"level_00", "level_01", "level_02"}) {
            // The stream is a temporary that truncates the old file and closes at the end of the
            // statement, so the JSON is complete on disk before the game reads it. The level name
            // is spliced between two raw strings: level_01 gives {"name": "level_01",
            // "components": ...
            std::ofstream(dir / "content/templates/levels" / (std::string(level) + ".json"))
                << R"({"name": ")" << level << R"(", "components": [
                     {"type": "PlayGround"},
                     {"type": "Dev_LevelCheat", "fields": {"f_WinAfter": 2.0}}]})";
        }
        // A script line is a time in seconds, an action and an object path. With the tap at 1.5 s
        // the win falls near 3.5 s and its panel near 5 s, which the six seconds below leave room
        // for.
        std::ofstream(dir / "script.txt") << "# start the level where the tap surface lies\n"
                                             "1.5 click GameBar/TapToPlay/Tap\n";
        options.seconds = 6.0;
        options.script = (dir / "script.txt").string();
        AnswerConsent();
    }
};

TEST_F(LevelRunTest, ATapStartsTheLevelAndAWinOpensItsPanelAfterTheWaitAndIsSaved) {
    ASSERT_EQ(RunGame(options, out, err), 0) << err.str();

    std::vector<std::string> states;
    double won_at = -1.0;
    bool checked_panel = false;
    for (const json& j : Trace(true)) {
        // Records without this block carry no level state, and reading a missing key from a const
        // json would be an error.
        if (!j.contains("LevelHandler")) {
            continue;
        }
        const std::string state = j["LevelHandler"]["en_LevelHandlerState"];
        // A state is noted only when it differs from the last one, so many frames in one state
        // count once while a return to an earlier state is listed again.
        if (states.empty() || states.back() != state) {
            states.push_back(state);
            if (state == "LEVEL_COMPLITE") {
                // The time of the first frame in this state is the base for the panel's wait, so
                // it has to be taken before LEVEL_FINISH is seen.
                won_at = j["time"];
            }
            if (state == "LEVEL_FINISH") {
                // the panel opens on the first frame after the win plus 1.5 s (and one
                // frame to open it)
                const double t = j["time"];
                EXPECT_GT(t, won_at + 1.5);
                // Three frames at 60 a second are 0.05 s: a win at 3.5 s must show LEVEL_FINISH
                // after 5.0 s and before 5.05 s.
                EXPECT_LT(t, won_at + 1.5 + 3.0 / 60.0);
                bool complete_shown = false;
                for (const json& p : j["ui"]["panels"]) {
                    complete_shown = complete_shown || p["path"] == "GameBar/LevelComplite";
                }
                EXPECT_TRUE(complete_shown);
                checked_panel = true;
            }
        }
    }
    // Comparing the whole list checks the order and also that no state is skipped, repeated or
    // added.
    EXPECT_EQ(states, (std::vector<std::string>{"LEVEL_IDLE", "LEVEL_START", "LEVEL_PLAY",
                                                "LEVEL_COMPLITE", "LEVEL_WIN", "LEVEL_FINISH"}));
    // Without this, a run that never reached LEVEL_FINISH would skip the timing and panel checks
    // unnoticed.
    EXPECT_TRUE(checked_panel);

    // the win was saved at once: the next index and the level number
    std::string error;
    // The store is opened from its file after the game has returned, so these values come from
    // disk and not from the game's memory.
    auto store = OpenSqlitePrefs(PrefsFilePath(options.data_dir), nullptr, &error);
    ASSERT_NE(store, nullptr) << error;
    EXPECT_EQ(store->GetInt("Ad_i_NextLevel"), 2);
    EXPECT_EQ(store->GetInt("Ad_CurLevel"), 2);
}

// The run in numbers: tap at 1.5 s, win near 3.5 s, panel near 5 s, next level at 8 s, second tap
// at 9 s, win near 11 s, panel near 12.5 s, end at 14 s. Changing the cheat's two seconds or a
// click time shifts everything after it, including the time limits in the loop below.
TEST_F(LevelRunTest, AWonLevelPaysItsCoinsNextLevelIsClickedAndTheNextWinOffersTheBoostAgain) {
    // each level earns 30 coins as the cheat wins it
    for (const char* level : {"level_00", "level_01", "level_02"}) {
        // This replaces the files SetUp wrote under the same names.
        std::ofstream(dir / "content/templates/levels" / (std::string(level) + ".json"))
            << R"({"name": ")" << level << R"(", "components": [
                 {"type": "PlayGround"},
                 {"type": "Dev_LevelCheat",
                  "fields": {"f_WinAfter": 2.0, "i_EarnCoinOnWin": 30}}]})";
    }
    std::ofstream(dir / "script.txt") << "1.5 click GameBar/TapToPlay/Tap\n"
                                         "8.0 click GameBar/LevelComplite/NextLevel\n"
                                         "9.0 click GameBar/TapToPlay/Tap\n";
    options.seconds = 14.0;
    ASSERT_EQ(RunGame(options, out, err), 0) << err.str();

    double first_paid_at = -1.0;
    double second_shown_at = -1.0;
    bool shown_before_next = false;
    std::vector<double> second_needle;
    std::ifstream in(options.trace);
    for (std::string line; std::getline(in, line);) {
        const json j = json::parse(line);
        if (!j.contains("Pnl_LevelComplite")) {
            continue;
        }
        const double t = j["time"];
        const json& panel = j["Pnl_LevelComplite"];
        // The click at 8.0 s separates the two wins. Frames from 8.0 to 8.1 s are left out of both
        // branches, which gives the first panel time to close before a shown panel counts as the
        // second one.
        if (t < 8.0) {
            if (panel["shown"] == true) {
                shown_before_next = true;
                EXPECT_EQ(panel["i_WinCoins"], 30);
                EXPECT_EQ(panel["boost_offered"], true);
                // Only the first frame with the payout done is checked, because first_paid_at is
                // no longer negative afterwards.
                if (panel["payout_done"] == true && first_paid_at < 0.0) {
                    first_paid_at = t;
                    EXPECT_EQ(panel["coins_flying"], 0) << "every coin has landed";
                    EXPECT_EQ(j["GameParameter"]["i_CurentCoin"], 30);
                }
            }
        } else if (t > 8.1 && panel["shown"] == true) {
            if (second_shown_at < 0.0) {
                second_shown_at = t;
            }
            EXPECT_EQ(panel["boost_offered"], true) << "offered again on the second win";
            EXPECT_EQ(panel["needle_stopped"], false);
            second_needle.push_back(panel["needle"]);
            // The balance must be 60 on every frame the second panel is shown, without waiting for
            // payout_done as on the first win.
            EXPECT_EQ(j["GameParameter"]["i_CurentCoin"], 60);
        }
    }
    EXPECT_TRUE(shown_before_next);
    EXPECT_GT(first_paid_at, 0.0) << "the payout finished before next level was clicked";
    EXPECT_GT(second_shown_at, 9.0);
    // front and back need a non-empty list, and a single sample would be compared with itself.
    ASSERT_GE(second_needle.size(), 2u);
    EXPECT_NE(second_needle.front(), second_needle.back()) << "the needle swings";

    std::string error;
    auto store = OpenSqlitePrefs(PrefsFilePath(options.data_dir), nullptr, &error);
    ASSERT_NE(store, nullptr) << error;
    EXPECT_EQ(store->GetInt("Ad_iCoins"), 60) << "both wins' coins are banked and saved";
    // The count starts at 1 and each of the two wins adds one.
    EXPECT_EQ(store->GetInt("Ad_CurLevel"), 3);
}

// The restart at 2.5 s comes one second into play, before the loss at two seconds can strike. The
// second start at 3.5 s is left to lose near 5.5 s, and try again is clicked at 9 s, half a second
// before the run ends.
TEST_F(LevelRunTest, TheGameScreensRestartAndTheFailPanelsTryAgainReloadTheLevelByClicks) {
    // the level is lost two seconds into play
    for (const char* level : {"level_00", "level_01", "level_02"}) {
        std::ofstream(dir / "content/templates/levels" / (std::string(level) + ".json"))
            << R"({"name": ")" << level << R"(", "components": [
                 {"type": "PlayGround"},
                 {"type": "Dev_LevelCheat", "fields": {"f_LoseAfter": 2.0}}]})";
    }
    // restart over the tap surface in play; then lose and try again
    std::ofstream(dir / "script.txt") << "1.5 click GameBar/TapToPlay/Tap\n"
                                         "2.5 click GameBar/GameScreen/Info/Restart\n"
                                         "3.5 click GameBar/TapToPlay/Tap\n"
                                         "9.0 click GameBar/LevelFail/NextLevel\n";
    options.seconds = 9.5;
    ASSERT_EQ(RunGame(options, out, err), 0) << err.str();

    std::vector<std::pair<double, std::string>> states;
    bool fail_shown = false;
    std::ifstream in(options.trace);
    for (std::string line; std::getline(in, line);) {
        const json j = json::parse(line);
        if (!j.contains("LevelHandler")) {
            continue;
        }
        const std::string state = j["LevelHandler"]["en_LevelHandlerState"];
        // The time is kept with each change so that the restart and the reload can be matched to
        // their clicks.
        if (states.empty() || states.back().second != state) {
            states.emplace_back(j["time"], state);
        }
        for (const json& p : j["ui"]["panels"]) {
            fail_shown = fail_shown || p["path"] == "GameBar/LevelFail";
        }
        EXPECT_EQ(j["GameParameter"]["i_TotalLevelCount"], 1) << "a loss never advances";
        // The name may be empty on some frames. Whenever it is set it has to be level_01, so both
        // reloads bring back the same level.
        if (j["LevelHandler"]["s_LevelName"] != "") {
            EXPECT_EQ(j["LevelHandler"]["s_LevelName"], "level_01");
        }
    }
    std::vector<std::string> names;
    for (const auto& [t, state] : states) {
        names.push_back(state);
    }
    // the restart click at 2.5 s in play returns to idle at once; the loss
    // after the second start opens the fail panel, and try again reloads
    EXPECT_EQ(names,
              (std::vector<std::string>{"LEVEL_IDLE", "LEVEL_START", "LEVEL_PLAY", "LEVEL_IDLE",
                                        "LEVEL_START", "LEVEL_PLAY", "LEVEL_COMPLITE", "LEVEL_FAIL",
                                        "LEVEL_FINISH", "LEVEL_IDLE"}));
    // This stops the test before states[3] and back() are read from a list that is too short.
    ASSERT_EQ(states.size(), 10u);
    // Index 3 is the second LEVEL_IDLE, the one the restart causes.
    EXPECT_NEAR(states[3].first, 2.5, 0.05);
    EXPECT_TRUE(fail_shown);
    // The final LEVEL_IDLE must follow the click on try again, so the level did not reload by
    // itself.
    EXPECT_GT(states.back().first, 9.0);
}

} // namespace
} // namespace mv
