/*
 * Forwards reporting calls from game code to the live AnalyticsHandler and silently drops those
 * that may not go out. On() decides this afresh for every call but the first start, so nothing is
 * cached or queued here. The player's consent is tested later, inside the handler's own methods.
 * Ad steps arrive here too, through the reporter the handler gives the ad front, and so pass the
 * same switch.
 */
#include "game/analytics/analytics.h"

#include "game/level/game_parameter.h"

namespace analytics {
namespace {

// A missing GameParameter counts as switched off, so callers get null and skip the report.
AnalyticsHandler* On() {
    const GameParameter* g = GameParameter::instace;
    return g != nullptr && g->b_AnaliticsEnable ? AnalyticsHandler::instace : nullptr;
}

} // namespace

bool Enabled() { return On() != nullptr; }

// Goes past On(), so a first start reported before the handler's OnStart has set the flag still
// gets through.
void ReportFirstStart() {
    if (AnalyticsHandler* h = AnalyticsHandler::instace) {
        h->ReportFirstStart();
    }
}

void ReportFreeEvent(std::string_view sEvent) {
    if (AnalyticsHandler* h = On()) {
        h->ReportFreeEvent(sEvent);
    }
}

void ReportLevelStart() {
    if (AnalyticsHandler* h = On()) {
        h->ReportLevelStart();
    }
}

void ReportLevelEnd() {
    if (AnalyticsHandler* h = On()) {
        h->ReportLevelEnd();
    }
}

void ReportLevelFail() {
    if (AnalyticsHandler* h = On()) {
        h->ReportLevelFail();
    }
}

void ReportLevelRestart() {
    if (AnalyticsHandler* h = On()) {
        h->ReportLevelRestart();
    }
}

void ReportLevelSkip() {
    if (AnalyticsHandler* h = On()) {
        h->ReportLevelSkip();
    }
}

void ReportPinToTarget() {
    if (AnalyticsHandler* h = On()) {
        h->ReportPinToTarget();
    }
}

void ReportCoinSource(enum_CoinSource source) {
    if (AnalyticsHandler* h = On()) {
        h->ReportCoinSource(source);
    }
}

void ReportRateUs(int32_t iResult, bool bSkipped) {
    if (AnalyticsHandler* h = On()) {
        h->ReportRateUs(iResult, bSkipped);
    }
}

void RequestRewardedWatch(enum_AdsType type, int32_t location, enum_AdsResults result) {
    if (AnalyticsHandler* h = On()) {
        h->RequestRewardedWatch(type, location, result);
    }
}

void RewardedStart(enum_AdsType type, int32_t location, enum_AdsResults result) {
    if (AnalyticsHandler* h = On()) {
        h->RewardedStart(type, location, result);
    }
}

void RewardedWatch(enum_AdsType type, int32_t location, enum_AdsResults result) {
    if (AnalyticsHandler* h = On()) {
        h->RewardedWatch(type, location, result);
    }
}

} // namespace analytics
