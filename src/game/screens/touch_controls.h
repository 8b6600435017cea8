// The on-screen controls that start a level and resume a paused game. Aiming
// and throwing do not pass through them: the level handler reads the pointer.
#pragma once

#include "platform/core/class_info.h"
#include "platform/ui/widget.h"

// The invisible full-screen surface of the tap-to-play panel. Its first press
// after a level load starts the level; a press while the game is paused
// resumes it.
class Pnl_Tap : public mv::WidgetBehaviour {
public:
    mv::GameObject* ClosePanel_1 = nullptr; // the hint shown until a level's first touch
    mv::GameObject* ClosePanel_2 = nullptr; // the overlay shown while the game is paused
    bool b_FirstStart = true;               // the next press starts the level

    // The widget toolkit's press handler: true for a press, false for a release.
    void OnPress(bool isPress) override;
    void UpdateFirstStart();
    void SetFirstStart();
    void SetFreezeState();

    static void Describe(mv::ClassBuilder<Pnl_Tap>& c);
};

// The tap-to-play panel: re-arms its tap surface whenever it is shown, and
// whenever the start panel is set up while it stays shown.
class Pnl_TapToPlay : public mv::Component {
public:
    bool b_FirstStart = true;
    Pnl_Tap* m_Pnl_Tap = nullptr;

    void Rearm();

    static void Describe(mv::ClassBuilder<Pnl_TapToPlay>& c);

protected:
    void OnEnable() override { Rearm(); }
};

// A start button. It starts a level only from LEVEL_IDLE, once per loaded level.
class Pnl_StartPlay : public mv::WidgetBehaviour {
public:
    mv::GameObject* ClosePanel_1 = nullptr;
    mv::GameObject* OpenPanel_1 = nullptr;
    mv::GameObject* OpenPanel_2 = nullptr;
    mv::GameObject* m_HelpFul = nullptr;
    bool b_FirstStart = true;

    // Press and release both start the level.
    void OnPress(bool isPressed) override;
    void UpdateFirstStart();

    static void Describe(mv::ClassBuilder<Pnl_StartPlay>& c);

protected:
    void OnStart() override;
    void OnFrame() override;

private:
    int armed_for_load_ = -1; // the level load the button was last armed for
};

// The start steps every control shares.
void StartLevelFromControl();

// An on-screen joystick: publishes a direction in GameParameter::v_InputJoj_01
// while pushed, and can start the level (when it has a hint, m_HelpFul,
// which its first press hides and each newly loaded level shows again).
// Positions are in panel units; the screen's size is read again at each
// press, so a resized window maps touches right. Hidden, it lets go: the
// knob hides and the published direction is (0, 0).
class Pnl_JoyStick : public mv::WidgetBehaviour {
public:
    mv::Transform* t_JoystickBody = nullptr; // the resting place
    mv::GameObject* m_Joystick_Ring = nullptr;
    mv::GameObject* m_Joystick_Handle = nullptr;
    bool b_IsPress = false;
    bool b_IsStatic = true; // stays where placed; when clear it jumps to the touch
    bool b_IsCenter = false;
    bool b_Force_X = false; // horizontal only
    mv::Vec2 v_PnlPanelSize{};
    mv::Vec2 v_JoyBodyScreenPos{}; // the centre, panel units
    mv::Vec2 v_TouchPosition{};    // screen pixels
    mv::Vec2 v_TouchPanelPosition{};
    mv::Vec2 v_JoystickHandlePosition{};
    mv::Vec2 v_JoystickRingPosition{};
    mv::Vec2 v_JoystickShift{};
    mv::Vec2 v_JoystickShiftIdentity{};
    float f_ControlShiftDistance = 0.0f;
    float f_JoystickHandleMaxShift = 256.0f; // the knob's reach, panel units
    float f_ScreenWidth = 0.0f;
    float f_ScreenHeight = 0.0f;
    float f_ScreenWidthIndex = 0.0f;
    float f_ScreenHeightIndex = 0.0f;
    float f_AspectRatio = 0.0f;
    bool b_FirstStart = true;
    mv::GameObject* m_HelpFul = nullptr;

    void OnPress(bool isPress) override;
    void UpdateFirstStart();

    static void Describe(mv::ClassBuilder<Pnl_JoyStick>& c);

protected:
    void OnCreate() override;
    void OnEnable() override { LetGo(); }
    void OnDisable() override { LetGo(); }
    void OnFrame() override;

private:
    // The screen size, the pixel-to-panel factors and the resting centre.
    void MeasureScreen();
    // Not pressed, knob hidden, direction (0, 0).
    void LetGo();
    // A screen pixel in panel units (y up, as the widgets are laid out).
    mv::Vec2 ToPanel(mv::Vec2 pixel) const;
    void MoveKnob(mv::Vec2 position);
    int armed_for_load_ = -1;
};

// Moves its object to the surface point under a click, kept surfaceOffset
// units off the surface along its normal.
class MouseTarget : public mv::Component {
public:
    float surfaceOffset = 1.5f;
    mv::GameObject* setTargetOn = nullptr;

    static void Describe(mv::ClassBuilder<MouseTarget>& c);

protected:
    void OnFrame() override;
};
