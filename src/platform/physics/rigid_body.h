// A rigid body makes its object take part in the physics world. A dynamic
// body drives its object's transform after every physics step; a kinematic
// body follows its object's transform (also when a moving parent carries it)
// and pushes dynamic bodies without being pushed. Its shape is the union of
// the non-trigger colliders on its object and on descendants without a body
// of their own.
#pragma once

#include "platform/core/class_info.h"
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace mv {

struct BodyEntry;

enum class ForceMode {
    Force,          // mass x units/s^2, applied over the next step
    Impulse,        // mass x units/s, applied at once
    VelocityChange, // units/s, applied at once whatever the mass
};

enum class CollisionDetection {
    DISCRETE,   // shapes are tested where each step leaves them
    CONTINUOUS, // the path between steps is swept: fast small bodies (stakes) do not tunnel
};

class RigidBody : public Component {
public:
    // Content fields (the state a new body starts with).
    float mass = 1.0f;         // > 0; values <= 0 are taken as 0.0001
    float drag = 0.0f;         // >= 0: velocity decays as exp(-drag x seconds)
    float angularDrag = 0.05f; // >= 0, the same for spin
    bool useGravity = true;
    bool isKinematic = false;
    CollisionDetection collisionDetection = CollisionDetection::DISCRETE;
    static void Describe(ClassBuilder<RigidBody>& c);

    // Units per second, world space. A kinematic body reports zero.
    Vec3 Velocity() const;
    void SetVelocity(Vec3 velocity);
    // Radians per second about each world axis.
    Vec3 AngularVelocity() const;
    void SetAngularVelocity(Vec3 velocity);

    bool IsKinematic() const { return isKinematic; }
    // Turning kinematic stops the body (zero velocity); takes effect before
    // the next step, so it is safe inside a contact callback.
    void SetKinematic(bool kinematic);
    float Mass() const { return mass; }
    void SetMass(float new_mass);
    float Drag() const { return drag; }
    void SetDrag(float new_drag);
    void SetAngularDrag(float new_drag);
    bool UseGravity() const { return useGravity; }
    void SetUseGravity(bool use);
    bool IsContinuous() const { return collisionDetection == CollisionDetection::CONTINUOUS; }
    void SetCollisionDetection(CollisionDetection mode);

    // The body's pose; setting it moves the object too (a teleport).
    Vec3 Position() const;
    Quat Rotation() const;
    void SetPosition(Vec3 position);
    void SetRotation(Quat rotation);

    // At the body's centre (its object's origin).
    void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
    // An explosion at position with radius (> 0) pushes the body away from
    // the point upwards_modifier units below position, with force x (1 - d / r)
    // where d is the distance from position to the body's centre: full force at
    // the centre, nothing at or beyond the radius. Radius 0 gives full force at
    // any distance. Dynamic bodies only.
    void AddExplosionForce(float force, Vec3 position, float radius, float upwards_modifier = 0.0f,
                           ForceMode mode = ForceMode::Force);

    // At rest and no longer simulated until something touches or moves it.
    bool IsSleeping() const;
    void WakeUp();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsSystem;
    // What the physics world keeps between the setters and its next step.
    Vec3 velocity_{};
    Vec3 angular_velocity_{};
    // The physics world's entry while this body takes part, else null.
    BodyEntry* entry_ = nullptr;
};

} // namespace mv
