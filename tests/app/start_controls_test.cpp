// The start panel's play button and joystick in the shipped game, pressed
// as a finger or the mouse presses them: each starts the level, throws
// nothing, goes away in play and comes back with the next level.
#include "game/level/game_parameter.h"
#include "game/screens/touch_controls.h"
#include "panels_fixture.h"

namespace {

constexpr const char* kControls = "GameBar/GameScreen/StartControls";

class StartControlsTest : public PanelsFixture {
protected:
    std::string Part(const std::string& name) const { return std::string(kControls) + "/" + name; }
    enumLevelHandlerState State() const { return LevelHandler::instace->en_LevelHandlerState; }
    // A finger down on the widget, a small slide, and up, each in a frame of its own.
    void Press(const std::string& path) {
        mv::Vec2 at{};
        ASSERT_TRUE(
            mv::WidgetScreenCenter(*mv::UiSystem::Current(), *World().Find(path), &at).ok());
        World().GetInput().Push({mv::PointerAction::Press, at});
        Frame();
        World().GetInput().Push({mv::PointerAction::Move, at + mv::Vec2{30, 0}});
        Frame();
        World().GetInput().Push({mv::PointerAction::Release, at + mv::Vec2{30, 0}});
        Frame();
    }
    // Wins the level started, and the next level's start panel comes.
    void OnToTheNextLevel() {
        Run(1.0f + 1.6f);
        ASSERT_TRUE(Shown("GameBar/LevelComplite"));
        EXPECT_FALSE(Shown(kControls)) << "not over the result panel";
        Run(3.0f); // the payout
        Click("GameBar/LevelComplite/NextLevel");
        Run(0.5f);
        ASSERT_EQ(State(), LEVEL_IDLE);
    }
};

TEST_F(StartControlsTest, EachStartControlStartsTheLevelThrowsNothingAndReturnsWithTheNextLevel) {
    struct Case {
        const char* control;
        const char* hint; // hidden by the press that starts, shown again with the next level
    };
    const Case cases[] = {
        {"Play", nullptr},
        {"JoyStick", "JoyStick/Hint"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        for (const auto& [w, h] : {std::pair{1280, 720}, std::pair{720, 1280}}) {
            SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
            Levels(0, 0, 1.0f);
            std::filesystem::remove(StoreFile()); // a new player (the fifth win asks to rate)
            Launch({}, w, h);
            ASSERT_TRUE(Shown(Part(c.control)));
            ASSERT_TRUE(Shown(Part("JoyStick/Hint")));
            for (int level = 0; level < 2; ++level) {
                Press(Part(c.control));
                EXPECT_EQ(State(), LEVEL_PLAY) << "level " << level;
                EXPECT_FALSE(Shown(kControls)) << "gone in play";
                EXPECT_EQ(LevelHandler::instace->i_Shots, 0) << "the start press throws nothing";
                EXPECT_EQ(GameParameter::instace->v_InputJoj_01, (mv::Vec2{0, 0}));
                OnToTheNextLevel();
                EXPECT_TRUE(Shown(Part(c.control))) << "back for the next level";
                if (c.hint != nullptr) {
                    EXPECT_TRUE(Shown(Part(c.hint)));
                }
            }
            Quit();
        }
    }
}

TEST_F(StartControlsTest, ATapOnTheSurfaceStartsTooAndTheControlsGo) {
    Launch({}, 1280, 720);
    Click("GameBar/TapToPlay/Tap");
    Frame();
    EXPECT_EQ(State(), LEVEL_PLAY);
    EXPECT_FALSE(Shown(kControls));
}

TEST_F(StartControlsTest, UnderASidePanelThePlayButtonStartsNothing) {
    Launch({}, 1280, 720);
    Click("GameBar/GameScreen/Menu/Shop");
    ASSERT_TRUE(Shown("GameBar/ShopPanel"));
    Click(Part("Play")); // the shop's backdrop lies over it and takes the press
    EXPECT_EQ(State(), LEVEL_IDLE);
}

} // namespace
