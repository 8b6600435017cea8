/*
 * Runs a scene's music channel as a small state machine stepped once a frame. PlayMusic picks the
 * state, the fade rate and the starting volume; OnFrame then moves the volume and, when it reaches
 * zero, stops the channel or swaps its clip. Both work on str_MusikState, whose current and next
 * themes trade places at each swap. OnFrame also polls SoundManager, so that this channel gives
 * way to the music list. OnCreate has to run before OnStart, which uses both sources without a
 * null check.
 */
#include "game/audio/level_music.h"

#include "game/audio/sound_manager.h"
#include "game/level/game_parameter.h"
#include "game/profile/profile.h"
#include "platform/core/world.h"

LevelMusic* LevelMusic::instance = nullptr;

namespace {

float SavedMusicVolume() { return static_cast<float>(ProFile::str_ProFileData.OPTONS_dMusicVol); }

} // namespace

void LevelMusic::Describe(mv::ClassBuilder<LevelMusic>& c) {
    c.Field("b_ForceMainTheme", &LevelMusic::b_ForceMainTheme)
        .Field("MusicClip", &LevelMusic::MusicClip)
        .Names("sound clip")
        .Field("MusicSource", &LevelMusic::MusicSource)
        .Field("StartAmbientSource", &LevelMusic::StartAmbientSource);
}

void LevelMusic::OnCreate() {
    instance = this;
    if (MusicSource == nullptr) {
        MusicSource = gameObject().AddComponent<mv::AudioSource>();
        MusicSource->bus = mv::AudioBus::MUSIC;
    }
    if (StartAmbientSource == nullptr) {
        // the ambience is a bed under the music: it mixes with it
        StartAmbientSource = gameObject().AddComponent<mv::AudioSource>();
        StartAmbientSource->bus = mv::AudioBus::MUSIC;
    }
}

// Clears the pointer only if it is still this object's, so a LevelMusic that registered later
// stays reachable.
void LevelMusic::OnDestroy() {
    if (instance == this) {
        instance = nullptr;
    }
}

// Returns a reference, so the empty answer has to be a static string. LEVEL_MUSIK_NULL (-1) and
// types past the end of MusicClip both get it.
const std::string& LevelMusic::ClipOf(enumLevelMusikType type) const {
    static const std::string kNone;
    if (type < 0 || static_cast<size_t>(type) >= MusicClip.size()) {
        return kNone;
    }
    return MusicClip[static_cast<size_t>(type)];
}

// Turns a fade length into volume per second: a saved volume of 0.6 over 1.5 seconds gives 0.4. t
// must not be zero. The rate is fixed at this call, so a volume saved later moves the target of a
// fade-in but not its speed.
void LevelMusic::SetMusicFadeTime(float t) {
    str_MusikState.fMusFadeTime = t;
    str_MusikState.fMusFadeParam = SavedMusicVolume() / t;
}

void LevelMusic::OnStart() {
    str_MusikState.fMusVolumeParam = SavedMusicVolume();
    SetMusicFadeTime(1.5f);
    MusicSource->SetLoop(true);
    MusicSource->SetVolume(SavedMusicVolume());
    if (const std::string& ambient = ClipOf(LEVEL_MUSIK_START_AMBIENT); !ambient.empty()) {
        StartAmbientSource->SetClip(ambient);
        MusicSource->SetVolume(str_MusikState.fMusVolumeParam);
        const GameParameter* g = GameParameter::instace;
        // The ambience takes the effects volume, not the music volume, and full volume when there
        // is no GameParameter.
        StartAmbientSource->SetVolume(g != nullptr ? g->fSoundVolume : 1.0f);
        StartAmbientSource->SetLoop(false);
        StartAmbientSource->Play();
    }
    if (b_ForceMainTheme) {
        PlayMusic(LEVEL_MUSIK_THEME_01, LEVEL_MUSIK_NULL);
    }
}

int32_t LevelMusic::PlayMusic(enumLevelMusikType first, enumLevelMusikType next) {
    structMusikState& m = str_MusikState;
    if (first == LEVEL_MUSIK_NULL) {
        if (MusicSource != nullptr) {
            m.en_MusikState = MUSIK_UPDATE_STATE_FADE_OUT;
            SetMusicFadeTime(1.9f);
        }
        return 1;
    }
    if (MusicSource == nullptr) {
        return 1;
    }
    // A sounding channel is first faded to silence, so the new theme waits in the next slot, from
    // which RelodMusic loads it. A silent channel starts at once at volume 0 and fades in.
    if (MusicSource->IsPlaying()) {
        m.en_NextMusikType = first;
        m.en_MusikState = MUSIK_UPDATE_STATE_FADE_TO_CHANGE;
        m.fMusVolumeParam = SavedMusicVolume();
        SetMusicFadeTime(1.5f);
    } else {
        m.en_CurentMusikType = first;
        MusicSource->SetClip(ClipOf(first));
        MusicSource->SetVolume(0.0f);
        MusicSource->Play();
        SetMusicFadeTime(1.95f);
        m.fMusVolumeParam = 0.0f;
        m.en_MusikState = MUSIK_UPDATE_STATE_FADE_IN;
    }
    if (next == LEVEL_MUSIK_NULL) {
        m.iUseNextMusik = 0;
    } else {
        // Sets up the alternation. From silence, with themes A and B, A fades in and plays 120
        // seconds, B then plays 50, and A returns for 120. The longer fade time set here replaces
        // the one chosen above.
        m.en_NextMusikType = next;
        m.iUseNextMusik = 1;
        m.fMusPlayTime[0] = 120.0f;
        m.fMusPlayTime[1] = 50.0f;
        m.iCurentMusikType = 0;
        m.fCurentMusPlayTime = 120.0f;
        SetMusicFadeTime(3.95f);
    }
    if (SoundManager* sounds = SoundManager::instance) {
        // The volume noted is the one the fade aims at, not the channel's present one.
        sounds->Note({"music", first, ClipOf(first), SavedMusicVolume(), 1.0f});
    }
    return 1;
}

// Loads the waiting theme before the swap; afterwards the theme just left is the next one, which
// is what makes two themes alternate. The caller must have checked MusicSource.
void LevelMusic::RelodMusic() {
    structMusikState& m = str_MusikState;
    MusicSource->Stop();
    MusicSource->SetClip(ClipOf(m.en_NextMusikType));
    std::swap(m.en_CurentMusikType, m.en_NextMusikType);
    MusicSource->SetVolume(0.0f);
    MusicSource->Play();
}

// Sets the source alone, not the fade's own volume: the value holds in the PLAY state, but a
// running fade overwrites it on its next frame.
void LevelMusic::ChangeMusikVolume(float fCurentVolume) {
    if (MusicSource != nullptr) {
        MusicSource->SetVolume(fCurentVolume);
    }
}

void LevelMusic::MusicPause() {
    if (MusicSource != nullptr) {
        MusicSource->Pause();
    }
}

void LevelMusic::MusicRun() {
    if (MusicSource != nullptr) {
        MusicSource->UnPause();
    }
}

void LevelMusic::OnFrame() {
    if (MusicSource == nullptr) {
        return;
    }
    // One music channel at a time: the level's list has the floor.
    const SoundManager* sounds = SoundManager::instance;
    const bool list_plays = sounds != nullptr && sounds->MusicPlaying();
    // yielded_ makes this act on the change, not on each frame; otherwise the fade-out would be
    // requested again all the time the list plays.
    if (list_plays && !yielded_) {
        yielded_ = true;
        if (str_MusikState.en_MusikState != MUSIK_UPDATE_STATE_IDLE) {
            PlayMusic(LEVEL_MUSIK_NULL, LEVEL_MUSIK_NULL);
        }
    } else if (!list_plays && yielded_) {
        yielded_ = false;
        if (b_ForceMainTheme) {
            PlayMusic(LEVEL_MUSIK_THEME_01, LEVEL_MUSIK_NULL);
        }
    }

    structMusikState& m = str_MusikState;
    const float dt = world().DeltaTime();
    const float target = SavedMusicVolume();
    switch (m.en_MusikState) {
    case MUSIK_UPDATE_STATE_FADE_IN:
        m.fMusVolumeParam += dt * m.fMusFadeParam;
        if (m.fMusVolumeParam >= target) {
            m.fMusVolumeParam = target;
            m.en_MusikState = MUSIK_UPDATE_STATE_PLAY;
        }
        MusicSource->SetVolume(m.fMusVolumeParam);
        break;
    case MUSIK_UPDATE_STATE_PLAY:
        if (m.iUseNextMusik == 1) {
            m.fCurentMusPlayTime -= dt;
            // The countdown runs in this state alone, so fades do not eat into a theme's time. The
            // phase flips before the fade starts, so the timer already holds the coming theme's
            // length.
            if (m.fCurentMusPlayTime < 0.0f) {
                m.iCurentMusikType = m.iCurentMusikType == 0 ? 1 : 0;
                m.fCurentMusPlayTime = m.fMusPlayTime[m.iCurentMusikType];
                m.en_MusikState = MUSIK_UPDATE_STATE_FADE_TO_CHANGE;
            }
        }
        break;
    case MUSIK_UPDATE_STATE_FADE_OUT:
        m.fMusVolumeParam -= dt * m.fMusFadeParam;
        if (m.fMusVolumeParam <= 0.0f) {
            m.fMusVolumeParam = 0.0f;
            m.en_MusikState = MUSIK_UPDATE_STATE_IDLE;
            MusicSource->Stop();
        }
        MusicSource->SetVolume(m.fMusVolumeParam);
        break;
    case MUSIK_UPDATE_STATE_FADE_TO_CHANGE:
        m.fMusVolumeParam -= dt * m.fMusFadeParam;
        if (m.fMusVolumeParam <= 0.0f) {
            m.fMusVolumeParam = 0.0f;
            MusicSource->Stop();
        }
        MusicSource->SetVolume(m.fMusVolumeParam);
        // The exact comparison works because the clamp above stores a true 0. Stop, reload and the
        // start of the fade-in thus fall in one frame.
        if (m.fMusVolumeParam == 0.0f) {
            RelodMusic();
            m.en_MusikState = MUSIK_UPDATE_STATE_FADE_IN;
        }
        break;
    case MUSIK_UPDATE_STATE_IDLE:
    case MUSIK_UPDATE_STATE_START: break;
    }
}
