// The house ad on screen: a UI template that the SDK instantiates over every
// panel while a full-screen ad, a banner or a rectangle shows, and removes
// when it goes. HouseAdView on the template's root fills in the creative's
// texts and image, shows the countdown until the close button appears, and
// hands the player's taps back to the SDK (they reach the game only as
// events, at the start of the next frame).
#pragma once

#include "platform/ads/ads.h"
#include "platform/core/class_info.h"
#include "platform/core/component.h"

namespace mv {

class Label;
class Sprite;
class Widget;

// What a view tells the SDK that made it.
class IAdViewOwner {
public:
    virtual ~IAdViewOwner() = default;
    virtual void ViewClosed() = 0;
    virtual void ViewClicked() = 0;
};

class HouseAdView : public Component {
public:
    // References into the template, by path; any may be null.
    Label* m_Title = nullptr;
    Label* m_Body = nullptr;
    Label* m_Countdown = nullptr; // "5" ... "1" until the close shows
    Sprite* m_Image = nullptr;
    Sprite* m_Background = nullptr;
    GameObject* m_Close = nullptr; // a button; hidden until the countdown ends
    Widget* m_ClickArea = nullptr; // a tap here is a click on the ad
    // Rewarded ads only: "your reward comes when the timer ends", then
    // "reward earned"; hidden on other ads.
    Label* m_RewardHint = nullptr;

    static void Describe(ClassBuilder<HouseAdView>& c);

    // The SDK, right after instantiating it.
    void Bind(IAdViewOwner* owner, const AdCreative& creative);
    // The SDK, each frame: seconds left before the close shows (<= 0: shown).
    void SetCountdown(float seconds_left);

protected:
    void OnDestroy() override;

private:
    IAdViewOwner* owner_ = nullptr;
    bool rewarded_ = false;
    int shown_seconds_ = -1;
};

void RegisterAdsClasses(ComponentRegistry& registry);

} // namespace mv
