/*
 * Passes a joint's enabling, disabling and changes to the world's physics implementation, which
 * makes the Bullet constraint later, during Sync; without a physics system the calls do nothing
 * and the joint counts as unconnected.
 */
#include "platform/physics/bullet_world.h"

#include "platform/core/class_info.h"

namespace mv {

void Joint::OnEnable() {
    if (auto* impl = PhysicsImplOf(world())) {
        impl->AddJoint(this);
    }
}

void Joint::OnDisable() {
    if (auto* impl = PhysicsImplOf(world())) {
        impl->RemoveJoint(this);
    }
}

// Being registered is not enough: the constraint is missing while the joint waits for a body, and
// from the removal of a body until a Sync can join both again.
bool Joint::IsConnected() const {
    PhysicsSystem::Impl* impl = PhysicsImplOf(world());
    JointEntry* e = impl != nullptr ? impl->FindJoint(this) : nullptr;
    return e != nullptr && e->constraint != nullptr;
}

// Marking also discards the stored joint frames, so anchor and axis are measured afresh from the
// poses at the next Sync.
void Joint::MarkChanged() {
    if (auto* impl = PhysicsImplOf(world())) {
        impl->MarkJoint(this);
    }
}

void ConeTwistJoint::Describe(ClassBuilder<ConeTwistJoint>& c) {
    c.template Field<RigidBody*>("connectedBody", &ConeTwistJoint::connectedBody)
        .template Field<Vec3>("anchor", &ConeTwistJoint::anchor)
        .template Field<Vec3>("axis", &ConeTwistJoint::axis)
        .template Field<bool>("enableCollision", &ConeTwistJoint::enableCollision)
        .Field("swingSpan1", &ConeTwistJoint::swingSpan1)
        .Field("swingSpan2", &ConeTwistJoint::swingSpan2)
        .Field("twistSpan", &ConeTwistJoint::twistSpan);
}

void HingeJoint::Describe(ClassBuilder<HingeJoint>& c) {
    c.template Field<RigidBody*>("connectedBody", &HingeJoint::connectedBody)
        .template Field<Vec3>("anchor", &HingeJoint::anchor)
        .template Field<Vec3>("axis", &HingeJoint::axis)
        .template Field<bool>("enableCollision", &HingeJoint::enableCollision)
        .Field("useLimits", &HingeJoint::useLimits)
        .Field("minAngle", &HingeJoint::minAngle)
        .Field("maxAngle", &HingeJoint::maxAngle);
}

} // namespace mv
