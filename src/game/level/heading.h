// Characters on the ground turn toward what they face by heading only.
#pragma once

#include "platform/core/math.h"
#include "platform/core/object.h"

#include <algorithm>

// Turns body toward target (world point) about the vertical axis, by the
// fraction clamp(dt x rate, 0, 1) of the way, spherically. A target straight
// above or below leaves the body as it is.
inline void TurnHeadingToward(mv::Transform& body, mv::Vec3 target, float dt, float rate) {
    mv::Vec3 direction = target - body.Position();
    direction.y = 0.0f;
    if (direction.Length() < 1e-6f) {
        return;
    }
    const mv::Quat look = mv::Quat::LookRotation(direction.Normalized());
    body.SetRotation(mv::Slerp(body.Rotation(), look, std::clamp(dt * rate, 0.0f, 1.0f)));
}
