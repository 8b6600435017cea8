// The one record of the running game: which catalogue level is played and
// which comes next, the current level's counters, the end flags, which
// services are present, pause and input freezing, the language and volumes.
// It lives on an object of the first scene that survives every scene load;
// everyone reaches it through GameParameter::instace.
#pragma once

#include "platform/core/class_info.h"
#include "platform/core/input.h"
#include "platform/core/math.h"

#include <string>
#include <vector>

enum enumMainMenuState : int32_t { GAME_START_MENU = 0, GAME_PLAY_MENU = 1 };

enum enum_Language : int32_t {
    LANGUAGE_EN = 0,
    LANGUAGE_DE = 1,
    LANGUAGE_ES = 2,
    LANGUAGE_FR = 3,
    LANGUAGE_IT = 4,
    LANGUAGE_NL = 5,
    LANGUAGE_PT = 6,
};

// The two-letter localisation code of a language, or "" outside the enumeration.
const char* LanguageCode(int32_t language);

// Timing of the current level, sent with the level reports.
struct str_LevelStatistic {
    static float fSpendTime;        // seconds from the level's start to its win or fail
    static float fStartTime;        // game time when the level started
    static float fRestartSpendTime; // seconds from the start to a restart or skip
    static std::string s_GunType;
    static float fStartGunTime;
    static float fEndGunTime;
    static std::string s_GunDirect;
    static void ResetStatics();
};

class GameParameter : public mv::Component {
public:
    static GameParameter* instace;
    static bool b_Created;

    bool bResetProFile = false;
    bool b_FirstLevelStart = false;
    bool b_FreezeGameScreenInput = true;
    int32_t i_TotalLevelCount = 1;
    int32_t i_CurentLevel = 1;
    int32_t i_NextLevel = 1;
    int32_t i_Life = 3;
    bool b_GameLose = false;
    bool bTaskComplite = false;
    bool b_ShowReward = false;
    bool b_AnaliticsEnable = false;
    bool b_AdsEnable = false;
    bool b_CloudAnalyticsEnable = false;
    bool b_CheckWiFiEnable = false;
    int32_t i_SceneCurent = 0;
    int32_t i_SceneMax = 0;
    bool b_UseHelpfuLevels = true;
    int32_t i_LastHelpfulLevel = 2;
    bool pause = false;
    bool isPlaying = false;
    int32_t i_Key = 0;
    int32_t i_LootKey = 0;
    int32_t i_EarnScore = 0;
    int32_t i_CurentScore = 0;
    int32_t i_EarnCoin = 0;
    int32_t i_CurentCoin = 0;
    int32_t iDifficulty = 1;
    enumMainMenuState en_MainMenuState = GAME_START_MENU;
    std::vector<mv::ScreenResolution> resolutions;
    float fSoundVolume = 1.0f; // effects volume, 0 to 1
    float fMusicVolume = 1.0f; // music volume, 0 to 1
    enum_Language en_Language = LANGUAGE_EN;
    // The only addresses the game opens (links and the rate-us store page);
    // fixed in the first scene's content, never read from the profile.
    std::vector<std::string> s_AllowedUrls;
    std::string s_RateUsUrl;
    mv::Vec2 v_InputJoj_01{};
    bool b_InputButton_01 = false;

    // Reloads the profile and re-derives the level fields.
    void Reset();
    void SetLevelParametr();
    // Volumes from the profile's options, narrowed to 32-bit floats.
    void ChangeSoundVolume();
    void Pause(bool isPause) { pause = isPause; }
    void Resume() { pause = false; }
    // Start time := now, spent time := 0, task not complete.
    void ResetLevelStatistic();
    void LoadProgress(int32_t iCurentPlayer);
    void SaveProgress();

    static void Describe(mv::ClassBuilder<GameParameter>& c);
    static void ResetStatics();
    // The "GameParameter" block of the headless trace.
    static bool Trace(mv::World& world, mv::TraceBlock& block);

protected:
    void OnCreate() override;
    void OnDestroy() override;
};
