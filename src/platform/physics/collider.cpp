/*
 * Turns collider components into Bullet shapes for the physics world and into plain world-space
 * triangles for other users. The physics side pairs MakeShape, which bakes the world scale into
 * the shape, with ShapeWorldPose, which supplies position and rotation. Enabling, disabling and
 * edits go no further than the world's implementation object, which adds, removes or marks the
 * collider's entry. The triangle side reads the component fields and the transform directly, so it
 * needs no entry and works on a collider that is not registered.
 */
#include "platform/physics/bullet_world.h"

#include "platform/core/class_info.h"
#include "platform/core/log.h"
#include "platform/core/object.h"

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>

#include <algorithm>
#include <cmath>

namespace mv {
namespace {

Vec3 Abs(Vec3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }
float MaxOf(Vec3 v) { return std::max({v.x, v.y, v.z}); }

// Corner i takes its signs from its bits: bit 0 for x, bit 1 for y, bit 2 for z, so corner 5 is
// (+x, -y, +z). The face table depends on that numbering.
void AddBox(TriangleSoup& soup, const Transform& t, Vec3 center, Vec3 half) {
    // Taken before the corners are pushed, because the soup may already hold other shapes: with 8
    // vertices present, corner 3 gets index 11.
    const int base = static_cast<int>(soup.vertices.size());
    for (int i = 0; i < 8; ++i) {
        const Vec3 corner{(i & 1) != 0 ? half.x : -half.x, (i & 2) != 0 ? half.y : -half.y,
                          (i & 4) != 0 ? half.z : -half.z};
        soup.vertices.push_back(t.TransformPoint(center + corner));
    }
    // Counter-clockwise seen from outside.
    static constexpr int kFaces[12][3] = {{0, 2, 3}, {0, 3, 1}, {4, 5, 7}, {4, 7, 6},
                                          {0, 1, 5}, {0, 5, 4}, {2, 6, 7}, {2, 7, 3},
                                          {0, 4, 6}, {0, 6, 2}, {1, 3, 7}, {1, 7, 5}};
    for (const auto& f : kFaces) {
        for (int k : f) {
            soup.indices.push_back(base + k);
        }
    }
}

} // namespace

// The pose carries no scale of its own; MakeShape has already put it into the shape. The centre
// offset does pass through the full transform.
void ShapeWorldPose(const Collider& c, Vec3* position, Quat* rotation) {
    const Transform& t = c.transform();
    *position = t.TransformPoint(c.center);
    *rotation = t.Rotation();
}

// The result can borrow memory from the entry, so the entry's mesh buffers must outlive the shape.
std::unique_ptr<btCollisionShape> MakeShape(const Collider& c, Vec3 scale, ColliderEntry& entry) {
    // Primitive sizes must stay positive under a mirrored scale. The mesh branch uses the signed
    // scale instead, so mirroring moves its vertices.
    const Vec3 s = Abs(scale);
    const std::string where = "physics: " + c.gameObject().Name();
    if (const auto* box = dynamic_cast<const BoxCollider*>(&c)) {
        Vec3 half = Scale(Abs(box->size), s) * 0.5f;
        // A flat box keeps a minimal thickness: size (1, 1, 0) at scale one gives half extents
        // (0.5, 0.5, 0.0001).
        half = {std::max(half.x, 1e-4f), std::max(half.y, 1e-4f), std::max(half.z, 1e-4f)};
        return std::make_unique<btBoxShape>(ToBt(half));
    }
    if (const auto* sphere = dynamic_cast<const SphereCollider*>(&c)) {
        return std::make_unique<btSphereShape>(std::max(sphere->radius * MaxOf(s), 1e-4f));
    }
    if (const auto* cap = dynamic_cast<const CapsuleCollider*>(&c)) {
        const int axis = static_cast<int>(cap->direction);
        const float along = axis == 0 ? s.x : (axis == 1 ? s.y : s.z);
        const float across =
            axis == 0 ? std::max(s.y, s.z) : (axis == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y));
        const float r = std::max(cap->radius * across, 1e-4f);
        // Bullet wants the distance between the cap centres, while height runs end to end. Radius
        // 0.5 and height 2 at scale one give r = 0.5 and cylinder = 1; with x scaled by 2 on a Y
        // capsule, r becomes 1 and cylinder 0, which leaves a sphere.
        const float cylinder = std::max(cap->height * along - 2.0f * r, 0.0f);
        switch (cap->direction) {
        case CapsuleAxis::X: return std::make_unique<btCapsuleShapeX>(r, cylinder);
        case CapsuleAxis::Z: return std::make_unique<btCapsuleShapeZ>(r, cylinder);
        // Bullet's plain capsule already stands along Y, so this case uses the return below the
        // switch.
        case CapsuleAxis::Y: break;
        }
        return std::make_unique<btCapsuleShape>(r, cylinder);
    }
    if (const auto* mesh = dynamic_cast<const MeshCollider*>(&c)) {
        const size_t count = mesh->vertices.size();
        if (mesh->triangles.empty() || mesh->triangles.size() % 3 != 0) {
            LogError(where + ": MeshCollider: triangles must be a non-empty list of index triples");
            return nullptr;
        }
        // Bullet reads the vertices through raw pointers, so a single bad index rejects the whole
        // mesh before anything in the entry is touched.
        for (size_t i = 0; i < mesh->triangles.size(); ++i) {
            const int32_t v = mesh->triangles[i];
            if (v < 0 || static_cast<size_t>(v) >= count) {
                LogError(where + ": MeshCollider: triangles/" + std::to_string(i) + ": index " +
                         std::to_string(v) + " is outside the " + std::to_string(count) +
                         " vertices");
                return nullptr;
            }
        }
        entry.mesh_vertices.clear();
        for (const Vec3& v : mesh->vertices) {
            // The shape is placed at the transformed centre, so subtracting the centre here
            // cancels that offset and each vertex lands where the object's transform puts it.
            const Vec3 p = Scale(v - c.center, scale);
            entry.mesh_vertices.insert(entry.mesh_vertices.end(), {p.x, p.y, p.z});
        }
        entry.mesh_indices.assign(mesh->triangles.begin(), mesh->triangles.end());
        // The array stores pointers into the entry's two vectors and copies nothing, so neither
        // may be resized while the shape lives. Replacing it also frees the array behind any
        // earlier shape from this entry, which must be out of use by now.
        entry.mesh = std::make_unique<btTriangleIndexVertexArray>(
            static_cast<int>(entry.mesh_indices.size() / 3), entry.mesh_indices.data(),
            static_cast<int>(3 * sizeof(int)), static_cast<int>(count), entry.mesh_vertices.data(),
            static_cast<int>(3 * sizeof(btScalar)));
        return std::make_unique<btBvhTriangleMeshShape>(entry.mesh.get(), true);
    }
    return nullptr;
}

void Collider::OnEnable() {
    if (auto* impl = PhysicsImplOf(world())) {
        impl->AddCollider(this);
    }
}

void Collider::OnDisable() {
    if (auto* impl = PhysicsImplOf(world())) {
        impl->RemoveCollider(this);
    }
}

// An unchanged value returns without marking, which spares a needless rebuild.
void Collider::SetTrigger(bool trigger) {
    if (isTrigger != trigger) {
        isTrigger = trigger;
        MarkShapeChanged();
    }
}

void Collider::MarkShapeChanged() {
    if (auto* impl = PhysicsImplOf(world())) {
        impl->MarkCollider(this);
    }
}

// A registered collider gets the answer the world keeps between structural changes; one without an
// entry or node pays for the walk up the hierarchy.
RigidBody* Collider::AttachedRigidBody() const {
    if (entry_ != nullptr) {
        if (PhysicsSystem::Impl* impl = entry_->node != nullptr ? entry_->node->impl : nullptr) {
            return impl->Attached(*entry_);
        }
    }
    return FindAttachedBody();
}

// Starts at the collider's own object, so a body there wins over one on a parent. A disabled or
// destroyed body does not stop the climb: with a disabled body on the child and an enabled one on
// the parent, the parent's is returned.
RigidBody* Collider::FindAttachedBody() const {
    for (GameObject* o = &gameObject(); o != nullptr; o = o->Parent()) {
        for (const auto& c : o->AllComponents()) {
            auto* b = dynamic_cast<RigidBody*>(c.get());
            if (b != nullptr && b->IsActiveAndEnabled() && !b->IsDestroyed()) {
                return b;
            }
        }
    }
    return nullptr;
}

Vec3 Collider::WorldCenter() const { return transform().TransformPoint(center); }

// Metres: a collider this big is a typo (and Bullet loses precision past it).
constexpr double kMaxColliderSize = 10000.0;

void BoxCollider::Describe(ClassBuilder<BoxCollider>& c) {
    // The inherited members have type "pointer to member of Collider", not of BoxCollider, so the
    // value type is spelled out rather than deduced; size is the class's own and needs no help.
    c.template Field<bool>("isTrigger", &BoxCollider::isTrigger)
        .template Field<Vec3>("center", &BoxCollider::center)
        .Field("size", &BoxCollider::size)
        .Range(0, kMaxColliderSize);
}

void BoxCollider::AppendTriangles(TriangleSoup& soup) const {
    AddBox(soup, transform(), center, Abs(size) * 0.5f);
}

void SphereCollider::Describe(ClassBuilder<SphereCollider>& c) {
    c.template Field<bool>("isTrigger", &SphereCollider::isTrigger)
        .template Field<Vec3>("center", &SphereCollider::center)
        .Field("radius", &SphereCollider::radius)
        .Range(0, kMaxColliderSize);
}

void SphereCollider::AppendTriangles(TriangleSoup& soup) const {
    // The coarse hull is a cube around the sphere in local space: radius 0.5 gives edges of length
    // 1 before the transform.
    AddBox(soup, transform(), center, Vec3::One() * std::fabs(radius));
}

void CapsuleCollider::Describe(ClassBuilder<CapsuleCollider>& c) {
    c.template Field<bool>("isTrigger", &CapsuleCollider::isTrigger)
        .template Field<Vec3>("center", &CapsuleCollider::center)
        .Field("radius", &CapsuleCollider::radius)
        .Range(0, kMaxColliderSize)
        .Field("height", &CapsuleCollider::height)
        .Range(0, kMaxColliderSize)
        .Enum("direction", &CapsuleCollider::direction,
              {{"X", CapsuleAxis::X}, {"Y", CapsuleAxis::Y}, {"Z", CapsuleAxis::Z}});
}

void CapsuleCollider::AppendTriangles(TriangleSoup& soup) const {
    const float r = std::fabs(radius);
    // Height below the diameter counts as the diameter, matching the zero-length cylinder in
    // MakeShape: radius 0.5 with height 0.6 gives h = 0.5, a cube.
    const float h = std::max(std::fabs(height) * 0.5f, r);
    const Vec3 half = direction == CapsuleAxis::X   ? Vec3{h, r, r}
                      : direction == CapsuleAxis::Y ? Vec3{r, h, r}
                                                    : Vec3{r, r, h};
    AddBox(soup, transform(), center, half);
}

// The centre is not described here; it would not shift the mesh, since neither the shape's final
// placement nor the triangles depend on it.
void MeshCollider::Describe(ClassBuilder<MeshCollider>& c) {
    c.template Field<bool>("isTrigger", &MeshCollider::isTrigger)
        .Field("vertices", &MeshCollider::vertices)
        .Field("triangles", &MeshCollider::triangles);
}

void MeshCollider::AppendTriangles(TriangleSoup& soup) const {
    const int base = static_cast<int>(soup.vertices.size());
    // Every vertex is appended, even unreferenced ones, so base plus the mesh's own index stays
    // correct.
    for (const Vec3& v : vertices) {
        soup.vertices.push_back(transform().TransformPoint(v));
    }
    const size_t count = vertices.size();
    // Unlike MakeShape, this drops only the bad triples and keeps the rest. A trailing partial
    // triple is ignored: 7 indices give triangles at 0 and 3, and an empty list gives none.
    for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
        bool ok = true;
        for (size_t k = 0; k < 3; ++k) {
            const int32_t v = triangles[i + k];
            ok = ok && v >= 0 && static_cast<size_t>(v) < count;
        }
        if (ok) {
            for (size_t k = 0; k < 3; ++k) {
                soup.indices.push_back(base + triangles[i + k]);
            }
        }
    }
}

} // namespace mv
