/*
 * Turns the frame's pointer events into press, drag, release and click calls on widgets, and
 * advances the registered tweens at the frame's end. A press is hit-tested once and the widget
 * found holds it until the release; a click also needs the release to land on that widget. An open
 * popup list takes a press before any widget can. Widgets, popup lists and tweens are held by
 * plain pointers without ownership, so ObjectRemoved must drop them when their object goes.
 */
#include "platform/ui/ui_system.h"

#include "platform/core/log.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphics.h"
#include "platform/ui/tween.h"
#include "platform/ui/widget.h"

#include <algorithm>

namespace mv {
namespace {

UiSystem* g_current = nullptr;

// Still there to hear an event: not destroyed, on an active object.
bool Reachable(const Widget* w) {
    return w != nullptr && !w->IsDestroyed() && !w->gameObject().IsDestroyed() &&
           w->gameObject().ActiveInHierarchy();
}

} // namespace

UiSystem::UiSystem(World& world) : world_(world) {
    world_.AddSystem(this);
    g_current = this;
}

UiSystem::~UiSystem() {
    // The world is used here, so it must outlive this system.
    world_.RemoveSystem(this);
    // Cleared only if it still points here, so destroying an older system does not unset a newer
    // one.
    if (g_current == this) {
        g_current = nullptr;
    }
}

UiSystem* UiSystem::Current() { return g_current; }

Vec2 UiSystem::PanelSize() const {
    const Input& in = world_.GetInput();
    // The mv:: is needed: inside the class the plain name finds this member, which hides the free
    // function.
    return mv::PanelSize(in.ScreenWidth(), in.ScreenHeight());
}

Vec2 UiSystem::ScreenToPanel(Vec2 screen) const {
    const Input& in = world_.GetInput();
    return mv::ScreenToPanel(screen, in.ScreenWidth(), in.ScreenHeight());
}

Vec2 UiSystem::PanelToScreen(Vec2 panel) const {
    const Input& in = world_.GetInput();
    return mv::PanelToScreen(panel, in.ScreenWidth(), in.ScreenHeight());
}

UiPlacement UiSystem::Place(const GameObject& object) const {
    return PlaceObject(object, PanelSize());
}

Widget* UiSystem::HitTest(Vec2 screen) const {
    const Vec2 panel = ScreenToPanel(screen);
    const Vec2 panel_size = PanelSize();
    Widget* best = nullptr;
    for (Widget* w : world_.FindComponents<Widget>()) {
        if (!w->IsActiveAndEnabled() || !w->events) {
            continue;
        }
        const UiPlacement p = PlaceObject(w->gameObject(), panel_size);
        Vec2 local{};
        // The order matters: ToLocal fills local, which Contains then tests.
        if (!p.in_ui || !p.frame.ToLocal(panel, &local) || !p.rect.Contains(local)) {
            continue;
        }
        // hierarchy order is drawing order, so a later one of equal depth is on top
        if (best == nullptr || w->depth >= best->depth) {
            best = w;
        }
    }
    return best;
}

bool UiSystem::SetLanguage(std::string_view code) {
    if (!strings_.SetLanguage(code)) {
        LogError("ui: no string table for language \"" + std::string(code) +
                 "\"; the language stays " + strings_.Language());
        return false;
    }
    for (Label* label : world_.FindComponents<Label>(true)) {
        if (label->IsBound()) {
            label->Relabel();
        }
    }
    return true;
}

void UiSystem::SetSoundVolume(float volume) {
    sound_volume_ = volume == volume ? Clamp01(volume) : 0.0f; // NaN is silence
}

void UiSystem::PlayClickSound() {
    if (click_hook_) {
        click_hook_(sound_volume_);
    }
}

void UiSystem::AddTween(Tween* tween) {
    // A tween added twice would advance twice per frame.
    if (std::find(tweens_.begin(), tweens_.end(), tween) == tweens_.end()) {
        tweens_.push_back(tween);
    }
}

void UiSystem::RemoveTween(Tween* tween) { std::erase(tweens_, tween); }

void UiSystem::SetOpenPopup(PopupList* popup) {
    if (open_popup_ != nullptr && open_popup_ != popup) {
        PopupList* previous = open_popup_;
        // Cleared before Close, so that a call back into this method from there finds no list left
        // to close.
        open_popup_ = nullptr;
        previous->Close();
    }
    open_popup_ = popup;
    // A press begun on another list is dropped, so its release cannot select a row there.
    if (popup_press_ != nullptr && popup_press_ != popup) {
        popup_press_ = nullptr;
    }
}

void UiSystem::FrameStart() {
    // copied: a handler may push more input for the next frame
    const std::vector<PointerEvent> events = world_.GetInput().Events();
    for (const PointerEvent& e : events) {
        switch (e.action) {
        case PointerAction::Press: HandlePress(e.position); break;
        case PointerAction::Move: HandleMove(e.position); break;
        case PointerAction::Release: HandleRelease(e.position); break;
        }
    }
}

void UiSystem::HandlePress(Vec2 screen) {
    last_event_position_ = screen;
    if (pressed_ != nullptr) {
        // a press with no release before it (a lost touch): end the old one without a click
        Widget* old = pressed_;
        pressed_ = nullptr;
        if (Reachable(old)) {
            old->SendPress(false);
        }
    }
    if (open_popup_ != nullptr) {
        PopupList* popup = open_popup_;
        const int row = popup->RowAt(ScreenToPanel(screen));
        if (row >= 0) {
            // The row is only remembered here; the release decides. Pressing row 2 and lifting on
            // row 3 selects nothing and leaves the list open.
            popup_press_ = popup;
            popup_row_ = row;
        } else {
            popup->Close(); // a press beside an open list only closes it
        }
        // The open list uses up the press: pressed_ stays null, so the moves and the release that
        // follow reach no widget.
        return;
    }
    pressed_ = HitTest(screen);
    if (pressed_ != nullptr) {
        pressed_->SendPress(true);
    }
}

void UiSystem::HandleMove(Vec2 screen) {
    // Moves without a held press are ignored before the position is stored, so hovering does not
    // change LastEventPosition.
    if (pressed_ == nullptr) {
        return;
    }
    last_event_position_ = screen;
    if (Reachable(pressed_)) {
        pressed_->SendDrag();
    }
}

void UiSystem::HandleRelease(Vec2 screen) {
    last_event_position_ = screen;
    if (popup_press_ != nullptr) {
        // Copied to locals so the fields can be reset before Close and Select run; the press is
        // over whatever they do.
        PopupList* popup = popup_press_;
        const int row = popup_row_;
        popup_press_ = nullptr;
        popup_row_ = -1;
        if (popup->IsOpen() && popup->RowAt(ScreenToPanel(screen)) == row) {
            popup->Close();
            popup->Select(row, true);
        }
        return;
    }
    Widget* w = pressed_;
    pressed_ = nullptr;
    // Also covers null, when the release has no widget press behind it.
    if (!Reachable(w)) {
        return;
    }
    // Hit-tested before the release is sent, because a release handler may move or hide widgets
    // and the click should depend on what was under the pointer when it lifted.
    Widget* under = HitTest(screen);
    w->SendPress(false);
    // The release handler may have hidden or destroyed the widget, so it is checked again.
    if (under == w && Reachable(w)) {
        w->SendClick();
    }
}

// Skips the hit test, so a widget covered by another can be tapped too, and leaves pressed_ and
// the last event position alone. Each handler may hide the widget, hence the check before each
// step; the result is true even if the later steps were dropped.
bool UiSystem::Tap(Widget& widget) {
    if (!Reachable(&widget)) {
        return false;
    }
    widget.SendPress(true);
    if (Reachable(&widget)) {
        widget.SendPress(false);
    }
    if (Reachable(&widget)) {
        widget.SendClick();
    }
    return true;
}

void UiSystem::FrameEnd() {
    const int64_t frame = world_.FrameCount();
    const float scaled = world_.DeltaTime();
    const float real = world_.UnscaledDeltaTime();
    // copied: a tween's end may enable or disable others
    const std::vector<Tween*> running = tweens_;
    for (Tween* t : running) {
        // A tween started in this frame waits for the next one, so it does not lose a frame's time
        // from its beginning.
        if (t->StartFrame() != frame) {
            t->Advance(t->ignore_time_scale ? real : scaled);
        }
    }
}

void UiSystem::ObjectRemoved(GameObject& object) {
    if (pressed_ != nullptr && &pressed_->gameObject() == &object) {
        pressed_ = nullptr;
    }
    if (open_popup_ != nullptr && &open_popup_->gameObject() == &object) {
        open_popup_ = nullptr;
    }
    // popup_row_ may keep its old value, as it is read only while popup_press_ is set.
    if (popup_press_ != nullptr && &popup_press_->gameObject() == &object) {
        popup_press_ = nullptr;
    }
    std::erase_if(tweens_, [&object](const Tween* t) { return &t->gameObject() == &object; });
}

} // namespace mv
