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
