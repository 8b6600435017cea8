// Advertisements in the shipped scenes, played through a script: the banner
// in the menus, the boost's rewarded house ad watched to its close or left
// early, and what the wallet holds after.
#include "platform/prefs/prefs.h"
#include "run_fixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <regex>

namespace mv {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

class AdsRunTest : public RunFixture {
protected:
    void SetUp() override {
        RunFixture::SetUp();
        fs::copy(DefaultContentDir(), dir / "content", fs::copy_options::recursive);
        // every level wins two seconds into play and earns 30 coins
        for (const char* level : {"level_00", "level_01", "level_02", "level_03"}) {
            std::ofstream(dir / "content/templates/levels" / (std::string(level) + ".json"))
                << R"({"name": ")" << level << R"(", "components": [
                     {"type": "PlayGround"},
                     {"type": "Dev_LevelCheat",
                      "fields": {"f_WinAfter": 2.0, "i_EarnCoinOnWin": 30}}]})";
        }
        options.script = (dir / "script.txt").string();
        AnswerConsent();
    }
    // The player of the house network closes a rewarded ad after `seconds`.
    void PlayerClosesEarly(float seconds) {
        const fs::path file = dir / "content/ads/ads_settings.json";
        std::ifstream in(file);
        json j = json::parse(in);
        j["mediation"]["networks"][0]["close_early_after"] = seconds;
        std::ofstream(file) << j.dump(1);
    }
    int StoredCoins() const {
        std::string error;
        auto store = OpenSqlitePrefs(PrefsFilePath(options.data_dir), nullptr, &error);
        EXPECT_NE(store, nullptr) << error;
        return store ? store->GetInt("Ad_iCoins") : -1;
    }
    // Each frame: whether the banner and a full-screen ad were up, and the state.
    struct Seen {
        bool banner_at_start = false;
        bool banner_in_play = false;
        bool ad_shown = false;
        double time_scale_under_ad = -1.0;
    };
    Seen Watch() const {
        Seen s;
        for (const json& j : Trace(true)) {
            if (!j.contains("ads") || !j.contains("LevelHandler")) {
                continue;
            }
            const std::string state = j["LevelHandler"]["en_LevelHandlerState"];
            const bool banner = j["ads"]["banner_shown"];
            if (state == "LEVEL_IDLE" && banner) {
                s.banner_at_start = true;
            }
            if (state == "LEVEL_PLAY" && banner) {
                s.banner_in_play = true;
            }
            if (j["ads"]["fullscreen"] == true) {
                s.ad_shown = true;
                s.time_scale_under_ad = j["ads"]["time_scale"];
            }
        }
        return s;
    }
};

TEST_F(AdsRunTest, TheBoostsRewardedAdWatchedToItsCloseAddsTheBoostedPrize) {
    // at 8 s the needle stands in the x2 zone; the ad's close shows 5 s after it opens
    std::ofstream(dir / "script.txt") << "1.5 click GameBar/TapToPlay/Tap\n"
                                         "8.0 click GameBar/LevelComplite/BoostPrize\n"
                                         "14.5 click HouseAd/Close\n";
    options.seconds = 16.0;
    ASSERT_EQ(RunGame(options, out, err), 0) << err.str();
    const Seen seen = Watch();
    EXPECT_TRUE(seen.banner_at_start) << "the banner shows on the start panel";
    EXPECT_FALSE(seen.banner_in_play) << "and is hidden in play";
    EXPECT_TRUE(seen.ad_shown);
    EXPECT_EQ(seen.time_scale_under_ad, 0.0) << "the game stands still under the ad";
    EXPECT_EQ(StoredCoins(), 60) << "the won 30 and the x2 boost's 30 more";
}

TEST_F(AdsRunTest, ARewardedAdLeftEarlyPaysNothingAndTheBoostCanBeAskedAgain) {
    PlayerClosesEarly(2.0f);
    std::ofstream(dir / "script.txt") << "1.5 click GameBar/TapToPlay/Tap\n"
                                         "6.0 click GameBar/LevelComplite/BoostPrize\n"
                                         "9.5 click GameBar/LevelComplite/BoostPrize\n";
    options.seconds = 11.0;
    ASSERT_EQ(RunGame(options, out, err), 0) << err.str();
    EXPECT_EQ(StoredCoins(), 30) << "only the won coins";
    int shown = 0;
    bool was_up = false;
    for (const json& j : Trace(true)) {
        const bool up = j.contains("ads") && j["ads"]["fullscreen"] == true;
        shown += up && !was_up ? 1 : 0;
        was_up = up;
    }
    EXPECT_EQ(shown, 2) << "the button worked again after the early close";
}

// A new install: the consent panel asks before any ad starts, takes the taps
// until it is answered, keeps both answers, and does not ask again.
class FirstStartConsentTest : public RunFixture {};

TEST_F(FirstStartConsentTest, TheFirstStartAsksBeforeAnyAdStartsAndKeepsBothAnswers) {
    options.content_dir = DefaultContentDir();
    Write("script.txt", "1.5 click GameBar/TapToPlay/Tap\n" // taken by the consent panel
                        "2.0 click Consent/Card/AdsRow/Toggle\n"
                        "2.5 click Consent/Card/Continue\n");
    options.script = (dir / "script.txt").string();
    options.seconds = 4.0;
    ASSERT_EQ(RunGame(options, out, err), 0) << err.str();
    bool enabled_before = false, enabled_after = false, played = false;
    for (const json& j : Trace(true)) {
        if (!j.contains("ads")) {
            continue;
        }
        const double t = j["time"];
        (t < 2.5 ? enabled_before : enabled_after) |= j["ads"]["enabled"] == true;
        played |=
            j.contains("LevelHandler") && j["LevelHandler"]["en_LevelHandlerState"] == "LEVEL_PLAY";
    }
    EXPECT_FALSE(enabled_before) << "no ad starts before the answer";
    EXPECT_TRUE(enabled_after);
    EXPECT_FALSE(played) << "the tap under the consent panel did not start the level";
    {
        std::string error;
        auto store = OpenSqlitePrefs(PrefsFilePath(options.data_dir), nullptr, &error);
        ASSERT_NE(store, nullptr) << error;
        EXPECT_EQ(store->GetInt("Marrowvale_2_AdsConsent"), 1);
        EXPECT_EQ(store->GetInt("Marrowvale_2_AnalyticsConsent"), 0);
    }
    // the next start does not ask again: its first tap starts the level
    Write("script.txt", "1.5 click GameBar/TapToPlay/Tap\n");
    out.str("");
    ASSERT_EQ(RunGame(options, out, err), 0) << err.str();
    bool played_again = false;
    for (const json& j : Trace(true)) {
        played_again |=
            j.contains("LevelHandler") && j["LevelHandler"]["en_LevelHandlerState"] == "LEVEL_PLAY";
    }
    EXPECT_TRUE(played_again);
}

} // namespace
} // namespace mv
