/*
 * Checks how the game parameter record fills itself from the saved profile, stays the only one of
 * its kind, applies its language and restarts the level statistics. Most tests prepare the static
 * ProFile data or the component's own fields, spawn the component, then compare its fields with
 * the preference store or the static slots. Those statics outlive a single world, so the tests
 * call Start() to begin again between preparing and checking.
 */
#include "game/level/game_parameter.h"

#include "game/profile/profile.h"

#include "../game_fixture.h"

namespace {

class GameParameterTest : public GameFixture {};

TEST_F(GameParameterTest, CopiesTheProfileWhenCreated) {
    ProFile::LoadCurentPlayer();
    ProFile::str_PlayerData.i_NextLevel = 4;
    ProFile::str_PlayerData.i_TotalLevelCount = 9;
    ProFile::str_PlayerData.iDifficult = 2;
    ProFile::str_ProFileData.OPTONS_dSoundVol = 0.3;
    ProFile::str_ProFileData.OPTONS_dMusicVol = 0.7;
    ProFile::SaveCurentPlayer();
    ProFile::SaveProFile();
    Start();

    auto* g = Spawn<GameParameter>("GameParameter");
    EXPECT_EQ(GameParameter::instace, g);
    EXPECT_TRUE(GameParameter::b_Created);
    // Both level fields come from the one saved i_NextLevel, hence 4 twice.
    EXPECT_EQ(g->i_CurentLevel, 4);
    EXPECT_EQ(g->i_NextLevel, 4);
    EXPECT_EQ(g->i_TotalLevelCount, 9);
    EXPECT_EQ(g->iDifficulty, 2);
    // the profile's doubles narrowed to 32 bits
    EXPECT_EQ(g->fSoundVolume, 0.3f);
    // Exact equality holds because rounding the double 0.7 to 32 bits gives the same value as the
    // literal 0.7f.
    EXPECT_EQ(g->fMusicVolume, 0.7f);
    EXPECT_TRUE(g->b_FreezeGameScreenInput);
    EXPECT_EQ(g->en_MainMenuState, GAME_START_MENU);
    EXPECT_TRUE(g->gameObject().KeptOnLoad());
    ASSERT_EQ(g->resolutions.size(), 1u);
}

TEST_F(GameParameterTest, ASecondRecordDestroysItsOwnObjectAndTheFirstStays) {
    auto* first = Spawn<GameParameter>("first");
    first->i_CurentCoin = 77;
    auto* second = Spawn<GameParameter>("second");
    // Checked before the next frame, because the object is only marked here; the frame below
    // removes it.
    EXPECT_TRUE(second->gameObject().IsDestroyed());
    world->Frame(0.01f);
    EXPECT_EQ(world->Find("second"), nullptr);
    EXPECT_EQ(GameParameter::instace, first);
    EXPECT_EQ(first->i_CurentCoin, 77);
}

TEST_F(GameParameterTest, ResetProfileFlagStartsEveryLaunchFromDefaults) {
    ProFile::LoadCurentPlayer();
    ProFile::str_PlayerData.i_NextLevel = 5;
    ProFile::str_PlayerData.iCoins = 300;
    ProFile::SaveCurentPlayer();
    ProFile::SaveProFile();
    Start();

    auto* g =
        Spawn<GameParameter>("GameParameter", [](GameParameter& p) { p.bResetProFile = true; });
    EXPECT_EQ(g->i_CurentLevel, 1) << "read after the reset";
    // Reading the store, not the static data, shows that the saved 300 coins were overwritten.
    EXPECT_EQ(store->GetInt("Ad_iCoins"), 0) << "the reset is saved";
    EXPECT_EQ(store->GetInt("Ad_i_NextLevel"), 1);
}

TEST_F(GameParameterTest, AppliesItsLanguageOnceAndNoneOutsideTheTable) {
    // 0 and 6 are the outermost values that give a code; 7 and -1 lie just past them on either
    // side.
    const std::pair<int32_t, const char*> cases[] = {
        {0, "EN"}, {3, "FR"}, {6, "PT"}, {7, nullptr}, {-1, nullptr}};
    for (const auto& [value, code] : cases) {
        Start();
        // Cleared after Start(), so only the codes applied by this spawn are counted.
        languages.clear();
        Spawn<GameParameter>("GameParameter", [value](GameParameter& p) {
            p.en_Language = static_cast<enum_Language>(value);
        });
        if (code == nullptr) {
            EXPECT_TRUE(languages.empty()) << value;
        } else {
            // Comparing the whole list also fails if the right code is applied twice.
            EXPECT_EQ(languages, std::vector<std::string>{code}) << value;
        }
    }
}

TEST_F(GameParameterTest, LevelStatisticRestartsOnGameTime) {
    auto* g = Spawn<GameParameter>("GameParameter");
    for (int i = 0; i < 10; ++i) {
        world->Frame(0.1f);
    }
    g->bTaskComplite = true;
    str_LevelStatistic::fSpendTime = 4.0f;
    g->ResetLevelStatistic();
    // Ten frames of 0.1 add up to about 1.0 in floating point, so the comparison allows a few
    // units of rounding.
    EXPECT_FLOAT_EQ(str_LevelStatistic::fStartTime, 1.0f);
    EXPECT_EQ(str_LevelStatistic::fSpendTime, 0.0f);
    EXPECT_FALSE(g->bTaskComplite);
}

TEST_F(GameParameterTest, TeardownClearsTheSlots) {
    Spawn<GameParameter>("GameParameter");
    str_LevelStatistic::fStartTime = 3.0f;
    Start();
    // A slot left set would point to a component of the world that was torn down.
    EXPECT_EQ(GameParameter::instace, nullptr);
    EXPECT_FALSE(GameParameter::b_Created);
    EXPECT_EQ(str_LevelStatistic::fStartTime, 0.0f);
}

} // namespace
