/*
 * Launches a level, puts a tap panel and a start button into its scene, and calls their press
 * handlers directly, reading the outcome from the level handler's state. Each test calls Launch
 * before AddControls, because the controls are parented to panels that the fixture holds for the
 * launched level. Running frames then carries the level from LEVEL_START to LEVEL_PLAY, which
 * tests about taps in play wait for. The pause tests follow two pieces of shared state together,
 * the world's time scale and the game's pause flag.
 */
#include "flow_fixture.h"
#include "game/flow/focus_pause.h"
#include "game/screens/touch_controls.h"

namespace {

class TouchControlsTest : public FlowFixture {
protected:
    Pnl_Tap* tap = nullptr;
    Pnl_TapToPlay* tap_panel = nullptr;
    Pnl_StartPlay* start_button = nullptr;
    mv::GameObject* hint = nullptr;
    mv::GameObject* paused_overlay = nullptr;

    // The tap-to-play panel's controls, added to the launched level scene.
    void AddControls() {
        // The batch holds the creation hooks back until this method returns, so they find the tap
        // with both its panels and the tap panel with its tap.
        mv::World::BuildBatch batch(*world);
        hint = world->CreateObject("Hint", panels->m_TapToPlay);
        paused_overlay = world->CreateObject("Paused", panels->m_TapToPlay);
        // Hidden from the start, so a test that later finds it active knows that the pause brought
        // it up.
        paused_overlay->SetActive(false);
        tap = world->CreateObject("Tap", panels->m_TapToPlay)->AddComponent<Pnl_Tap>();
        tap->ClosePanel_1 = hint;
        tap->ClosePanel_2 = paused_overlay;
        tap_panel = panels->m_TapToPlay->AddComponent<Pnl_TapToPlay>();
        tap_panel->m_Pnl_Tap = tap;
        start_button =
            world->CreateObject("StartPlay", panels->m_GameScreen)->AddComponent<Pnl_StartPlay>();
    }
};

TEST_F(TouchControlsTest, FirstTapStartsTheLevelAndLaterTapsDoNothing) {
    Launch();
    AddControls();
    tap->OnPress(false);
    EXPECT_EQ(handler->en_LevelHandlerState, LEVEL_IDLE) << "a release does nothing";
    tap->OnPress(true);
    EXPECT_EQ(handler->en_LevelHandlerState, LEVEL_START);
    EXPECT_FALSE(hint->ActiveSelf());
    // Starting the level uses this flag up. The next test clears it by hand, and a tap then starts
    // nothing.
    EXPECT_FALSE(game->b_FirstLevelStart);
    Frame();
    Frame();
    // An assert, because a tap outside play would prove nothing about taps during play.
    ASSERT_EQ(handler->en_LevelHandlerState, LEVEL_PLAY);
    tap->OnPress(true);
    Frame();
    EXPECT_EQ(handler->en_LevelHandlerState, LEVEL_PLAY);
}

TEST_F(TouchControlsTest, ArmedBeforeAnyLevelButStartsNothingUntilOneIsLoaded) {
    Launch();
    AddControls();
    game->b_FirstLevelStart = false; // as before the flow's first load
    tap_panel->Rearm();
    // The tap is armed even with no level to start, so b_FirstStart alone is not enough: the
    // cleared game flag keeps the level in LEVEL_IDLE.
    EXPECT_TRUE(tap->b_FirstStart);
    tap->OnPress(true);
    EXPECT_EQ(handler->en_LevelHandlerState, LEVEL_IDLE);
}

TEST_F(TouchControlsTest, ATapWhilePausedResumesAndStartsNothingElse) {
    Launch();
    AddControls();
    tap->OnPress(true);
    Frame();
    Frame();
    // A pause has two parts, time scale 0 and the flag, set here by hand. The tap has to undo
    // both, or the game would stay frozen or still count as paused.
    world->SetTimeScale(0.0f);
    game->pause = true;
    tap_panel->Rearm(); // the panel shown again over the paused level
    EXPECT_TRUE(paused_overlay->ActiveSelf());
    tap->OnPress(true);
    EXPECT_EQ(world->TimeScale(), 1.0f);
    EXPECT_FALSE(game->pause);
    EXPECT_FALSE(paused_overlay->ActiveSelf());
    // The tap that resumes must not also be taken as a start, which would send the running level
    // back to LEVEL_START.
    EXPECT_EQ(handler->en_LevelHandlerState, LEVEL_PLAY);
}

TEST_F(TouchControlsTest, ALevelLoadedUnderAShownTapPanelCanStillBeStarted) {
    Launch();
    AddControls();
    tap->OnPress(true);
    Frame();
    // restart from play: the start panel is set up again while the tap panel stays shown
    ASSERT_TRUE(panels->m_TapToPlay->ActiveSelf());
    handler->RestartLevel();
    Frame();
    // The tap was already used on the level before, so it has to be armed again for the press
    // below to start the new one.
    EXPECT_TRUE(tap->b_FirstStart);
    tap->OnPress(true);
    EXPECT_EQ(handler->en_LevelHandlerState, LEVEL_START);
}

TEST_F(TouchControlsTest, AfterNextRestartOrSkipATapStartsTheNewLevel) {
    Launch();
    AddControls();
    // The three moves run one after another in a single launch, so each pass after the first
    // begins by tapping the level the previous move loaded. The tap after the loop does the same
    // for the last move, skip.
    const std::pair<const char*, std::function<void(LevelHandler&)>> moves[] = {
        {"next", [](LevelHandler& h) { h.NextLevel(); }},
        {"restart", [](LevelHandler& h) { h.RestartLevel(); }},
        {"skip", [](LevelHandler& h) { h.SkipLevel(); }}};
    for (const auto& [name, move] : moves) {
        tap->OnPress(true);
        Frame();
        Frame();
        ASSERT_EQ(handler->en_LevelHandlerState, LEVEL_PLAY) << name;
        game->bTaskComplite = true;
        ASSERT_TRUE(RunUntil(LEVEL_FINISH)) << name;
        move(*handler);
        Frame();
        EXPECT_EQ(handler->en_LevelHandlerState, LEVEL_IDLE) << name;
        EXPECT_TRUE(Shown(panels->m_TapToPlay)) << name;
    }
    tap->OnPress(true);
    EXPECT_EQ(handler->en_LevelHandlerState, LEVEL_START);
}

TEST_F(TouchControlsTest, StartButtonStartsOnceFromIdleAndIsReArmedByTheNextLevel) {
    Launch();
    AddControls();
    Frame();
    start_button->OnPress(false); // a release starts, as a press does
    EXPECT_EQ(handler->en_LevelHandlerState, LEVEL_START);
    Frame();
    Frame();
    // This press falls in play. Staying in LEVEL_PLAY shows that it did not start the level a
    // second time.
    start_button->OnPress(true);
    EXPECT_EQ(handler->en_LevelHandlerState, LEVEL_PLAY);

    game->bTaskComplite = true;
    ASSERT_TRUE(RunUntil(LEVEL_FINISH));
    start_button->OnPress(true);
    EXPECT_EQ(handler->en_LevelHandlerState, LEVEL_FINISH) << "never a finished level";

    handler->NextLevel();
    Frame();
    start_button->OnPress(true);
    EXPECT_EQ(handler->en_LevelHandlerState, LEVEL_START);
}

TEST_F(TouchControlsTest, StartButtonIgnoresPressesWhileInputIsFrozen) {
    Launch();
    AddControls();
    Frame();
    // The button starts the level from this same point in the test above, so the freeze flag alone
    // accounts for the idle state.
    game->b_FreezeGameScreenInput = true;
    start_button->OnPress(true);
    EXPECT_EQ(handler->en_LevelHandlerState, LEVEL_IDLE);
}

// Leaving the window mid-level pauses it as the game's own pause does; the
// next touch resumes. Outside play nothing changes.
TEST_F(TouchControlsTest, LosingFocusInPlayPausesAndATouchResumes) {
    Launch();
    AddControls();
    // The return value tells whether this call paused the game. In idle it is false and the time
    // scale stays at 1.
    EXPECT_FALSE(PauseForFocusLoss(*world)) << "before the level starts";
    EXPECT_EQ(world->TimeScale(), 1.0f);
    tap->OnPress(true);
    Frame();
    Frame();
    ASSERT_EQ(handler->en_LevelHandlerState, LEVEL_PLAY);
    EXPECT_TRUE(PauseForFocusLoss(*world));
    EXPECT_EQ(world->TimeScale(), 0.0f);
    EXPECT_TRUE(game->pause);
    // Nothing calls Rearm here, unlike the earlier pause test: the pause itself has to bring the
    // overlay up.
    EXPECT_TRUE(paused_overlay->ActiveSelf());
    // The level is still in LEVEL_PLAY but already paused, so a second loss of focus reports that
    // it changed nothing.
    EXPECT_FALSE(PauseForFocusLoss(*world)) << "once";
    tap->OnPress(true);
    EXPECT_EQ(world->TimeScale(), 1.0f);
    EXPECT_FALSE(game->pause);
    EXPECT_FALSE(paused_overlay->ActiveSelf());
    EXPECT_EQ(handler->en_LevelHandlerState, LEVEL_PLAY);
}

} // namespace
