// What the game reports about an advertisement: its kind, how a showing went
// and where it was asked for, by the names the reports use. The ads front
// shows them and the analytics report them (the analytics include the ads).
#pragma once

#include <cstdint>

// Scoped: their member names (the wire values) clash with the placements'.
enum class enum_AdsType : int32_t { interstitial = 0, rewarded = 1, banner = 2 };

enum class enum_AdsResults : int32_t {
    ignore = 0,
    success = 1,
    not_available = 2,
    start = 3,
    watched = 4,
    clicked = 5,
    canceled = 6,
};
const char* AdsResultName(enum_AdsResults result);
const char* AdsTypeName(enum_AdsType type);
// "next_level" is the interstitial's placement in reports only.
inline constexpr int32_t kPlacementNextLevel = 6;
// A placement's name in reports.
const char* WatchLocationName(int32_t location);
