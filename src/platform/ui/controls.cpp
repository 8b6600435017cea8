/*
 * Implements the button, progress bar, toggle, slider and popup list as components that keep their
 * own value. The interactive ones switch on events for their object's Widget in OnCreate. Toggle
 * and Slider handlers go through the same Set that code calls, with notify on, and listeners hear
 * only of a real change. Slider and PopupList find the pointer through the current UiSystem, and
 * without one a drag changes nothing and no row is found.
 */
#include "platform/ui/controls.h"

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_system.h"

#include <cmath>

namespace mv {
namespace {

// The Widget has to be on the object already when OnCreate runs; one added later is not flagged
// here.
void TakeEvents(GameObject& object) {
    if (Widget* w = object.GetComponent<Widget>()) {
        w->events = true;
    }
}

void ClickSound(bool wanted) {
    if (UiSystem* ui = UiSystem::Current(); ui != nullptr && wanted) {
        ui->PlayClickSound();
    }
}

// NaN is caught first because it fails every ordered comparison and could slip through a clamp.
float Sanitize01(float v) { return std::isnan(v) ? 0.0f : Clamp01(v); }

// Shared so that both bars accept the same direction names. At namespace scope the list's backing
// array lives as long as the program.
const std::initializer_list<std::pair<const char*, FillDirection>> kDirections = {
    {"LeftToRight", FillDirection::LeftToRight},
    {"RightToLeft", FillDirection::RightToLeft},
    {"BottomToTop", FillDirection::BottomToTop},
    {"TopToBottom", FillDirection::TopToBottom}};

} // namespace

// ---- Button

void Button::Describe(ClassBuilder<Button>& c) { c.Field("click_sound", &Button::click_sound); }

void Button::OnCreate() { TakeEvents(gameObject()); }

void Button::OnClick() { ClickSound(click_sound); }

// ---- ProgressBar

void ProgressBar::Describe(ClassBuilder<ProgressBar>& c) {
    c.Field("value", &ProgressBar::value_);
    c.Enum("direction", &ProgressBar::direction_, kDirections);
}

void ProgressBar::SetValue(float value) { value_ = Sanitize01(value); }

// ---- Toggle

void Toggle::Describe(ClassBuilder<Toggle>& c) {
    c.Field("value", &Toggle::value_);
    c.Field("group", &Toggle::group_);
    c.Field("click_sound", &Toggle::click_sound);
}

void Toggle::OnCreate() { TakeEvents(gameObject()); }

void Toggle::Set(bool value, bool notify) {
    if (value == value_) {
        return;
    }
    // Stored before anyone is notified, so a listener sees the new state, and setting the same
    // value again returns at once.
    value_ = value;
    if (value_ && group_ != 0) {
        // Group 0 means no group. With A and B in group 3 and B on, A.Set(true, true) switches B
        // off and notifies B's object before A's.
        for (Toggle* other : world().FindComponents<Toggle>(true)) {
            if (other != this && other->group_ == group_ && other->value_) {
                other->value_ = false;
                if (notify) {
                    Widget::NotifyValueChange(other->gameObject());
                }
            }
        }
    }
    if (notify) {
        Widget::NotifyValueChange(gameObject());
    }
}

void Toggle::OnClick() {
    ClickSound(click_sound);
    // the one that is on in a group stays on until another is chosen
    if (group_ != 0 && value_) {
        // Only clicks are held back; Set(false, ...) from code can still leave a group with none
        // on.
        return;
    }
    Set(!value_, true);
}

// ---- Slider

void Slider::Describe(ClassBuilder<Slider>& c) {
    c.Field("value", &Slider::value_);
    c.Enum("direction", &Slider::direction_, kDirections);
}

void Slider::OnCreate() {
    // Describe binds value_ directly, bypassing Set, so the range is enforced here.
    value_ = Sanitize01(value_);
    TakeEvents(gameObject());
}

void Slider::Set(float value, bool notify) {
    // Limited before the comparison, so dragging past the end, say to 1.2 and then 1.3, gives 1
    // both times and notifies at most once.
    const float v = Sanitize01(value);
    if (v == value_) {
        return;
    }
    value_ = v;
    if (notify) {
        Widget::NotifyValueChange(gameObject());
    }
}

void Slider::OnPress(bool is_press) {
    if (is_press) {
        FollowPointer();
    }
}

void Slider::OnDrag() { FollowPointer(); }

void Slider::FollowPointer() {
    UiSystem* ui = UiSystem::Current();
    if (ui == nullptr) {
        return;
    }
    const UiPlacement p = ui->Place(gameObject());
    Vec2 local{};
    // The pointer goes from screen to panel to the widget's own frame, because p.rect is measured
    // in that frame.
    if (!p.in_ui || !p.frame.ToLocal(ui->ScreenToPanel(ui->LastEventPosition()), &local)) {
        return;
    }
    const Vec2 size = p.rect.Size();
    float t = 0.0f;
    // With a rect from x = -50 to 50, local.x = 30 gives 0.8 left to right and 0.2 right to left.
    // Set limits results outside 0 to 1.
    switch (direction_) {
    case FillDirection::LeftToRight: t = (local.x - p.rect.min.x) / size.x; break;
    case FillDirection::RightToLeft: t = (p.rect.max.x - local.x) / size.x; break;
    case FillDirection::BottomToTop: t = (local.y - p.rect.min.y) / size.y; break;
    case FillDirection::TopToBottom: t = (p.rect.max.y - local.y) / size.y; break;
    }
    // A rect with no width or height divides by zero; that result is dropped and the value stays
    // as it was.
    if (std::isfinite(t)) {
        Set(t, true);
    }
}

// ---- PopupList

void PopupList::Describe(ClassBuilder<PopupList>& c) {
    c.Field("items", &PopupList::items_);
    c.Field("value", &PopupList::value_);
}

void PopupList::OnCreate() {
    TakeEvents(gameObject());
    // The text is taken aside and the selection cleared, so SetValue fills value_ and index_
    // together. A text that matches no item leaves nothing selected.
    const std::string start = value_;
    value_.clear();
    index_ = -1;
    if (!start.empty() && !SetValue(start, false)) {
        LogError("ui: " + ObjectPath(gameObject()) + ": PopupList value \"" + start +
                 "\" is not one of its items");
    }
}

void PopupList::ClearItems() {
    items_.clear();
    index_ = -1;
    value_.clear();
}

const std::string& PopupList::Value() const { return value_; }

bool PopupList::Select(int32_t index, bool notify) {
    if (index < 0 || static_cast<size_t>(index) >= items_.size()) {
        return false;
    }
    // Compares rows, not texts, so moving between two equal items still notifies. Choosing the
    // current row again returns true without notifying.
    const bool changed = index != index_;
    index_ = index;
    value_ = items_[static_cast<size_t>(index)];
    if (changed && notify) {
        Widget::NotifySelectionChange(gameObject());
    }
    return true;
}

bool PopupList::SetValue(const std::string& text, bool notify) {
    for (size_t i = 0; i < items_.size(); ++i) {
        // The first match wins, so a later duplicate can be reached only through Select.
        if (items_[i] == text) {
            return Select(static_cast<int32_t>(i), notify);
        }
    }
    return false;
}

void PopupList::Open() {
    if (open_ || items_.empty()) {
        return;
    }
    open_ = true;
    if (UiSystem* ui = UiSystem::Current()) {
        ui->SetOpenPopup(this);
    }
}

void PopupList::Close() {
    if (!open_) {
        return;
    }
    open_ = false;
    // The system's slot is cleared only while it still holds this list, so closing it does not
    // drop another popup opened since.
    if (UiSystem* ui = UiSystem::Current(); ui != nullptr && ui->OpenPopup() == this) {
        ui->SetOpenPopup(nullptr);
    }
}

int32_t PopupList::RowAt(Vec2 panel_point) const {
    UiSystem* ui = UiSystem::Current();
    if (!open_ || ui == nullptr) {
        return -1;
    }
    const UiPlacement p = ui->Place(gameObject());
    Vec2 local{};
    if (!p.in_ui || !p.frame.ToLocal(panel_point, &local)) {
        return -1;
    }
    const float row_height = p.rect.Size().y;
    // Written as a negated test so that a NaN height is refused along with zero. Points level with
    // the widget or above it are not rows.
    if (!(row_height > 0.0f) || local.x < p.rect.min.x || local.x > p.rect.max.x ||
        local.y >= p.rect.min.y) {
        return -1;
    }
    // Rows hang below the widget, each as tall as it is, with row 0 on top. With the bottom edge
    // at y = -10 and a height of 20, y = -35 gives 25 / 20, so row 1.
    const auto row = static_cast<int64_t>(std::floor((p.rect.min.y - local.y) / row_height));
    return row < static_cast<int64_t>(items_.size()) ? static_cast<int32_t>(row) : -1;
}

void PopupList::OnClick() { Open(); }

} // namespace mv
