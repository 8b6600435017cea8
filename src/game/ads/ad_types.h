// The ad kinds and outcomes the ad front reports to analytics. Their member
// names are wire values: the reports send them as text.
#pragma once

#include <cstdint>

// Scoped: "rewarded" and "ignore" are taken by other names of the game.
enum class enum_AdsType : int32_t {
    interstitial = 0,
    rewarded = 1,
    banner = 2, // never reported
};

enum class enum_AdsResults : int32_t {
    ignore = 0,        // a rewarded ad was closed
    success = 1,       // a show request found an ad ready
    not_available = 2, // a show request found no ad ready
    start = 3,         // a rewarded ad was displayed
    watched = 4,       // the reward was received
    clicked = 5,       // a rewarded ad was clicked
    canceled = 6,      // never reported
};

// Member names as the reports send them; "" outside the enumerations.
const char* AdsTypeName(enum_AdsType type);
const char* AdsResultName(enum_AdsResults result);
