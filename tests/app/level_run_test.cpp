// The shipped scenes played headless through a script, with test levels that
// end by themselves: the level loop as a player sees it in the trace.
#include "app/runner.h"
#include "platform/prefs/prefs.h"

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

class LevelRunTest : public ::testing::Test {
protected:
    fs::path dir;
    RunOptions options;

    void SetUp() override {
        dir = fs::temp_directory_path() / ("mv_level_run_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::copy(DefaultContentDir(), dir / "content", fs::copy_options::recursive);
        // every level of the catalogue wins two seconds into play
        for (const char* level : {"level_00", "level_01", "level_02"}) {
            std::ofstream(dir / "content/templates/levels" / (std::string(level) + ".json"))
                << R"({"name": ")" << level << R"(", "components": [
                     {"type": "PlayGround"},
                     {"type": "Dev_LevelCheat", "fields": {"f_WinAfter": 2.0}}]})";
        }
        std::ofstream(dir / "script.txt") << "# start the level where the tap surface lies\n"
                                             "1.5 click GameBar/TapToPlay/Tap\n";
        options.headless = true;
        options.seconds = 6.0;
        options.content_dir = (dir / "content").string();
        options.data_dir = (dir / "data").string();
        options.script = (dir / "script.txt").string();
        options.trace = (dir / "trace.jsonl").string();
    }
    void TearDown() override { fs::remove_all(dir); }
};

TEST_F(LevelRunTest, ATapStartsTheLevelAndAWinOpensItsPanelAfterTheWaitAndIsSaved) {
    std::ostringstream out;
    std::ostringstream err;
    ASSERT_EQ(RunGame(options, out, err), 0) << err.str();

    std::vector<std::string> states;
    double won_at = -1.0;
    bool checked_panel = false;
    std::ifstream in(options.trace);
    for (std::string line; std::getline(in, line);) {
        const json j = json::parse(line);
        if (!j.contains("LevelHandler")) {
            continue;
        }
        const std::string state = j["LevelHandler"]["en_LevelHandlerState"];
        if (states.empty() || states.back() != state) {
            states.push_back(state);
            if (state == "LEVEL_COMPLITE") {
                won_at = j["time"];
            }
            if (state == "LEVEL_FINISH") {
                // the panel opens on the first frame after the win plus 1.5 s (and one
                // frame to open it)
                const double t = j["time"];
                EXPECT_GT(t, won_at + 1.5);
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
    EXPECT_EQ(states, (std::vector<std::string>{"LEVEL_IDLE", "LEVEL_START", "LEVEL_PLAY",
                                                "LEVEL_COMPLITE", "LEVEL_WIN", "LEVEL_FINISH"}));
    EXPECT_TRUE(checked_panel);

    // the win was saved at once: the next index and the level number
    std::string error;
    auto store = OpenSqlitePrefs(PrefsFilePath(options.data_dir), nullptr, &error);
    ASSERT_NE(store, nullptr) << error;
    EXPECT_EQ(store->GetInt("Ad_i_NextLevel"), 2);
    EXPECT_EQ(store->GetInt("Ad_CurLevel"), 2);
}

} // namespace
} // namespace mv
