// Widgets: scene objects under a UI root, each with a rectangle in panel
// units and a depth. Components on a widget's object that derive from
// WidgetBehaviour hear its pointer events; anyone may also subscribe with a
// plain function.
#pragma once

#include "platform/core/class_info.h"
#include "platform/core/component.h"
#include "platform/core/math.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace mv {

class Tween;

// Marks the panel every widget below it is laid out in: the whole screen,
// 1280 units high. Its own transform is not used.
class UiRoot : public Component {
public:
    static void Describe(ClassBuilder<UiRoot>& c);
};

// A rectangle in its parent's rectangle (or the UI root's panel).
//
// The anchors are fractions of the parent's rectangle (0, 0 bottom-left,
// 1, 1 top-right). Where an axis's two anchors are equal, `size` is the
// widget's size on that axis; where they differ, the widget stretches between
// them and `size` is added to that span (negative shrinks it). The pivot is a
// fraction of the widget's own rectangle; the object's local position (x, y)
// places the pivot relative to the anchors' point at the pivot's fraction,
// and its local rotation (about z) and scale turn and scale the widget and
// its children about the pivot.
class Widget : public Component {
public:
    Vec2 size{100.0f, 100.0f}; // panel units
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchor_min{0.5f, 0.5f};
    Vec2 anchor_max{0.5f, 0.5f};
    // Orders drawing and hit-testing: a higher depth is on top; among equal
    // depths the later one in hierarchy order is on top.
    int32_t depth = 0;
    // Takes pointer events. Buttons, toggles, sliders and popup lists set it
    // when they are created.
    bool events = false;
    // Multiplies the alpha of everything drawn on this widget and below it.
    float alpha = 1.0f;

    static void Describe(ClassBuilder<Widget>& c);

    // This widget's alpha times its ancestors' widget alphas, 0 to 1.
    float EffectiveAlpha() const;

    // Plain-function subscribers; the id returned is for the Remove call. A
    // subscriber that can go before the widget removes itself when it goes.
    // press: true on the press, false on the release (wherever it lands).
    uint64_t AddPressHandler(std::function<void(bool is_press)> handler);
    // a press and release on this widget
    uint64_t AddClickHandler(std::function<void()> handler);
    // toggles, sliders and popup lists: after their value changed
    uint64_t AddChangeHandler(std::function<void()> handler);
    void RemoveHandler(uint64_t id);

    // What the UI system calls; each reaches the plain subscribers and every
    // active and enabled WidgetBehaviour on this object, in component order.
    void SendPress(bool is_press);
    void SendClick();
    void SendDrag();
    void SendValueChange();
    void SendSelectionChange();
    // The same for a value widget on an object that may have no Widget.
    static void NotifyValueChange(GameObject& object);
    static void NotifySelectionChange(GameObject& object);

private:
    enum class HandlerKind { Press, Click, Change };
    struct Handler {
        uint64_t id = 0;
        HandlerKind kind = HandlerKind::Press;
        std::function<void(bool)> press;
        std::function<void()> plain;
    };
    uint64_t Add(Handler handler);
    void CallPlain(HandlerKind kind);

    std::vector<Handler> handlers_;
    uint64_t next_id_ = 1;
};

// A component that hears the events of the widget on its own object. The
// UI system calls these between frames' input and first-frame hooks, only
// while the component is active and enabled.
class WidgetBehaviour : public Component {
public:
    // a press (true) on this widget, and later its release (false), which
    // comes here even when the pointer lifts over another widget
    virtual void OnPress(bool /*is_press*/) {}
    // a press and release both on this widget
    virtual void OnClick() {}
    // the pointer moved while it holds a press that began on this widget
    virtual void OnDrag() {}
    // a toggle or slider on this object changed its value
    virtual void OnValueChange() {}
    // a popup list on this object changed its selection
    virtual void OnSelectionChange() {}
    // a tween on this object played to its end (once-style tweens only)
    virtual void OnTweenFinished(Tween& /*tween*/) {}
};

} // namespace mv
