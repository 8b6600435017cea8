/*
 * Stores the player's answer on analytics and passes it on to the services and the handler. The
 * stored preference is what ConsentGiven reads, so a change counts from the next report on. The
 * panel shows that state in its toggle and writes back only real changes.
 */
#include "game/analytics/consent.h"

#include "game/analytics/analytics_handler.h"
#include "platform/analytics/analytics.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/controls.h"

namespace analytics {

// No world, no preferences or no answer yet all count as refusal.
bool ConsentGiven() {
    const mv::World* world = mv::World::Current();
    const mv::IPrefs* prefs = world != nullptr ? world->Prefs() : nullptr;
    return prefs != nullptr && prefs->HasKey(kConsentKey) && prefs->GetInt(kConsentKey) == 1;
}

void SetConsent(bool granted) {
    mv::World* world = mv::World::Current();
    if (world == nullptr) {
        return;
    }
    // Stored first, because OnConsentGiven below leads to reports that read the answer back.
    if (mv::IPrefs* prefs = world->Prefs()) {
        prefs->SetInt(kConsentKey, granted ? 1 : 0);
        (void)prefs->Save(); // a failed save logs its own line and retries with the next
    }
    if (auto* services = world->Service<mv::analytics::IAnalytics>()) {
        services->SetConsent(granted);
    }
    mv::Log(granted ? "analytics: the player agreed to reports"
                    : "analytics: the player refused reports; nothing is kept");
    if (granted && AnalyticsHandler::instace != nullptr) {
        AnalyticsHandler::instace->OnConsentGiven();
    }
}

} // namespace analytics

void Pnl_AnalyticsConsent::OnEnable() {
    const bool yes = analytics::ConsentGiven();
    if (auto* toggle = gameObject().GetComponent<mv::Toggle>()) {
        toggle->Set(yes, false);
    }
    if (m_Off != nullptr) {
        m_Off->SetActive(!yes);
    }
}

void Pnl_AnalyticsConsent::OnValueChange() {
    const auto* toggle = gameObject().GetComponent<mv::Toggle>();
    if (toggle == nullptr) {
        return;
    }
    // An unanswered question also reads as false, so a toggle left at off stores no refusal.
    if (toggle->Value() != analytics::ConsentGiven()) {
        analytics::SetConsent(toggle->Value());
    }
    if (m_Off != nullptr) {
        m_Off->SetActive(!toggle->Value());
    }
}
