/*
 * Holds the running game's shared record and the level timing statistics. The first record created
 * keeps itself across scene loads, copies its starting values from the profile through Reset, then
 * settles the language. From then on the level flow and the pause code reach it through instace.
 * The statistics are static, so they do not depend on a record being alive.
 */
#include "game/level/game_parameter.h"

#include "game/profile/profile.h"
#include "platform/core/world.h"

GameParameter* GameParameter::instace = nullptr;
bool GameParameter::b_Created = false;

// Times here are in game time. LevelHandler fills fSpendTime at a win or a loss and
// fRestartSpendTime at a restart or a skip, both as the current time minus fStartTime.
float str_LevelStatistic::fSpendTime = 0.0f;
float str_LevelStatistic::fStartTime = 0.0f;
float str_LevelStatistic::fRestartSpendTime = 0.0f;
std::string str_LevelStatistic::s_GunType;
float str_LevelStatistic::fStartGunTime = 0.0f;
float str_LevelStatistic::fEndGunTime = 0.0f;
std::string str_LevelStatistic::s_GunDirect;

void str_LevelStatistic::ResetStatics() {
    fSpendTime = 0.0f;
    fStartTime = 0.0f;
    fRestartSpendTime = 0.0f;
    s_GunType.clear();
    fStartGunTime = 0.0f;
    fEndGunTime = 0.0f;
    s_GunDirect.clear();
}

const char* LanguageCode(int32_t language) {
    // Indexed by the language's enum value, so the order must match the enum. A new language also
    // needs its entry in Describe and a higher upper bound in the loop of OnCreate.
    static const char* const kCodes[] = {"EN", "DE", "ES", "FR", "IT", "NL", "PT"};
    if (language < 0 || language >= static_cast<int32_t>(std::size(kCodes))) {
        // An empty string rather than null, so OnCreate can compare the result and read its first
        // character without a null check.
        return "";
    }
    return kCodes[language];
}

void GameParameter::Describe(mv::ClassBuilder<GameParameter>& c) {
    c.Field("bResetProFile", &GameParameter::bResetProFile)
        .Field("b_FreezeGameScreenInput", &GameParameter::b_FreezeGameScreenInput)
        .Field("b_UseHelpfuLevels", &GameParameter::b_UseHelpfuLevels)
        .Field("i_LastHelpfulLevel", &GameParameter::i_LastHelpfulLevel)
        .Field("s_AllowedUrls", &GameParameter::s_AllowedUrls)
        .Field("s_RateUsUrl", &GameParameter::s_RateUsUrl)
        .Enum("en_Language", &GameParameter::en_Language,
              {{"LANGUAGE_EN", LANGUAGE_EN},
               {"LANGUAGE_DE", LANGUAGE_DE},
               {"LANGUAGE_ES", LANGUAGE_ES},
               {"LANGUAGE_FR", LANGUAGE_FR},
               {"LANGUAGE_IT", LANGUAGE_IT},
               {"LANGUAGE_NL", LANGUAGE_NL},
               {"LANGUAGE_PT", LANGUAGE_PT}});
}

void GameParameter::ResetStatics() {
    instace = nullptr;
    // Cleared together with the pointer; if it stayed set, the next record created would destroy
    // itself and leave none.
    b_Created = false;
    str_LevelStatistic::ResetStatics();
}

void GameParameter::OnCreate() {
    // A later copy (the first scene loaded again) gives way to the first.
    if (b_Created) {
        // The copy leaves before it touches instace, so its own OnDestroy does not clear the first
        // record's pointer.
        world().Destroy(&gameObject());
        return;
    }
    instace = this;
    world().KeepOnLoad(&gameObject());
    b_Created = true;

    i_TotalLevelCount = 1;
    bTaskComplite = false;
    en_MainMenuState = GAME_START_MENU;
    i_SceneCurent = world().ActiveSceneIndex();
    i_SceneMax = world().SceneCount();
    Reset();
    // The player's language (the command line's or the system's), when it is
    // one of ours, replaces the editor's; it is applied once here, and a
    // value outside the table applies none.
    for (int32_t i = LANGUAGE_EN; i <= LANGUAGE_PT; ++i) {
        if (world().PlayerLanguage() == LanguageCode(i)) {
            en_Language = static_cast<enum_Language>(i);
        }
    }
    if (const char* code = LanguageCode(en_Language); *code != '\0') {
        world().SetLanguage(code);
    }
    resolutions = world().GetInput().Resolutions();
    // Read after Reset, which has loaded the current player by now.
    iDifficulty = ProFile::str_PlayerData.iDifficult;
}

void GameParameter::OnDestroy() {
    // Nobody may reach a record that is gone; the class flag stays, as a
    // second record must still give way.
    if (instace == this) {
        instace = nullptr;
    }
}

// Order matters: the player is loaded, a requested profile reset is applied and saved, and only
// then does SetLevelParametr copy the profile into this record. Copied earlier, the record would
// miss what the reset changed.
void GameParameter::Reset() {
    ProFile::LoadCurentPlayer();
    if (bResetProFile) {
        ProFile::ResetProFile();
        ProFile::SaveProFile();
    }
    SetLevelParametr();
    pause = false;
    isPlaying = false;
}

// Current and next level both start at the saved next level. With 3 saved, both are 3; a win in a
// catalogue of more than 4 levels moves only i_NextLevel to 4, and LevelHandler::NextLevel then
// copies it into i_CurentLevel. Until that copy, a restart still loads 3.
void GameParameter::SetLevelParametr() {
    ChangeSoundVolume();
    i_TotalLevelCount = ProFile::str_PlayerData.i_TotalLevelCount;
    i_CurentLevel = ProFile::str_PlayerData.i_NextLevel;
    i_NextLevel = ProFile::str_PlayerData.i_NextLevel;
    i_EarnScore = 0;
    bTaskComplite = false;
}

// The record holds copies of the volumes, so this has to run again after the profile's options
// change.
void GameParameter::ChangeSoundVolume() {
    fSoundVolume = static_cast<float>(ProFile::str_ProFileData.OPTONS_dSoundVol);
    fMusicVolume = static_cast<float>(ProFile::str_ProFileData.OPTONS_dMusicVol);
}

// Restarts the level clock. With a start at 12 and an end at 42.5, the flow reports 30.5; time
// spent paused does not count, since game time stands still then.
void GameParameter::ResetLevelStatistic() {
    str_LevelStatistic::fStartTime = world().GameTime();
    str_LevelStatistic::fSpendTime = 0.0f;
    bTaskComplite = false;
}

// Switches the player: the number is stored, that player is loaded, and the profile is saved with
// the new choice. The level numbers in this record are not refreshed here; SetLevelParametr does
// that.
void GameParameter::LoadProgress(int32_t iCurentPlayer) {
    ProFile::str_ProFileData.iCurentPlayer = iCurentPlayer;
    ProFile::LoadCurentPlayer();
    ProFile::SaveProFile();
}

// Copies nothing from this record first, so a value that should last must already be in the
// profile's player data.
void GameParameter::SaveProgress() {
    ProFile::SaveCurentPlayer();
    ProFile::SaveProFile();
}

// Returns false and writes nothing when no record exists.
bool GameParameter::Trace(mv::World& /*world*/, mv::TraceBlock& block) {
    const GameParameter* g = instace;
    if (g == nullptr) {
        return false;
    }
    block.Set("i_CurentLevel", g->i_CurentLevel);
    block.Set("i_NextLevel", g->i_NextLevel);
    block.Set("i_TotalLevelCount", g->i_TotalLevelCount);
    block.Set("i_CurentCoin", g->i_CurentCoin);
    block.Set("i_EarnCoin", g->i_EarnCoin);
    block.Set("i_Key", g->i_Key);
    block.Set("i_LootKey", g->i_LootKey);
    block.Set("i_Life", g->i_Life);
    block.Set("i_EarnScore", g->i_EarnScore);
    block.Set("i_CurentScore", g->i_CurentScore);
    block.Set("bTaskComplite", g->bTaskComplite);
    block.Set("b_GameLose", g->b_GameLose);
    block.Set("pause", g->pause);
    block.Set("b_FreezeGameScreenInput", g->b_FreezeGameScreenInput);
    block.Set("b_FirstLevelStart", g->b_FirstLevelStart);
    block.Set("en_MainMenuState", static_cast<int>(g->en_MainMenuState));
    block.Set("fSoundVolume", g->fSoundVolume);
    block.Set("fMusicVolume", g->fMusicVolume);
    block.Set("iDifficulty", g->iDifficulty);
    block.Set("b_AnaliticsEnable", g->b_AnaliticsEnable);
    block.Set("b_AdsEnable", g->b_AdsEnable);
    block.Set("b_CloudAnalyticsEnable", g->b_CloudAnalyticsEnable);
    block.Set("b_CheckWiFiEnable", g->b_CheckWiFiEnable);
    mv::TraceBlock& joystick = block.Child("v_InputJoj_01");
    joystick.Set("x", g->v_InputJoj_01.x);
    joystick.Set("y", g->v_InputJoj_01.y);
    // These values are static, so they get a block of their own beside the record's fields.
    mv::TraceBlock& statistic = block.Child("str_LevelStatistic");
    statistic.Set("fStartTime", str_LevelStatistic::fStartTime);
    statistic.Set("fSpendTime", str_LevelStatistic::fSpendTime);
    statistic.Set("fRestartSpendTime", str_LevelStatistic::fRestartSpendTime);
    return true;
}
