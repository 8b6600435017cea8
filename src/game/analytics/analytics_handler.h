// Turns game moments into analytics reports for the four services: every
// report to the primary service (followed by a flush), a few to the second
// service once its start-up check has passed, a few hits to the tracker, and
// the social service's app activation at start.
//
// The handler lives on an object of the first scene and survives every scene
// load; a later copy destroys its own object. Game code reports through the
// plain functions of game/analytics/analytics.h, which test the handler's
// presence and GameParameter.b_AnaliticsEnable. The handler itself tests the
// player's consent (game/analytics/consent.h): without it no service starts
// and no report is made; a first start made before consent is sent when
// consent comes, and only once per install.
//
// Reports, by operation (primary name; parameters in order; "time" is whole
// seconds cut toward zero):
//   ReportFirstStart      "first_start"; second "FirstStart" {level_id};
//                         hit Level/FirstStart/" "/0
//   ReportFreeEvent(s)    s
//   ReportLevelStart      "start_level" {level_id, random=false, level};
//                         second "start_level" {level_id}; hit Level/StartLevel/level_id/0;
//                         then the log line "ReportLevelStart()"
//   ReportLevelEnd        "finish_level" {level_id, time, random=false, level};
//                         second "Level5"/"Level10"/"Level25"/"Level50" at exactly
//                         that level; hit Level/FinishLevel/level/0
//   ReportLevelFail       "Fail_level" {level_id, time, random=false, level};
//                         hit Level/FailLevel/level/0
//   ReportLevelRestart    "restart_level" {level_id, time=restart time, level}
//   ReportLevelSkip       "skip_level" {level_id, time=restart time, level}
//   ReportPinToTarget     "pin_to_target" {level_id, level, pin_count}
//   ReportCoinSource(c)   "add_coins" {source}
//   ReportOpenGun(g, id)  "open_gun" {source, gun_id}
//   ReportChangeWeapon    "change_weapon" {gun_id=gun type text, level_id}
//   ReportChangeWeaponDirect "weapon_direct" {gun_direct}
//   ReportRateUs(r, s)    "rate_us" {rate_result, skipped}
//   RequestRewardedWatch  "video_ads_available" {ad_type, placement, result, connection=true}
//   RewardedStart         "video_ads_started" (the same four)
//   RewardedWatch         "video_ads_watch" (the same four); hit ad_type/Watch/placement/0
//                         while the second service is ready
#pragma once

#include "game/ads/ads_handler.h"
#include "game/rewarded/reward_exchange.h"
#include "platform/analytics/analytics.h"
#include "platform/core/class_info.h"

#include <string>
#include <string_view>

enum class enum_CoinSource : int32_t {
    win = 0, // never sent
    video_ads_watch = 1,
    daily_bonus = 2,
    shest = 3,
};

enum class enum_OpenGun : int32_t {
    shop = 0,
    chest = 1,
};

const char* CoinSourceName(enum_CoinSource source);
const char* OpenGunName(enum_OpenGun gun);

// The hit service's tracker on a scene object, which the handler names in
// m_HitTracker; without it hits are skipped.
class AnalyticsHitTracker : public mv::Component {
public:
    void StartSession();
    void LogEvent(std::string_view category, std::string_view action, std::string_view label,
                  int64_t value);
    void StopSession();
    static void Describe(mv::ClassBuilder<AnalyticsHitTracker>& /*c*/) {}
};

class AnalyticsHandler : public mv::Component {
public:
    static AnalyticsHandler* instace;
    static bool b_AnalyticsHandlerCreated;

    AnalyticsHitTracker* m_HitTracker = nullptr;
    bool hitTrackerReady = false;
    bool b_WriteAnalytics = true; // analytics is switched on at start
    bool b_RemoteConfigInitialized = false;

    void ReportFirstStart();
    void ReportFreeEvent(std::string_view sEvent);
    void ReportLevelStart();
    void ReportLevelEnd();
    void ReportLevelFail();
    void ReportLevelRestart();
    void ReportLevelSkip();
    void ReportPinToTarget();
    void ReportCoinSource(enum_CoinSource enCoinSource);
    void ReportOpenGun(enum_OpenGun enuOpenGun, int32_t iId);
    void ReportChangeWeapon();
    void ReportChangeWeaponDirect();
    void ReportRateUs(int32_t iResult, bool bSkipped);
    void RequestRewardedWatch(enum_AdsType type, int32_t location, enum_AdsResults result);
    void RewardedStart(enum_AdsType type, int32_t location, enum_AdsResults result);
    void RewardedWatch(enum_AdsType type, int32_t location, enum_AdsResults result);

    // The social service's callbacks.
    void InitCallback();
    void OnHideGame(bool isGameShown);

    // Consent has just been given: the services start, and a first start
    // that waited for it is reported.
    void OnConsentGiven();

    static void Describe(mv::ClassBuilder<AnalyticsHandler>& c);
    static void ResetStatics();

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;
    void OnDestroy() override;

private:
    void StartServices();
    void Primary(std::string_view name, mv::analytics::Params params);
    void Hit(std::string_view category, std::string_view action, const std::string& label) const;
    void AdReport(const char* name, enum_AdsType type, int32_t location, enum_AdsResults result);
    bool services_started_ = false;
    bool check_seen_ = false;
    bool first_start_waiting_ = false;
};
