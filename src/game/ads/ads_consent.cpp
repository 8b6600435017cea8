/*
 * Keeps the player's answer on personalised ads in the preferences store and ties a toggle to it.
 * A missing world, store or key reads as not asked and not allowed. A new answer goes to the store
 * first and then to the ad SDK, if there is one.
 */
#include "game/ads/ads_consent.h"

#include "platform/ads/ads.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/controls.h"

namespace ads {
namespace {
mv::IPrefs* Store() {
    mv::World* world = mv::World::Current();
    return world != nullptr ? world->Prefs() : nullptr;
}
} // namespace

bool ConsentAsked() {
    const mv::IPrefs* prefs = Store();
    return prefs != nullptr && prefs->HasKey(kConsentKey);
}

bool PersonalisedAllowed() {
    const mv::IPrefs* prefs = Store();
    return prefs != nullptr && prefs->HasKey(kConsentKey) && prefs->GetInt(kConsentKey) == 1;
}

void SetPersonalised(bool allowed) {
    if (mv::IPrefs* prefs = Store()) {
        prefs->SetInt(kConsentKey, allowed ? 1 : 0);
        (void)prefs->Save(); // a failed save logs its own line and retries with the next
    }
    if (mv::IAds* sdk = mv::Ads()) {
        sdk->SetPersonalised(allowed);
    }
    mv::Log(allowed ? "ads: the player allows personalised ads"
                    : "ads: the player refuses personalised ads");
}

} // namespace ads

void Pnl_AdsConsent::OnEnable() {
    if (auto* toggle = gameObject().GetComponent<mv::Toggle>()) {
        toggle->Set(ads::PersonalisedAllowed(), false);
    }
}

void Pnl_AdsConsent::OnValueChange() {
    const auto* toggle = gameObject().GetComponent<mv::Toggle>();
    // A value equal to the stored one is still written while no answer exists: "off" reads the
    // same as "never asked", and only the write of 0 creates the key.
    if (toggle != nullptr &&
        (toggle->Value() != ads::PersonalisedAllowed() || !ads::ConsentAsked())) {
        ads::SetPersonalised(toggle->Value());
    }
}
