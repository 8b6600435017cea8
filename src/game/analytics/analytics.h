// What game code calls to report: each function reports only while a
// handler exists and GameParameter.b_AnaliticsEnable is set (the first start
// excepted, which tests no flag), so callers need no tests of their own.
#pragma once

#include "game/analytics/analytics_handler.h"

#include <string_view>

namespace analytics {

// A handler exists and analytics is switched on.
bool Enabled();

void ReportFirstStart();
void ReportFreeEvent(std::string_view sEvent);
void ReportLevelStart();
void ReportLevelEnd();
void ReportLevelFail();
void ReportLevelRestart();
void ReportLevelSkip();
void ReportPinToTarget();
void ReportCoinSource(enum_CoinSource source);
void ReportRateUs(int32_t iResult, bool bSkipped);
void RequestRewardedWatch(enum_AdsType type, int32_t location, enum_AdsResults result);
void RewardedStart(enum_AdsType type, int32_t location, enum_AdsResults result);
void RewardedWatch(enum_AdsType type, int32_t location, enum_AdsResults result);

} // namespace analytics
