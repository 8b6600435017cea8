// Private to the physics kind: the Bullet objects behind the components.
#pragma once

#include "platform/physics/collider.h"
#include "platform/physics/joint.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigid_body.h"

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace mv {

inline btVector3 ToBt(Vec3 v) { return {v.x, v.y, v.z}; }
inline Vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Quat FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
inline btTransform ToBt(Vec3 p, Quat q) { return btTransform(ToBt(q), ToBt(p)); }

// What the pair filter and the contact reader know of a Bullet object: set as
// its user pointer.
struct ProxyInfo {
    Collider* collider = nullptr; // a standalone collider (static geometry or a trigger)
    RigidBody* body = nullptr;    // the body this object is, or moves with
    int layer = 0;
    bool trigger = false;
    bool dynamic = false;  // a simulated (non-kinematic) body
    bool no_shape = false; // a body without colliders: meets nothing
};

inline ProxyInfo* InfoOf(const btCollisionObject* o) {
    return o == nullptr ? nullptr : static_cast<ProxyInfo*>(o->getUserPointer());
}

struct ObjectNode;

struct ColliderEntry {
    Collider* collider = nullptr;
    ObjectNode* node = nullptr; // its object's
    std::unique_ptr<btCollisionShape> shape;
    std::vector<btScalar> mesh_vertices;
    std::vector<int> mesh_indices;
    std::unique_ptr<btTriangleIndexVertexArray> mesh;
    std::unique_ptr<btCollisionObject> object; // when standalone
    ProxyInfo info;
    RigidBody* owner = nullptr; // the body whose shape holds this one
    bool is_mesh = false;       // a MeshCollider: static geometry, never in a body
    Vec3 built_scale{};
    bool built_trigger = false;
    bool dirty = true;
    // Set by the object's watcher, cleared by the next Sync that looks.
    bool check = true; // destroyed, re-parented, new layer, a body above came or went
    bool moved = true; // its pose or scale may have changed
    Vec3 last_position{};
    Quat last_rotation{};
    // Collider::AttachedRigidBody's answer, good while `attached_epoch` is
    // the world's epoch (which every structural change moves on).
    RigidBody* attached = nullptr;
    uint64_t attached_epoch = 0;
};

struct BodyEntry {
    RigidBody* body = nullptr;
    ObjectNode* node = nullptr;
    std::unique_ptr<btRigidBody> rb;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btSphereShape> placeholder; // when no collider belongs to it
    ProxyInfo info;
    bool dirty = true;
    bool in_world = false;
    bool dynamic_built = false;
    bool check = true; // as ColliderEntry's
    bool moved = true;
    Vec3 last_position{};
    Quat last_rotation{};
};

struct JointEntry {
    Joint* joint = nullptr;
    ObjectNode* node = nullptr;
    bool check = true; // its object or the joint may have been destroyed
    std::unique_ptr<btTypedConstraint> constraint;
    RigidBody* a = nullptr;
    RigidBody* b = nullptr;
    bool dirty = true;
    // The joint frame in each body, taken from the pose the joint was first
    // made in, so limits keep their rest pose when a body is rebuilt.
    bool reported = false; // the log has said why it cannot be made
    bool has_frames = false;
    btTransform frame_a;
    btTransform frame_b;
};

// The physics entries of one object, and the watcher of its transform: it
// flags them when the object moves or its structure changes, so a Sync looks
// only at what changed.
struct ObjectNode final : TransformWatcher {
    ObjectNode(PhysicsSystem::Impl& i, GameObject& o) : impl(&i), object(&o) {}
    void PoseChanged(Transform& t) override;
    void Restructured(Transform& t) override;
    bool Empty() const { return bodies.empty() && colliders.empty() && joints.empty(); }

    PhysicsSystem::Impl* impl;
    GameObject* object;
    std::vector<BodyEntry*> bodies;
    std::vector<ColliderEntry*> colliders;
    std::vector<JointEntry*> joints;
};

class PairFilter : public btOverlapFilterCallback {
public:
    explicit PairFilter(const PhysicsSettings* settings) : settings_(settings) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
    static bool Allowed(const PhysicsSettings& settings, const ProxyInfo& a, const ProxyInfo& b);

private:
    const PhysicsSettings* settings_;
};

struct PhysicsSystem::Impl {
    Impl(World& w, PhysicsSettings s);
    ~Impl();

    void AddCollider(Collider* c);
    void RemoveCollider(Collider* c);
    void AddBody(RigidBody* b);
    void RemoveBody(RigidBody* b);
    void AddJoint(Joint* j);
    void RemoveJoint(Joint* j);
    void MarkCollider(const Collider* c);
    void MarkBody(const RigidBody* b);
    void MarkJoint(const Joint* j);
    BodyEntry* Body(const RigidBody* b);
    ColliderEntry* FindCollider(const Collider* c);
    JointEntry* FindJoint(const Joint* j);
    // The enabled body the collider moves with (kept between structural changes).
    RigidBody* Attached(ColliderEntry& e);

    // Brings the Bullet objects in line with the components.
    void Sync();
    void Step(float dt);
    void DeliverContacts();

    World& world;
    PhysicsSettings settings;
    PairFilter filter{&settings};
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &config};

    // Registration order, so every run builds and steps the same way.
    std::vector<std::unique_ptr<ColliderEntry>> colliders;
    std::vector<std::unique_ptr<BodyEntry>> bodies;
    std::vector<std::unique_ptr<JointEntry>> joints;
    std::unordered_map<const Collider*, ColliderEntry*> collider_index;
    std::unordered_map<const GameObject*, std::unique_ptr<ObjectNode>> nodes;
    // Something was added, removed, destroyed, re-parented or changed layer
    // or shape: the next Sync looks at the entries flagged `check` or `dirty`.
    bool structure_dirty = true;
    // Some entry is flagged `moved`.
    bool any_moved = true;
    // Joints that have no constraint yet are tried again at every Sync.
    bool joints_waiting = false;
    // Moves on with every change that may give a collider another body.
    uint64_t epoch = 1;

    // Collider pairs touching after the last step (contacts and trigger
    // overlaps), the lower address first, sorted. Only asked whether it
    // holds a pair; touching_next is the step's scratch list for the next.
    using ColliderPair = std::pair<const Collider*, const Collider*>;
    struct PairLess {
        bool operator()(const ColliderPair& x, const ColliderPair& y) const {
            const std::less<const Collider*> less;
            return less(x.first, y.first) || (x.first == y.first && less(x.second, y.second));
        }
    };
    std::vector<ColliderPair> touching;
    std::vector<ColliderPair> touching_next;
    // Step's list of the bodies it places, kept to spare an allocation a step.
    std::vector<std::pair<int, BodyEntry*>> written_back;

private:
    ObjectNode& NodeOf(GameObject& object);
    void LeaveNode(ObjectNode* node);
    // Flags every collider on the object and below it for a new look at its body.
    void CheckCollidersBelow(GameObject& object);
    void RemoveDead();
    void SyncColliders();
    void SyncBodies();
    void SyncJoints();
    void SyncPoses();
    void RemoveFromWorld(ColliderEntry& e);
    void RemoveFromWorld(BodyEntry& e);
    void DropJointsOf(const RigidBody* b);
    void BuildCollider(ColliderEntry& e);
    void BuildBody(BodyEntry& e);
    void BuildJoint(JointEntry& e);
    void PlaceStandalone(ColliderEntry& e, bool force);
    void ForgetPairs(const Collider* c);
};

// The shape for a collider at the given world scale; null when the collider
// cannot have one (it logs why).
std::unique_ptr<btCollisionShape> MakeShape(const Collider& c, Vec3 scale, ColliderEntry& entry);
// The shape's pose in world space (the object's pose with the centre offset).
void ShapeWorldPose(const Collider& c, Vec3* position, Quat* rotation);
// The collider a contact or ray refers to on a Bullet object (child index for a body).
Collider* ColliderOn(const btCollisionObject* object, int child_index);

PhysicsSystem::Impl* PhysicsImplOf(const World& world);

} // namespace mv
