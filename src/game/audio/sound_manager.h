// The one player of short effects, horror stings and the level music list.
// It lives on an object of the first scene kept across loads; every other
// family reaches it through SoundManager::instance (or the sfx:: shorthands)
// and names effects by enumSoundType, stings by enumHorrorSound; while no
// sound manager is in the scene their sounds are skipped. Every request
// (effects, stings, music, the monsters' own footsteps and growls) passes
// through SoundManager::Note, so the frame's requests can be read back.
#pragma once

#include "platform/audio/audio_source.h"
#include "platform/core/class_info.h"

#include <string>
#include <vector>

enum enumMusicType : int32_t {
    MUSIC_NONE = 0,
    MUSIC_TEMA_01 = 1,
    MUSIC_TEMA_02 = 2,
    MUSIC_TEMA_03 = 3,
};

// The value is also the index of the clip in SoundManager::SoundClip.
enum enumSoundType : int32_t {
    SOUND_MENU_TOGLE = 0,
    WIN_01 = 1,
    FAIL_01 = 2,
    WOOD_BOX_HIT_01 = 3,
    WOOD_BOX_HIT_02 = 4,
    WOOD_BOX_HIT_03 = 5,
    BARREL_EXPLODE_01 = 6,
    BARREL_EXPLODE_02 = 7,
    RICOSHET_01 = 8,
    RICOSHET_02 = 9,
    BODY_HIT_01 = 10,
    BODY_HIT_02 = 11,
    STAKE_STICK_01 = 12,
    STAKE_STICK_02 = 13,
    STAKE_JACK_POT_01 = 14,
    OPEN_TRAP = 15,
    BOY_JOY_01 = 16,
    BOY_JOY_02 = 17,
    BOY_JOY_03 = 18,
    GIRG_JOY_01 = 19,
    GIRG_JOY_02 = 20,
    GIRG_JOY_03 = 21,
    KIDS_SCREAM_01 = 22,
    KIDS_SCREAM_02 = 23,
    KIDS_SCREAM_03 = 24,
    STEP_01 = 25,
    STEP_02 = 26,
    STEP_03 = 27,
    BODY_FALL_01 = 28,
};

// The value is also the index of the clip in SoundManager::HorrorClip.
enum enumHorrorSound : int32_t {
    HORROR_NONE = 0,
    HORROR_MONSTER_01 = 1,
    HORROR_MONSTER_02 = 2,
    HORROR_MONSTER_03 = 3,
    HORROR_MONSTER_04 = 4,
    HORROR_MONSTER_05 = 5,
    HORROR_SURPRISE_01 = 6,
    HORROR_SURPRISE_02 = 7,
    HORROR_SURPRISE_03 = 8,
    HORROR_SURPRISE_04 = 9,
    HORROR_SURPRISE_05 = 10,
    HORROR_LAUGH_01 = 11,
    HORROR_LAUGH_02 = 12,
};

// Content may write sound lists by these names.
#define MV_SOUND_TYPE_NAMES                                                                        \
    {"SOUND_MENU_TOGLE", SOUND_MENU_TOGLE}, {"WIN_01", WIN_01}, {"FAIL_01", FAIL_01},              \
        {"WOOD_BOX_HIT_01", WOOD_BOX_HIT_01}, {"WOOD_BOX_HIT_02", WOOD_BOX_HIT_02},                \
        {"WOOD_BOX_HIT_03", WOOD_BOX_HIT_03}, {"BARREL_EXPLODE_01", BARREL_EXPLODE_01},            \
        {"BARREL_EXPLODE_02", BARREL_EXPLODE_02}, {"RICOSHET_01", RICOSHET_01},                    \
        {"RICOSHET_02", RICOSHET_02}, {"BODY_HIT_01", BODY_HIT_01}, {"BODY_HIT_02", BODY_HIT_02},  \
        {"STAKE_STICK_01", STAKE_STICK_01}, {"STAKE_STICK_02", STAKE_STICK_02},                    \
        {"STAKE_JACK_POT_01", STAKE_JACK_POT_01}, {"OPEN_TRAP", OPEN_TRAP},                        \
        {"BOY_JOY_01", BOY_JOY_01}, {"BOY_JOY_02", BOY_JOY_02}, {"BOY_JOY_03", BOY_JOY_03},        \
        {"GIRG_JOY_01", GIRG_JOY_01}, {"GIRG_JOY_02", GIRG_JOY_02}, {"GIRG_JOY_03", GIRG_JOY_03},  \
        {"KIDS_SCREAM_01", KIDS_SCREAM_01}, {"KIDS_SCREAM_02", KIDS_SCREAM_02},                    \
        {"KIDS_SCREAM_03", KIDS_SCREAM_03}, {"STEP_01", STEP_01}, {"STEP_02", STEP_02},            \
        {"STEP_03", STEP_03}, {                                                                    \
        "BODY_FALL_01", BODY_FALL_01                                                               \
    }

const char* SoundTypeName(int32_t id);

// One sound asked for in a frame.
struct SoundRequest {
    const char* kind;    // "sfx", "horror", "music", "step", "growl"
    int32_t id = -1;     // the identifier (-1 for music and growls)
    std::string clip;    // "" when nothing played (an identifier out of range)
    float volume = 0.0f; // 0 to 1 (x the fit)
    float pitch = 1.0f;
    int32_t channel =
        -1; // which of the kind's channels played it; -1 for none or a source of its own
};

class SoundManager : public mv::Component {
public:
    static SoundManager* instance;
    static bool b_SoundManager;

    enumSoundType en_SoundType = SOUND_MENU_TOGLE; // editor field; nothing reads it
    enumMusicType en_MusicType = MUSIC_NONE;       // editor field; nothing reads it
    std::vector<std::string> SoundClip;            // effect clips by enumSoundType value
    std::vector<std::string> HorrorClip;           // sting clips by enumHorrorSound value
    float fVolume = 0.0f;                          // effects volume, 0 to 1
    float fRandomPitchPercent = 10.0f;             // pitch variation; a fraction after start
    std::vector<mv::AudioSource*> a_SfxSound;      // effect channels, used in turn
    std::vector<mv::AudioSource*> a_HorrorSound;   // sting channels, used in turn
    int32_t iCurentSound = 0;                      // the last effect or sting requested
    int32_t iCurentMusic = 0;                      // the next entry of the music list
    int32_t i_SfxSoundNum = 0;
    int32_t i_LastSfxSound = 0;
    int32_t i_LastHorrorSound = 0;
    std::vector<std::string> m_LevelMusic;         // the music list
    mv::AudioSource* m_LevelMusicSource = nullptr; // the music channel, optional
    float f_MusicVolume = 0.0f;                    // the music volume last applied

    // Plays an effect at the effects volume times fit (>= 0) on the next
    // channel, cutting off whatever that channel still played. An identifier
    // outside SoundClip plays nothing and logs one line.
    void PlaySfxSound(int32_t iSound, float fSoundVolumeFit = 1.0f);
    // A sting on the next sting channel; one time in three the spider crosses
    // the screen, about three in ten the player's flashlight flickers.
    void PlayHorrorSound(int32_t en_CurentSound);
    // The clip of an effect, "" beyond the list.
    std::string GetClip(int32_t en_CurentSound) const;
    void ChangeSoundVolume(float fCurentVolume);
    // A random theme of the list, unless the channel already plays; false stops.
    void PlayMusic(bool b_Play);
    // The next theme of the list, looping; false stops. The level flow calls
    // it when a level starts and after its win or fail jingle.
    void PlayMusicList(bool b_Play);
    bool MusicPlaying() const;

    // Every sound request passes here (also the monsters' own sources).
    void Note(SoundRequest request);
    // The requests of the current frame, in order.
    const std::vector<SoundRequest>& FrameRequests() const;
    // The "sound" block of the headless trace: the frame's requests.
    static bool Trace(mv::World& world, mv::TraceBlock& block);

    static void Describe(mv::ClassBuilder<SoundManager>& c);
    static void ResetStatics() {
        instance = nullptr;
        b_SoundManager = false;
    }

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;
    void OnDestroy() override;

private:
    float RandomPitch() const;
    void StartMusic(const std::string& clip);

    int64_t requests_frame_ = -1;
    std::vector<SoundRequest> requests_;
};

// Shorthands for the families that sound: nothing while no sound manager is
// registered. Lists pick one entry uniformly; an empty list plays nothing.
namespace sfx {
void Play(int32_t id, float volume_fit = 1.0f);
void PlayOneOf(const std::vector<enumSoundType>& list, float volume_fit = 1.0f);
void PlayHorror(int32_t id);
void PlayMusicList(bool b_Play);
// Replays clip on a family's own source at volume and pitch, and notes it as
// a request of kind ("step", "growl").
void PlayOn(mv::AudioSource* source, const char* kind, int32_t id, const std::string& clip,
            float volume, float pitch);
} // namespace sfx

// At start, gives the widget toolkit's click sounds the saved effects volume.
class SetMenuSoundVolume : public mv::Component {
protected:
    void OnStart() override;
};
