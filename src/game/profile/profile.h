// The saved profile: the player's progress, the options and the gun unlock
// flags, kept in the preferences store under a fixed key layout. A purely
// static store: code changes the working records in memory, then calls
// SaveCurentPlayer and SaveProFile, in that order, to make a change durable.
#pragma once

#include "platform/prefs/prefs.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// One player slot. Assigning copies every field.
struct structPlayerData {
    std::string sPlayerName = "Player_0";
    int32_t iUseCurentSlot = 0;
    int32_t iGameFail = 0;
    int32_t iDifficult = 1;
    int32_t iScoress = 0;
    int32_t iCoins = 0;
    int32_t iShowHelp = 1;
    int32_t iDaysCounter = -1; // daily-bonus day 0 to 6; -1 until the first main menu
    int32_t iTopScores = 0;
    int32_t iKey = 0;
    int32_t i_FerstStart = 0;
    int32_t iDayLastStart = -1;
    int32_t iGameWiner = 0;
    int32_t i_RecordHeight = 0;
    int32_t i_TotalLevelCount = 1; // the level number shown to the player
    int32_t i_NextLevel = 1;       // catalogue index of the next level
    int32_t i_CurentGun = 0;
    int32_t iRateUs = 0;
    int32_t iBonus02 = 0;
    int32_t iBonus03 = 0;
    int32_t iBonus04 = 0;
    int32_t iBonus05 = 0;
    int32_t iBonus06 = 0;
    int32_t iBonus07 = 0;
    int32_t iBonus08 = 0;
    int32_t iBonus09 = 0;
    int32_t iBonus10 = 0;
    int32_t iShowHelpful_01 = 0;
    int32_t iShowHelpful_02 = 0;
    int32_t iShowHelpful_03 = 0;
    int32_t iShowHelpful_04 = 0;
    int32_t iShowHelpful_05 = 0;
    int32_t iShowHelpful_06 = 0;
    int32_t iShowHelpful_07 = 0;
    int32_t iShowHelpful_08 = 0;
    int32_t iShowHelpful_09 = 0;
    int32_t iShowHelpful_10 = 0;
    int32_t i_BoostLevel = 0;
    int32_t i_AccelerationLevel = 0;
    int32_t i_JumpLevel = 0;
    int32_t iItemCollectParts_04 = 0;
    int32_t iItemCollectParts_05 = 0;
    int32_t iItemCollectParts_06 = 0;
    int32_t iItemCollectParts_07 = 0;
    int32_t iItemCollectParts_08 = 0;
    int32_t iItemCollectParts_09 = 0;
    int32_t iItem_PinToTarget = 0; // jackpot hits so far
};

// The profile-wide record. The doubles pass through the store as 32-bit
// floats, so after a save and a load they hold single-precision values.
struct structProFileData {
    int32_t iUseCurentProfile = 0;
    int32_t iCurentPlayer = 0;
    int32_t OPTONS_iAntiAliasing = 0;
    int32_t OPTONS_iFullScren = 0;
    int32_t OPTONS_iVibration = 1;
    int32_t OPTONS_iScrHeight = 768;
    double OPTONS_dAspectRatio = static_cast<double>(1.333f);
    double OPTONS_dSoundVol = 1.0;
    double OPTONS_dMusicVol = 1.0;
    double OPTONS_dSFXVol = 1.0;
    double OPTONS_Sensitivity = 18.0;
    double OPTONS_Rezerv_02 = 0.3; // the options' pixel-speed slider, 0 to 1
    double OPTONS_Rezerv_03 = 0.3; // the options' glue slider, 0 to 1
    double OPTONS_Rezerv_04 = 0.3;
    std::vector<structPlayerData> strPlayerData = std::vector<structPlayerData>(1);
};

class ProFile {
public:
    static constexpr int32_t NUM_SAVE_BLOOKS = 1;
    static constexpr int32_t NUM_GUN_RECORD = 32;
    static constexpr int32_t NUM_BONUS_DAYS = 7; // the daily bonus's cycle, days 0 to 6
    static constexpr int32_t NUM_DIFFICULTY = 3; // easy, normal, hard

    // Every record below holds first-run defaults until the first operation,
    // which loads the store (or writes the defaults to a new one). The game
    // parameters make that first call when they are created, before any
    // other code reads or writes these records directly.
    static structPlayerData str_PlayerData;
    static structProFileData str_ProFileData;
    static structPlayerData str_ResetPlayerData;
    static std::array<int32_t, NUM_GUN_RECORD> iGunOpenState; // 1 = open; gun 0 from the start
    static std::array<int32_t, NUM_GUN_RECORD> iBonusState;
    static std::string sGameName;
    static std::string sCurentDirectory;
    static std::string sCurentPat;

    static void LoadProFile();
    static void PleyrPref_LoadProFile();
    static void SaveProFile();
    static void PleyrPref_SaveProFile();
    // Working record into slot iCurentPlayer, and back.
    static void SaveCurentPlayer();
    static void LoadCurentPlayer();
    static void SetResetPlayerData();
    // First-run player record and gun flags, in memory only; options stay.
    static void ResetProFile();

    // Every key the profile reads and writes, with its type, in the order it
    // writes them (the version key first): the saved file format, for the
    // prefs tool.
    static std::vector<mv::PrefKeySpec> StoredKeys();

    // The world calls this when it is torn down: the next operation starts
    // from the first-run defaults and loads the next world's store.
    static void ResetStatics();

private:
    static void EnsureInitialised();
    // A loaded day, difficulty or gun index outside its range is brought
    // inside it, with one log line each.
    static void ClampLoaded();
    static bool b_Initialised;
};
