/*
 * Turns ad kinds and outcomes into the text that reports send. Neither switch has a default, so a
 * number cast to the enumeration from outside its range drops out and gives "" rather than a null
 * pointer.
 */
#include "game/ads/ad_types.h"

const char* AdsTypeName(enum_AdsType type) {
    switch (type) {
    case enum_AdsType::interstitial: return "interstitial";
    case enum_AdsType::rewarded: return "rewarded";
    case enum_AdsType::banner: return "banner";
    }
    return "";
}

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
    return "";
}
