// A scene's own ambience and music with fades: a start ambience played once
// when the scene starts, and a music channel that fades in, fades out,
// changes theme through silence, and can alternate two themes on a timer.
// It fades between silence and the saved music volume. While the sound
// manager's music list plays (a level is on), it fades out and waits, so the
// level scene never plays two music channels; when the list stops it brings
// its main theme back if it has b_ForceMainTheme.
#pragma once

#include "platform/audio/audio_source.h"
#include "platform/core/class_info.h"

#include <string>
#include <vector>

// Values 0 to 3 are also indexes into LevelMusic::MusicClip.
enum enumLevelMusikType : int32_t {
    LEVEL_MUSIK_NULL = -1,
    LEVEL_MUSIK_START_AMBIENT = 0,
    LEVEL_MUSIK_AMBIENT = 1,
    LEVEL_MUSIK_THEME_01 = 2,
    LEVEL_MUSIK_LAST = 3,
};

class LevelMusic : public mv::Component {
public:
    enum enumMusikState : int32_t {
        MUSIK_UPDATE_STATE_IDLE = 0,
        MUSIK_UPDATE_STATE_START = 1,
        MUSIK_UPDATE_STATE_FADE_IN = 2,
        MUSIK_UPDATE_STATE_PLAY = 3,
        MUSIK_UPDATE_STATE_FADE_OUT = 4,
        MUSIK_UPDATE_STATE_FADE_TO_CHANGE = 5,
    };

    struct structMusikState {
        enumMusikState en_MusikState = MUSIK_UPDATE_STATE_IDLE;
        enumLevelMusikType en_CurentMusikType = LEVEL_MUSIK_NULL;
        enumLevelMusikType en_NextMusikType = LEVEL_MUSIK_NULL;
        int32_t iUseNextMusik = 0;
        float fMusVolumeParam = 0.0f; // current music volume
        float fMusFadeParam = 0.0f;   // volume per second
        float fMusFadeTime = 0.95f;   // seconds of a full fade
        int32_t iCurentMusikType = 2; // alternation phase: 0 the first theme, 1 the second
        float fMusPlayTime[2] = {180.0f, 60.0f};
        float fCurentMusPlayTime = 180.0f;
        explicit structMusikState(int32_t use_next = 0) : iUseNextMusik(use_next) {}
    };

    static LevelMusic* instance;

    bool b_ForceMainTheme = false;
    structMusikState str_MusikState{0};
    std::vector<std::string> MusicClip; // by enumLevelMusikType value
    mv::AudioSource* MusicSource = nullptr;
    mv::AudioSource* StartAmbientSource = nullptr;

    // Starts or changes the music; LEVEL_MUSIK_NULL fades it out; a next
    // theme other than LEVEL_MUSIK_NULL alternates with the first. Returns 1.
    int32_t PlayMusic(enumLevelMusikType en_MusikFerstType, enumLevelMusikType en_MusikNextType);
    void ChangeMusikVolume(float fCurentVolume);
    void MusicPause();
    void MusicRun();

    static void Describe(mv::ClassBuilder<LevelMusic>& c);
    static void ResetStatics() { instance = nullptr; }

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;
    void OnDestroy() override;

private:
    void SetMusicFadeTime(float t);
    void RelodMusic();
    const std::string& ClipOf(enumLevelMusikType type) const;
    bool yielded_ = false; // faded out for the sound manager's list
};
