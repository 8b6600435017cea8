/*
 * Builds the game's analytics events and hands them to the services that the current world
 * provides. OnCreate keeps the first handler, routes the ad front's steps here and starts the
 * services if consent is already stored; otherwise OnConsentGiven starts them later. OnFrame then
 * polls the second service's check, and its success sets the GameParameter flag that Second() and
 * the ad hit depend on. Each Report method tests consent itself before it calls Primary, Second or
 * Hit, because those helpers do not.
 */
#include "game/analytics/analytics_handler.h"

#include "game/analytics/analytics.h"

#include "game/analytics/consent.h"
#include "game/level/game_parameter.h"
#include "game/profile/profile.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/prefs/prefs.h"

#include <cmath>
#include <limits>

AnalyticsHandler* AnalyticsHandler::instace = nullptr;
bool AnalyticsHandler::b_AnalyticsHandlerCreated = false;

namespace {

using mv::analytics::IAnalytics;
using mv::analytics::Params;

// Looked up on each use and never stored, so no pointer outlives its world. The result is null
// without a world or an analytics service, and callers must test it.
IAnalytics* Services() {
    mv::World* world = mv::World::Current();
    return world != nullptr ? world->Service<IAnalytics>() : nullptr;
}

// Seconds as a whole number, cut toward zero; a time that is no number or
// out of range is sent as 0 or the nearest end rather than as garbage.
int32_t WholeSeconds(float seconds) {
    // Infinities end here as 0 together with NaN; only finite values go on to be cut, so 59.9 is
    // sent as 59.
    if (!std::isfinite(seconds)) {
        return 0;
    }
    const auto limit = static_cast<float>(std::numeric_limits<int32_t>::max());
    return static_cast<int32_t>(std::trunc(std::fmax(-limit, std::fmin(limit, seconds))));
}

// Without a GameParameter the reports still go out, with level 0.
int32_t CurentLevel() {
    return GameParameter::instace != nullptr ? GameParameter::instace->i_CurentLevel : 0;
}
int32_t TotalLevelCount() {
    return GameParameter::instace != nullptr ? GameParameter::instace->i_TotalLevelCount : 0;
}
// False until OnFrame has read a passed check, or while no GameParameter exists.
bool CloudReady() {
    return GameParameter::instace != nullptr && GameParameter::instace->b_CloudAnalyticsEnable;
}

// An event that comes before the check has passed is dropped, not kept for later. Consent is the
// caller's to test.
void Second(const std::string& name, std::vector<mv::analytics::IntParam> params) {
    if (CloudReady()) {
        if (IAnalytics* s = Services()) {
            s->Second().LogEvent(name, std::move(params));
        }
    }
}

} // namespace

// The returned texts are sent as the "source" value, so renaming one changes the reported data. A
// value outside the enum gives an empty text.
const char* CoinSourceName(enum_CoinSource source) {
    switch (source) {
    case enum_CoinSource::win: return "win";
    case enum_CoinSource::video_ads_watch: return "video_ads_watch";
    case enum_CoinSource::daily_bonus: return "daily_bonus";
    case enum_CoinSource::shest: return "shest";
    }
    return "";
}

const char* OpenGunName(enum_OpenGun gun) {
    switch (gun) {
    case enum_OpenGun::shop: return "shop";
    case enum_OpenGun::chest: return "chest";
    }
    return "";
}

// The tracker tests no consent of its own; the handler's methods do so before they reach it
// through Hit().
void AnalyticsHitTracker::StartSession() {
    if (IAnalytics* s = Services()) {
        s->Hits().BeginPeriod();
    }
}

void AnalyticsHitTracker::LogEvent(std::string_view category, std::string_view action,
                                   std::string_view label, int64_t value) {
    if (IAnalytics* s = Services()) {
        s->Hits().SendHit(category, action, label, value);
    }
}

void AnalyticsHitTracker::StopSession() {
    if (IAnalytics* s = Services()) {
        s->Hits().EndPeriod();
    }
}

void AnalyticsHandler::Describe(mv::ClassBuilder<AnalyticsHandler>& c) {
    c.Field("m_HitTracker", &AnalyticsHandler::m_HitTracker)
        .Field("b_WriteAnalytics", &AnalyticsHandler::b_WriteAnalytics);
}

// The created flag must be cleared with the pointer: were it left set, the next handler would take
// itself for a copy and destroy its object.
void AnalyticsHandler::ResetStatics() {
    instace = nullptr;
    b_AnalyticsHandlerCreated = false;
    ads::SetReporter(nullptr);
}

void AnalyticsHandler::OnCreate() {
    // The flag decides, not the pointer, since OnDestroy clears only the pointer. A copy leaves
    // the slot and the reporter as the first handler set them.
    if (b_AnalyticsHandlerCreated) {
        world().Destroy(&gameObject());
    } else {
        instace = this;
        world().KeepOnLoad(&gameObject());
        b_AnalyticsHandlerCreated = true;
        // the ad front's steps come here by name
        ads::SetReporter(
            [](const char* report, enum_AdsType type, int32_t location, enum_AdsResults result) {
                // The view makes the comparisons below go by text; comparing the raw pointers
                // would test addresses.
                const std::string_view r = report;
                // The calls go through the plain functions, not straight to this handler, so
                // b_AnaliticsEnable and the handler's presence are tested at each step. A name
                // that matches neither test is reported as RewardedWatch.
                if (r == "RequestRewardedWatch") {
                    analytics::RequestRewardedWatch(type, location, result);
                } else if (r == "RewardedStart") {
                    analytics::RewardedStart(type, location, result);
                } else {
                    analytics::RewardedWatch(type, location, result);
                }
            });
    }
    // The services learn the stored answer before any of them is started below.
    if (IAnalytics* s = Services()) {
        s->SetConsent(analytics::ConsentGiven());
    }
    // Even a copy about to go starts the services, as the first did; both
    // wait for the player's consent.
    if (analytics::ConsentGiven()) {
        StartServices();
    }
}

// A copy being destroyed must not clear the slot that the first handler holds.
void AnalyticsHandler::OnDestroy() {
    if (instace == this) {
        instace = nullptr;
    }
}

// Runs its body once per handler. With no services present the flag stays false, so a later call
// can still start them.
void AnalyticsHandler::StartServices() {
    IAnalytics* s = Services();
    if (s == nullptr || services_started_) {
        return;
    }
    // From here on OnFrame polls for the outcome of the check started at the end of this method.
    services_started_ = true;
    // The social service may already be up, for instance through an earlier handler; then only the
    // activation is needed. Otherwise InitCallback activates the app once Init reports back.
    if (s->Social().IsInitialized()) {
        s->Social().ActivateApp();
    } else {
        s->Social().Init([this] { InitCallback(); }, [this](bool shown) { OnHideGame(shown); });
    }
    s->Second().StartCheck();
}

// SetConsent calls this after storing the answer, which ReportFirstStart reads again. The services
// start before the waiting report is sent, and the waiting flag is cleared first because
// ReportFirstStart sets it anew if consent still reads as missing.
void AnalyticsHandler::OnConsentGiven() {
    StartServices();
    if (first_start_waiting_) {
        first_start_waiting_ = false;
        ReportFirstStart();
    }
}

// Only ever switches reporting on: with b_WriteAnalytics false the flag keeps whatever value it
// had.
void AnalyticsHandler::OnStart() {
    if (b_WriteAnalytics && GameParameter::instace != nullptr) {
        GameParameter::instace->b_AnaliticsEnable = true;
    }
}

void AnalyticsHandler::OnFrame() {
    // the second service's check ends on a thread of its own; its outcome
    // is read here, on the main loop, once
    if (check_seen_ || !services_started_) {
        return;
    }
    IAnalytics* s = Services();
    const auto status = s != nullptr ? s->Second().CheckResult() : std::nullopt;
    // No result yet, or no service: ask again next frame.
    if (!status) {
        return;
    }
    // Set for either outcome, so a failed check is logged once and the second service's events
    // stay off unless the flag is set elsewhere.
    check_seen_ = true;
    if (*status != mv::analytics::CheckStatus::Available) {
        mv::LogError(std::string("Could not resolve all Quillstack dependencies: ") +
                     mv::analytics::CheckStatusName(*status));
    } else if (GameParameter::instace != nullptr) {
        GameParameter::instace->b_CloudAnalyticsEnable = true;
    }
}

void AnalyticsHandler::InitCallback() {
    IAnalytics* s = Services();
    if (s != nullptr && s->Social().IsInitialized()) {
        s->Social().ActivateApp();
    } else {
        mv::Log("Failed to Initialize the Gathery SDK");
    }
}

// The argument tells whether the game is visible, despite the method's name: true runs time at
// scale 1, false stops it.
void AnalyticsHandler::OnHideGame(bool isGameShown) {
    world().SetTimeScale(isGameShown ? 1.0f : 0.0f);
}

// Does not test consent, so a new report must do so before calling this. The flush follows each
// single event.
void AnalyticsHandler::Primary(std::string_view name, Params params) {
    if (IAnalytics* s = Services()) {
        s->Primary().ReportEvent(name, std::move(params));
        s->Primary().Flush();
    }
}

// Wraps each hit in a period of its own, with value 0. A handler without a tracker skips the hit,
// while the other services still get their events.
void AnalyticsHandler::Hit(std::string_view category, std::string_view action,
                           const std::string& label) const {
    if (m_HitTracker == nullptr) {
        return;
    }
    m_HitTracker->StartSession();
    m_HitTracker->LogEvent(category, action, label, 0);
    m_HitTracker->StopSession();
}

// The stored key is tested before consent, so an install that has already reported never starts
// waiting again.
void AnalyticsHandler::ReportFirstStart() {
    mv::IPrefs* prefs = world().Prefs();
    if (prefs != nullptr && prefs->GetInt(analytics::kFirstStartKey) == 1) {
        return; // once per install
    }
    if (!analytics::ConsentGiven()) {
        // The wait is held in memory only. If the game closes before consent, the key is still
        // unwritten and the next run's call begins again from here.
        first_start_waiting_ = true;
        return;
    }
    Primary("first_start", {});
    Second("FirstStart", {{"level_id", CurentLevel()}});
    Hit("Level", "FirstStart", " ");
    // The key is written only after the events are handed over, so a run that ends earlier reports
    // again rather than never.
    if (prefs != nullptr) {
        prefs->SetInt(analytics::kFirstStartKey, 1);
        (void)prefs->Save();
    }
}

// The caller's text becomes the event name unchanged, with no parameters, and goes to the primary
// service only.
void AnalyticsHandler::ReportFreeEvent(std::string_view sEvent) {
    if (analytics::ConsentGiven()) {
        Primary(sEvent, {});
    }
}

void AnalyticsHandler::ReportLevelStart() {
    if (!analytics::ConsentGiven()) {
        return;
    }
    // "level_id" is i_CurentLevel and "level" is i_TotalLevelCount, two separate values that later
    // reports carry under the same names.
    Primary("start_level",
            {{"level_id", CurentLevel()}, {"random", false}, {"level", TotalLevelCount()}});
    Second("start_level", {{"level_id", CurentLevel()}});
    Hit("Level", "StartLevel", std::to_string(CurentLevel()));
    mv::Log("ReportLevelStart()");
}

void AnalyticsHandler::ReportLevelEnd() {
    if (!analytics::ConsentGiven()) {
        return;
    }
    Primary("finish_level", {{"level_id", CurentLevel()},
                             {"time", WholeSeconds(str_LevelStatistic::fSpendTime)},
                             {"random", false},
                             {"level", TotalLevelCount()}});
    // Nothing remembers a milestone already sent: finishing with the count at 10 sends "Level10"
    // each time, and 11 sends none.
    switch (TotalLevelCount()) {
    case 5: Second("Level5", {}); break;
    case 10: Second("Level10", {}); break;
    case 25: Second("Level25", {}); break;
    case 50: Second("Level50", {}); break;
    default: break;
    }
    Hit("Level", "FinishLevel", std::to_string(TotalLevelCount()));
}

void AnalyticsHandler::ReportLevelFail() {
    if (!analytics::ConsentGiven()) {
        return;
    }
    Primary("Fail_level", {{"level_id", CurentLevel()},
                           {"time", WholeSeconds(str_LevelStatistic::fSpendTime)},
                           {"random", false},
                           {"level", TotalLevelCount()}});
    Hit("Level", "FailLevel", std::to_string(TotalLevelCount()));
}

void AnalyticsHandler::ReportLevelRestart() {
    if (analytics::ConsentGiven()) {
        // Restart and skip take their time from fRestartSpendTime, while finish and fail read
        // fSpendTime.
        Primary("restart_level", {{"level_id", CurentLevel()},
                                  {"time", WholeSeconds(str_LevelStatistic::fRestartSpendTime)},
                                  {"level", TotalLevelCount()}});
    }
}

void AnalyticsHandler::ReportLevelSkip() {
    if (analytics::ConsentGiven()) {
        Primary("skip_level", {{"level_id", CurentLevel()},
                               {"time", WholeSeconds(str_LevelStatistic::fRestartSpendTime)},
                               {"level", TotalLevelCount()}});
    }
}

void AnalyticsHandler::ReportPinToTarget() {
    if (analytics::ConsentGiven()) {
        // The count is read from the profile at this moment, so whether the caller changes it
        // before or after the report alters the number sent.
        Primary("pin_to_target", {{"level_id", CurentLevel()},
                                  {"level", TotalLevelCount()},
                                  {"pin_count", ProFile::str_PlayerData.iItem_PinToTarget}});
    }
}

void AnalyticsHandler::ReportCoinSource(enum_CoinSource enCoinSource) {
    if (analytics::ConsentGiven()) {
        Primary("add_coins", {{"source", std::string(CoinSourceName(enCoinSource))}});
    }
}

// This and the two weapon reports below have no plain function in analytics.h. A direct call tests
// consent but not b_AnaliticsEnable.
void AnalyticsHandler::ReportOpenGun(enum_OpenGun enuOpenGun, int32_t iId) {
    if (analytics::ConsentGiven()) {
        Primary("open_gun", {{"source", std::string(OpenGunName(enuOpenGun))}, {"gun_id", iId}});
    }
}

void AnalyticsHandler::ReportChangeWeapon() {
    if (analytics::ConsentGiven()) {
        // "gun_id" carries the gun type here, whereas open_gun sends its integer id under the same
        // name.
        Primary("change_weapon",
                {{"gun_id", str_LevelStatistic::s_GunType}, {"level_id", CurentLevel()}});
    }
}

void AnalyticsHandler::ReportChangeWeaponDirect() {
    if (analytics::ConsentGiven()) {
        Primary("weapon_direct", {{"gun_direct", str_LevelStatistic::s_GunDirect}});
    }
}

void AnalyticsHandler::ReportRateUs(int32_t iResult, bool bSkipped) {
    if (analytics::ConsentGiven()) {
        Primary("rate_us", {{"rate_result", iResult}, {"skipped", bSkipped}});
    }
}

// Shared by the three ad reports, which differ only in event name and test consent before calling.
// "connection" is a constant, not a measurement.
void AnalyticsHandler::AdReport(const char* name, enum_AdsType type, int32_t location,
                                enum_AdsResults result) {
    Primary(name, {{"ad_type", std::string(AdsTypeName(type))},
                   {"placement", std::string(WatchLocationName(location))},
                   {"result", std::string(AdsResultName(result))},
                   {"connection", true}});
}

void AnalyticsHandler::RequestRewardedWatch(enum_AdsType type, int32_t location,
                                            enum_AdsResults result) {
    if (analytics::ConsentGiven()) {
        AdReport("video_ads_available", type, location, result);
    }
}

void AnalyticsHandler::RewardedStart(enum_AdsType type, int32_t location, enum_AdsResults result) {
    if (analytics::ConsentGiven()) {
        AdReport("video_ads_started", type, location, result);
    }
}

void AnalyticsHandler::RewardedWatch(enum_AdsType type, int32_t location, enum_AdsResults result) {
    if (!analytics::ConsentGiven()) {
        return;
    }
    AdReport("video_ads_watch", type, location, result);
    // Before the check has passed, a watch still reaches the primary service and only the hit is
    // left out.
    if (CloudReady()) {
        Hit(AdsTypeName(type), "Watch", WatchLocationName(location));
    }
}
