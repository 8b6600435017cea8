/*
 * Puts two yes-or-no questions to the player and hands the answers to the ads and analytics
 * modules. On creation the panel removes itself when both answers are already stored; otherwise it
 * hooks the button whose handler, Continue, reads the toggles, passes both values on and destroys
 * the panel.
 */
#include "game/screens/consent_prompt.h"

#include "game/ads/ads_consent.h"
#include "game/analytics/consent.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/controls.h"

void Pnl_ConsentPrompt::Describe(mv::ClassBuilder<Pnl_ConsentPrompt>& c) {
    c.Field("m_AdsToggle", &Pnl_ConsentPrompt::m_AdsToggle)
        .Field("m_StatsToggle", &Pnl_ConsentPrompt::m_StatsToggle)
        .Field("m_Continue", &Pnl_ConsentPrompt::m_Continue);
}

bool Pnl_ConsentPrompt::Answered() {
    const mv::World* world = mv::World::Current();
    // Without a world or its preferences the answer is false, so the panel asks rather than
    // assuming consent was settled.
    const mv::IPrefs* prefs = world != nullptr ? world->Prefs() : nullptr;
    return prefs != nullptr && ads::ConsentAsked() && prefs->HasKey(analytics::kConsentKey);
}

void Pnl_ConsentPrompt::OnCreate() {
    world().KeepOnLoad(&gameObject());
    if (Answered()) {
        world().Destroy(&gameObject());
        return;
    }
    mv::Log("consent: asking about personalised ads and play statistics");
    if (m_Continue != nullptr) {
        m_Continue->AddClickHandler([this] { Continue(); });
    }
}

void Pnl_ConsentPrompt::Continue() {
    // A toggle that isn't wired counts as a refusal.
    const bool personalised = m_AdsToggle != nullptr && m_AdsToggle->Value();
    const bool statistics = m_StatsToggle != nullptr && m_StatsToggle->Value();
    ads::SetPersonalised(personalised);
    analytics::SetConsent(statistics);
    world().Destroy(&gameObject());
}
