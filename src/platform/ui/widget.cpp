/*
 * Delivers widget events to two audiences: plain functions subscribed on the widget, then the
 * active and enabled behaviours on its object. The Send methods call the subscribers from a copy
 * of the list, and drags go to behaviours alone. The Notify functions do the same for an object
 * that may have no Widget.
 */
#include "platform/ui/widget.h"

#include "platform/core/object.h"

#include <algorithm>

namespace mv {
namespace {

// Calls f on every active and enabled behaviour of the object. A handler may
// add or destroy components, so the list is taken first.
template <class F> void EachBehaviour(GameObject& object, F&& f) {
    for (WidgetBehaviour* b : object.GetComponents<WidgetBehaviour>()) {
        // Tested just before each call, so a behaviour that an earlier one disabled is skipped.
        if (b->IsActiveAndEnabled()) {
            f(*b);
        }
    }
}

} // namespace

void UiRoot::Describe(ClassBuilder<UiRoot>& /*c*/) {}

void Widget::Describe(ClassBuilder<Widget>& c) {
    c.Field("size", &Widget::size);
    c.Field("pivot", &Widget::pivot);
    c.Field("anchor_min", &Widget::anchor_min);
    c.Field("anchor_max", &Widget::anchor_max);
    c.Field("depth", &Widget::depth);
    c.Field("events", &Widget::events);
    c.Field("alpha", &Widget::alpha);
}

float Widget::EffectiveAlpha() const {
    // Each alpha is clamped before multiplying, so one above 1 cannot make up for a faded
    // ancestor: 0.5 under 2.0 under 0.5 gives 0.25.
    float a = Clamp01(alpha);
    for (const GameObject* o = gameObject().Parent(); o != nullptr; o = o->Parent()) {
        // Ancestors without a Widget are passed over and the walk goes on to the root.
        if (const Widget* w = o->GetComponent<Widget>()) {
            a *= Clamp01(w->alpha);
        }
    }
    return a;
}

uint64_t Widget::Add(Handler handler) {
    // Ids count up from 1 and are not reused, so an old id cannot remove a later subscriber. They
    // are unique within one widget only.
    handler.id = next_id_++;
    handlers_.push_back(std::move(handler));
    return handlers_.back().id;
}

uint64_t Widget::AddPressHandler(std::function<void(bool is_press)> handler) {
    Handler h;
    h.kind = HandlerKind::Press;
    h.press = std::move(handler);
    return Add(std::move(h));
}

uint64_t Widget::AddClickHandler(std::function<void()> handler) {
    Handler h;
    h.kind = HandlerKind::Click;
    h.plain = std::move(handler);
    return Add(std::move(h));
}

uint64_t Widget::AddChangeHandler(std::function<void()> handler) {
    Handler h;
    h.kind = HandlerKind::Change;
    h.plain = std::move(handler);
    return Add(std::move(h));
}

void Widget::RemoveHandler(uint64_t id) {
    // An id that is not in the list removes nothing.
    std::erase_if(handlers_, [id](const Handler& h) { return h.id == id; });
}

void Widget::CallPlain(HandlerKind kind) {
    // copied: a handler may subscribe or unsubscribe while it runs
    const std::vector<Handler> handlers = handlers_;
    for (const Handler& h : handlers) {
        // Calling an empty std::function throws, so empty handlers are skipped. A handler removed
        // during this round is still called from the copy; one added waits for the next event.
        if (h.kind == kind && h.plain) {
            h.plain();
        }
    }
}

void Widget::SendPress(bool is_press) {
    // Copied for the same reason as in CallPlain, which cannot serve here because press handlers
    // take an argument.
    const std::vector<Handler> handlers = handlers_;
    for (const Handler& h : handlers) {
        if (h.kind == HandlerKind::Press && h.press) {
            h.press(is_press);
        }
    }
    EachBehaviour(gameObject(), [is_press](WidgetBehaviour& b) { b.OnPress(is_press); });
}

void Widget::SendClick() {
    CallPlain(HandlerKind::Click);
    EachBehaviour(gameObject(), [](WidgetBehaviour& b) { b.OnClick(); });
}

void Widget::SendDrag() {
    EachBehaviour(gameObject(), [](WidgetBehaviour& b) { b.OnDrag(); });
}

void Widget::SendValueChange() {
    CallPlain(HandlerKind::Change);
    EachBehaviour(gameObject(), [](WidgetBehaviour& b) { b.OnValueChange(); });
}

void Widget::SendSelectionChange() {
    // Uses the same kind as a value change, so plain subscribers cannot tell the two apart;
    // behaviours get separate calls.
    CallPlain(HandlerKind::Change);
    EachBehaviour(gameObject(), [](WidgetBehaviour& b) { b.OnSelectionChange(); });
}

void Widget::NotifyValueChange(GameObject& object) {
    if (Widget* w = object.GetComponent<Widget>()) {
        // SendValueChange already reaches the behaviours, so the direct call is only for objects
        // without a Widget; doing both would notify them twice.
        w->SendValueChange();
    } else {
        EachBehaviour(object, [](WidgetBehaviour& b) { b.OnValueChange(); });
    }
}

void Widget::NotifySelectionChange(GameObject& object) {
    if (Widget* w = object.GetComponent<Widget>()) {
        w->SendSelectionChange();
    } else {
        EachBehaviour(object, [](WidgetBehaviour& b) { b.OnSelectionChange(); });
    }
}

} // namespace mv
