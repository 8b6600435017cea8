// The sound manager and level music as game state: channels in turn, the
// music list, volumes, stings' scares, fades. What they sound like is
// measured through the loopback device in tests/app.
#include "../game_fixture.h"
#include "game/audio/level_music.h"
#include "game/audio/sound_manager.h"
#include "game/level/game_parameter.h"
#include "game/player/player_navmesh.h"
#include "game/profile/profile.h"
#include "game/props/light_flicker.h"
#include "platform/render/light.h"

namespace {

class SoundManagerTest : public GameFixture {
protected:
    GameParameter* game = nullptr;
    SoundManager* sounds = nullptr;
    std::vector<mv::AudioSource*> channels;
    std::vector<mv::AudioSource*> stings;
    mv::AudioSource* music = nullptr;

    void SetUp() override {
        GameFixture::SetUp();
        game = Spawn<GameParameter>("GameParameter");
        sounds = Spawn<SoundManager>("SoundManager", [this](SoundManager& s) {
            // The upper bound is included, giving 29 clips with ids 0 to 28. Clips are found by id
            // as index, so the list must have no gaps and keep the order of the ids.
            for (int i = 0; i <= BODY_FALL_01; ++i) {
                s.SoundClip.push_back(std::string("sfx_") + SoundTypeName(i));
            }
            // The first entry is empty, so the first sting, HORROR_MONSTER_01, finds roar_01 at
            // index 1.
            s.HorrorClip = {"", "roar_01", "roar_02"};
            for (int i = 0; i < 3; ++i) {
                channels.push_back(
                    world->CreateObject("Sfx", &s.gameObject())->AddComponent<mv::AudioSource>());
            }
            stings.push_back(
                world->CreateObject("Sting", &s.gameObject())->AddComponent<mv::AudioSource>());
            music = world->CreateObject("Music", &s.gameObject())->AddComponent<mv::AudioSource>();
            s.a_SfxSound = channels;
            s.a_HorrorSound = stings;
            s.m_LevelMusicSource = music;
            s.m_LevelMusic = {"theme_a", "theme_b", "theme_c"};
        });
        Frame();
    }
    void Frame() { world->Frame(1.0f / 60.0f); }
};

TEST_F(SoundManagerTest, EffectsTakeTheChannelsInTurnAndAFourthCutsTheFirst) {
    EXPECT_EQ(sounds->i_SfxSoundNum, 3);
    EXPECT_FLOAT_EQ(sounds->fRandomPitchPercent, 0.1f);
    sounds->PlaySfxSound(WIN_01);
    sounds->PlaySfxSound(STEP_01);
    sounds->PlaySfxSound(BODY_HIT_01, 0.5f);
    EXPECT_EQ(channels[2]->clip, "sfx_BODY_HIT_01");
    // The volume given to the call is a factor on the game's sound volume and does not replace it.
    EXPECT_FLOAT_EQ(channels[2]->volume, 0.5f * game->fSoundVolume);
    sounds->PlaySfxSound(FAIL_01);
    EXPECT_EQ(channels[0]->clip, "sfx_FAIL_01") << "the oldest channel is cut off";
    EXPECT_EQ(channels[0]->PlayCount(), 2);
    // This is the channel the next effect will take, not the one used last. Over three channels,
    // four effects move it 0, 1, 2, 0, 1, and the fourth was played on channel 0.
    EXPECT_EQ(sounds->i_LastSfxSound, 1);
    ASSERT_EQ(sounds->FrameRequests().size(), 4u);
    EXPECT_STREQ(sounds->FrameRequests()[3].kind, "sfx");
    EXPECT_EQ(sounds->FrameRequests()[3].id, FAIL_01);
    Frame();
    EXPECT_TRUE(sounds->FrameRequests().empty()) << "a new frame has its own requests";
}

TEST_F(SoundManagerTest, AnIdentifierOutsideTheClipsPlaysNothingAndLogsOneLine) {
    const size_t before = log.size();
    // One id below the range, the first one past its end (29) and one far outside. With the sting
    // that makes the four log lines expected below.
    for (const int32_t id : {-1, BODY_FALL_01 + 1, 500}) {
        sounds->PlaySfxSound(id);
    }
    sounds->PlayHorrorSound(7);
    EXPECT_EQ(log.size(), before + 4);
    EXPECT_TRUE(Logged("effect 500 is outside the 29 effect clips"));
    EXPECT_TRUE(Logged("sting 7 is outside the 3 sting clips"));
    for (const mv::AudioSource* c : channels) {
        EXPECT_EQ(c->PlayCount(), 0);
    }
    EXPECT_EQ(stings[0]->PlayCount(), 0);
    EXPECT_EQ(sounds->i_LastSfxSound, 0) << "no channel was used up";
    EXPECT_EQ(sounds->GetClip(29), "");
}

TEST_F(SoundManagerTest, PitchStaysWithinItsPercentageAndSpreadsOverIt) {
    float lo = 2.0f;
    float hi = 0.0f;
    for (int i = 0; i < 600; ++i) {
        sounds->PlaySfxSound(STEP_01);
        const float p = channels[static_cast<size_t>((i + 2) % 3)]->pitch;
        lo = std::min(lo, p);
        hi = std::max(hi, p);
    }
    // A percentage of 0.1 allows pitches from 0.9 to 1.1. The two checks after these ask for
    // values in the outer tenth at either end; with an even spread, 600 plays missing one of them
    // has a chance of 0.9 to the power 600, practically none.
    EXPECT_GE(lo, 0.9f);
    EXPECT_LE(hi, 1.1f);
    EXPECT_LT(lo, 0.92f);
    EXPECT_GT(hi, 1.08f);
}

TEST_F(SoundManagerTest, TheMusicListStartsTheNextThemeEachLevelAndWraps) {
    // Four levels over three themes, so the last one shows the wrap. Stopping the list between
    // levels does not send it back to the first theme.
    const char* expected[] = {"theme_a", "theme_b", "theme_c", "theme_a"};
    for (const char* theme : expected) {
        sounds->PlayMusicList(true);
        EXPECT_EQ(music->clip, theme);
        EXPECT_TRUE(music->IsPlaying());
        EXPECT_TRUE(music->loop);
        sounds->PlayMusicList(false);
        EXPECT_FALSE(music->IsPlaying());
    }
    // a random theme, and a playing channel is left alone
    sounds->PlayMusic(true);
    const std::string first = music->clip;
    // The clip alone would not show a restart, since a random choice can fall on the same theme
    // again; the play count would rise.
    const int plays = music->PlayCount();
    sounds->PlayMusic(true);
    EXPECT_EQ(music->clip, first);
    EXPECT_EQ(music->PlayCount(), plays);
}

TEST_F(SoundManagerTest, VolumesTakeEffectAtOnceAndTheMusicWithinAFrame) {
    sounds->PlayMusicList(true);
    const int plays = music->PlayCount();
    // Written straight into the field with no call to the manager, so it is the manager's own
    // frame that has to notice the change.
    game->fMusicVolume = 0.25f;
    Frame();
    EXPECT_FLOAT_EQ(music->volume, 0.25f);
    EXPECT_EQ(music->PlayCount(), plays) << "the theme goes on";
    // No frame follows before the check: this call sets the channels itself. The effect played
    // afterwards must use the new volume too, or it would be heard again.
    sounds->ChangeSoundVolume(0.0f);
    for (const mv::AudioSource* c : channels) {
        EXPECT_EQ(c->volume, 0.0f);
    }
    sounds->PlaySfxSound(STEP_01);
    EXPECT_EQ(channels[0]->volume, 0.0f);
}

TEST_F(SoundManagerTest, ASecondManagerRemovesItselfAndTheFirstStaysAcrossLoads) {
    // a handle, as the manager is freed at the end of the frame
    const mv::Handle<SoundManager> second = Spawn<SoundManager>("SoundManager2");
    Frame();
    EXPECT_EQ(second.Get(), nullptr) << "removed";
    // The copy's removal must not clear or take over the shared instance, which the rest of the
    // game goes through.
    EXPECT_EQ(SoundManager::instance, sounds);
}

TEST_F(SoundManagerTest, AStingFlickersTheFlashlightAboutThreeTimesInTen) {
    mv::GameObject* torch = world->CreateObject("Torch");
    auto* light = torch->AddComponent<mv::Light>();
    light->SetIntensity(1.5f);
    auto* flicker = torch->AddComponent<LightFlickerEffect>();
    // The sting reaches the flashlight through the player's field, so without this link no flicker
    // could start.
    Spawn<Player_NavMesh>("Player", [&](Player_NavMesh& p) { p.m_LightFlickerEffect = flicker; });
    int flickers = 0;
    constexpr int kStings = 2000;
    for (int i = 0; i < kStings; ++i) {
        // Cleared before each sting, so that every round counts on its own and an earlier flicker
        // is not counted again.
        flicker->b_LightFlicker = false;
        sounds->PlayHorrorSound(HORROR_MONSTER_01);
        flickers += flicker->b_LightFlicker ? 1 : 0;
    }
    // With 2000 stings at 0.3 the standard deviation is about 0.01, so the allowed 0.04 is nearly
    // four of them: wide enough for chance, narrow enough to tell 0.3 from 0.25.
    EXPECT_NEAR(static_cast<double>(flickers) / kStings, 0.3, 0.04);
    EXPECT_EQ(stings[0]->clip, "roar_01");

    // a flicker jitters, then leaves the light as the level had set it
    flicker->b_LightFlicker = false;
    // Differs from the 1.5 the light was created with, so the last check shows that the flicker
    // returns to the level's current value and not to one remembered from the start.
    light->SetIntensity(2.0f);
    // Reset begins a flicker here. The 90 frames after it are one and a half seconds, by which
    // time it has to be over.
    flicker->Reset();
    bool dimmed = false;
    for (int i = 0; i < 90; ++i) {
        Frame();
        dimmed = dimmed || light->Intensity() < 1.9f;
    }
    EXPECT_TRUE(dimmed);
    EXPECT_FALSE(flicker->b_LightFlicker);
    EXPECT_FLOAT_EQ(light->Intensity(), 2.0f);
}

class LevelMusicTest : public SoundManagerTest {
protected:
    LevelMusic* level_music = nullptr;
    // Called by each test after it has set the profile's music volume, so that the fade has its
    // target from the start. The clip list is indexed by the LEVEL_MUSIK ids: ambient is 1,
    // menu_theme 2 and last 3.
    void Make(bool force_main) {
        level_music = Spawn<LevelMusic>("LevelMusic", [&](LevelMusic& m) {
            m.b_ForceMainTheme = force_main;
            m.MusicClip = {"", "ambient", "menu_theme", "last"};
        });
    }
};

TEST_F(LevelMusicTest, AFadeInRisesSmoothlyToTheSavedVolumeAndAChangeGoesThroughSilence) {
    ProFile::str_ProFileData.OPTONS_dMusicVol = 0.8;
    Make(true);
    Frame();
    mv::AudioSource* channel = level_music->MusicSource;
    ASSERT_NE(channel, nullptr);
    EXPECT_EQ(channel->clip, "menu_theme");
    float last = channel->volume;
    int frames = 0;
    while (level_music->str_MusikState.en_MusikState == LevelMusic::MUSIK_UPDATE_STATE_FADE_IN) {
        Frame();
        EXPECT_GE(channel->volume, last);
        // A full fade takes 1.95 seconds, so at volume 0.8 one frame may add 0.8 / 1.95 / 60,
        // about 0.0068, plus a little for rounding. The same length gives the 117 frames expected
        // below.
        EXPECT_LE(channel->volume - last, 0.8f / 1.95f / 60.0f + 1e-4f) << "no jump";
        last = channel->volume;
        ++frames;
    }
    EXPECT_NEAR(frames, 1.95 * 60, 3);
    EXPECT_FLOAT_EQ(channel->volume, 0.8f);

    EXPECT_EQ(level_music->PlayMusic(LEVEL_MUSIK_LAST, LEVEL_MUSIK_NULL), 1);
    float lowest = 1.0f;
    // 200 frames are about 3.3 seconds, enough for the old theme to fade out and the new one to
    // fade in fully.
    for (int i = 0; i < 200; ++i) {
        Frame();
        lowest = std::min(lowest, channel->volume);
    }
    // Exactly zero, not merely quiet: the clip is changed in silence, so no cut is heard.
    EXPECT_EQ(lowest, 0.0f);
    EXPECT_EQ(channel->clip, "last");
    EXPECT_FLOAT_EQ(channel->volume, 0.8f);
}

TEST_F(LevelMusicTest, AtMusicVolumeZeroAFadeInEndsAtOnceAndNoChannelStillReturnsOne) {
    ProFile::str_ProFileData.OPTONS_dMusicVol = 0.0;
    Make(true);
    Frame();
    // With a target of zero there is nothing to rise to, so the fade has to count as finished or
    // the state would stay at fading in. The channel plays on, silent.
    Frame();
    EXPECT_EQ(level_music->str_MusikState.en_MusikState, LevelMusic::MUSIK_UPDATE_STATE_PLAY);
    EXPECT_TRUE(level_music->MusicSource->IsPlaying());
    level_music->MusicSource = nullptr;
    EXPECT_EQ(level_music->PlayMusic(LEVEL_MUSIK_NULL, LEVEL_MUSIK_NULL), 1);
    EXPECT_EQ(level_music->str_MusikState.en_MusikState, LevelMusic::MUSIK_UPDATE_STATE_PLAY);
}

TEST_F(LevelMusicTest, OnlyOneMusicChannelPlaysWhileTheLevelListIsOn) {
    ProFile::str_ProFileData.OPTONS_dMusicVol = 1.0;
    Make(true);
    // Two and a half seconds, longer than the 1.95 of a fade, so the main theme is at full volume
    // before the level starts.
    for (int i = 0; i < 150; ++i) {
        Frame();
    }
    EXPECT_TRUE(level_music->MusicSource->IsPlaying());
    sounds->PlayMusicList(true); // a level starts
    for (int i = 0; i < 150; ++i) {
        Frame();
    }
    EXPECT_FALSE(level_music->MusicSource->IsPlaying()) << "faded out for the level's theme";
    EXPECT_TRUE(music->IsPlaying());
    sounds->PlayMusicList(false); // the level ended
    Frame();
    EXPECT_TRUE(level_music->MusicSource->IsPlaying()) << "the main theme comes back";
}

TEST_F(LevelMusicTest, TwoThemesAlternateOnTheirTimers) {
    ProFile::str_ProFileData.OPTONS_dMusicVol = 1.0;
    Make(false);
    Frame();
    // The second argument names the theme to alternate with; the fade test passes LEVEL_MUSIK_NULL
    // there and stays on one theme.
    level_music->PlayMusic(LEVEL_MUSIK_THEME_01, LEVEL_MUSIK_AMBIENT);
    std::vector<std::string> heard;
    for (int i = 0; i < 60 * 60 * 6; ++i) { // six minutes
        world->Frame(1.0f / 60.0f);
        const std::string& c = level_music->MusicSource->clip;
        // Notes a clip only when it differs from the last one, so 21600 frames shrink to the order
        // of the themes. Four entries mean three changes in six minutes.
        if (heard.empty() || heard.back() != c) {
            heard.push_back(c);
        }
    }
    const std::vector<std::string> expected = {"menu_theme", "ambient", "menu_theme", "ambient"};
    EXPECT_EQ(heard, expected);
}

} // namespace
