// The back key (Escape, a controller's east button, a phone's back button)
// in the shipped game: what one press does with each panel open, driven the
// way the window drives it (the key pushed into the input, then a frame).
#include "game/screens/back_key.h"
#include "panels_fixture.h"
#include "platform/ui/widget.h"
#include "run_fixture.h"

#include <functional>

namespace {

// Takes the shipped panels one at a time, sends a single back press and checks what is left on
// screen, then follows the longer sequences: a second press in play, and the quit question up to
// the saved profile. The first fixture steps frames itself and reads live objects, so a check can
// sit between any two steps; a test there launches, opens something, presses, checks and quits,
// and reads the store only after Quit(). The second hands a whole timed script to RunGame and can
// judge only afterwards, from the trace and the store.
class BackKeyTest : public PanelsFixture {
protected:
    // The press is queued before the frame that handles it, and the half second after lets the
    // result settle, so callers check where the game came to rest and not the frame of the press.
    void Back() {
        World().GetInput().PushBack();
        Frame();
        Run(0.5f); // closing tweens and the flow's next steps
    }
};

// The callbacks get the base fixture and capture nothing, so they can use only its public helpers.
// Back() belongs to BackKeyTest and is out of their reach, which is why a case that needs an
// earlier press pushes the key itself.
struct BackCase {
    const char* name;
    // 1.0f brings a win quickly for the cases that need one; 100.0f is far beyond the second or so
    // that the in-play case lasts, so no win can interrupt it.
    float win_after;                                // the test level wins this far into play
    std::function<void(PanelsFixture&)> open;       // what is on screen before the key
    std::function<void(PanelsFixture&)> after_back; // what one press left
};

// An ASSERT that fails inside a callback returns from that lambda only. The loop still presses
// back, checks and quits, so one broken case does not hide the later ones, but its own later
// failures may just follow from the first.
TEST_F(BackKeyTest, EachOpenPanelClosesTheWayItsOwnButtonClosesIt) {
    const BackCase cases[] = {
        {"start panel: asks to quit", 1.0f, [](PanelsFixture&) {},
         [](PanelsFixture& c) {
             EXPECT_TRUE(c.Shown("GameBar/QuitConfirm"));
             EXPECT_EQ(LevelHandler::instace->en_LevelHandlerState, LEVEL_IDLE);
             EXPECT_FALSE(c.World().QuitRequested()) << "only asked";
         }},
        {"quit question: stays", 1.0f,
         [](PanelsFixture& c) {
             // This press is only the setup that raises the question; the one under test comes
             // from the loop, so the case sees two presses in all.
             c.World().GetInput().PushBack();
             c.Run(0.2f);
             ASSERT_TRUE(c.Shown("GameBar/QuitConfirm"));
         },
         [](PanelsFixture& c) {
             EXPECT_FALSE(c.Shown("GameBar/QuitConfirm"));
             EXPECT_TRUE(c.Shown("GameBar/TapToPlay")) << "the start panel is still there";
             EXPECT_FALSE(c.World().QuitRequested());
         }},
        {"options: closed, the top bar back", 1.0f,
         [](PanelsFixture& c) {
             c.Click("GameBar/GameScreen/Menu/Options");
             ASSERT_TRUE(c.Shown("GameBar/OptionsPanel"));
         },
         [](PanelsFixture& c) {
             EXPECT_FALSE(c.Shown("GameBar/OptionsPanel"));
             EXPECT_TRUE(c.Shown("GameBar/GameScreen/Hud"));
             EXPECT_FLOAT_EQ(c.World().TimeScale(), 1.0f) << "outside play the game goes on";
             EXPECT_FALSE(c.Shown("GameBar/QuitConfirm"));
         }},
        {"help inside the options: only the help closes", 1.0f,
         [](PanelsFixture& c) {
             c.Click("GameBar/GameScreen/Menu/Options");
             // Help lies inside the options panel, so two things are open at once and one press
             // may take only the inner one.
             c.Click("GameBar/OptionsPanel/OpenHelp");
             ASSERT_TRUE(c.Shown("GameBar/OptionsPanel/Help"));
         },
         [](PanelsFixture& c) {
             EXPECT_FALSE(c.Shown("GameBar/OptionsPanel/Help"));
             EXPECT_TRUE(c.Shown("GameBar/OptionsPanel"));
         }},
        {"an open list in the options: only the list closes", 1.0f,
         [](PanelsFixture& c) {
             c.Click("GameBar/GameScreen/Menu/Options");
             c.Click("GameBar/OptionsPanel/Difficulty");
             // The list is not looked up by path as the panels are; the UI system holds the one
             // open popup, and null means none is open.
             ASSERT_NE(mv::UiSystem::Current()->OpenPopup(), nullptr);
         },
         [](PanelsFixture& c) {
             EXPECT_EQ(mv::UiSystem::Current()->OpenPopup(), nullptr);
             EXPECT_TRUE(c.Shown("GameBar/OptionsPanel"));
         }},
        {"shop: closed", 1.0f,
         [](PanelsFixture& c) {
             c.Click("GameBar/GameScreen/Menu/Shop");
             ASSERT_TRUE(c.Shown("GameBar/ShopPanel"));
         },
         [](PanelsFixture& c) {
             EXPECT_FALSE(c.Shown("GameBar/ShopPanel"));
             EXPECT_TRUE(c.Shown("GameBar/GameScreen/Hud"));
         }},
        {"daily bonus: closed to the start panel", 1.0f,
         [](PanelsFixture& c) {
             GameBarManager::instance->SetDaylyBonus();
             c.Run(0.2f);
             ASSERT_TRUE(c.Shown("GameBar/DailyBonus"));
         },
         [](PanelsFixture& c) {
             EXPECT_FALSE(c.Shown("GameBar/DailyBonus"));
             EXPECT_TRUE(c.Shown("GameBar/TapToPlay"));
         }},
        {"chest room with keys left: no way back shown, nothing happens", 1.0f,
         [](PanelsFixture& c) {
             // The keys are set before the room opens, because having some left is what makes this
             // case: the press must neither close the room nor fall through to the quit question.
             c.Game().i_Key = 3;
             GameBarManager::instance->SetChestRoom();
             c.Run(0.2f);
             ASSERT_TRUE(c.Shown("GameBar/ChestRoom"));
         },
         [](PanelsFixture& c) {
             EXPECT_TRUE(c.Shown("GameBar/ChestRoom"));
             EXPECT_FALSE(c.Shown("GameBar/QuitConfirm"));
         }},
        {"rate us: later, on to the next level", 1.0f,
         [](PanelsFixture& c) {
             c.WinLevel();
             // The panel is raised over a level already won, so dismissing it has somewhere to go:
             // the state checked afterwards is the idle state of the following level, not of this
             // one.
             GameBarManager::instance->SetRateUs();
             c.Frame();
             ASSERT_TRUE(c.Shown("GameBar/RateUs"));
         },
         [](PanelsFixture& c) {
             EXPECT_FALSE(c.Shown("GameBar/RateUs"));
             EXPECT_TRUE(c.Shown("GameBar/TapToPlay")) << "the next level's start panel";
             EXPECT_EQ(LevelHandler::instace->en_LevelHandlerState, LEVEL_IDLE);
         }},
        {"no internet over the win panel: the win panel again", 1.0f,
         [](PanelsFixture& c) {
             c.WinLevel();
             GameBarManager::instance->SetNoWiFi();
             c.Frame();
             ASSERT_TRUE(c.Shown("GameBar/WiFiPanel"));
         },
         [](PanelsFixture& c) {
             EXPECT_FALSE(c.Shown("GameBar/WiFiPanel"));
             EXPECT_TRUE(c.Shown("GameBar/LevelComplite"));
             // Closing the upper panel must not release the input freeze, because the win panel
             // beneath still relies on it.
             EXPECT_TRUE(c.Game().b_FreezeGameScreenInput) << "as the win panel left it";
         }},
        {"win panel: asks to quit", 1.0f, [](PanelsFixture& c) { c.WinLevel(); },
         [](PanelsFixture& c) {
             EXPECT_TRUE(c.Shown("GameBar/QuitConfirm"));
             EXPECT_TRUE(c.Shown("GameBar/LevelComplite")) << "under the question";
         }},
        {"in play: the game pauses under the options", 100.0f,
         [](PanelsFixture& c) {
             // The tap starts play and half a second passes before the state is checked, so the
             // press lands in LEVEL_PLAY; the same press in LEVEL_IDLE would ask to quit instead.
             c.Click("GameBar/TapToPlay/Tap");
             c.Run(0.5f);
             ASSERT_EQ(LevelHandler::instace->en_LevelHandlerState, LEVEL_PLAY);
         },
         [](PanelsFixture& c) {
             EXPECT_TRUE(c.Shown("GameBar/OptionsPanel"));
             EXPECT_FLOAT_EQ(c.World().TimeScale(), 0.0f);
             EXPECT_TRUE(c.Game().pause);
             EXPECT_FALSE(c.Shown("GameBar/QuitConfirm"));
         }},
    };
    for (const BackCase& k : cases) {
        // The checks sit in shared lambdas, so this name is what tells which case a failure
        // belongs to.
        SCOPED_TRACE(k.name);
        // The levels are set up before the launch that plays them, and each case launches and
        // quits its own game so that no panel stays open for the next.
        Levels(0, 0, k.win_after);
        Launch({}, 1280, 720);
        k.open(*this);
        Back();
        k.after_back(*this);
        Quit();
    }
}

// The first press pauses and the second undoes it, so the key works as a toggle in play and never
// reaches the quit question.
TEST_F(BackKeyTest, BackAgainInPlayClosesTheOptionsAndPlayGoesOn) {
    Levels(0, 0, 100.0f);
    Launch({}, 1280, 720);
    Click("GameBar/TapToPlay/Tap");
    Run(0.5f);
    Back();
    ASSERT_TRUE(Shown("GameBar/OptionsPanel"));
    // Taken while the time scale is 0. The later comparison needs game time to have moved past
    // this value, which shows that the clock really runs again and not only that the flags were
    // reset.
    const float paused_at = World().GameTime();
    Back();
    EXPECT_FALSE(Shown("GameBar/OptionsPanel"));
    EXPECT_FLOAT_EQ(World().TimeScale(), 1.0f) << "as the options' Close resumes";
    EXPECT_FALSE(Game().pause);
    EXPECT_EQ(LevelHandler::instace->en_LevelHandlerState, LEVEL_PLAY);
    EXPECT_GT(World().GameTime(), paused_at);
    EXPECT_FALSE(Shown("GameBar/QuitConfirm")) << "never asked in play";
}

TEST_F(BackKeyTest, TheQuitQuestionsQuitLeavesThroughTheQuitPathWithTheWalletSaved) {
    Launch({}, 1280, 720);
    // The amount is changed in memory only; finding 77 in the store at the end therefore shows
    // that quitting wrote it.
    Game().i_CurentCoin = 77;
    Back();
    ASSERT_TRUE(Shown("GameBar/QuitConfirm"));
    // {640, 360} is the middle of the 1280 by 720 window, where a tap would otherwise reach the
    // start surface and begin the level.
    EXPECT_NE(mv::UiSystem::Current()->HitTest({640, 360}),
              World().Find("GameBar/TapToPlay/Tap")->GetComponent<mv::Widget>())
        << "the question takes the taps, not the start surface below";
    Click("GameBar/QuitConfirm/Quit");
    // The click only raises a request; the game is still alive here, so its state can be read
    // before Quit() ends it.
    EXPECT_TRUE(World().QuitRequested());
    EXPECT_EQ(LevelHandler::instace->en_LevelHandlerState, LEVEL_IDLE) << "no level started";
    Quit(); // the runner's quit path once the loop sees the request
    EXPECT_EQ(StoredInt("Ad_iCoins"), 77);
}

// Through the runner, as the window loop feeds it: the script's back key.
class BackKeyRunTest : public RunFixture {
protected:
    // The run's log lines (the trace keeps detail lines too) and its last frame's time.
    std::vector<std::string> Logged(double* last_time) const {
        // Log entries are told from frames by their "log" key. Each frame overwrites the time, so
        // the last one stays; with no frames at all the caller's starting value is left untouched.
        std::vector<std::string> lines;
        for (const nlohmann::json& j : Trace()) {
            if (j.contains("log")) {
                lines.push_back(j["text"]);
            } else if (j.contains("time")) {
                *last_time = j["time"];
            }
        }
        return lines;
    }
    // Compares whole lines, so the expected text must be the complete message and not a part of
    // it.
    static bool Has(const std::vector<std::string>& lines, const std::string& text) {
        return std::find(lines.begin(), lines.end(), text) != lines.end();
    }
};

// The time limit of 20 seconds is far past the click at 2.0, so a last frame before 2.1 can only
// mean that the click ended the run.
TEST_F(BackKeyRunTest, EscapeOnTheStartPanelAsksAndQuitEndsTheRunThroughTheQuitPath) {
    options.content_dir = mv::DefaultContentDir();
    // Without the answers the consent questions would be up at 1.5 and would swallow the key, as
    // the next test shows.
    AnswerConsent();
    Write("script.txt", "1.5 back\n2.0 click GameBar/QuitConfirm/Quit\n");
    options.script = (dir / "script.txt").string();
    options.seconds = 20.0;
    ASSERT_EQ(mv::RunGame(options, out, err), 0) << err.str();
    double last = -1.0;
    const std::vector<std::string> lines = Logged(&last);
    EXPECT_TRUE(Has(lines, "back: asks to quit"));
    EXPECT_TRUE(Has(lines, "quit by the player"));
    EXPECT_LT(last, 2.1) << "the run ended at the click, not at its time limit";
    std::string error;
    auto store = mv::OpenSqlitePrefs(mv::PrefsFilePath(options.data_dir), nullptr, &error);
    ASSERT_NE(store, nullptr) << error;
    EXPECT_TRUE(store->HasKey("Ad_iCoins")) << "the quit path saved the profile";
}

// Consent is deliberately left unanswered here, so the press at 1.5 meets the questions. The run
// must then last its full 2.5 seconds, which shows that the key did not end it.
TEST_F(BackKeyRunTest, WhileTheFirstStartsQuestionsShowEscapeDoesNothing) {
    options.content_dir = mv::DefaultContentDir();
    Write("script.txt", "1.5 back\n");
    options.script = (dir / "script.txt").string();
    options.seconds = 2.5;
    ASSERT_EQ(mv::RunGame(options, out, err), 0) << err.str();
    // Starting from -1.0 makes a trace without frames fail the check against 2.4.
    double last = -1.0;
    const std::vector<std::string> lines = Logged(&last);
    EXPECT_TRUE(Has(lines, "back: the consent questions come first"));
    EXPECT_FALSE(Has(lines, "back: asks to quit"));
    EXPECT_GT(last, 2.4);
}

} // namespace
