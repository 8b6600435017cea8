// The panels between the levels in headless runs of the shipped game driven
// by `click WIDGET` lines, and a damaged profile: what the store keeps
// across a restart, as `marrowvale prefs dump` prints it.
#include "app/prefs_command.h"
#include "platform/prefs/prefs.h"
#include "run_fixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace mv {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

// Seeds a profile, plays the game over it with levels that win themselves, and compares what the
// trace reported with what the store holds afterwards. Store() has to come before RunGame, and
// Dump() after it, since both work on the profile in the run's data directory. Running the game
// again on that directory is the restart. Scripted clicks drive two of the tests and the bot the
// third.
class BetweenLevelsRunTest : public RunFixture {
protected:
    // The base fixture goes first because the copy is made under its directory. Overwriting the
    // templates in a copy leaves the shipped content as it was.
    void SetUp() override {
        RunFixture::SetUp();
        fs::copy(DefaultContentDir(), dir / "content", fs::copy_options::recursive);
        // every level is won a second into play with 200 coins and 3 keys
        for (const auto& file : fs::directory_iterator(dir / "content/templates/levels")) {
            // Each template keeps its file's stem as its name, so the catalogue still finds the
            // levels under the names it knows while their contents become identical.
            std::ofstream(file.path()) << R"({"name": ")" << file.path().stem().string()
                                       << R"(", "components": [{"type": "PlayGround"},
                 {"type": "Dev_LevelCheat", "fields": {"f_WinAfter": 1.0,
                  "i_EarnCoinOnWin": 200, "i_KeyOnWin": 3}}]})";
        }
        AnswerConsent();
    }
    // A failed ASSERT leaves only this helper, and the test goes on without its seeded values, so
    // look for a store error first when later checks fail.
    void Store(const std::map<std::string, int>& ints) const {
        std::string error;
        auto store = OpenSqlitePrefs(PrefsFilePath(options.data_dir), nullptr, &error);
        ASSERT_NE(store, nullptr) << error;
        for (const auto& [key, value] : ints) {
            store->SetInt(key, value);
        }
        // both volumes at full, as a first start leaves them
        store->SetFloat("Ad_dSoundVol", 1.0f);
        store->SetFloat("Ad_dMusicVol", 1.0f);
        ASSERT_TRUE(store->Save());
    }
    // `marrowvale prefs dump`, key to "TYPE<TAB>VALUE".
    std::map<std::string, std::string> Dump() {
        // Goes through the command instead of the store, so the value's type is checked as well.
        // Tests look keys up with operator[], where a missing key gives an empty string and fails
        // the comparison instead of throwing.
        std::ostringstream dump;
        EXPECT_EQ(RunPrefsCommand({"dump", "--data-dir", options.data_dir}, dump, err), 0)
            << err.str();
        std::map<std::string, std::string> lines;
        std::istringstream in(dump.str());
        for (std::string line; std::getline(in, line);) {
            // Only the first tab splits: "QR_5", tab, "int", tab, "1" gives the key "QR_5" and the
            // value "int\t1". A line without a tab maps to itself, because npos + 1 wraps to 0.
            const size_t tab = line.find('\t');
            lines[line.substr(0, tab)] = line.substr(tab + 1);
        }
        return lines;
    }
    // Counts the trace's messages that contain the part, so a result of 1 rules out both a missing
    // message and a repeated one. Frames carry no text and are passed over.
    int Lines(const std::string& part) const {
        int n = 0;
        for (const json& j : Trace()) {
            if (j.contains("text") &&
                j["text"].get<std::string>().find(part) != std::string::npos) {
                ++n;
            }
        }
        return n;
    }
};

TEST_F(BetweenLevelsRunTest,
       AWinTheChestRoomTheShopTheLotteryAWeaponAndTwoOptionsAreKeptAfterARestart) {
    // four of page one's five weapons are the player's, so the lottery has
    // one slot to draw: the fifth
    Store({{"Marrowvale_2_Ver", 1},
           {"Ad_i_NextLevel", 1},
           {"Ad_CurLevel", 1},
           {"QR_0", 1},
           {"QR_1", 1},
           {"QR_2", 1},
           {"QR_3", 1},
           {"QR_4", 1},
           {"Ad_iScrWidth", 1},
           {"Ad_iShowHelp", 1},
           {"Ad_iDiff", 1}});
    // The level wins about a second after the tap, and the gaps leave time for panels to open.
    // Three keys pay for exactly three chests. The next level is never tapped, so it stays idle
    // and no second win adds coins or keys.
    Write("script.txt", "1.5 click GameBar/TapToPlay/Tap\n"
                        "5.0 click GameBar/LevelComplite/ChestRoom\n"
                        "5.5 click GameBar/ChestRoom/Chest0\n"
                        "5.7 click GameBar/ChestRoom/Chest4\n"
                        "5.9 click GameBar/ChestRoom/Chest8\n"
                        "6.5 click GameBar/ChestRoom/NoThanks\n"
                        "9.5 click GameBar/LevelComplite/NextLevel\n"
                        "10.0 click GameBar/GameScreen/Menu/Shop\n"
                        "10.5 click GameBar/ShopPanel/Lottery\n"
                        "11.0 click GameBar/ShopPanel/Pages/Page0/Slot5\n"
                        "11.5 click GameBar/ShopPanel/Close\n"
                        "12.0 click GameBar/GameScreen/Menu/Options\n"
                        "12.5 click GameBar/OptionsPanel/Music\n"
                        "12.7 click GameBar/OptionsPanel/Vibration\n"
                        "13.0 click GameBar/OptionsPanel/Close\n");
    options.script = (dir / "script.txt").string();
    options.seconds = 14.0;
    ASSERT_EQ(RunGame(options, out, err), 0) << err.str();

    // what the chest room paid, from its own line
    int chest_coins = -1;
    bool room_shown = false;
    for (const json& j : Trace()) {
        if (j.contains("text")) {
            const std::string text = j["text"];
            if (text.rfind("chest room: paid ", 0) == 0) {
                // 17 is the length of the prefix just matched, so the number starts there, and
                // stoi stops at the first character that is not a digit.
                chest_coins = std::stoi(text.substr(17));
            }
        } else if (j.contains("Pnl_ChestRoom") && j["Pnl_ChestRoom"]["shown"] == true) {
            room_shown = true;
        }
    }
    EXPECT_TRUE(room_shown);
    // The amount varies, so it is read from the log and bounded from below; the starting -1 fails
    // here if the room never paid.
    ASSERT_GE(chest_coins, 30) << "three chests of 10 coins or more";
    EXPECT_EQ(Lines("shop: weapon 5 unlocked"), 1);

    // the restart: a second run on the same store
    options.script.clear();
    // With no script the second run touches nothing, so whatever it shows was loaded from the
    // store. The first run's messages are read before it starts, since both runs use the same
    // trace path.
    options.seconds = 2.0;
    ASSERT_EQ(RunGame(options, out, err), 0) << err.str();
    const std::vector<json> second = Trace(true);
    ASSERT_FALSE(second.empty());
    EXPECT_EQ(second.back()["GameParameter"]["i_CurentCoin"], chest_coins)
        << "200 won, the chests' coins, 200 spent on the lottery";

    auto dump = Dump();
    EXPECT_EQ(dump["Ad_iCoins"], "int\t" + std::to_string(chest_coins));
    EXPECT_EQ(dump["QR_5"], "int\t1") << "the lottery's weapon";
    EXPECT_EQ(dump["QR_6"], "int\t0");
    EXPECT_EQ(dump["Ad_i_CurentSubLevel"], "int\t5") << "the weapon selected";
    EXPECT_EQ(dump["Ad_Reserv_03"], "int\t0") << "the keys spent in the chest room";
    // Store() set this volume to 1 and the single click on Music brought it to 0, while the sound
    // volume below keeps its 1.
    EXPECT_EQ(dump["Ad_dMusicVol"], "float\t0") << "music off";
    // This key holds the vibration switch whatever its name says: it was seeded with 1 and the
    // click turned it to 0.
    EXPECT_EQ(dump["Ad_iScrWidth"], "int\t0") << "vibration off";
    EXPECT_EQ(dump["Ad_dSoundVol"], "float\t1");
    EXPECT_EQ(dump["Ad_CurLevel"], "int\t2");
}

// The day and the difficulty go to the nearest bound, 99 to 6 and -4 to 0, but the gun index falls
// back to 0 and not to 31. The earlier day in "Ad_Reserv_06" makes the daily bonus open by itself,
// which the script's first click relies on.
TEST_F(BetweenLevelsRunTest, ADamagedProfileIsClampedWithOneLineEachAndThePanelsOpen) {
    // a day of 99, a difficulty of -4 and a gun of 1000, seen on an earlier day
    Store({{"Marrowvale_2_Ver", 1},
           {"Ad_i_NextLevel", 1},
           {"Ad_CurLevel", 3},
           {"QR_0", 1},
           {"Ad_UpdateHut", 99},
           {"Ad_iDiff", -4},
           {"Ad_i_CurentSubLevel", 1000},
           {"Ad_Reserv_06", 1},
           {"Ad_iShowHelp", 1}});
    Write("script.txt", "1.5 click GameBar/DailyBonus/Close\n"
                        "2.0 click GameBar/GameScreen/Menu/Options\n"
                        "2.5 click GameBar/OptionsPanel/Close\n"
                        "3.0 click GameBar/GameScreen/Menu/Shop\n"
                        "3.5 click GameBar/ShopPanel/Close\n");
    options.script = (dir / "script.txt").string();
    options.seconds = 4.0;
    ASSERT_EQ(RunGame(options, out, err), 0) << err.str();
    EXPECT_EQ(Lines("ProFile: daily-bonus day 99 in \"Ad_UpdateHut\" is outside -1..6; using 6"),
              1);
    EXPECT_EQ(Lines("ProFile: difficulty -4 in \"Ad_iDiff\" is outside 0..2; using 0"), 1);
    EXPECT_EQ(Lines("ProFile: gun index 1000 in \"Ad_i_CurentSubLevel\" is outside 0..31; using 0"),
              1);
    // Together with the three single counts above, a total of 3 leaves no room for a complaint
    // about another key.
    EXPECT_EQ(Lines("ProFile:"), 3) << "one line each, nothing more";
    bool daily = false;
    bool options_shown = false;
    bool shop = false;
    for (const json& j : Trace(true)) {
        // Looking up a missing key in a const json object is undefined behaviour, so frames
        // without the panel's block must be skipped before it is read.
        if (!j.contains("Pnl_DailyBonus")) {
            continue; // the first scene's frames
        }
        if (j["Pnl_DailyBonus"]["shown"] == true) {
            daily = true;
            EXPECT_EQ(j["Pnl_DailyBonus"]["iCurentDay"], 6) << "the seventh tile";
        }
        // The panels are open in different frames, so each flag stays set once its path has been
        // seen.
        for (const json& p : j["ui"]["panels"]) {
            options_shown = options_shown || p["path"] == "GameBar/OptionsPanel";
            shop = shop || p["path"] == "GameBar/ShopPanel";
        }
    }
    EXPECT_TRUE(daily);
    EXPECT_TRUE(options_shown);
    EXPECT_TRUE(shop);
    // The corrected values must also have been written back, or the next start would meet the same
    // damage. The day stays at 6 because the bonus was closed and not taken.
    auto dump = Dump();
    EXPECT_EQ(dump["Ad_UpdateHut"], "int\t6");
    EXPECT_EQ(dump["Ad_iDiff"], "int\t0");
    EXPECT_EQ(dump["Ad_i_CurentSubLevel"], "int\t0");
}

// No bonus day is seeded, only an earlier date, so the first payment is day 1 with 50 coins, and
// the stored day becomes 1. The summary about levels in a row shows that the bot got past the
// panel and played on.
TEST_F(BetweenLevelsRunTest, TheBotTakesANewDaysBonusBeforeItPlays) {
    Store({{"Marrowvale_2_Ver", 1},
           {"Ad_i_NextLevel", 1},
           {"Ad_CurLevel", 1},
           {"QR_0", 1},
           {"Ad_Reserv_06", 5},
           {"Ad_iShowHelp", 1}});
    options.autoplay = true;
    options.seconds = 30.0;
    ASSERT_EQ(RunGame(options, out, err), 0) << err.str() << out.str();
    EXPECT_EQ(Lines("daily bonus: day 1 paid 50 coins"), 1);
    EXPECT_NE(out.str().find("levels in a row"), std::string::npos) << out.str();
    EXPECT_EQ(Dump()["Ad_UpdateHut"], "int\t1");
}

} // namespace
} // namespace mv
