// The widget toolkit's engine system: delivers the primary pointer's presses,
// releases, drags and clicks to widgets at the start of each frame, runs the
// tweens at its end, and holds the string tables, the language and the UI
// sound volume. One exists per world; the main loop makes it and attaches it.
#pragma once

#include "platform/core/math.h"
#include "platform/core/status.h"
#include "platform/core/world.h"
#include "platform/ui/layout.h"
#include "platform/ui/strings.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace mv {

class PopupList;
class Tween;
class Widget;

class UiSystem : public IEngineSystem {
public:
    // Attaches itself to the world and becomes the current UI system.
    explicit UiSystem(World& world);
    ~UiSystem() override;
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;
    UiSystem(UiSystem&&) = delete;
    UiSystem& operator=(UiSystem&&) = delete;

    // The live UI system, or null.
    static UiSystem* Current();
    World& GetWorld() const { return world_; }

    // ---- layout
    Vec2 PanelSize() const;
    Vec2 ScreenToPanel(Vec2 screen) const;
    Vec2 PanelToScreen(Vec2 panel) const;
    UiPlacement Place(const GameObject& object) const;
    // The topmost widget that takes events under a screen point, or null.
    Widget* HitTest(Vec2 screen) const;

    // ---- input
    // The screen position (pixels) of the last pointer event the toolkit
    // handled: a press, a drag while pressed, or a release.
    Vec2 LastEventPosition() const { return last_event_position_; }
    // The widget holding the current press, or null.
    Widget* Pressed() const { return pressed_; }
    // A tap on the widget wherever the pointer is: its press, its release
    // and its click, as a finger lifting on it delivers them (the back key
    // taps a panel's close button this way). Nothing when the widget is not
    // shown; false then.
    bool Tap(Widget& widget);

    // ---- localisation
    StringTables& Strings() { return strings_; }
    // Switches by two-letter code and relabels every bound label at once,
    // active or not. An unknown code changes nothing and returns false.
    bool SetLanguage(std::string_view code);
    const std::string& Language() const { return strings_.Language(); }

    // ---- sound
    // 0 (silent) to 1; clamped.
    void SetSoundVolume(float volume);
    float SoundVolume() const { return sound_volume_; }
    // Who plays the click of buttons and toggles (the audio kind); it gets
    // the UI sound volume, 0 to 1.
    void SetClickSoundHook(std::function<void(float volume)> hook) {
        click_hook_ = std::move(hook);
    }
    void PlayClickSound();

    // ---- what widgets call
    void AddTween(Tween* tween);
    void RemoveTween(Tween* tween);
    void SetOpenPopup(PopupList* popup);
    PopupList* OpenPopup() const { return open_popup_; }

    // IEngineSystem
    void FrameStart() override;
    void FrameEnd() override;
    void ObjectRemoved(GameObject& object) override;

private:
    void HandlePress(Vec2 screen);
    void HandleMove(Vec2 screen);
    void HandleRelease(Vec2 screen);

    World& world_;
    StringTables strings_;
    Widget* pressed_ = nullptr;
    PopupList* open_popup_ = nullptr;
    PopupList* popup_press_ = nullptr; // the open list a press began on
    int popup_row_ = -1;               // and its row
    Vec2 last_event_position_{};
    float sound_volume_ = 1.0f;
    std::function<void(float)> click_hook_;
    std::vector<Tween*> tweens_;
};

} // namespace mv
