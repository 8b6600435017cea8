#include "game/screens/wallet.h"

#include "game/level/game_parameter.h"
#include "game/level/session.h"
#include "game/profile/profile.h"

#include <algorithm>

#include <ctime>
#include <limits>

namespace wallet {

namespace {
// Through the level session's bank, the one place the wallet is saved; with
// no running record (a panel before the first scene's), the profile alone.
void Deposit(int64_t coins) {
    if (level::BankAndSaveWallet(coins)) {
        return;
    }
    const int64_t sum = int64_t{ProFile::str_PlayerData.iCoins} + coins;
    ProFile::str_PlayerData.iCoins = static_cast<int32_t>(std::clamp<int64_t>(
        sum, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
    ProFile::SaveCurentPlayer();
    ProFile::SaveProFile();
}
} // namespace

int32_t Balance() {
    const GameParameter* g = GameParameter::instace;
    return g != nullptr ? g->i_CurentCoin : ProFile::str_PlayerData.iCoins;
}

void Pay(int32_t coins) {
    if (coins <= 0) {
        return;
    }
    Deposit(coins);
}

bool Spend(int32_t coins) {
    if (coins < 0 || Balance() < coins) {
        return false;
    }
    Deposit(-int64_t{coins});
    return true;
}

} // namespace wallet

namespace calendar {

namespace {
int32_t g_pinned = -1;
}

int32_t Today() {
    if (g_pinned >= 0) {
        return g_pinned;
    }
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return static_cast<int32_t>((now + local.tm_gmtoff) / 86400);
}

void SetToday(int32_t day) { g_pinned = day; }

void ResetStatics() { g_pinned = -1; }

} // namespace calendar
