// The options panel of the shipped game: opened from the start panel and in
// play, what it pauses, and what a restart finds in the store.
#include "game/screens/options.h"
#include "panels_fixture.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphics.h"

namespace {

// Launch, Click, Run and the other helpers come from PanelsFixture; this class only gives the
// tests their suite name.
class OptionsPanelTest : public PanelsFixture {};

TEST_F(OptionsPanelTest, OpenedInPlayItStopsAimingAndGameTimeAndClosingResumes) {
    Launch();
    Click("GameBar/TapToPlay/Tap");
    // The tap needs some frames to bring the level into play, and the time has to stay under the
    // one second after which the test level is won.
    Run(0.2f);
    ASSERT_EQ(LevelHandler::instace->en_LevelHandlerState, LEVEL_PLAY);
    Click("GameBar/GameScreen/Menu/Options");
    EXPECT_TRUE(Shown("GameBar/OptionsPanel"));
    EXPECT_FALSE(Shown("GameBar/GameScreen/Hud")) << "the top bar goes";
    EXPECT_TRUE(Game().pause);
    EXPECT_EQ(World().TimeScale(), 0.0f);
    // The clock is read once the panel has stopped it. With a time scale of 0 nothing is added to
    // it, so the later comparison can be exact.
    const float game_time = World().GameTime();
    // a finger held on the panel aims nothing
    World().GetInput().Push({mv::PointerAction::Press, {360.0f, 1270.0f}});
    Run(2.0f); // the test level would have been won after 1 s of play
    EXPECT_EQ(World().GameTime(), game_time);
    EXPECT_FALSE(LevelHandler::instace->b_Tap);
    // Two seconds would have been enough to win, so still being in play shows that the level's own
    // timer stood still too.
    EXPECT_EQ(LevelHandler::instace->en_LevelHandlerState, LEVEL_PLAY);
    // The finger is lifted and a frame run before the next click, so that click starts with no
    // press held.
    World().GetInput().Push({mv::PointerAction::Release, {360.0f, 1270.0f}});
    Frame();

    Click("GameBar/OptionsPanel/Close");
    EXPECT_FALSE(Shown("GameBar/OptionsPanel"));
    EXPECT_TRUE(Shown("GameBar/GameScreen/Hud"));
    EXPECT_FALSE(Game().pause);
    EXPECT_EQ(World().TimeScale(), 1.0f);
    EXPECT_EQ(GameBarManager::instance->m_LastOpenPanel, World().Find("GameBar/GameScreen"))
        << "the panel under the options is the last open one again";
    // Together with the 0.2 s before the pause this makes 1.7 s of play, past the one second the
    // test level needs.
    Run(1.5f);
    EXPECT_NE(LevelHandler::instace->en_LevelHandlerState, LEVEL_PLAY) << "play went on";
}

// Two launches share one store: the first changes the settings and quits, the second must start
// with them. Controls are looked up again after the second launch instead of keeping the pointers
// from the first.
TEST_F(OptionsPanelTest, ChangesAreInTheStoreAfterARestartAndTheControlsShowThem) {
    Launch();
    Click("GameBar/GameScreen/Menu/Options");
    Click("GameBar/OptionsPanel/Music");
    Click("GameBar/OptionsPanel/Vibration");
    Click("GameBar/OptionsPanel/ShowHelp");
    // Sound was not clicked, so its off mark must stay hidden while the one for music appears.
    EXPECT_FALSE(Shown("GameBar/OptionsPanel/Sound/Off"));
    EXPECT_TRUE(Shown("GameBar/OptionsPanel/Music/Off"));
    EXPECT_EQ(Game().fMusicVolume, 0.0f);
    auto* effects = &Get<mv::Slider>("GameBar/OptionsPanel/EffectsVolume/Slider");
    effects->Set(0.4f);
    EXPECT_FLOAT_EQ(Game().fSoundVolume, 0.4f);
    // One slider has to reach two places, the game's setting and the volume the UI plays its
    // sounds at.
    EXPECT_FLOAT_EQ(mv::UiSystem::Current()->SoundVolume(), 0.4f);
    auto* sensitivity = &Get<mv::Slider>("GameBar/OptionsPanel/Sensitivity/Slider");
    sensitivity->Set(0.5f);
    // The label shows a scaled number, not the slider's position, while the store below keeps the
    // plain 0.5.
    EXPECT_EQ(Text("GameBar/OptionsPanel/Sensitivity/Value"), "10.0");
    auto* difficulty = &Get<mv::PopupList>("GameBar/OptionsPanel/Difficulty");
    ASSERT_EQ(difficulty->Items(), (std::vector<std::string>{"Easy", "Normal", "Hard"}));
    EXPECT_EQ(difficulty->Index(), 1);
    // Indices count from 0, so 2 is Hard and the starting 1 is Normal.
    ASSERT_TRUE(difficulty->Select(2));
    EXPECT_EQ(Game().iDifficulty, 2);
    EXPECT_EQ(difficulty->Value(), "Hard");
    EXPECT_EQ(Text("GameBar/OptionsPanel/Version"), "v. 0.1");
    Click("GameBar/OptionsPanel/Close");
    Quit();

    EXPECT_EQ(StoredFloat("Ad_dMusicVol"), 0.0f);
    EXPECT_EQ(StoredFloat("Ad_dSoundVol"), 0.4f);
    // The vibration switch is stored under this key, whatever its name suggests.
    EXPECT_EQ(StoredInt("Ad_iScrWidth"), 0) << "vibration off";
    EXPECT_EQ(StoredInt("Ad_iShowHelp"), 0);
    EXPECT_EQ(StoredInt("Ad_iDiff"), 2);
    EXPECT_EQ(StoredFloat("Ad_Rezerv_02"), 0.5f);

    Launch();
    // These are read before the panel is opened, so the values must have been loaded at launch and
    // not by the controls.
    EXPECT_EQ(Game().fMusicVolume, 0.0f);
    EXPECT_EQ(Game().iDifficulty, 2);
    Click("GameBar/GameScreen/Menu/Options");
    EXPECT_FALSE(Get<mv::Toggle>("GameBar/OptionsPanel/Music").Value());
    EXPECT_TRUE(Get<mv::Toggle>("GameBar/OptionsPanel/Sound").Value());
    EXPECT_FALSE(Get<mv::Toggle>("GameBar/OptionsPanel/Vibration").Value());
    EXPECT_FALSE(Get<mv::Toggle>("GameBar/OptionsPanel/ShowHelp").Value());
    EXPECT_EQ(Get<mv::PopupList>("GameBar/OptionsPanel/Difficulty").Index(), 2);
    // music switched on again is full volume, whatever the slider said before
    Get<mv::Slider>("GameBar/OptionsPanel/MusicVolume/Slider").Set(0.3f);
    Click("GameBar/OptionsPanel/Music");
    EXPECT_EQ(Game().fMusicVolume, 1.0f);
    // The store is read while the game still runs, with no close or quit in between.
    EXPECT_EQ(StoredFloat("Ad_dMusicVol"), 1.0f) << "a switch saves at once";
}

TEST_F(OptionsPanelTest, OnTheDesktopItSetsResolutionAndFullScreenAndQuits) {
    Launch({}, 1280, 720);
    // A fixed list of modes keeps the expected items independent of the machine's display.
    World().GetInput().SetResolutions({{800, 600, 60}, {1280, 720, 60}, {1920, 1080, 60}});
    Click("GameBar/GameScreen/Menu/Options");
    ASSERT_TRUE(Shown("GameBar/OptionsPanel/Desktop"));
    auto* list = &Get<mv::PopupList>("GameBar/OptionsPanel/Desktop/Resolution");
    EXPECT_EQ(list->Items(), (std::vector<std::string>{"1280x720", "1920x1080"}))
        << "only modes at least 1024 wide";
    EXPECT_EQ(list->Value(), "1280x720") << "the size of the moment";
    // The index counts the filtered list: 800x600 is dropped, so 1 is 1920x1080 and not 1280x720.
    ASSERT_TRUE(list->Select(1));
    EXPECT_TRUE(Logged("shell: resolution 1920x1080 windowed"));
    EXPECT_EQ(World().GetInput().ScreenWidth(), 1920);
    Click("GameBar/OptionsPanel/Desktop/FullScreen");
    // Switching to full screen keeps the resolution just chosen.
    EXPECT_TRUE(Logged("shell: resolution 1920x1080 full screen"));
    // Checked first, so that the request seen afterwards can only come from the Quit button.
    EXPECT_FALSE(World().QuitRequested());
    Click("GameBar/OptionsPanel/Desktop/Quit");
    EXPECT_TRUE(World().QuitRequested());
}

} // namespace
