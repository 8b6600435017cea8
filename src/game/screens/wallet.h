// The one coin wallet the panels pay into and the shop spends from:
// GameParameter.i_CurentCoin in play, mirrored into the profile's iCoins and
// saved at once, so the level flow, the shop and the store never disagree.
#pragma once

#include <cstdint>

namespace wallet {

// The coins the player holds now.
int32_t Balance();
// Adds coins (saturating at the int32 limit), mirrors and saves. Coins <= 0 do nothing.
void Pay(int32_t coins);
// Takes coins when the balance holds them, mirrors and saves; false (and
// nothing taken) when it does not.
bool Spend(int32_t coins);

} // namespace wallet

// Today as a count of days since 1970-01-01 in local time; the daily bonus's
// calendar. A test may pin it (SetToday); ResetStatics unpins it.
namespace calendar {
int32_t Today();
void SetToday(int32_t day);
void ResetStatics();
} // namespace calendar
