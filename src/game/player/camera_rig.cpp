/*
 * Moves and animates objects a little each frame. CameraHandler picks its movement from the
 * current mode: the flying and jumping modes close part of the remaining distance through
 * EaseToward, while GLUE blends from the pose stored in OnCreate by its own progress counter.
 * FlyCamera stores its position and scale on its first frame and shrinks to nothing; after that a
 * frame either shakes the object or spins, bobs and grows it.
 */
#include "game/player/camera_rig.h"

#include "platform/core/object.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"

#include <algorithm>
#include <cmath>

CameraHandler* CameraHandler::instace = nullptr;

void CameraHandler::Describe(mv::ClassBuilder<CameraHandler>& c) {
    c.Field("m_MainCamera", &CameraHandler::m_MainCamera)
        .Field("m_TransformTo", &CameraHandler::m_TransformTo)
        .Enum("en_FlyCameraState", &CameraHandler::en_FlyCameraState,
              {{"IDLE", enum_FlyCameraState::IDLE},
               {"FLY", enum_FlyCameraState::FLY},
               {"FLY_FIX_X", enum_FlyCameraState::FLY_FIX_X},
               {"FLY_FIX_Z", enum_FlyCameraState::FLY_FIX_Z},
               {"GLUE", enum_FlyCameraState::GLUE},
               {"JUMP", enum_FlyCameraState::JUMP}})
        .Field("f_FlyCameraSpeed", &CameraHandler::f_FlyCameraSpeed)
        .Field("f_FlyCameraEndSpeed", &CameraHandler::f_FlyCameraEndSpeed)
        .Field("v_TransformTo", &CameraHandler::v_TransformTo);
}

void CameraHandler::OnCreate() {
    instace = this;
    // The handler starts idle whatever mode the field held before this call.
    en_FlyCameraState = enum_FlyCameraState::IDLE;
    v_StartPos = transform().Position();
    q_StartRot = transform().Rotation();
}

void CameraHandler::OnDestroy() {
    // A newer handler may already have taken the static pointer; only the current holder clears
    // it.
    if (instace == this) {
        instace = nullptr;
    }
}

void CameraHandler::EaseToward(mv::Vec3 p) {
    // At speed 1 a 0.02 s frame covers 2% of the remaining distance, so the motion slows as it
    // nears p. The clamp stops a long frame or a high speed from overshooting.
    const float t = std::clamp(world().DeltaTime() * f_FlyCameraSpeed, 0.0f, 1.0f);
    const mv::Vec3 at = transform().Position();
    transform().SetPosition(at + (p - at) * t);
}

void CameraHandler::OnFrame() {
    switch (en_FlyCameraState) {
    case enum_FlyCameraState::IDLE: break;
    case enum_FlyCameraState::FLY: EaseToward({0, 0, 0}); break;
    case enum_FlyCameraState::FLY_FIX_X:
        // The stored point itself is corrected, so the object eases into the plane x = 0 and
        // toward a height of 0 or more.
        v_TransformTo.y = std::max(v_TransformTo.y, 0.0f);
        v_TransformTo.x = 0.0f;
        EaseToward(v_TransformTo);
        break;
    case enum_FlyCameraState::FLY_FIX_Z:
        // Starting from the object's own position keeps y and z still, and only x follows the
        // target. Without a target the object stays where it is.
        v_TransformTo = transform().Position();
        if (m_TransformTo != nullptr) {
            v_TransformTo.x = m_TransformTo->Position().x;
        }
        EaseToward(v_TransformTo);
        break;
    case enum_FlyCameraState::GLUE: {
        // a fixed step a frame, so the blend takes 100 frames at any frame rate
        f_Time += world().FixedDeltaTime() * 0.5f;
        // The mode goes idle here, but the pose below is still applied with progress 1, so the
        // blend ends exactly on the target.
        if (f_Time > 1.0f) {
            f_Time = 1.0f;
            en_FlyCameraState = enum_FlyCameraState::IDLE;
        }
        if (m_TransformTo != nullptr) {
            // Both blends start from the stored start pose, not the current one, because f_Time is
            // the share of the whole path. A target that moves meanwhile is still met at the end.
            transform().SetRotation(mv::Nlerp(q_StartRot, m_TransformTo->Rotation(), f_Time));
            transform().SetPosition(v_StartPos + (m_TransformTo->Position() - v_StartPos) *
                                                     std::clamp(f_Time, 0.0f, 1.0f));
        }
        break;
    }
    case enum_FlyCameraState::JUMP: EaseToward(v_TransformTo); break;
    }
}

void CameraHandler::ResetToStartPosition() {
    en_FlyCameraState = enum_FlyCameraState::IDLE;
    transform().SetPositionAndRotation(v_StartPos, q_StartRot);
    v_TransformTo = v_StartPos;
}

void CameraHandler::SetStartShift() { v_StartShift = transform().Position(); }

void FlyCamera::Describe(mv::ClassBuilder<FlyCamera>& c) {
    c.Field("b_Animate", &FlyCamera::b_Animate)
        .Field("Spin", &FlyCamera::Spin)
        .Field("BobAmp", &FlyCamera::BobAmp)
        .Field("BobRate", &FlyCamera::BobRate)
        .Field("BobOffset", &FlyCamera::BobOffset)
        .Field("RespawnScaleUpDuration", &FlyCamera::RespawnScaleUpDuration)
        .Field("fShakeAmount", &FlyCamera::fShakeAmount)
        .Field("fShakeDecrease", &FlyCamera::fShakeDecrease);
}

void FlyCamera::SetCameraShake() {
    // The present position becomes the centre of the shake and the place the object returns to.
    // The shake lasts 1 / fShakeDecrease seconds, so 2 gives half a second.
    m_PreShakePosition = transform().Position();
    bShake = true;
    fShakeTime = 1.0f;
}

void FlyCamera::OnFrame() {
    mv::Transform& t = transform();
    // This runs before the b_Animate test, so an object that is not animated yet also shrinks to
    // zero and stays there until b_Animate is set.
    if (!started_) {
        started_ = true;
        m_SpawnPosition = t.Position();
        m_SpawnScale = t.LocalScale();
        t.SetLocalScale({0, 0, 0});
    }
    if (!b_Animate) {
        return;
    }
    const float dt = world().DeltaTime();
    if (bShake) {
        mv::Vec3 p;
        // Points of the cube that fall outside the sphere are drawn again, which keeps the spread
        // even in all directions. About 52% of draws pass, so two are usually enough.
        do { // a point inside the unit sphere
            p = {mv::Rand().Range(-1.0f, 1.0f), mv::Rand().Range(-1.0f, 1.0f),
                 mv::Rand().Range(-1.0f, 1.0f)};
        } while (mv::Dot(p, p) > 1.0f);
        t.SetPosition(m_PreShakePosition + p * fShakeAmount);
        fShakeTime -= dt * fShakeDecrease;
        if (fShakeTime < 0.0f) {
            t.SetPosition(m_PreShakePosition);
            bShake = false;
        }
        // Spin, bobbing and growth wait while the shake runs.
        return;
    }
    t.SetLocalEulerAngles(t.LocalEulerAngles() + Spin * dt);
    if (BobRate != 0.0f && BobAmp != 0.0f) {
        // The height is worked out from the spawn position each time, so errors do not add up. A
        // BobRate of 0.1 gives one radian per second, a cycle of about 6.3 s.
        t.SetPosition(m_SpawnPosition +
                      mv::Vec3::Up() *
                          (std::cos((world().GameTime() + BobOffset) * BobRate * 10.0f) * BobAmp));
    }
    const mv::Vec3 s = t.LocalScale();
    if (!(s == m_SpawnScale)) {
        // Each frame closes a share of the remaining gap: with a duration of 1 s the object has
        // about 63% of its size after one second, not all of it.
        const float k = std::clamp(dt / RespawnScaleUpDuration, 0.0f, 1.0f);
        t.SetLocalScale(s + (m_SpawnScale - s) * k);
    }
}

void RegisterCameraRigClasses(mv::ComponentRegistry& registry) {
    registry.Register<CameraHandler>("CameraHandler");
    registry.Register<FlyCamera>("FlyCamera");
}
