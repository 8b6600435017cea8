/*
 * Carries out the calls on a rigid body component, each of which chooses between the component's
 * own fields and the live Bullet body. Velocity and damping are written through to Bullet at once
 * when such a body exists. Mass, gravity, kinematic state and collision mode change only a field
 * here, and the body is then marked for the physics world to pick up. The stored velocities answer
 * while no live dynamic body exists, so a body can be given motion before it is simulated.
 */
#include "platform/physics/bullet_world.h"

#include "platform/core/class_info.h"
#include "platform/core/object.h"

#include <algorithm>

namespace mv {
namespace {

// The live Bullet body while it is simulated (not kinematic), else null.
btRigidBody* LiveDynamic(const RigidBody& b) {
    PhysicsSystem::Impl* impl = PhysicsImplOf(b.world());
    if (impl == nullptr) {
        return nullptr;
    }
    BodyEntry* e = impl->Body(&b);
    // dynamic_built tells how the entry was built, not what isKinematic says now. The two can
    // differ after SetKinematic until the mark is handled, which is why the velocity methods test
    // isKinematic as well.
    return e != nullptr && e->rb && e->in_world && e->dynamic_built ? e->rb.get() : nullptr;
}

void Mark(const RigidBody& b) {
    if (PhysicsSystem::Impl* impl = PhysicsImplOf(b.world())) {
        impl->MarkBody(&b);
    }
}

} // namespace

// The ranges stand only in this description. The setters store whatever they are given, and
// negative drag or too small a mass is clamped where it is used.
void RigidBody::Describe(ClassBuilder<RigidBody>& c) {
    // kilograms; beyond these a body is a typo, not a design
    c.Field("mass", &RigidBody::mass)
        .Range(0, 100000)
        .Field("drag", &RigidBody::drag)
        .Range(0, 1000)
        .Field("angularDrag", &RigidBody::angularDrag)
        .Range(0, 1000)
        .Field("useGravity", &RigidBody::useGravity)
        .Field("isKinematic", &RigidBody::isKinematic)
        .Enum("collisionDetection", &RigidBody::collisionDetection,
              {{"DISCRETE", CollisionDetection::DISCRETE},
               {"CONTINUOUS", CollisionDetection::CONTINUOUS}});
}

void RigidBody::OnEnable() {
    if (auto* impl = PhysicsImplOf(world())) {
        impl->AddBody(this);
    }
}

void RigidBody::OnDisable() {
    if (auto* impl = PhysicsImplOf(world())) {
        impl->RemoveBody(this);
    }
}

Vec3 RigidBody::Velocity() const {
    // Tested before the live body, so the answer is zero as soon as the flag is set.
    if (isKinematic) {
        return {};
    }
    if (btRigidBody* rb = LiveDynamic(*this)) {
        return FromBt(rb->getLinearVelocity());
    }
    return velocity_;
}

void RigidBody::SetVelocity(Vec3 velocity) {
    // Stored for a kinematic body too. It still reports zero, but SetKinematic(false) does not
    // clear the stored value.
    velocity_ = velocity;
    if (btRigidBody* rb = LiveDynamic(*this); rb != nullptr && !isKinematic) {
        rb->setLinearVelocity(ToBt(velocity));
        // Bullet does not move a sleeping body, and setting its velocity does not wake it.
        rb->activate(true);
    }
}

Vec3 RigidBody::AngularVelocity() const {
    if (isKinematic) {
        return {};
    }
    if (btRigidBody* rb = LiveDynamic(*this)) {
        return FromBt(rb->getAngularVelocity());
    }
    return angular_velocity_;
}

void RigidBody::SetAngularVelocity(Vec3 velocity) {
    angular_velocity_ = velocity;
    if (btRigidBody* rb = LiveDynamic(*this); rb != nullptr && !isKinematic) {
        rb->setAngularVelocity(ToBt(velocity));
        rb->activate(true);
    }
}

void RigidBody::SetKinematic(bool kinematic) {
    if (kinematic == isKinematic) {
        return;
    }
    // Both copies of the velocity are cleared, so motion from before does not return when the body
    // is made dynamic again.
    if (kinematic) {
        if (btRigidBody* rb = LiveDynamic(*this)) {
            rb->setLinearVelocity(btVector3(0, 0, 0));
            rb->setAngularVelocity(btVector3(0, 0, 0));
        }
        velocity_ = {};
        angular_velocity_ = {};
    }
    isKinematic = kinematic;
    Mark(*this);
}

void RigidBody::SetMass(float new_mass) {
    mass = new_mass;
    Mark(*this);
}

void RigidBody::SetDrag(float new_drag) {
    drag = new_drag;
    if (btRigidBody* rb = LiveDynamic(*this)) {
        // Bullet's damping is the share of velocity lost in one second, so exponential decay has
        // to be converted. Drag 1 gives 1 - exp(-1) = 0.632, which leaves 0.368 of the speed after
        // a second; drag 0 gives 0.
        rb->setDamping(1.0f - std::exp(-std::max(drag, 0.0f)),
                       1.0f - std::exp(-std::max(angularDrag, 0.0f)));
    }
}

void RigidBody::SetAngularDrag(float new_drag) {
    angularDrag = new_drag;
    // setDamping takes both values together, so SetDrag is run again with the linear drag
    // unchanged.
    SetDrag(drag);
}

void RigidBody::SetUseGravity(bool use) {
    if (use != useGravity) {
        useGravity = use;
        Mark(*this);
    }
}

void RigidBody::SetCollisionDetection(CollisionDetection mode) {
    if (mode != collisionDetection) {
        collisionDetection = mode;
        Mark(*this);
    }
}

Vec3 RigidBody::Position() const { return transform().Position(); }
Quat RigidBody::Rotation() const { return transform().Rotation(); }
void RigidBody::SetPosition(Vec3 position) { transform().SetPosition(position); }
void RigidBody::SetRotation(Quat rotation) { transform().SetRotation(rotation); }

void RigidBody::AddForce(Vec3 force, ForceMode mode) {
    if (isKinematic) {
        return;
    }
    // The floor keeps the divisions below finite for mass 0. With mass 2, an impulse of 10 adds 5
    // units/s.
    const float m = std::max(mass, 0.0001f);
    btRigidBody* rb = LiveDynamic(*this);
    switch (mode) {
    case ForceMode::Force:
        if (rb != nullptr) {
            rb->applyCentralForce(ToBt(force));
            rb->activate(true);
        } else {
            // Not simulated yet: the force acts over the step it joins.
            SetVelocity(velocity_ + force * (world().FixedDeltaTime() / m));
        }
        return;
    // Starts from Velocity(), not velocity_, because the stored value may lag behind a body that
    // Bullet is moving.
    case ForceMode::Impulse: SetVelocity(Velocity() + force / m); return;
    case ForceMode::VelocityChange: SetVelocity(Velocity() + force); return;
    }
}

void RigidBody::AddExplosionForce(float force, Vec3 position, float radius, float upwards_modifier,
                                  ForceMode mode) {
    const Vec3 centre = transform().Position();
    const float distance = Distance(centre, position);
    float scale = 1.0f;
    // Linear falloff: at distance 4 with radius 10 the scale is 0.6, so force 100 pushes with 60.
    if (radius > 0.0f) {
        if (distance >= radius) {
            return;
        }
        scale = 1.0f - distance / radius;
    }
    // Lowering the point changes only the direction of the push; the falloff above has already
    // used the true position.
    const Vec3 from = position - Vec3::Up() * upwards_modifier;
    Vec3 direction = (centre - from).Normalized();
    // A body exactly at the lowered point has no direction away from it, so it is pushed up.
    if (direction.SqrLength() == 0.0f) {
        direction = Vec3::Up();
    }
    AddForce(direction * (force * scale), mode);
}

bool RigidBody::IsSleeping() const {
    btRigidBody* rb = LiveDynamic(*this);
    // A body without a live dynamic entry, such as a settled kinematic one, counts as not
    // sleeping.
    return rb != nullptr && rb->getActivationState() == ISLAND_SLEEPING;
}

void RigidBody::WakeUp() {
    if (btRigidBody* rb = LiveDynamic(*this)) {
        rb->activate(true);
    }
}

} // namespace mv
