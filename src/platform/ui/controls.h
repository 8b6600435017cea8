// The kinds that hold a value or take a click: buttons, progress bars,
// toggles, sliders and popup lists. Each sits on an object with a Widget;
// the interactive ones make it take events when they are created. Value
// changes reach the widget's change subscribers and every WidgetBehaviour on
// the object (OnValueChange, or OnSelectionChange for a popup list).
#pragma once

#include "platform/core/class_info.h"
#include "platform/ui/widget.h"

#include <cstdint>
#include <string>
#include <vector>

namespace mv {

// Press, release and click come through the widget; the button adds its
// pressed look and the click sound.
class Button : public WidgetBehaviour {
public:
    bool click_sound = true;

    static void Describe(ClassBuilder<Button>& c);
    // Held down by the pointer now (drawn pressed).
    bool IsPressed() const { return pressed_; }

    void OnPress(bool is_press) override { pressed_ = is_press; }
    void OnClick() override;

protected:
    void OnCreate() override;
    void OnDisable() override { pressed_ = false; }

private:
    bool pressed_ = false;
};

enum class FillDirection : int32_t {
    LeftToRight = 0,
    RightToLeft = 1,
    BottomToTop = 2,
    TopToBottom = 3
};

// A bar filled from 0 (empty) to 1 (full).
class ProgressBar : public Component {
public:
    static void Describe(ClassBuilder<ProgressBar>& c);
    float Value() const { return value_; }
    // clamped to [0, 1]; not a number counts as 0
    void SetValue(float value);
    FillDirection Direction() const { return direction_; }
    void SetDirection(FillDirection direction) { direction_ = direction; }

protected:
    void OnCreate() override { SetValue(value_); }

private:
    float value_ = 0.0f;
    FillDirection direction_ = FillDirection::LeftToRight;
};

// On or off. Toggles with the same non-zero group form a set of which a
// click can turn one on (turning the others off) but not the last one off.
class Toggle : public WidgetBehaviour {
public:
    bool click_sound = true;

    static void Describe(ClassBuilder<Toggle>& c);
    bool Value() const { return value_; }
    int32_t Group() const { return group_; }
    // 0 takes it out of any group.
    void SetGroup(int32_t group) { group_ = group; }
    // Sets the value; with notify the change event follows when it changed.
    // Turning a grouped toggle on turns the rest of its group off, each with
    // its own change event under the same notify.
    void Set(bool value, bool notify = true);

    void OnClick() override;

protected:
    void OnCreate() override;

private:
    bool value_ = false;
    int32_t group_ = 0; // 0: not in a group
};

// A value from 0 to 1 set by pressing and dragging along the widget.
class Slider : public WidgetBehaviour {
public:
    static void Describe(ClassBuilder<Slider>& c);
    float Value() const { return value_; }
    // clamped to [0, 1]; with notify the change event follows when it changed
    void Set(float value, bool notify = true);
    FillDirection Direction() const { return direction_; }
    void SetDirection(FillDirection direction) { direction_ = direction; }

    void OnPress(bool is_press) override;
    void OnDrag() override;

protected:
    void OnCreate() override;

private:
    void FollowPointer();
    float value_ = 0.0f;
    FillDirection direction_ = FillDirection::LeftToRight;
};

// A list of texts, one of them selected. A click opens it; while open its
// items lie one row each (the widget's height) below the widget, over every
// other widget; a click on a row selects that item and closes the list, a
// press anywhere else only closes it.
class PopupList : public WidgetBehaviour {
public:
    static void Describe(ClassBuilder<PopupList>& c);

    const std::vector<std::string>& Items() const { return items_; }
    void AddItem(std::string item) { items_.push_back(std::move(item)); }
    void ClearItems();
    // The selected item's text, "" when none.
    const std::string& Value() const;
    // -1 when none is selected.
    int32_t Index() const { return index_; }
    // Selects by index; out of range is refused (returns false, no change).
    bool Select(int32_t index, bool notify = true);
    // Selects the first item with this text; false when there is none.
    bool SetValue(const std::string& text, bool notify = true);

    bool IsOpen() const { return open_; }
    void Open();
    void Close();
    // The row under a panel point while open, else -1.
    int32_t RowAt(Vec2 panel_point) const;

    void OnClick() override;

protected:
    void OnCreate() override;
    void OnDisable() override { Close(); }

private:
    std::vector<std::string> items_;
    std::string value_; // content: the item selected at start
    int32_t index_ = -1;
    bool open_ = false;
};

} // namespace mv
