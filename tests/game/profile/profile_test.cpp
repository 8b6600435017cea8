/*
 * Checks the player profile against the key/value store that backs it: the keys a first load
 * writes, what survives a save and relaunch, what a reset touches, and how incomplete stores read.
 * Values pass through two copies. The working record str_PlayerData goes into a slot with
 * SaveCurentPlayer, and SaveProFile then writes the slot, the options and the gun and bonus states
 * to the store, so the two calls must come in that order. Start() plays the part of a relaunch,
 * after which LoadCurentPlayer has to fill the profile again.
 */
#include "game/profile/profile.h"

#include "../game_fixture.h"

#include <map>
#include <variant>

namespace {

using Value = std::variant<int32_t, float, std::string>;

// Turns the store into a plain map so that a test can compare the whole content at once.
class ProfileTest : public GameFixture {
protected:
    // The value keeps its type in the variant, so an int 1 and a float 1.0 do not compare equal.
    // Comparing whole maps also fails on an unexpected extra key, not just on a missing one.
    std::map<std::string, Value> Stored() const {
        std::map<std::string, Value> out;
        for (const mv::PrefEntry& e : store->Entries()) {
            if (e.type == mv::PrefType::Int) {
                out[e.key] = e.i;
            } else if (e.type == mv::PrefType::Float) {
                out[e.key] = e.f;
            } else {
                // Whatever is neither Int nor Float is taken as text.
                out[e.key] = e.s;
            }
        }
        return out;
    }
};

TEST_F(ProfileTest, FirstStartWritesEveryKeyWithItsDefault) {
    ProFile::LoadCurentPlayer(); // any first touch loads the store

    std::map<std::string, Value> expected;
    const char* const int_keys[] = {"Ad_iUse",        "Ad_iCurentPlayer", "Ad_iVideoMode",
                                    "Ad_iFullScren",  "Ad_iScrWidth",     "Ad_iScrHeight",
                                    "Ad_Reserv_05",   "Ad_iUseCurSl",     "Ad_iDiff",
                                    "Ad_SpeedLimit",  "Ad_CurLevel",      "Ad_iScoress",
                                    "Ad_i_NextLevel", "Ad_iCoins",        "Ad_iShowHelp",
                                    "Ad_UpdateHut",   "Ad_Reserv_03",     "Ad_Reserv_04",
                                    "Ad_Reserv_06",   "Ad_Reserv_07",     "Ad_i_CurentSubLevel",
                                    "Ad_i_Car",       "Ad_Bo011",         "Ad_Bo02",
                                    "Ad_Bo03",        "Ad_Bo04",          "Ad_Bo05",
                                    "Ad_Bo06",        "Ad_Bo07",          "Ad_Bo08",
                                    "Ad_Bo09",        "Ad_Bo10",          "Ad_UnloLe_01",
                                    "Ad_UnloLe_02",   "Ad_UnloLe_03",     "Ad_UnloLe_04",
                                    "Ad_UnloLe_05",   "Ad_UnloLe_06",     "Ad_UnloLe_07",
                                    "Ad_UnloLe_08",   "Ad_UnloLe_09",     "Ad_UnloLe_10",
                                    "Ad_ItCoPa_01",   "Ad_ItCoPa_02",     "Ad_ItCoPa_03",
                                    "Ad_ItCoPa_04",   "Ad_ItCoPa_05",     "Ad_ItCoPa_06",
                                    "Ad_ItCoPa_07",   "Ad_ItCoPa_08",     "Ad_ItCoPa_09",
                                    "Ad_ItCoPa_10"};
    // Zero goes in first and the exceptions overwrite it further down. With the order reversed,
    // Ad_iDiff would end at 0 instead of 1.
    for (const char* k : int_keys) {
        expected[k] = 0;
    }
    // Two runs of 32 keys, QR_0 to QR_31 and BS_0 to BS_31.
    for (int i = 0; i < 32; ++i) {
        expected["QR_" + std::to_string(i)] = 0;
        expected["BS_" + std::to_string(i)] = 0;
    }
    expected["Marrowvale_2_Ver"] = 1;
    expected["Ad_iScrWidth"] = 1;
    expected["Ad_iScrHeight"] = 768;
    expected["Ad_CurLevel"] = 1;
    expected["Ad_i_NextLevel"] = 1;
    expected["Ad_iDiff"] = 1;
    expected["Ad_iShowHelp"] = 1;
    expected["Ad_UpdateHut"] = -1;
    expected["Ad_Reserv_06"] = -1;
    // QR_n carries iGunOpenState[n], and entry 0 is the one that starts at 1.
    expected["QR_0"] = 1;
    // The f suffix picks the variant's float alternative, which is the type Stored() yields for a
    // Float entry.
    expected["Ad_dAspectRatio"] = 1.333f;
    expected["Ad_dSoundVol"] = 1.0f;
    expected["Ad_dMusicVol"] = 1.0f;
    expected["Ad_dSFXVol"] = 1.0f;
    expected["Ad_Rezerv_01"] = 18.0f;
    expected["Ad_Rezerv_02"] = 0.3f;
    expected["Ad_Rezerv_03"] = 0.3f;
    expected["Ad_Rezerv_04"] = 0.3f;
    expected["Ad_sPlayerName"] = std::string("Player_0");

    EXPECT_EQ(Stored(), expected);
    EXPECT_EQ(ProFile::str_PlayerData.sPlayerName, "Player_0");
    EXPECT_EQ(ProFile::str_PlayerData.iDaysCounter, -1);
}

TEST_F(ProfileTest, SavedValuesComeBackNextLaunchWithFloatsAtSinglePrecision) {
    ProFile::LoadCurentPlayer();
    ProFile::str_PlayerData.iCoins = 250;
    ProFile::str_PlayerData.i_NextLevel = 3;
    ProFile::str_PlayerData.sPlayerName = "Ada";
    ProFile::str_ProFileData.OPTONS_Rezerv_02 = 0.3;
    // Its key defaults to 1 on a first start, so reading back 0 proves that the save wrote it.
    ProFile::str_ProFileData.OPTONS_iVibration = 0;
    ProFile::iGunOpenState[5] = 1;
    // SaveCurentPlayer copies the working record into the slot and SaveProFile writes the store.
    // Swapped, the store would miss the 250 coins.
    ProFile::SaveCurentPlayer();
    ProFile::SaveProFile();

    Start();
    ProFile::LoadCurentPlayer();
    EXPECT_EQ(ProFile::str_PlayerData.iCoins, 250);
    EXPECT_EQ(ProFile::str_PlayerData.i_NextLevel, 3);
    EXPECT_EQ(ProFile::str_PlayerData.sPlayerName, "Ada");
    // The option is a double in memory but a float in the store. 0.3 therefore returns as 0.3f
    // widened to double, about 0.30000001, which is not equal to 0.3.
    EXPECT_EQ(ProFile::str_ProFileData.OPTONS_Rezerv_02, static_cast<double>(0.3f));
    EXPECT_NE(ProFile::str_ProFileData.OPTONS_Rezerv_02, 0.3);
    EXPECT_EQ(ProFile::iGunOpenState[5], 1);
    // the odd names carry what they carry
    EXPECT_EQ(store->GetInt("Ad_iScrWidth"), 0) << "vibration";
    EXPECT_EQ(store->GetInt("Ad_iCoins"), 250);
    EXPECT_EQ(store->GetInt("QR_5"), 1);
}

TEST_F(ProfileTest, OnlyTheSlotIsSavedNotTheWorkingRecord) {
    ProFile::LoadCurentPlayer();
    ProFile::str_PlayerData.iCoins = 99;
    ProFile::SaveProFile(); // without SaveCurentPlayer
    // The slot still holds the 0 from the first load, and the slot is what gets written, not the
    // 99 in the working record.
    EXPECT_EQ(store->GetInt("Ad_iCoins"), 0);
    ProFile::SaveCurentPlayer();
    ProFile::SaveProFile();
    EXPECT_EQ(store->GetInt("Ad_iCoins"), 99);
}

TEST_F(ProfileTest, ResetRestoresThePlayerAndGunsButNotOptionsAndWritesNothing) {
    ProFile::LoadCurentPlayer();
    ProFile::str_PlayerData.iCoins = 40;
    ProFile::str_PlayerData.iKey = 2;
    ProFile::str_ProFileData.OPTONS_dSoundVol = 0.25;
    ProFile::str_ProFileData.OPTONS_iVibration = 0;
    ProFile::iGunOpenState[3] = 1;
    ProFile::iBonusState[1] = 7;
    // Non-default values are stored before the reset, so the last two checks can tell an untouched
    // store from a rewritten one.
    ProFile::SaveCurentPlayer();
    ProFile::SaveProFile();

    ProFile::ResetProFile();
    EXPECT_EQ(ProFile::str_PlayerData.iCoins, 0);
    EXPECT_EQ(ProFile::str_PlayerData.iKey, 0);
    // The slot is cleared along with the working record, since SaveProFile takes its values from
    // the slot.
    EXPECT_EQ(ProFile::str_ProFileData.strPlayerData[0].iCoins, 0);
    EXPECT_EQ(ProFile::str_ProFileData.OPTONS_dSoundVol, 0.25);
    EXPECT_EQ(ProFile::str_ProFileData.OPTONS_iVibration, 0);
    // The guns return to their first-start pattern, entry 0 open and entry 3 closed, rather than
    // to all zeros.
    EXPECT_EQ(ProFile::iGunOpenState[0], 1);
    EXPECT_EQ(ProFile::iGunOpenState[3], 0);
    EXPECT_EQ(ProFile::iBonusState[1], 0);
    EXPECT_EQ(store->GetInt("Ad_iCoins"), 40) << "nothing is written until the next save";
    EXPECT_EQ(store->GetInt("QR_3"), 1);
}

TEST_F(ProfileTest, MissingKeysReadAsZeroAndABadSlotIndexAsSlotZero) {
    // A store that already holds the version key is not filled up with first-start defaults.
    // Missing keys read as 0 or empty text, so iGunOpenState[0] is 0 here and not 1.
    store->SetInt("Marrowvale_2_Ver", 1);
    store->SetInt("Ad_iCoins", 12);
    // Slot 0 is the only valid one, so index 4 falls back to 0 and leaves a line in the log.
    store->SetInt("Ad_iCurentPlayer", 4);
    store->SetString("Ad_iDiff", "hard"); // a key of the wrong type reads as 0
    ASSERT_TRUE(store->Save());
    Start();

    ProFile::LoadCurentPlayer();
    EXPECT_EQ(ProFile::str_PlayerData.iCoins, 12);
    EXPECT_EQ(ProFile::str_PlayerData.iDifficult, 0);
    EXPECT_EQ(ProFile::str_PlayerData.i_TotalLevelCount, 0);
    EXPECT_EQ(ProFile::str_PlayerData.sPlayerName, "");
    EXPECT_EQ(ProFile::str_ProFileData.OPTONS_dSoundVol, 0.0);
    EXPECT_EQ(ProFile::iGunOpenState[0], 0);
    EXPECT_EQ(ProFile::str_ProFileData.iCurentPlayer, 0);
    // Stops the test before front() is called on an empty log.
    ASSERT_FALSE(log.empty());
    EXPECT_NE(log.front().text.find("player slot 4 is outside 0..0"), std::string::npos);
}

TEST_F(ProfileTest, TearingTheWorldDownForgetsTheLoadedProfile) {
    ProFile::LoadCurentPlayer();
    ProFile::str_PlayerData.iCoins = 5; // never saved
    Start();
    // ProFile is reached without an instance, so its values could outlive the world. A load that
    // trusted them would still show 5 coins.
    ProFile::LoadCurentPlayer();
    EXPECT_EQ(ProFile::str_PlayerData.iCoins, 0);
}

// The layout the prefs tool checks against is exactly what a save writes.
TEST_F(ProfileTest, StoredKeysAreTheKeysASaveWritesWithTheirTypes) {
    // The first load writes the full key set, so no explicit save is needed to get the entries to
    // compare.
    ProFile::LoadCurentPlayer();
    std::map<std::string, mv::PrefType> saved;
    for (const mv::PrefEntry& e : store->Entries()) {
        saved[e.key] = e.type;
    }
    std::map<std::string, mv::PrefType> layout;
    for (const mv::PrefKeySpec& k : ProFile::StoredKeys()) {
        // emplace reports false for a key that is already there. The map comparison below could
        // not show a key listed twice.
        EXPECT_TRUE(layout.emplace(k.key, k.type).second) << "twice: " << k.key;
    }
    EXPECT_EQ(layout, saved);
    // One key of each type is pinned by hand, so the test does not rest only on the two lists
    // agreeing with each other.
    EXPECT_EQ(layout.at("Ad_iCoins"), mv::PrefType::Int);
    EXPECT_EQ(layout.at("Ad_dSoundVol"), mv::PrefType::Float);
    EXPECT_EQ(layout.at("Ad_sPlayerName"), mv::PrefType::Text);
}

} // namespace
