// What a component receives in OnCollisionEnter.
#pragma once

#include "platform/core/math.h"

#include <vector>

namespace mv {

class Collider;
class GameObject;
class RigidBody;

struct ContactPoint {
    Vec3 point{};            // on the other collider's surface, world space
    Vec3 normal{};           // unit, out of the other collider towards this one
    float separation = 0.0f; // negative while the shapes overlap
    Collider* this_collider = nullptr;
    Collider* other_collider = nullptr;
};

// One pair of colliders that began touching in the last physics step, seen
// from one side. Every pointer stays valid until the end of the frame.
struct Collision {
    Collider* collider = nullptr;      // the other collider
    GameObject* game_object = nullptr; // the other collider's object
    RigidBody* rigid_body = nullptr;   // the other collider's body, null for static geometry
    Collider* this_collider = nullptr;
    // This side's velocity minus the other's after the step, units per second.
    Vec3 relative_velocity{};
    // Every contact point of the pair, deepest first; never empty.
    std::vector<ContactPoint> contacts;

    int ContactCount() const { return static_cast<int>(contacts.size()); }
    const ContactPoint& GetContact(int index) const { return contacts[static_cast<size_t>(index)]; }
};

} // namespace mv
