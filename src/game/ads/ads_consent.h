// The player's answer to "may ads be picked for you?" (personalised ads).
//
// Kept in the preferences store beside the profile's saved layout, under a key
// of its own: 1 yes, 0 no; a store without the key has not been asked, and
// the ad front does not start the SDK until it has been (house ads need no
// personal data, so they show with either answer). Asked once by the consent
// panel at the first start, with the play-statistics question beside it;
// changed later by the options' toggle (Pnl_AdsConsent).
#pragma once

#include "platform/ui/widget.h"

namespace ads {

inline constexpr const char* kConsentKey = "Marrowvale_2_AdsConsent";

bool ConsentAsked();
bool PersonalisedAllowed();
// Stores and saves the answer and tells the ad SDK.
void SetPersonalised(bool allowed);

} // namespace ads

// A toggle that shows and changes the answer: on an object with a Toggle,
// which it sets from the store whenever it is shown.
class Pnl_AdsConsent : public mv::WidgetBehaviour {
public:
    static void Describe(mv::ClassBuilder<Pnl_AdsConsent>& /*c*/) {}
    void OnValueChange() override;

protected:
    void OnEnable() override;
};
