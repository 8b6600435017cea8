#include "game/screens/wallet.h"

#include "game/level/game_parameter.h"
#include "game/profile/profile.h"

#include <ctime>
#include <limits>

namespace wallet {

namespace {
void Store(int32_t balance) {
    if (GameParameter* g = GameParameter::instace) {
        g->i_CurentCoin = balance;
    }
    ProFile::str_PlayerData.iCoins = balance;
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
    const int64_t sum = int64_t{Balance()} + coins;
    Store(sum > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max()
                                                    : static_cast<int32_t>(sum));
}

bool Spend(int32_t coins) {
    if (coins < 0 || Balance() < coins) {
        return false;
    }
    Store(Balance() - coins);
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
