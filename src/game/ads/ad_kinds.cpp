/*
 * Maps ad results, ad types and watch locations to fixed text. Each function returns a string
 * literal, so callers never free the result, and a value without a case gets a fallback name
 * instead of null.
 */
#include "game/ads/ad_kinds.h"

#include "game/rewarded/reward_exchange.h"

const char* AdsResultName(enum_AdsResults result) {
    switch (result) {
    case enum_AdsResults::ignore: return "ignore";
    case enum_AdsResults::success: return "success";
    case enum_AdsResults::not_available: return "not_available";
    case enum_AdsResults::start: return "start";
    case enum_AdsResults::watched: return "watched";
    case enum_AdsResults::clicked: return "clicked";
    case enum_AdsResults::canceled: return "canceled";
    }
    return "ignore";
}

const char* AdsTypeName(enum_AdsType type) {
    switch (type) {
    case enum_AdsType::interstitial: return "interstitial";
    case enum_AdsType::rewarded: return "rewarded";
    case enum_AdsType::banner: return "banner";
    }
    // The fallback equals a real type's name, so the text alone does not reveal an unknown value.
    return "interstitial";
}

// Takes a plain integer, so numbers outside the listed constants are expected and give "ignore".
const char* WatchLocationName(int32_t location) {
    switch (location) {
    case get_key: return "get_key";
    case get_skip_lvl: return "get_skip_lvl";
    case get_shop_entry: return "get_shop_entry";
    case get_daily_x2: return "get_daily_x2";
    case get_finish_multiplier: return "get_finish_multiplier";
    case kPlacementNextLevel: return "next_level";
    default: return "ignore";
    }
}
