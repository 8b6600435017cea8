/*
 * Runs values from one end to the other over time and reports when a one-shot run is done. A tween
 * joins the current UI system's list when enabled and leaves it when disabled. Advance adds time,
 * Factor turns it into a position from 0 to 1, Ease bends that, and the derived kind's Apply
 * writes the result to the object. Loop and PingPong runs never finish by themselves.
 */
#include "platform/ui/tween.h"

#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/ui/graphics.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/widget.h"

#include <algorithm>
#include <cmath>

namespace mv {
namespace {

float Mix(float a, float b, float t) { return a + (b - a) * t; }

} // namespace

float Ease(Easing easing, float t) {
    t = Clamp01(t);
    switch (easing) {
    case Easing::Linear: return t;
    case Easing::EaseIn: return t * t;
    case Easing::EaseOut: return 1.0f - (1.0f - t) * (1.0f - t);
    // The two curves meet at 0.5: t 0.25 gives 0.125 and t 0.75 gives 0.875.
    case Easing::EaseInOut: return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
    }
    return t;
}

float Tween::Factor() const {
    const float active = elapsed_ - std::max(0.0f, delay);
    if (active <= 0.0f) {
        return 0.0f;
    }
    // Written as a negation so that a NaN duration is caught too; a duration of 0 stands at the
    // end once time has run past the delay.
    if (!(duration > 0.0f)) {
        return 1.0f;
    }
    const float x = active / duration;
    switch (style) {
    case TweenStyle::Once: return std::min(x, 1.0f);
    // Keeps the fraction, so x 2.25 gives 0.25, and x exactly 1 is already back at 0.
    case TweenStyle::Loop: return x - std::floor(x);
    case TweenStyle::PingPong: {
        // One there-and-back takes two durations: x 1.25 is on the way back and gives 0.75.
        const float p = std::fmod(x, 2.0f);
        return p <= 1.0f ? p : 2.0f - p;
    }
    }
    return std::min(x, 1.0f);
}

// Writes the start value to the object at once, even during a delay, and leaves the tween enabled
// or disabled as it was.
void Tween::ResetToBeginning() {
    elapsed_ = 0.0f;
    finished_ = false;
    Apply(Ease(easing, 0.0f));
}

void Tween::Restart() {
    ResetToBeginning();
    start_frame_ = world().FrameCount();
    SetEnabled(true);
}

void Tween::OnEnable() {
    // a finished once-tween enabled again stands at its end: it reports its end once more
    finished_ = false;
    start_frame_ = world().FrameCount();
    if (UiSystem* ui = UiSystem::Current()) {
        ui->AddTween(this);
    }
}

void Tween::OnDisable() {
    if (UiSystem* ui = UiSystem::Current()) {
        ui->RemoveTween(this);
    }
}

uint64_t Tween::AddFinishedHandler(std::function<void()> handler) {
    on_finished_.push_back({next_id_, std::move(handler)});
    // The id is returned before the increment, so it matches the one just stored.
    return next_id_++;
}

void Tween::RemoveFinishedHandler(uint64_t id) {
    std::erase_if(on_finished_, [id](const FinishedHandler& h) { return h.id == id; });
}

void Tween::Advance(float dt) {
    if (finished_ || !IsActiveAndEnabled()) {
        return;
    }
    // A negative dt counts as 0, so time never runs backwards.
    elapsed_ += std::max(0.0f, dt);
    Sample();
}

void Tween::Sample() {
    Apply(Ease(easing, Factor()));
    const bool at_end =
        style == TweenStyle::Once && elapsed_ - std::max(0.0f, delay) >= std::max(0.0f, duration);
    if (!at_end) {
        return;
    }
    // Both are set before the callbacks run; done afterwards, they would undo a Restart made by a
    // handler.
    finished_ = true;
    SetEnabled(false);
    // copied: a handler may restart this tween, which must not lose the others
    const std::vector<FinishedHandler> handlers = on_finished_;
    for (const FinishedHandler& h : handlers) {
        if (h.handler) {
            h.handler();
        }
    }
    for (WidgetBehaviour* b : gameObject().GetComponents<WidgetBehaviour>()) {
        // Tested at each turn, since an earlier callback may have disabled this behaviour.
        if (b->IsActiveAndEnabled()) {
            b->OnTweenFinished(*this);
        }
    }
}

void TweenPosition::Describe(ClassBuilder<TweenPosition>& c) {
    DescribeTween(c);
    c.Field("from", &TweenPosition::from);
    c.Field("to", &TweenPosition::to);
}

void TweenPosition::Apply(float t) { transform().SetLocalPosition(from + (to - from) * t); }

void TweenScale::Describe(ClassBuilder<TweenScale>& c) {
    DescribeTween(c);
    c.Field("from", &TweenScale::from);
    c.Field("to", &TweenScale::to);
}

void TweenScale::Apply(float t) { transform().SetLocalScale(from + (to - from) * t); }

void TweenRotation::Describe(ClassBuilder<TweenRotation>& c) {
    DescribeTween(c);
    c.Field("from", &TweenRotation::from);
    c.Field("to", &TweenRotation::to);
}

// Angles are mixed as plain numbers, not by the shortest turn: 350 to 10 passes through 180 at the
// halfway point.
void TweenRotation::Apply(float t) { transform().SetLocalEulerAngles(from + (to - from) * t); }

void TweenColor::Describe(ClassBuilder<TweenColor>& c) {
    DescribeTween(c);
    c.Field("from", &TweenColor::from);
    c.Field("to", &TweenColor::to);
}

void TweenColor::Apply(float t) {
    const Color c{Mix(from.r, to.r, t), Mix(from.g, to.g, t), Mix(from.b, to.b, t),
                  Mix(from.a, to.a, t)};
    for (Label* l : gameObject().GetComponents<Label>()) {
        l->SetColor(c);
    }
    for (Sprite* s : gameObject().GetComponents<Sprite>()) {
        s->SetColor(c);
    }
}

void TweenAlpha::Describe(ClassBuilder<TweenAlpha>& c) {
    DescribeTween(c);
    c.Field("from", &TweenAlpha::from);
    c.Field("to", &TweenAlpha::to);
}

void TweenAlpha::Apply(float t) {
    // Clamped here because the widget's alpha is assigned directly below, without a setter to
    // limit it.
    const float a = Clamp01(Mix(from, to, t));
    const std::vector<Label*> labels = gameObject().GetComponents<Label>();
    const std::vector<Sprite*> sprites = gameObject().GetComponents<Sprite>();
    for (Label* l : labels) {
        l->SetAlpha(a);
    }
    for (Sprite* s : sprites) {
        s->SetAlpha(a);
    }
    // The widget's own alpha is driven only when the object has no label or sprite to fade.
    if (labels.empty() && sprites.empty()) {
        if (Widget* w = gameObject().GetComponent<Widget>()) {
            w->alpha = a;
        }
    }
}

} // namespace mv
