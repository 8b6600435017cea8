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

class LevelRunTest : public RunFixture {
protected:
    void SetUp() override {
        RunFixture::SetUp();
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
        options.seconds = 6.0;
        options.script = (dir / "script.txt").string();
    }
};

TEST_F(LevelRunTest, ATapStartsTheLevelAndAWinOpensItsPanelAfterTheWaitAndIsSaved) {
    ASSERT_EQ(RunGame(options, out, err), 0) << err.str();

    std::vector<std::string> states;
    double won_at = -1.0;
    bool checked_panel = false;
    for (const json& j : Trace(true)) {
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
