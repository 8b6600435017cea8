// The player's answer to "may the game report what happens in it?".
//
// Kept in the preferences store beside the profile's saved layout, under a key
// of its own: 1 agreed, 0 refused; a store without the key (every profile
// saved before this question existed) has not agreed, so nothing is
// reported until the player says yes. The options panel's toggle
// (Pnl_AnalyticsConsent) asks it.
#pragma once

#include "platform/ui/widget.h"

namespace analytics {

inline constexpr const char* kConsentKey = "Marrowvale_2_AnalyticsConsent";
// 1 once "first_start" has been reported on this install.
inline constexpr const char* kFirstStartKey = "Marrowvale_2_FirstStartSent";

bool ConsentGiven();
// Stores and saves the answer, tells the analytics services (a refusal
// deletes every report still queued on the device) and, on a yes, the
// handler, whose services then start.
void SetConsent(bool granted);

} // namespace analytics

// A toggle that shows and changes the consent: on an object with a Toggle,
// which it sets from the store whenever it is shown; m_Off (may be empty) is
// shown while the answer is no.
class Pnl_AnalyticsConsent : public mv::WidgetBehaviour {
public:
    mv::GameObject* m_Off = nullptr;

    static void Describe(mv::ClassBuilder<Pnl_AnalyticsConsent>& c) {
        c.Field("m_Off", &Pnl_AnalyticsConsent::m_Off);
    }
    void OnValueChange() override;

protected:
    void OnEnable() override;
};
