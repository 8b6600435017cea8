// The key layout is the game's only saved file format: keys, types and order
// stay exactly as they are, odd names included (the vibration switch travels
// in "Ad_iScrWidth", the key count in "Ad_Reserv_03").
#include "game/profile/profile.h"

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/prefs/prefs.h"

#include <string>

namespace {

// Its presence alone tells a stored profile from an empty store; the load does not read its value.
constexpr const char* kVersionKey = "Marrowvale_2_Ver";

enum class KeyType { Int, Float, Text };

// One stored key: the field of the profile-wide record or of slot 0 it holds.
struct KeyEntry {
    // One of the four member pointers is set per entry. Load and save choose their branch by the
    // pointer that is not null, while StoredKeys goes by type, so the two must agree; the helpers
    // below keep them paired.
    const char* key;
    KeyType type;
    int32_t structProFileData::*profile_int = nullptr;
    double structProFileData::*profile_double = nullptr;
    int32_t structPlayerData::*slot_int = nullptr;
    std::string structPlayerData::*slot_text = nullptr;
};

KeyEntry PInt(const char* key, int32_t structProFileData::*f) {
    return {key, KeyType::Int, f, nullptr, nullptr, nullptr};
}
KeyEntry PDouble(const char* key, double structProFileData::*f) {
    return {key, KeyType::Float, nullptr, f, nullptr, nullptr};
}
KeyEntry SInt(const char* key, int32_t structPlayerData::*f) {
    return {key, KeyType::Int, nullptr, nullptr, f, nullptr};
}
KeyEntry SText(const char* key, std::string structPlayerData::*f) {
    return {key, KeyType::Text, nullptr, nullptr, nullptr, f};
}

// In the order the keys are read and written.
const std::vector<KeyEntry>& KeyTable() {
    using P = structProFileData;
    using S = structPlayerData;
    // Load, save and StoredKeys all walk this table, so a row added here reaches all three. Being
    // a function-local static, it is built on the first call and does not depend on the
    // initialisation order of other globals.
    static const std::vector<KeyEntry> table = {
        PInt("Ad_iUse", &P::iUseCurentProfile),
        PInt("Ad_iCurentPlayer", &P::iCurentPlayer),
        PInt("Ad_iVideoMode", &P::OPTONS_iAntiAliasing),
        PInt("Ad_iFullScren", &P::OPTONS_iFullScren),
        PInt("Ad_iScrWidth", &P::OPTONS_iVibration),
        PInt("Ad_iScrHeight", &P::OPTONS_iScrHeight),
        PDouble("Ad_dAspectRatio", &P::OPTONS_dAspectRatio),
        PDouble("Ad_dSoundVol", &P::OPTONS_dSoundVol),
        PDouble("Ad_dMusicVol", &P::OPTONS_dMusicVol),
        PDouble("Ad_dSFXVol", &P::OPTONS_dSFXVol),
        PDouble("Ad_Rezerv_01", &P::OPTONS_Sensitivity),
        PDouble("Ad_Rezerv_02", &P::OPTONS_Rezerv_02),
        PDouble("Ad_Rezerv_03", &P::OPTONS_Rezerv_03),
        PDouble("Ad_Rezerv_04", &P::OPTONS_Rezerv_04),
        SText("Ad_sPlayerName", &S::sPlayerName),
        SInt("Ad_Reserv_05", &S::iUseCurentSlot),
        SInt("Ad_iUseCurSl", &S::iGameFail),
        SInt("Ad_iDiff", &S::iDifficult),
        SInt("Ad_SpeedLimit", &S::iTopScores),
        SInt("Ad_CurLevel", &S::i_TotalLevelCount),
        SInt("Ad_iScoress", &S::iScoress),
        SInt("Ad_i_NextLevel", &S::i_NextLevel),
        SInt("Ad_iCoins", &S::iCoins),
        SInt("Ad_iShowHelp", &S::iShowHelp),
        SInt("Ad_UpdateHut", &S::iDaysCounter),
        SInt("Ad_Reserv_03", &S::iKey),
        SInt("Ad_Reserv_04", &S::i_FerstStart),
        SInt("Ad_Reserv_06", &S::iDayLastStart),
        SInt("Ad_Reserv_07", &S::iGameWiner),
        SInt("Ad_i_CurentSubLevel", &S::i_CurentGun),
        SInt("Ad_i_Car", &S::i_RecordHeight),
        SInt("Ad_Bo011", &S::iRateUs),
        SInt("Ad_Bo02", &S::iBonus02),
        SInt("Ad_Bo03", &S::iBonus03),
        SInt("Ad_Bo04", &S::iBonus04),
        SInt("Ad_Bo05", &S::iBonus05),
        SInt("Ad_Bo06", &S::iBonus06),
        SInt("Ad_Bo07", &S::iBonus07),
        SInt("Ad_Bo08", &S::iBonus08),
        SInt("Ad_Bo09", &S::iBonus09),
        SInt("Ad_Bo10", &S::iBonus10),
        SInt("Ad_UnloLe_01", &S::iShowHelpful_01),
        SInt("Ad_UnloLe_02", &S::iShowHelpful_02),
        SInt("Ad_UnloLe_03", &S::iShowHelpful_03),
        SInt("Ad_UnloLe_04", &S::iShowHelpful_04),
        SInt("Ad_UnloLe_05", &S::iShowHelpful_05),
        SInt("Ad_UnloLe_06", &S::iShowHelpful_06),
        SInt("Ad_UnloLe_07", &S::iShowHelpful_07),
        SInt("Ad_UnloLe_08", &S::iShowHelpful_08),
        SInt("Ad_UnloLe_09", &S::iShowHelpful_09),
        SInt("Ad_UnloLe_10", &S::iShowHelpful_10),
        SInt("Ad_ItCoPa_01", &S::i_BoostLevel),
        SInt("Ad_ItCoPa_02", &S::i_AccelerationLevel),
        SInt("Ad_ItCoPa_03", &S::i_JumpLevel),
        SInt("Ad_ItCoPa_04", &S::iItemCollectParts_04),
        SInt("Ad_ItCoPa_05", &S::iItemCollectParts_05),
        SInt("Ad_ItCoPa_06", &S::iItemCollectParts_06),
        SInt("Ad_ItCoPa_07", &S::iItemCollectParts_07),
        SInt("Ad_ItCoPa_08", &S::iItemCollectParts_08),
        SInt("Ad_ItCoPa_09", &S::iItemCollectParts_09),
        SInt("Ad_ItCoPa_10", &S::iItem_PinToTarget),
    };
    return table;
}

// The index is written without padding, so the keys run from "QR_0" to "QR_31".
std::string GunKey(int i) { return "QR_" + std::to_string(i); }
std::string BonusKey(int i) { return "BS_" + std::to_string(i); }

// The slot the stored keys address; there is one slot, so it is slot 0.
structPlayerData& SlotZero() { return ProFile::str_ProFileData.strPlayerData.front(); }

// Limits the missing-store message to one line until ResetStatics clears it; otherwise every load
// and save would repeat it.
bool g_told_no_store = false;

mv::IPrefs* Store() {
    mv::IPrefs* prefs = mv::Prefs();
    if (prefs == nullptr) {
        if (!g_told_no_store) {
            g_told_no_store = true;
            mv::LogError("ProFile: no preferences store; the profile lives in memory only");
        }
    }
    return prefs;
}

// The slot index as a valid index; an index outside the slots is read as 0.
size_t CurrentSlot() {
    int32_t& slot = ProFile::str_ProFileData.iCurentPlayer;
    if (slot < 0 || slot >= ProFile::NUM_SAVE_BLOOKS) {
        mv::Log("ProFile: player slot " + std::to_string(slot) + " is outside 0.." +
                std::to_string(ProFile::NUM_SAVE_BLOOKS - 1) + "; using slot 0");
        // slot is a reference, so the correction lands in the profile record: the message is not
        // repeated for the same bad value, and the next save stores 0. With one slot, an index of
        // 1 is already outside.
        slot = 0;
    }
    return static_cast<size_t>(slot);
}

} // namespace

structPlayerData ProFile::str_PlayerData;
structProFileData ProFile::str_ProFileData;
structPlayerData ProFile::str_ResetPlayerData;
// The initialiser sets element 0 and zeroes the rest, so only gun 0 begins open.
std::array<int32_t, ProFile::NUM_GUN_RECORD> ProFile::iGunOpenState = {1};
std::array<int32_t, ProFile::NUM_GUN_RECORD> ProFile::iBonusState = {};
std::string ProFile::sGameName;
std::string ProFile::sCurentDirectory;
std::string ProFile::sCurentPat;
bool ProFile::b_Initialised = false;

std::vector<mv::PrefKeySpec> ProFile::StoredKeys() {
    std::vector<mv::PrefKeySpec> keys = {{kVersionKey, mv::PrefType::Int}};
    for (const KeyEntry& e : KeyTable()) {
        const mv::PrefType type = e.type == KeyType::Int     ? mv::PrefType::Int
                                  : e.type == KeyType::Float ? mv::PrefType::Float
                                                             : mv::PrefType::Text;
        keys.push_back({e.key, type});
    }
    // The gun and bonus keys alternate by index (QR_0, BS_0, QR_1, BS_1), as they do in the save
    // loop.
    for (int i = 0; i < NUM_GUN_RECORD; ++i) {
        keys.push_back({GunKey(i), mv::PrefType::Int});
        keys.push_back({BonusKey(i), mv::PrefType::Int});
    }
    return keys;
}

// Touches memory only, so changes not yet saved are dropped. Clearing b_Initialised is what makes
// the next operation build the defaults and load again.
void ProFile::ResetStatics() {
    str_PlayerData = structPlayerData{};
    str_ProFileData = structProFileData{};
    str_ResetPlayerData = structPlayerData{};
    iGunOpenState = {1};
    iBonusState = {};
    sGameName.clear();
    sCurentDirectory.clear();
    sCurentPat.clear();
    b_Initialised = false;
    g_told_no_store = false;
}

void ProFile::EnsureInitialised() {
    if (b_Initialised) {
        return;
    }
    // Set before the work, because the functions called below all come back through
    // EnsureInitialised. Set at the end, it would let them recurse without limit.
    b_Initialised = true;
    str_ProFileData = structProFileData{};
    str_ProFileData.strPlayerData.assign(static_cast<size_t>(NUM_SAVE_BLOOKS), structPlayerData{});
    for (int32_t b = 0; b < NUM_SAVE_BLOOKS; ++b) {
        structPlayerData& slot = str_ProFileData.strPlayerData[static_cast<size_t>(b)];
        slot = structPlayerData{};
        slot.sPlayerName = "Player_" + std::to_string(b);
        iGunOpenState.fill(0);
        iBonusState.fill(0);
        iGunOpenState[0] = 1;
    }
    // Has to run while slot 0 still holds the defaults. After LoadProFile it would capture the
    // stored progress, and ResetProFile would then restore that instead of a first-run player.
    SetResetPlayerData();
    LoadCurentPlayer();
    LoadProFile();
}

void ProFile::LoadProFile() {
    EnsureInitialised();
    PleyrPref_LoadProFile();
}

// Replaces the profile record, the flags and the working record with what the store holds, so
// changes not yet saved are lost.
void ProFile::PleyrPref_LoadProFile() {
    EnsureInitialised();
    mv::IPrefs* prefs = Store();
    if (prefs == nullptr) {
        // Without a store the slots are the only source, so the working record returns to the last
        // SaveCurentPlayer, or to the defaults.
        LoadCurentPlayer();
        return;
    }
    if (prefs->HasKey(kVersionKey)) {
        structPlayerData& slot = SlotZero();
        for (const KeyEntry& e : KeyTable()) {
            if (e.profile_int != nullptr) {
                str_ProFileData.*e.profile_int = prefs->GetInt(e.key);
            } else if (e.profile_double != nullptr) {
                str_ProFileData.*e.profile_double = static_cast<double>(prefs->GetFloat(e.key));
            } else if (e.slot_int != nullptr) {
                slot.*e.slot_int = prefs->GetInt(e.key);
            } else {
                slot.*e.slot_text = prefs->GetString(e.key);
            }
        }
        for (int i = 0; i < NUM_GUN_RECORD; ++i) {
            iGunOpenState[static_cast<size_t>(i)] = prefs->GetInt(GunKey(i));
            iBonusState[static_cast<size_t>(i)] = prefs->GetInt(BonusKey(i));
        }
        // Must follow the flag loop, because the gun check reads iGunOpenState, and must come
        // before LoadCurentPlayer below, so that the working record receives the corrected values.
        ClampLoaded();
    } else {
        // First run: write the defaults at once, so the next start reads them back.
        prefs->SetInt(kVersionKey, 1);
        SaveProFile();
    }
    LoadCurentPlayer();
}

namespace {
// Both bounds are allowed values, and a value outside moves to the nearer one: for the day range
// -1..6, a stored 9 becomes 6 and a stored -4 becomes -1.
void ClampField(int32_t& value, int32_t low, int32_t high, const char* what, const char* key) {
    if (value >= low && value <= high) {
        return;
    }
    const int32_t was = value;
    value = value < low ? low : high;
    mv::Log(std::string("ProFile: ") + what + " " + std::to_string(was) + " in \"" + key +
            "\" is outside " + std::to_string(low) + ".." + std::to_string(high) + "; using " +
            std::to_string(value));
}
} // namespace

// Corrects slot 0 in memory; the store keeps the old values until the next save. The player slot
// index is not checked here but in CurrentSlot, each time it is used.
void ProFile::ClampLoaded() {
    structPlayerData& slot = SlotZero();
    // -1 is a profile that has not seen its first main menu yet
    ClampField(slot.iDaysCounter, -1, NUM_BONUS_DAYS - 1, "daily-bonus day", "Ad_UpdateHut");
    ClampField(slot.iDifficult, 0, NUM_DIFFICULTY - 1, "difficulty", "Ad_iDiff");
    // a gun outside the records, or one not unlocked, falls back to gun 0
    const int32_t gun = slot.i_CurentGun;
    // The range test has to come first, since the lock test below uses the gun as an array index.
    // Gun 0 skips the lock test because it is the fallback itself. A stored gun 5 with flag 0
    // becomes gun 0, while a stored 40 is caught here.
    if (gun < 0 || gun >= NUM_GUN_RECORD) {
        slot.i_CurentGun = 0;
        mv::Log("ProFile: gun index " + std::to_string(gun) +
                " in \"Ad_i_CurentSubLevel\" is outside 0.." + std::to_string(NUM_GUN_RECORD - 1) +
                "; using 0");
    } else if (gun != 0 && iGunOpenState[static_cast<size_t>(gun)] == 0) {
        slot.i_CurentGun = 0;
        mv::Log("ProFile: gun " + std::to_string(gun) +
                " in \"Ad_i_CurentSubLevel\" is locked; using 0");
    }
}

// Writes the slot, not the working record, so edits to str_PlayerData go out only after
// SaveCurentPlayer. If this is the first operation, EnsureInitialised loads the store beforehand,
// which keeps the defaults from overwriting an existing profile.
void ProFile::SaveProFile() {
    EnsureInitialised();
    PleyrPref_SaveProFile();
}

void ProFile::PleyrPref_SaveProFile() {
    EnsureInitialised();
    mv::IPrefs* prefs = Store();
    if (prefs == nullptr) {
        return;
    }
    const structPlayerData& slot = SlotZero();
    for (const KeyEntry& e : KeyTable()) {
        if (e.profile_int != nullptr) {
            prefs->SetInt(e.key, str_ProFileData.*e.profile_int);
        } else if (e.profile_double != nullptr) {
            // Narrowed to float for the store: a slider at 0.3 comes back as about 0.30000001, so
            // a loaded value should not be compared exactly with a double literal.
            prefs->SetFloat(e.key, static_cast<float>(str_ProFileData.*e.profile_double));
        } else if (e.slot_int != nullptr) {
            prefs->SetInt(e.key, slot.*e.slot_int);
        } else {
            prefs->SetString(e.key, slot.*e.slot_text);
        }
    }
    for (int i = 0; i < NUM_GUN_RECORD; ++i) {
        // The flags lie outside the player slots and are written straight from the arrays, so a
        // changed flag needs SaveProFile but not SaveCurentPlayer.
        prefs->SetInt(GunKey(i), iGunOpenState[static_cast<size_t>(i)]);
        prefs->SetInt(BonusKey(i), iBonusState[static_cast<size_t>(i)]);
    }
    // A failed write logs its own line and keeps the values for the next save.
    (void)prefs->Save();
}

// Copies in memory only. As a first operation it would load the profile before copying, replacing
// any edits already made to str_PlayerData.
void ProFile::SaveCurentPlayer() {
    EnsureInitialised();
    str_ProFileData.strPlayerData[CurrentSlot()] = str_PlayerData;
}

void ProFile::LoadCurentPlayer() {
    EnsureInitialised();
    str_PlayerData = str_ProFileData.strPlayerData[CurrentSlot()];
}

// Copies slot 0 as it stands at the moment of the call, so a later call would make the current
// progress the state that ResetProFile returns to.
void ProFile::SetResetPlayerData() {
    EnsureInitialised();
    str_ResetPlayerData = str_ProFileData.strPlayerData.front();
}

// Writes the slot first and then the working record from it, so the two agree and SaveProFile
// alone is enough to make the reset durable. The gun flags are reset separately because they are
// not part of the player record.
void ProFile::ResetProFile() {
    EnsureInitialised();
    const size_t slot = CurrentSlot();
    str_ProFileData.strPlayerData[slot] = str_ResetPlayerData;
    str_PlayerData = str_ProFileData.strPlayerData[slot];
    iGunOpenState.fill(0);
    iBonusState.fill(0);
    iGunOpenState[0] = 1;
}
