/*
 * Steps the level handler from idle through start, play and the end of a level, and checks the
 * panels, haptics, game record and preference store along the way. Tests call Launch, usually
 * StartLevel, and then raise bTaskComplite or b_GameLose on the game record, which the handler
 * picks up in a following frame. A finished level is left through NextLevel or SkipLevel, and
 * RestartLevel abandons one in play; they differ in what they save. Level objects are swapped by
 * the next frame, so level names are read after a Frame().
 */
#include "flow_fixture.h"

#include <cmath>

namespace {

class LevelHandlerTest : public FlowFixture {};

TEST_F(LevelHandlerTest, LevelSceneStartsIdleWithTheSavedLevelAndTheStartPanel) {
    Launch();
    EXPECT_EQ(handler->en_LevelHandlerState, LEVEL_IDLE);
    EXPECT_EQ(LevelName(), "Level_01") << "a new profile's next index is 1";
    EXPECT_EQ(handler->s_LevelName, "Level_01");
    EXPECT_TRUE(handler->b_NewLevelName);
    EXPECT_TRUE(game->b_FirstLevelStart);
    EXPECT_FALSE(game->b_FreezeGameScreenInput);
    EXPECT_EQ(game->i_Life, 3);
    // The fixture created both panels hidden, so the launch itself must have opened them.
    EXPECT_TRUE(Shown(panels->m_GameScreen));
    EXPECT_TRUE(Shown(panels->m_TapToPlay));
    EXPECT_EQ(ProFile::str_PlayerData.iDaysCounter, 0) << "the first main menu starts day 0";
    EXPECT_EQ(store->GetInt("Ad_UpdateHut"), -1) << "not saved by the main menu";
    EXPECT_TRUE(Logged("SetMainMenu"));
    EXPECT_TRUE(Logged("SetGameStartPanel"));
}

TEST_F(LevelHandlerTest, StartEntersPlayOnTheNextFrameWithAPulse) {
    Launch();
    handler->en_LevelHandlerState = LEVEL_START;
    Frame();
    EXPECT_EQ(handler->en_LevelHandlerState, LEVEL_START) << "the frame it was set in";
    EXPECT_TRUE(haptics.pulses.empty());
    Frame();
    EXPECT_EQ(handler->en_LevelHandlerState, LEVEL_PLAY);
    EXPECT_EQ(haptics.pulses, std::vector<mv::HapticType>{mv::HapticType::MediumImpact});
    // Holds only right after the frame that entered play; one more frame would move the game time
    // past the recorded start.
    EXPECT_FLOAT_EQ(str_LevelStatistic::fStartTime, world->GameTime());
}

TEST_F(LevelHandlerTest, WinOpensItsPanelAfterOneAndAHalfSecondsAndIsSavedAtOnce) {
    Launch();
    StartLevel();
    // The earned 30 and the 5 already held make the 35 expected below, in memory and in the store.
    game->i_EarnCoin = 30;
    game->i_CurentCoin = 5;
    game->i_Key = 2;
    game->bTaskComplite = true;
    Frame();
    ASSERT_EQ(handler->en_LevelHandlerState, LEVEL_COMPLITE);
    const float won_at = world->GameTime();
    EXPECT_EQ(haptics.pulses.back(), mv::HapticType::Success);

    while (handler->en_LevelHandlerState == LEVEL_COMPLITE) {
        // While the state is still LEVEL_COMPLITE the clock may not have passed the win by more
        // than 1.5 seconds; the extra 1e-4 absorbs rounding from adding up frame times.
        EXPECT_LE(world->GameTime(), won_at + 1.5f + 1e-4f);
        Frame();
    }
    // the first frame strictly after t + 1.5 decides, the next opens the panel
    EXPECT_EQ(handler->en_LevelHandlerState, LEVEL_WIN);
    Frame();
    EXPECT_EQ(handler->en_LevelHandlerState, LEVEL_FINISH);
    EXPECT_TRUE(Shown(panels->m_LevelComplite));
    EXPECT_FALSE(Shown(panels->m_TapToPlay));
    EXPECT_TRUE(game->b_FreezeGameScreenInput);
    EXPECT_EQ(game->i_NextLevel, 2);
    EXPECT_EQ(game->i_CurentLevel, 1) << "until the next level is loaded";
    EXPECT_EQ(game->i_TotalLevelCount, 1) << "still the finished level's number";
    EXPECT_EQ(game->i_CurentCoin, 35) << "the earned coins are banked";
    EXPECT_EQ(store->GetInt("Ad_i_NextLevel"), 2);
    // The store already names level 2 while i_CurentLevel in memory is still 1, so a launch from
    // this save would open the next level.
    EXPECT_EQ(store->GetInt("Ad_CurLevel"), 2);
    EXPECT_EQ(store->GetInt("Ad_iCoins"), 35);
    // The keys are stored under this name: i_Key was set to 2 above.
    EXPECT_EQ(store->GetInt("Ad_Reserv_03"), 2);
    // The time spent runs from the start of play and includes the wait before the panel, so it
    // must exceed 1.5 seconds.
    EXPECT_GT(str_LevelStatistic::fSpendTime, 1.5f);
}

TEST_F(LevelHandlerTest, WinAtTheLastIndexWrapsToOneNotZero) {
    ProFile::LoadCurentPlayer();
    // With three levels the valid indexes are 0 to 2, so 2 is the last. A win would step to 3,
    // which wraps to 1; index 0 is passed over.
    ProFile::str_PlayerData.i_NextLevel = 2;
    ProFile::SaveCurentPlayer();
    ProFile::SaveProFile();
    Start();
    Launch(3);
    ASSERT_EQ(LevelName(), "Level_02");
    StartLevel();
    game->bTaskComplite = true;
    ASSERT_TRUE(RunUntil(LEVEL_FINISH));
    EXPECT_EQ(game->i_NextLevel, 1);
    handler->NextLevel();
    Frame();
    EXPECT_EQ(LevelName(), "Level_01");
    // The total counts levels passed and does not wrap: it goes from 1 to 2 although the index
    // returns to 1.
    EXPECT_EQ(game->i_TotalLevelCount, 2);
}

TEST_F(LevelHandlerTest, LossKeepsTheLevelAndNextLevelReloadsIt) {
    Launch();
    StartLevel();
    game->b_GameLose = true;
    Frame();
    EXPECT_EQ(haptics.pulses.back(), mv::HapticType::Failure);
    ASSERT_TRUE(RunUntil(LEVEL_FINISH));
    EXPECT_TRUE(Shown(panels->m_LevelFail));
    EXPECT_FALSE(Shown(panels->m_LevelComplite));
    EXPECT_EQ(game->i_NextLevel, 1);

    handler->NextLevel();
    Frame();
    EXPECT_EQ(LevelName(), "Level_01");
    EXPECT_EQ(game->i_TotalLevelCount, 1);
    // Were the flag to survive the reload, the replayed level would be lost as soon as play began.
    EXPECT_FALSE(game->b_GameLose);
    EXPECT_EQ(handler->en_LevelHandlerState, LEVEL_IDLE);
    EXPECT_TRUE(game->b_FirstLevelStart);
}

TEST_F(LevelHandlerTest, BothEndFlagsLoseTheLevel) {
    Launch();
    StartLevel();
    // Both flags are raised before the same frame, so the handler has to choose; the loss wins and
    // the index does not advance.
    game->bTaskComplite = true;
    game->b_GameLose = true;
    ASSERT_TRUE(RunUntil(LEVEL_FINISH));
    EXPECT_TRUE(Shown(panels->m_LevelFail));
    EXPECT_EQ(game->i_NextLevel, 1);
}

TEST_F(LevelHandlerTest, NextLevelSavesCoinsKeysAndScore) {
    Launch();
    StartLevel();
    game->bTaskComplite = true;
    ASSERT_TRUE(RunUntil(LEVEL_FINISH));
    // Set after LEVEL_FINISH, when the win has already been saved, so these values can reach the
    // store only through NextLevel.
    game->i_CurentCoin = 80;
    game->i_Key = 3;
    game->i_EarnScore = 12;
    handler->NextLevel();
    // No frame has run since the call, so the save happens inside NextLevel itself, unlike the
    // level swap checked further down.
    EXPECT_EQ(store->GetInt("Ad_iCoins"), 80);
    EXPECT_EQ(store->GetInt("Ad_Reserv_03"), 3);
    EXPECT_EQ(store->GetInt("Ad_iScoress"), 12);
    EXPECT_EQ(game->i_CurentLevel, 2);
    EXPECT_EQ(game->i_TotalLevelCount, 2);
    // The win has already banked these coins; zeroing them keeps them from being added again at
    // the next one.
    EXPECT_EQ(game->i_EarnCoin, 0);
    Frame();
    EXPECT_EQ(LevelName(), "Level_02");
    EXPECT_EQ(world->Find("Level_01"), nullptr) << "the old level object is gone";
}

TEST_F(LevelHandlerTest, RestartSavesNothing) {
    Launch();
    StartLevel();
    game->i_CurentCoin = 44;
    game->i_EarnCoin = 20;
    // The entry count catches a newly written key, and the coin value catches an existing one
    // being overwritten.
    const auto before = store->Entries().size();
    const int coins_before = store->GetInt("Ad_iCoins");
    handler->RestartLevel();
    EXPECT_EQ(store->GetInt("Ad_iCoins"), coins_before);
    EXPECT_EQ(store->Entries().size(), before);
    EXPECT_EQ(game->i_EarnCoin, 0);
    // The state returns to idle within the call.
    EXPECT_EQ(handler->en_LevelHandlerState, LEVEL_IDLE);
    Frame();
    EXPECT_EQ(LevelName(), "Level_01");
}

TEST_F(LevelHandlerTest, SkipAfterAWinAdvancesOnceAndLeavesTheLossBehind) {
    Launch();
    StartLevel();
    game->b_GameLose = true;
    ASSERT_TRUE(RunUntil(LEVEL_FINISH));
    // Gives the skip something it could wrongly bank: the store must still hold 0 coins
    // afterwards.
    game->i_EarnCoin = 50;
    // the skip button: its ad confirmed, it advances as a win does, then skips
    handler->SetWinResult();
    // Without a guard against repeats the saved index would move from 1 to 2 and then wrap back to
    // 1.
    handler->SetWinResult(); // a second press in the same level changes nothing
    handler->SkipLevel();
    EXPECT_EQ(store->GetInt("Ad_i_NextLevel"), 2);
    EXPECT_EQ(store->GetInt("Ad_CurLevel"), 2);
    EXPECT_EQ(store->GetInt("Ad_iCoins"), 0) << "a skip banks nothing";
    EXPECT_EQ(game->i_CurentLevel, 2);
    EXPECT_EQ(game->i_TotalLevelCount, 2);
    EXPECT_FALSE(game->b_GameLose);
    EXPECT_EQ(game->i_EarnCoin, 0);
    Frame();
    EXPECT_EQ(LevelName(), "Level_02");
    StartLevel();
    // One frame of play is enough to show a leftover loss flag, since the handler acts on it in
    // the first frame that sees it.
    Frame();
    EXPECT_EQ(handler->en_LevelHandlerState, LEVEL_PLAY) << "the next level is not lost at once";
}

TEST_F(LevelHandlerTest, AnIndexOutsideTheCatalogueLoadsAValidLevelAndSaysSo) {
    struct Case {
        int catalogue;
        int index;
        const char* expected;
        int loaded; // the index written back
        int after_win;
    };
    // With three levels an outside index lands on 1 or 2; 0 is loaded only when it is the sole
    // level. The last column is the index after a win: 1 goes to 2, while 2 would go to 3 and
    // wraps to 1. With one level, 0 goes to 1, which is again outside the catalogue.
    const Case cases[] = {{1, 1, "Level_00", 0, 1},
                          {3, 7, "Level_01", 1, 2},
                          {3, 3, "Level_01", 1, 2},
                          {3, -4, "Level_02", 2, 1}};
    for (const Case& c : cases) {
        // A fresh store for each case, so the index written back by the previous one cannot carry
        // over.
        store = mv::MakeMemoryPrefs();
        Start();
        ProFile::LoadCurentPlayer();
        ProFile::str_PlayerData.i_NextLevel = c.index;
        ProFile::SaveCurentPlayer();
        ProFile::SaveProFile();
        Start();
        // Emptied just before the launch, so a message from an earlier case cannot satisfy the
        // check below.
        log.clear();
        Launch(c.catalogue);
        EXPECT_EQ(LevelName(), c.expected) << c.catalogue << " " << c.index;
        EXPECT_TRUE(Logged("outside the catalogue")) << c.catalogue << " " << c.index;
        // the level played is the one the game and the profile record, so a
        // win moves on from it instead of replaying it
        EXPECT_EQ(game->i_CurentLevel, c.loaded);
        EXPECT_EQ(game->i_NextLevel, c.loaded);
        EXPECT_EQ(ProFile::str_PlayerData.i_NextLevel, c.loaded);
        EXPECT_EQ(store->GetInt("Ad_i_NextLevel"), c.loaded);
        // Called without playing the level, as only the step from the corrected index matters
        // here.
        handler->SetWinResult();
        EXPECT_EQ(game->i_NextLevel, c.after_win);
    }
}

TEST_F(LevelHandlerTest, QuittingSavesTheWallet) {
    Launch();
    StartLevel();
    // Changed in memory only, with no win or level change to save it, so the 9 found in the store
    // comes from the quit notice.
    game->i_CurentCoin = 9;
    world->NotifyQuit();
    EXPECT_EQ(store->GetInt("Ad_iCoins"), 9);
}

TEST_F(LevelHandlerTest, VibrationOptionSwitchesHaptics) {
    ProFile::LoadCurentPlayer();
    ProFile::str_ProFileData.OPTONS_iVibration = 0;
    ProFile::SaveProFile();
    Start();
    Launch();
    // The launch passed the saved option on to the service; the recorder starts out enabled.
    EXPECT_FALSE(haptics.enabled);
    StartLevel();
    // Entering play normally gives one pulse, so the empty list shows that the option silenced it.
    EXPECT_TRUE(haptics.pulses.empty());
}

} // namespace
