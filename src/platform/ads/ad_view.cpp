/*
 * Fills a house ad's widgets from a creative and passes the player's taps to the owner given to
 * Bind. Bind runs first and records whether the ad is rewarded; SetCountdown reads that each frame
 * to choose the hint and decides when the close button appears. The tap handlers read owner_ when
 * the tap comes, so clearing it in OnDestroy silences them.
 */
#include "platform/ads/ad_view.h"

#include "platform/core/object.h"
#include "platform/ui/graphics.h"
#include "platform/ui/widget.h"

#include <cmath>
#include <string>

namespace mv {

void HouseAdView::Describe(ClassBuilder<HouseAdView>& c) {
    c.Field("m_Title", &HouseAdView::m_Title)
        .Field("m_Body", &HouseAdView::m_Body)
        .Field("m_Countdown", &HouseAdView::m_Countdown)
        .Field("m_Image", &HouseAdView::m_Image)
        .Field("m_Background", &HouseAdView::m_Background)
        .Field("m_Close", &HouseAdView::m_Close)
        .Field("m_ClickArea", &HouseAdView::m_ClickArea)
        .Field("m_RewardHint", &HouseAdView::m_RewardHint);
}

void HouseAdView::Bind(IAdViewOwner* owner, const AdCreative& creative) {
    owner_ = owner;
    rewarded_ = creative.format == AdFormat::Rewarded;
    if (m_RewardHint != nullptr) {
        m_RewardHint->gameObject().SetActive(rewarded_);
        m_RewardHint->SetKey("ads.reward_wait");
    }
    // An empty key leaves whatever text the template already carries; the body and the image
    // follow the same rule.
    if (m_Title != nullptr && !creative.title_key.empty()) {
        m_Title->SetKey(creative.title_key);
    }
    if (m_Body != nullptr && !creative.body_key.empty()) {
        m_Body->SetKey(creative.body_key);
    }
    if (m_Image != nullptr && !creative.image.empty()) {
        m_Image->SetImage(creative.image);
    }
    if (m_Background != nullptr) {
        m_Background->SetColor(creative.background);
    }
    if (m_Close != nullptr) {
        if (Widget* close = m_Close->GetComponent<Widget>()) {
            close->AddClickHandler([this] {
                if (owner_ != nullptr) {
                    owner_->ViewClosed();
                }
            });
        }
    }
    if (m_ClickArea != nullptr) {
        m_ClickArea->AddClickHandler([this] {
            if (owner_ != nullptr) {
                owner_->ViewClicked();
            }
        });
    }
}

void HouseAdView::SetCountdown(float seconds_left) {
    const bool closable = seconds_left <= 0.0f;
    // The active state is written only when it changes, so calling this each frame costs nothing
    // once the button is up.
    if (m_Close != nullptr && m_Close->ActiveSelf() != closable) {
        m_Close->SetActive(closable);
    }
    if (rewarded_ && m_RewardHint != nullptr) {
        const char* key = closable ? "ads.reward_done" : "ads.reward_wait";
        if (m_RewardHint->Key() != key) {
            m_RewardHint->SetKey(key);
        }
    }
    if (m_Countdown == nullptr) {
        return;
    }
    // Rounds up so that the last fraction of a second still reads "1": 4.2 gives 5, 0.3 gives 1,
    // and 0 or less clears the label.
    const int whole = closable ? 0 : static_cast<int>(std::ceil(seconds_left));
    // shown_seconds_ starts at -1, which no countdown produces, so the first call always writes
    // the label.
    if (whole == shown_seconds_) {
        return;
    }
    shown_seconds_ = whole;
    m_Countdown->SetText(closable ? std::string() : std::to_string(whole));
}

// The view's widgets are its children and go with it, handlers and all; once
// removal has begun no tap reaches the SDK.
void HouseAdView::OnDestroy() { owner_ = nullptr; }

void RegisterAdsClasses(ComponentRegistry& registry) {
    registry.Register<HouseAdView>("HouseAdView");
}

} // namespace mv
