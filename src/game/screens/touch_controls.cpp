/*
 * Turns touches into level starts, a resume from pause, a steering direction and a target placed
 * on a surface. The tap, start button and joystick each guard their own start with b_FirstStart
 * and then share StartLevelFromControl. The start button and the joystick arm themselves again
 * when the level load count changes, while the tap is armed through SetFirstStart. The joystick
 * measures the window, converts the touch to panel units and publishes its direction in
 * GameParameter's v_InputJoj_01.
 */
#include "game/screens/touch_controls.h"

#include "game/level/game_parameter.h"
#include "game/level/session.h"
#include "game/screens/game_bar_manager.h"
#include "platform/core/world.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/ui/ui_system.h"

#include <algorithm>

namespace {
void Show(mv::GameObject* o, bool shown) {
    if (o != nullptr) {
        o->SetActive(shown);
    }
}
} // namespace

// Only the state change needs a running level; the statistics reset and the start panel go ahead
// without one, so callers check the level themselves where it matters.
void StartLevelFromControl() {
    if (level::Running()) {
        level::SetState(LEVEL_START);
    }
    if (GameParameter* g = GameParameter::instace) {
        g->ResetLevelStatistic();
    }
    if (GameBarManager* panels = GameBarManager::instance) {
        panels->SetGameStartPanel();
    }
}

// ---- Pnl_Tap

void Pnl_Tap::Describe(mv::ClassBuilder<Pnl_Tap>& c) {
    c.Field("ClosePanel_1", &Pnl_Tap::ClosePanel_1)
        .Field("ClosePanel_2", &Pnl_Tap::ClosePanel_2)
        .Field("b_FirstStart", &Pnl_Tap::b_FirstStart);
}

void Pnl_Tap::OnPress(bool isPress) {
    if (!isPress) {
        return;
    }
    GameParameter* g = GameParameter::instace;
    if (g == nullptr) {
        return;
    }
    // Both flags must be up, and both are cleared at once so that later touches cannot start the
    // level again.
    if (b_FirstStart && g->b_FirstLevelStart) {
        b_FirstStart = false;
        g->b_FirstLevelStart = false;
        Show(ClosePanel_1, false);
        UpdateFirstStart();
    }
    // Checked after the start above, so one touch can both start the level and resume time. Only a
    // scale of exactly 0 counts as paused; a slowed game at 0.5 keeps its speed.
    if (world().TimeScale() == 0.0f) {
        // a panel paused the game: this touch resumes it
        Show(ClosePanel_2, false);
        world().SetTimeScale(1.0f);
        g->pause = false;
    }
}

void Pnl_Tap::UpdateFirstStart() { StartLevelFromControl(); }

// Arms the tap even when the panel stays hidden, but OnPress still needs GameParameter's
// b_FirstLevelStart to be true.
void Pnl_Tap::SetFirstStart() {
    b_FirstStart = true;
    const GameParameter* g = GameParameter::instace;
    if (ClosePanel_1 != nullptr && g != nullptr && g->b_FirstLevelStart) {
        ClosePanel_1->SetActive(true);
    }
}

void Pnl_Tap::SetFreezeState() { Show(ClosePanel_2, true); }

// ---- Pnl_TapToPlay

void Pnl_TapToPlay::Describe(mv::ClassBuilder<Pnl_TapToPlay>& c) {
    c.Field("b_FirstStart", &Pnl_TapToPlay::b_FirstStart)
        .Field("m_Pnl_Tap", &Pnl_TapToPlay::m_Pnl_Tap);
}

void Pnl_TapToPlay::Rearm() {
    if (m_Pnl_Tap != nullptr) {
        m_Pnl_Tap->SetFirstStart();
    }
    // The freeze panel returns only for a game paused in the middle of play, where the next touch
    // is to resume it.
    if (world().TimeScale() == 0.0f && level::Running() && level::State() == LEVEL_PLAY &&
        m_Pnl_Tap != nullptr) {
        m_Pnl_Tap->SetFreezeState();
    }
}

// ---- Pnl_StartPlay

void Pnl_StartPlay::Describe(mv::ClassBuilder<Pnl_StartPlay>& c) {
    c.Field("ClosePanel_1", &Pnl_StartPlay::ClosePanel_1)
        .Field("OpenPanel_1", &Pnl_StartPlay::OpenPanel_1)
        .Field("OpenPanel_2", &Pnl_StartPlay::OpenPanel_2)
        .Field("m_HelpFul", &Pnl_StartPlay::m_HelpFul)
        .Field("b_FirstStart", &Pnl_StartPlay::b_FirstStart);
}

void Pnl_StartPlay::OnStart() { Show(m_HelpFul, false); }

void Pnl_StartPlay::OnFrame() {
    // Armed again for each level the flow loads, so the button can start
    // every level and never one that is already running or finished.
    if (level::Running() && level::LoadCount() != armed_for_load_) {
        armed_for_load_ = level::LoadCount();
        b_FirstStart = true;
    }
}

// Ignores whether this is a press or a release, so either can start the level; UpdateFirstStart
// clears b_FirstStart, and the second event of the pair then stops here.
void Pnl_StartPlay::OnPress(bool /*isPressed*/) {
    const GameParameter* g = GameParameter::instace;
    if (g == nullptr || g->b_FreezeGameScreenInput || !b_FirstStart) {
        return;
    }
    if (!level::Running() || level::State() != LEVEL_IDLE) {
        return;
    }
    UpdateFirstStart();
}

void Pnl_StartPlay::UpdateFirstStart() {
    Show(m_HelpFul, true);
    Show(ClosePanel_1, false);
    Show(OpenPanel_1, true);
    Show(OpenPanel_2, true);
    b_FirstStart = false;
    StartLevelFromControl();
}

// ---- Pnl_JoyStick

namespace {
constexpr float kPanelHeight = 1280.0f;
constexpr float kDeadZone = 10.0f; // panel units around the centre that count as rest
} // namespace

void Pnl_JoyStick::Describe(mv::ClassBuilder<Pnl_JoyStick>& c) {
    c.Field("t_JoystickBody", &Pnl_JoyStick::t_JoystickBody)
        .Field("m_Joystick_Ring", &Pnl_JoyStick::m_Joystick_Ring)
        .Field("m_Joystick_Handle", &Pnl_JoyStick::m_Joystick_Handle)
        .Field("b_IsStatic", &Pnl_JoyStick::b_IsStatic)
        .Field("b_IsCenter", &Pnl_JoyStick::b_IsCenter)
        .Field("b_Force_X", &Pnl_JoyStick::b_Force_X)
        .Field("f_JoystickHandleMaxShift", &Pnl_JoyStick::f_JoystickHandleMaxShift)
        .Field("b_FirstStart", &Pnl_JoyStick::b_FirstStart)
        .Field("m_HelpFul", &Pnl_JoyStick::m_HelpFul);
}

// Scales pixels to a panel 1280 units high and flips y so that it grows upward. In a 1080 by 1920
// window both factors are 2/3, so pixel (540, 1620) becomes (360, 200). MeasureScreen must have
// set the factors first.
mv::Vec2 Pnl_JoyStick::ToPanel(mv::Vec2 pixel) const {
    return {pixel.x * f_ScreenWidthIndex, (f_ScreenHeight - pixel.y) * f_ScreenHeightIndex};
}

void Pnl_JoyStick::MoveKnob(mv::Vec2 position) {
    if (m_Joystick_Handle != nullptr) {
        m_Joystick_Handle->transform().SetLocalPosition({position.x, position.y, 0.0f});
    }
}

void Pnl_JoyStick::OnCreate() {
    MeasureScreen();
    Show(m_Joystick_Handle, false);
    v_JoystickHandlePosition = {};
}

// Clears the published direction at once, without waiting for the next OnFrame to write zero.
void Pnl_JoyStick::LetGo() {
    if (b_IsPress) {
        Show(m_Joystick_Handle, false);
    }
    b_IsPress = false;
    f_ControlShiftDistance = 0.0f;
    v_JoystickShift = {};
    v_JoystickShiftIdentity = {};
    if (GameParameter* g = GameParameter::instace) {
        g->v_InputJoj_01 = {};
    }
}

void Pnl_JoyStick::MeasureScreen() {
    const mv::Input& input = world().GetInput();
    f_ScreenWidth = static_cast<float>(input.ScreenWidth());
    f_ScreenHeight = static_cast<float>(input.ScreenHeight());
    f_ScreenHeightIndex = kPanelHeight / f_ScreenHeight;
    f_AspectRatio = f_ScreenWidth / f_ScreenHeight;
    v_PnlPanelSize = {f_AspectRatio * kPanelHeight, kPanelHeight};
    f_ScreenWidthIndex = v_PnlPanelSize.x / f_ScreenWidth;
    const mv::Vec3 body = t_JoystickBody != nullptr ? t_JoystickBody->LocalPosition() : mv::Vec3{};
    // Off centre, body.x counts from the panel's right edge: on a panel 720 wide, -150 gives 570.
    // Centred, x is 360 whatever body.x holds.
    v_JoyBodyScreenPos = {b_IsCenter ? v_PnlPanelSize.x * 0.5f : v_PnlPanelSize.x + body.x, body.y};
}

void Pnl_JoyStick::UpdateFirstStart() { StartLevelFromControl(); }

void Pnl_JoyStick::OnPress(bool isPress) {
    if (isPress && !b_IsPress) {
        MeasureScreen(); // the window may have changed size since the last press
    }
    // The hint object is part of the condition: with m_HelpFul unset, this joystick does not start
    // the level.
    if (b_FirstStart && m_HelpFul != nullptr && level::Running() && level::State() == LEVEL_IDLE) {
        Show(m_HelpFul, false);
        b_FirstStart = false;
        UpdateFirstStart();
    }
    if (isPress && !b_IsPress) {
        v_TouchPosition = mv::UiSystem::Current() != nullptr
                              ? mv::UiSystem::Current()->LastEventPosition()
                              : world().GetInput().PointerPosition();
        v_TouchPanelPosition = ToPanel(v_TouchPosition);
        if (!b_IsStatic) {
            // A floating stick takes the touch as its centre. This must follow MeasureScreen,
            // which sets the centre back to the body's place. A static stick keeps that place.
            v_JoyBodyScreenPos = v_TouchPanelPosition;
            if (b_IsCenter) {
                // The ring's x is relative to the panel's middle: a touch at 500 on a panel 720
                // wide gives 140.
                v_JoystickRingPosition = {v_TouchPanelPosition.x - v_PnlPanelSize.x * 0.5f,
                                          v_TouchPanelPosition.y};
            }
            if (m_Joystick_Ring != nullptr) {
                m_Joystick_Ring->transform().SetLocalPosition(
                    {v_JoystickRingPosition.x, v_JoystickRingPosition.y, 0.0f});
            }
            MoveKnob(v_JoystickRingPosition);
        }
        Show(m_Joystick_Handle, true);
    } else if (!isPress && b_IsPress) {
        Show(m_Joystick_Handle, false);
    }
    b_IsPress = isPress;
    f_ControlShiftDistance = 0.0f;
    v_TouchPosition = {};
    v_JoystickShift = {};
    v_JoystickShiftIdentity = {};
}

void Pnl_JoyStick::OnFrame() {
    if (level::Running() && level::LoadCount() != armed_for_load_) {
        // armed again with each loaded level, as the start button is, with its hint
        armed_for_load_ = level::LoadCount();
        b_FirstStart = true;
        Show(m_HelpFul, true);
    }
    GameParameter* g = GameParameter::instace;
    mv::Vec2 direction{};
    if (b_IsPress) {
        v_TouchPosition = mv::UiSystem::Current() != nullptr
                              ? mv::UiSystem::Current()->LastEventPosition()
                              : world().GetInput().PointerPosition();
        v_TouchPanelPosition = ToPanel(v_TouchPosition);
        f_ControlShiftDistance = (v_JoyBodyScreenPos - v_TouchPanelPosition).Length();
        // At rest the direction stays zero and the knob is not moved. The distance is taken before
        // b_Force_X drops y, so a purely vertical drag can pass this test with no length left,
        // hence the zero check below.
        if (f_ControlShiftDistance > kDeadZone) {
            v_JoystickShift = v_JoyBodyScreenPos - v_TouchPanelPosition;
            if (b_Force_X) {
                v_JoystickShift.y = 0.0f;
            }
            const float len = v_JoystickShift.Length();
            v_JoystickShiftIdentity = len > 0.0f ? v_JoystickShift * (1.0f / len) : mv::Vec2{};
            // the published direction points from the touch toward the centre
            direction = v_JoystickShiftIdentity;
            // Turned round so the knob follows the finger. With the centre at (360, 200) and a
            // touch at (390, 240), the shift is (-30, -40) and (-0.6, -0.8) is published. If the
            // maximum shift is 40, the distance of 50 is cut to 40 and the knob sits at (24, 32)
            // from the ring.
            v_JoystickShiftIdentity = v_JoystickShiftIdentity * -1.0f;
            f_ControlShiftDistance = std::min(f_ControlShiftDistance, f_JoystickHandleMaxShift);
            v_JoystickHandlePosition = v_JoystickShiftIdentity * f_ControlShiftDistance;
            MoveKnob(v_JoystickRingPosition + v_JoystickHandlePosition);
        }
    }
    // Written each frame, zero included, so steering stops on the first frame after release.
    if (g != nullptr) {
        g->v_InputJoj_01 = direction;
    }
}

// ---- MouseTarget

void MouseTarget::Describe(mv::ClassBuilder<MouseTarget>& c) {
    c.Field("surfaceOffset", &MouseTarget::surfaceOffset)
        .Field("setTargetOn", &MouseTarget::setTargetOn);
}

void MouseTarget::OnFrame() {
    const mv::Input& input = world().GetInput();
    if (!input.PointerPressedThisFrame()) {
        return;
    }
    const mv::Camera* camera = mv::Camera::Main(world());
    mv::RaycastHit hit;
    if (camera != nullptr &&
        mv::physics::Raycast(world(), camera->ScreenPointToRay(input.PointerPosition()), -1.0f,
                             mv::kDefaultRaycastLayers, &hit)) {
        // Moves along the surface normal: a hit at the origin with normal (0, 1, 0) and an offset
        // of 1.5 gives (0, 1.5, 0). When the ray hits nothing, the target stays where it was.
        transform().SetPosition(hit.point + hit.normal * surfaceOffset);
    }
}
