// The shipped levels played by the bot, and by a player who never throws:
// every level can be won in a row, and a monster that is left alone wins.
#include "platform/prefs/prefs.h"
#include "run_fixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

namespace mv {
namespace {

using json = nlohmann::json;

class AutoplayTest : public RunFixture {
protected:
    void SetUp() override {
        RunFixture::SetUp();
        options.content_dir = DefaultContentDir();
    }

    struct Story {
        std::vector<std::string> won;  // level names, in the order won
        std::vector<std::string> lost; // level names whose play ended in a loss
        std::set<std::string> states;  // every level state seen
    };
    // Reads the trace frame by frame (it is long: the whole catalogue).
    Story Read() const {
        Story story;
        std::ifstream in(options.trace);
        std::string last;
        for (std::string line; std::getline(in, line);) {
            const json j = json::parse(line);
            if (!j.contains("LevelHandler")) {
                continue;
            }
            const std::string state = j["LevelHandler"]["en_LevelHandlerState"];
            story.states.insert(state);
            if (state != last && (state == "LEVEL_WIN" || state == "LEVEL_FAIL")) {
                (state == "LEVEL_WIN" ? story.won : story.lost)
                    .push_back(j["LevelHandler"]["s_LevelName"]);
            }
            last = state;
        }
        return story;
    }
};

TEST_F(AutoplayTest, TheBotWinsEveryLevelOfANewProfileInARow) {
    options.autoplay = true;
    ASSERT_EQ(RunGame(options, out, err), 0) << err.str() << out.str();
    const Story story = Read();
    EXPECT_TRUE(story.lost.empty());
    // a new profile starts at catalogue index 1 and cycles through 1 .. N-1
    ASSERT_GE(story.won.size(), 3u);
    EXPECT_EQ(std::set<std::string>(story.won.begin(), story.won.end()).size(), story.won.size());
    EXPECT_NE(out.str().find("autoplay: won all " + std::to_string(story.won.size()) +
                             " levels in a row"),
              std::string::npos);
}

// The bot wins at a low, the usual and a high frame rate; somewhere in the
// catalogue it skewers two live monsters on one stake, and in the quiet
// stretches it breaks crates and takes jackpots, which the props block counts.
class AutoplayFpsTest : public AutoplayTest, public ::testing::WithParamInterface<int> {};

TEST_P(AutoplayFpsTest, TheBotWinsEveryLevelLandsAMultipleKillBreaksCratesAndTakesJackpots) {
    options.autoplay = true;
    options.fps = GetParam();
    ASSERT_EQ(RunGame(options, out, err), 0) << err.str() << out.str();
    const Story story = Read();
    EXPECT_TRUE(story.lost.empty());
    EXPECT_GE(story.won.size(), 3u);
    int most_on_one_stake = 0;
    json props;
    for (const json& frame : Trace(true)) {
        if (frame.contains("Stake")) {
            for (const json& stake : frame["Stake"]["stakes"]) {
                most_on_one_stake = std::max(most_on_one_stake, stake["live_pins"].get<int>());
            }
        }
        if (frame.contains("props")) {
            props = frame["props"];
        }
    }
    EXPECT_GE(most_on_one_stake, 2) << "no stake carried two live monsters";
    ASSERT_TRUE(props.is_object());
    EXPECT_GE(props["broken"].get<int>() - props["exploded"].get<int>(), 1) << "no crate broken";
    EXPECT_GE(props["jackpots"].get<int>(), 1) << "no jackpot taken";
}

// A person's start tap lasts a tenth of a second or so, longer than a frame
// at any of these rates, and is still held when play begins: it throws nothing.
TEST_P(AutoplayFpsTest, TheTapThatStartsALevelThrowsNothing) {
    Write("script.txt", "1.5 press 640 360\n1.62 release\n");
    options.script = (dir / "script.txt").string();
    AnswerConsent();
    options.fps = GetParam();
    options.seconds = 3.0;
    ASSERT_EQ(RunGame(options, out, err), 0) << err.str();
    bool played = false;
    for (const json& frame : Trace(true)) {
        if (frame.contains("LevelHandler")) {
            played = played || frame["LevelHandler"]["en_LevelHandlerState"] == "LEVEL_PLAY";
            EXPECT_EQ(frame["LevelHandler"]["i_Shots"], 0) << "frame " << frame["frame"];
            EXPECT_FALSE(frame.contains("Stake")) << "frame " << frame["frame"];
        }
    }
    EXPECT_TRUE(played);
}

INSTANTIATE_TEST_SUITE_P(FrameRates, AutoplayFpsTest, ::testing::Values(30, 60, 144));

// The demo prints what a player wants to read, and a closing paragraph; the
// per-contact lines wait for --verbose, and the trace keeps them all.
TEST_F(AutoplayTest, TheDemoPrintsAShortStoryAndASummaryAndDetailOnlyWhenVerbose) {
    options.autoplay = true;
    ASSERT_EQ(RunGame(options, out, err), 0) << err.str() << out.str();
    std::vector<std::string> lines;
    std::istringstream text(out.str());
    for (std::string line; std::getline(text, line);) {
        lines.push_back(line);
    }
    EXPECT_LT(lines.size(), 20u) << out.str();
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find("StakeImpactTriger"), std::string::npos) << line;
        EXPECT_EQ(line.find("haptic pulse"), std::string::npos) << line;
    }
    ASSERT_FALSE(lines.empty());
    const std::string& summary = lines.back();
    EXPECT_EQ(summary.rfind("Summary: 3 levels won (Level_01, Level_02, Level_03) in ", 0), 0u)
        << summary;
    for (const char* part : {" of play; ", " monsters killed, with ", " double kill",
                             " coins earned, ", " in the wallet. "}) {
        EXPECT_NE(summary.find(part), std::string::npos) << part << " in " << summary;
    }
    EXPECT_NE(summary.find("The trace is in " + options.trace + "."), std::string::npos);

    int detail_in_trace = 0;
    for (const json& line : Trace()) {
        const auto log = line.find("log");
        detail_in_trace += log != line.end() && *log == "verbose" ? 1 : 0;
    }
    EXPECT_GT(detail_in_trace, 10);

    std::ostringstream verbose_out;
    std::ostringstream verbose_err;
    options.verbose = true;
    std::filesystem::remove_all(options.data_dir);
    ASSERT_EQ(RunGame(options, verbose_out, verbose_err), 0) << verbose_err.str();
    EXPECT_NE(verbose_out.str().find("StakeImpactTriger: BodyParts"), std::string::npos);
}

// What a check from outside the game reads in the trace: the record's volumes,
// difficulty, service flags, joystick and level timing; each stake's speed
// and scale; the boost under the needle; and each sound asked for, with its
// identifier, channel and volume.
TEST_F(AutoplayTest, TheTraceCarriesVolumesFlagsTimingStakesBoostAndSounds) {
    options.autoplay = true;
    ASSERT_EQ(RunGame(options, out, err), 0) << err.str();
    bool flying_at_full_speed = false;
    bool boost_read = false;
    bool win_jingle = false;
    bool timed_win = false;
    for (const json& frame : Trace(true)) {
        if (frame.contains("GameParameter")) {
            const json& g = frame["GameParameter"];
            for (const char* key :
                 {"fSoundVolume", "fMusicVolume", "iDifficulty", "b_AdsEnable", "b_AnaliticsEnable",
                  "b_CloudAnalyticsEnable", "b_CheckWiFiEnable"}) {
                ASSERT_TRUE(g.contains(key)) << key;
            }
            EXPECT_EQ(g["fSoundVolume"], 1.0) << "a new profile's volume";
            EXPECT_EQ(g["v_InputJoj_01"]["x"], 0.0);
            ASSERT_TRUE(g["str_LevelStatistic"].contains("fStartTime"));
            timed_win = timed_win || (g["bTaskComplite"] == true &&
                                      g["str_LevelStatistic"]["fSpendTime"].get<double>() > 5.0);
        }
        if (frame.contains("Stake")) {
            for (const json& s : frame["Stake"]["stakes"]) {
                if (s["state"] == "flying") {
                    flying_at_full_speed = flying_at_full_speed || s["speed"].get<double>() > 20.0;
                    EXPECT_EQ(s["scale"], 1.0);
                }
            }
        }
        if (frame.contains("Pnl_LevelComplite") && frame["Pnl_LevelComplite"]["shown"] == true) {
            const int boost = frame["Pnl_LevelComplite"]["boost"];
            EXPECT_GE(boost, 1);
            EXPECT_LE(boost, 3);
            boost_read = true;
        }
        if (frame.contains("sound") && frame["sound"]["count"].get<int>() > 0) {
            for (const json& r : frame["sound"]["requests"]) {
                if (r["kind"] == "sfx" && r["id"] == 1) { // WIN_01
                    win_jingle = true;
                    EXPECT_GE(r["channel"].get<int>(), 0);
                    EXPECT_GT(r["volume"].get<double>(), 0.0);
                }
            }
        }
    }
    EXPECT_TRUE(flying_at_full_speed);
    EXPECT_TRUE(boost_read);
    EXPECT_TRUE(win_jingle);
    EXPECT_TRUE(timed_win);
}

TEST_F(AutoplayTest, FromTheFirstTemplateTheBotWinsTheWholeCatalogue) {
    {
        std::string error;
        std::filesystem::create_directories(options.data_dir);
        auto store = OpenSqlitePrefs(PrefsFilePath(options.data_dir), nullptr, &error);
        ASSERT_NE(store, nullptr) << error;
        // what the game writes on a first start, but at template 0
        store->SetInt("Marrowvale_2_Ver", 1);
        store->SetInt("Ad_i_NextLevel", 0);
        ASSERT_TRUE(store->Save());
    }
    options.autoplay = true;
    ASSERT_EQ(RunGame(options, out, err), 0) << err.str() << out.str();
    const Story story = Read();
    EXPECT_TRUE(story.lost.empty());
    ASSERT_GE(story.won.size(), 4u);
}

// A start surface the bot cannot find (content gone wrong) stops the run with
// one error line, rather than idling and tracing until the disk is full.
TEST_F(AutoplayTest, TheBotGivesUpWhenTheGameDoesNotMoveOn) {
    namespace fs = std::filesystem;
    fs::copy(DefaultContentDir(), dir / "content", fs::copy_options::recursive);
    options.content_dir = (dir / "content").string();
    std::ostringstream read;
    read << std::ifstream(dir / "content/scenes/level.json").rdbuf();
    std::string scene = read.str();
    // the tap surface hears no finger
    const size_t tap = scene.find(R"("name": "Tap",)");
    ASSERT_NE(tap, std::string::npos);
    const std::string events = R"("events": true)";
    const size_t at = scene.find(events, tap);
    ASSERT_NE(at, std::string::npos);
    scene.replace(at, events.size(), R"("events": false)");
    std::ofstream(dir / "content/scenes/level.json") << scene;
    options.autoplay = true;
    options.fps = 10;
    options.seconds = 300.0; // a bot that waits for ever ends here, and exits 0
    options.trace.clear();
    ASSERT_EQ(RunGame(options, out, err), 3) << out.str();
    EXPECT_NE(err.str().find("autoplay: stuck in LEVEL_IDLE for 120 s"), std::string::npos)
        << err.str();
}

TEST_F(AutoplayTest, APlayerWhoNeverThrowsLosesTheFirstLevel) {
    Write("script.txt", "1.5 click GameBar/TapToPlay/Tap\n");
    options.script = (dir / "script.txt").string();
    AnswerConsent();
    options.seconds = 120.0;
    ASSERT_EQ(RunGame(options, out, err), 0) << err.str();
    const Story story = Read();
    EXPECT_TRUE(story.won.empty());
    ASSERT_EQ(story.lost.size(), 1u);
    EXPECT_TRUE(story.states.count("LEVEL_FINISH"));
}

} // namespace
} // namespace mv
