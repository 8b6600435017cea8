// Joints hold two bodies together: the body on the joint's own object and
// connectedBody (null: a fixed point in the world). Ragdolls chain bones with
// them. Angles are degrees; anchors and axes are in the joint object's local
// space. A joint is made when both bodies exist and are enabled, and goes
// away with either.
#pragma once

#include "platform/core/class_info.h"
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace mv {

class RigidBody;

class Joint : public Component {
public:
    RigidBody* connectedBody = nullptr;
    Vec3 anchor{};                // the shared point, local to this object
    Vec3 axis = Vec3::Right();    // hinge axis, or the cone-twist's twist axis
    bool enableCollision = false; // whether the two joined bodies collide with each other

    // The joint is in the physics world (both bodies exist).
    bool IsConnected() const;
    // Settings changed (limits, bodies): remake before the next step.
    void MarkChanged();

protected:
    void OnEnable() override;
    void OnDisable() override;
};

// Swings within a cone around the twist axis and twists about it.
class ConeTwistJoint : public Joint {
public:
    float swingSpan1 = 45.0f; // half-angle of the cone, 0 to 180
    float swingSpan2 = 45.0f;
    float twistSpan = 30.0f; // half-range of twist, 0 to 180
    static void Describe(ClassBuilder<ConeTwistJoint>& c);
};

// Turns about one axis between two limits.
class HingeJoint : public Joint {
public:
    bool useLimits = true;
    float minAngle = -45.0f; // -180 to 180, <= maxAngle
    float maxAngle = 45.0f;
    static void Describe(ClassBuilder<HingeJoint>& c);
};

} // namespace mv
