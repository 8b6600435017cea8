// Colliders: the shapes that collide, block rays and fill trigger volumes. A
// collider belongs to the nearest enabled RigidBody on its object or above it
// and moves with that body; a collider with no body above it is static level
// geometry. Layers decide what meets what (see PhysicsSettings).
#pragma once

#include "platform/core/class_info.h"
#include "platform/core/component.h"
#include "platform/core/math.h"

#include <cstdint>
#include <vector>

namespace mv {

class PhysicsSystem;
class RigidBody;
struct ColliderEntry;

// World-space triangles, three indices per triangle into vertices.
struct TriangleSoup {
    std::vector<Vec3> vertices;
    std::vector<int32_t> indices;
};

class Collider : public Component {
public:
    // Content fields. Set isTrigger directly only before the collider's
    // first physics step or query; after that SetTrigger, which the physics
    // world hears of (it does not look at every collider's field each step).
    bool isTrigger = false;
    Vec3 center{}; // offset of the shape in the object's local space

    bool IsTrigger() const { return isTrigger; }
    // Takes effect before the next physics step or query.
    void SetTrigger(bool trigger);
    // The enabled body this collider moves with, or null for static geometry.
    RigidBody* AttachedRigidBody() const;
    // The shape's centre in world space.
    Vec3 WorldCenter() const;
    // Appends the shape's surface as world-space triangles (boxes and meshes
    // give their faces, spheres and capsules a coarse hull); the navigation
    // kind builds walkable surfaces from these.
    virtual void AppendTriangles(TriangleSoup& soup) const = 0;

    // Geometry changed (size, radius, vertices): rebuild before the next step.
    void MarkShapeChanged();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsSystem;
    // Walks up to the nearest enabled body (no cache).
    RigidBody* FindAttachedBody() const;
    // The physics world's entry while this collider takes part, else null.
    ColliderEntry* entry_ = nullptr;
};

class BoxCollider : public Collider {
public:
    Vec3 size = Vec3::One(); // full edge lengths in local units, > 0
    static void Describe(ClassBuilder<BoxCollider>& c);
    void AppendTriangles(TriangleSoup& soup) const override;
};

class SphereCollider : public Collider {
public:
    float radius = 0.5f; // local units, > 0; scaled by the largest axis of the object's scale
    static void Describe(ClassBuilder<SphereCollider>& c);
    void AppendTriangles(TriangleSoup& soup) const override;
};

enum class CapsuleAxis { X = 0, Y = 1, Z = 2 };

class CapsuleCollider : public Collider {
public:
    float radius = 0.5f; // local units, > 0
    float height = 2.0f; // end to end including the caps, local units
    CapsuleAxis direction = CapsuleAxis::Y;
    static void Describe(ClassBuilder<CapsuleCollider>& c);
    void AppendTriangles(TriangleSoup& soup) const override;
};

// Static level geometry from a triangle mesh in the object's local space. A
// mesh collider never moves with a body: under a rigid body it is refused
// (one error line) and takes no part.
class MeshCollider : public Collider {
public:
    std::vector<Vec3> vertices;
    std::vector<int32_t> triangles; // three indices per triangle
    static void Describe(ClassBuilder<MeshCollider>& c);
    void AppendTriangles(TriangleSoup& soup) const override;
};

} // namespace mv
