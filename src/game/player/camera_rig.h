// Two small motion components for cameras and showpiece objects.
//
// CameraHandler moves its object by a mode: fly to the world origin, follow
// a target on one axis, blend from its start pose into a target's pose, or
// ease toward a stored point. The game itself only ever leaves it IDLE;
// buttons, animations and scripts set up in content switch it.
//
// FlyCamera animates an object in place: it grows from nothing to its size,
// spins, bobs up and down, and can shake.
#pragma once

#include "platform/core/class_info.h"
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace mv {
class Camera;
class Transform;
} // namespace mv

enum class enum_FlyCameraState : int32_t {
    IDLE = 0,
    FLY = 1,
    FLY_FIX_X = 2,
    FLY_FIX_Z = 3,
    GLUE = 4,
    JUMP = 5
};

class CameraHandler : public mv::Component {
public:
    static CameraHandler* instace;          // the last created handler
    mv::Camera* m_MainCamera = nullptr;     // not used
    mv::Transform* m_TransformTo = nullptr; // followed in FLY_FIX_Z, blended to in GLUE
    enum_FlyCameraState en_FlyCameraState = enum_FlyCameraState::IDLE;
    float f_FlyCameraSpeed = 1.0f;    // easing rate
    float f_FlyCameraEndSpeed = 8.0f; // not used
    float f_Time = 0.0f;              // GLUE's progress, 0 to 1; never reset
    mv::Vec3 v_TransformTo{};         // eased toward in FLY_FIX_X, FLY_FIX_Z and JUMP
    mv::Vec3 v_StartShift{};          // set by SetStartShift; not read
    bool b_SetCameraEndSpeed = false; // not used
    mv::Vec3 v_StartPos{};
    mv::Quat q_StartRot{};

    static void Describe(mv::ClassBuilder<CameraHandler>& c);
    static void ResetStatics() { instace = nullptr; }

    void OnCreate() override;
    void OnDestroy() override;
    void OnFrame() override;

    // IDLE, back at the start pose, and the stored point there too.
    void ResetToStartPosition();
    void SetStartShift();

private:
    // position += (p - position) x clamp(frame time x speed, 0, 1)
    void EaseToward(mv::Vec3 p);
};

class FlyCamera : public mv::Component {
public:
    bool b_Animate = false;
    mv::Vec3 m_SpawnPosition{}; // bobbing is around it
    mv::Vec3 Spin{};            // degrees per second about x, y, z
    float BobAmp = 0.0f;
    float BobRate = 0.0f;
    float BobOffset = -1.0f;
    mv::Vec3 m_SpawnScale{};             // the size it grows back to
    float RespawnScaleUpDuration = 1.0f; // growing time constant, seconds
    mv::Vec3 m_PreShakePosition{};
    bool bShake = false;
    float fShakeTime = 0.0f;
    float fShakeAmount = 0.7f;
    float fShakeDecrease = 1.0f; // with the defaults a shake lasts 1 s

    static void Describe(mv::ClassBuilder<FlyCamera>& c);

    void OnFrame() override;
    void SetCameraShake();

private:
    bool started_ = false;
};

void RegisterCameraRigClasses(mv::ComponentRegistry& registry);
