/*
 * Mirrors a world's enabled colliders, bodies and joints into Bullet, steps it, and writes the
 * results back to the objects. Registering a component makes an entry and hangs it on a node that
 * watches the object's transform; Bullet is not told yet. Watcher callbacks and the Mark functions
 * set flags, and Sync, at the start of Step, turns them into Bullet changes: removals, colliders,
 * bodies, joints, then poses, since a body is built from collider shapes and a joint from built
 * bodies. After the step, awake dynamic bodies move their objects and contacts are delivered.
 */
#include "platform/physics/bullet_world.h"
#include "platform/physics/collision.h"

#include "platform/core/log.h"
#include "platform/core/object.h"

#include <algorithm>
#include <cmath>

namespace mv {
namespace {

// In world units. SamePose compares squared lengths against its square, which spares a square
// root.
constexpr float kPoseEpsilon = 1e-5f;

// A static inside the function is built on first use, so a system made during static
// initialization still finds a valid list. The pointers are not owned: the PhysicsSystem
// constructor adds its own and the destructor takes it out.
std::vector<PhysicsSystem*>& LiveSystems() {
    static std::vector<PhysicsSystem*> systems;
    return systems;
}

bool SamePose(Vec3 p, Quat q, Vec3 lp, Quat lq) {
    if ((p - lp).SqrLength() > kPoseEpsilon * kPoseEpsilon) {
        return false;
    }
    // q and -q are the same rotation, hence the absolute value. For unit quaternions the dot is
    // the cosine of half the angle between them, so this bound accepts a difference of up to about
    // 0.16 degrees.
    return std::fabs(Dot(q, lq)) > 1.0f - 1e-6f;
}

} // namespace

// Sets flags and nothing more, so many moves between two steps cost one look in the next Sync.
// Joints are not flagged because their frames are stored relative to the bodies and stay right
// when those move.
void ObjectNode::PoseChanged(Transform& /*t*/) {
    for (BodyEntry* b : bodies) {
        b->moved = true;
    }
    for (ColliderEntry* c : colliders) {
        c->moved = true;
    }
    impl->any_moved = true;
}

// A change in the hierarchy can give a collider a different body, so besides flagging the entries
// it raises epoch, which makes the answers cached by Attached stale, also those of colliders on
// other objects.
void ObjectNode::Restructured(Transform& /*t*/) {
    for (BodyEntry* b : bodies) {
        b->check = true;
    }
    for (ColliderEntry* c : colliders) {
        c->check = true;
    }
    for (JointEntry* j : joints) {
        j->check = true;
    }
    impl->structure_dirty = true;
    ++impl->epoch;
}

// Finds the collider behind a Bullet object. A standalone collider is named in its ProxyInfo; a
// body's info names none, so there the answer comes from the user pointer BuildCollider puts on
// the shape. A body that has just its placeholder sphere gives null.
Collider* ColliderOn(const btCollisionObject* object, int child_index) {
    ProxyInfo* info = InfoOf(object);
    if (info == nullptr) {
        return nullptr;
    }
    if (info->collider != nullptr) {
        return info->collider;
    }
    const btCollisionShape* shape = object->getCollisionShape();
    if (shape == nullptr) {
        return nullptr;
    }
    if (!shape->isCompound()) {
        return static_cast<Collider*>(shape->getUserPointer()); // a body of one collider
    }
    const auto* compound = static_cast<const btCompoundShape*>(shape);
    if (compound->getNumChildShapes() == 0) {
        return nullptr;
    }
    // An index outside the compound falls back to the first child: with three children, -1 and 3
    // both give child 0.
    if (child_index < 0 || child_index >= compound->getNumChildShapes()) {
        child_index = 0;
    }
    return static_cast<Collider*>(compound->getChildShape(child_index)->getUserPointer());
}

bool PairFilter::Allowed(const PhysicsSettings& settings, const ProxyInfo& a, const ProxyInfo& b) {
    // A body without colliders still has a placeholder sphere in Bullet, which must not touch
    // anything.
    if (a.no_shape || b.no_shape) {
        return false;
    }
    if (a.body != nullptr && a.body == b.body) {
        return false; // a body never meets its own colliders or triggers
    }
    if (!settings.LayersCollide(a.layer, b.layer)) {
        return false;
    }
    if (a.trigger || b.trigger) {
        // A trigger notices what moves: one side needs a body.
        return !(a.trigger && b.trigger) && (a.body != nullptr || b.body != nullptr);
    }
    // Two solid objects meet if at least one is dynamic. A kinematic body against static geometry
    // gives false, since neither could be pushed.
    return a.dynamic || b.dynamic;
}

// Bullet asks when it is about to add a pair to its cache, not on each step. A changed layer
// therefore counts only once the object is taken out and added again, which is why the Sync stages
// rebuild on a layer change. Objects without a ProxyInfo fall back to Bullet's own group and mask
// test.
bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    const ProxyInfo* a = InfoOf(static_cast<btCollisionObject*>(p0->m_clientObject));
    const ProxyInfo* b = InfoOf(static_cast<btCollisionObject*>(p1->m_clientObject));
    if (a == nullptr || b == nullptr) {
        return (p0->m_collisionFilterGroup & p1->m_collisionFilterMask) != 0 &&
               (p1->m_collisionFilterGroup & p0->m_collisionFilterMask) != 0;
    }
    return Allowed(*settings_, *a, *b);
}

PhysicsSystem::Impl::Impl(World& w, PhysicsSettings s) : world(w), settings(s) {
    dynamics.getPairCache()->setOverlapFilterCallback(&filter);
    dynamics.setGravity(ToBt(settings.gravity));
    // Bullet then refreshes the bounds of active objects only. Code that moves a sleeping or
    // static object has to call updateSingleAabb itself, as PlaceStandalone and SyncPoses do.
    dynamics.setForceUpdateAllAabbs(false);
}

PhysicsSystem::Impl::~Impl() {
    // The objects outlive the physics world: nothing of it may stay on them.
    for (auto& entry : nodes) {
        entry.second->object->transform().SetWatcher(nullptr);
    }
    for (auto& c : colliders) {
        c->collider->entry_ = nullptr;
    }
    for (auto& b : bodies) {
        b->body->entry_ = nullptr;
    }
    // A constraint refers to the rigid bodies it joins, so constraints leave the world before the
    // bodies do.
    for (auto& j : joints) {
        if (j->constraint) {
            dynamics.removeConstraint(j->constraint.get());
        }
    }
    for (auto& b : bodies) {
        RemoveFromWorld(*b);
    }
    for (auto& c : colliders) {
        RemoveFromWorld(*c);
    }
}

// Gives null for a null body, for one that is not registered, and for one registered with another
// system, so callers can pass in whatever a component refers to.
BodyEntry* PhysicsSystem::Impl::Body(const RigidBody* b) {
    BodyEntry* e = b != nullptr ? b->entry_ : nullptr;
    return e != nullptr && e->node->impl == this ? e : nullptr;
}
ColliderEntry* PhysicsSystem::Impl::FindCollider(const Collider* c) {
    auto it = collider_index.find(c);
    return it == collider_index.end() ? nullptr : it->second;
}
JointEntry* PhysicsSystem::Impl::FindJoint(const Joint* j) {
    for (auto& e : joints) {
        if (e->joint == j) {
            return e.get();
        }
    }
    return nullptr;
}

// Finding the attached body is repeated only when epoch has changed since the last answer.
// AddBody, RemoveBody and Restructured raise it; a new kind of change that can alter which body a
// collider belongs to must raise it too, or a stale pointer is returned.
RigidBody* PhysicsSystem::Impl::Attached(ColliderEntry& e) {
    if (e.attached_epoch != epoch) {
        e.attached = e.collider->FindAttachedBody();
        e.attached_epoch = epoch;
    }
    return e.attached;
}

// The components of one object share one node, made on first use and installed as the transform's
// watcher.
ObjectNode& PhysicsSystem::Impl::NodeOf(GameObject& object) {
    std::unique_ptr<ObjectNode>& node = nodes[&object];
    if (!node) {
        node = std::make_unique<ObjectNode>(*this, object);
        object.transform().SetWatcher(node.get());
    }
    return *node;
}

// Call it after taking the entry out of the node's list. If that was the last entry, the node is
// destroyed here and the caller's pointer is dead.
void PhysicsSystem::Impl::LeaveNode(ObjectNode* node) {
    if (node != nullptr && node->Empty()) {
        node->object->transform().SetWatcher(nullptr);
        nodes.erase(node->object);
    }
}

// Walks the object and its descendants with its own stack instead of recursion. Objects without a
// node have no colliders to flag, but their children are still visited.
void PhysicsSystem::Impl::CheckCollidersBelow(GameObject& object) {
    std::vector<GameObject*> todo{&object};
    while (!todo.empty()) {
        GameObject* o = todo.back();
        todo.pop_back();
        if (const auto it = nodes.find(o); it != nodes.end()) {
            for (ColliderEntry* c : it->second->colliders) {
                c->check = true;
            }
        }
        todo.insert(todo.end(), o->Children().begin(), o->Children().end());
    }
}

// Adding twice does nothing. The entry goes to the end of colliders, and that registration order
// is the order in which Sync later tells Bullet about it. The entry is on the heap, so the raw
// pointers to it survive growth of the vector.
void PhysicsSystem::Impl::AddCollider(Collider* c) {
    if (FindCollider(c) != nullptr) {
        return;
    }
    auto e = std::make_unique<ColliderEntry>();
    e->collider = c;
    e->is_mesh = dynamic_cast<const MeshCollider*>(c) != nullptr;
    e->node = &NodeOf(c->gameObject());
    e->node->colliders.push_back(e.get());
    c->entry_ = e.get();
    collider_index[c] = e.get();
    colliders.push_back(std::move(e));
    structure_dirty = true;
    any_moved = true;
}

void PhysicsSystem::Impl::RemoveCollider(Collider* c) {
    ColliderEntry* e = FindCollider(c);
    if (e == nullptr) {
        return;
    }
    RemoveFromWorld(*e);
    // The owner's compound still contains this shape, so the body has to be rebuilt without it in
    // the next Sync.
    if (e->owner != nullptr) {
        MarkBody(e->owner);
    }
    ForgetPairs(c);
    c->entry_ = nullptr;
    // Erasing from colliders destroys the entry, so the node is kept in a local first. LeaveNode
    // comes last because it may destroy the node.
    ObjectNode* node = e->node;
    std::erase(node->colliders, e);
    collider_index.erase(c);
    std::erase_if(colliders, [c](const auto& p) { return p->collider == c; });
    LeaveNode(node);
    structure_dirty = true;
}

void PhysicsSystem::Impl::AddBody(RigidBody* b) {
    if (Body(b) != nullptr) {
        return;
    }
    auto e = std::make_unique<BodyEntry>();
    e->body = b;
    e->node = &NodeOf(b->gameObject());
    e->node->bodies.push_back(e.get());
    b->entry_ = e.get();
    bodies.push_back(std::move(e));
    // Only the colliders on its object and below may now belong to it.
    CheckCollidersBelow(b->gameObject());
    // Answers cached by Attached date from before this body existed.
    ++epoch;
    structure_dirty = true;
    any_moved = true;
}

void PhysicsSystem::Impl::RemoveBody(RigidBody* b) {
    BodyEntry* e = Body(b);
    if (e == nullptr) {
        return;
    }
    // Constraints hold references to the rigid body, which is destroyed with the entry below, so
    // they go first. The joint entries stay, marked dirty.
    DropJointsOf(b);
    RemoveFromWorld(*e);
    // The colliders lose their owner and are marked for a rebuild. The next SyncColliders gives
    // them to another attached body if there is one, or else makes them standalone.
    for (auto& c : colliders) {
        if (c->owner == b) {
            c->owner = nullptr;
            c->dirty = true;
            c->check = true;
        }
    }
    ObjectNode* node = e->node;
    std::erase(node->bodies, e);
    b->entry_ = nullptr;
    std::erase_if(bodies, [b](const auto& p) { return p->body == b; });
    LeaveNode(node);
    ++epoch;
    structure_dirty = true;
}

void PhysicsSystem::Impl::AddJoint(Joint* j) {
    if (FindJoint(j) != nullptr) {
        return;
    }
    auto e = std::make_unique<JointEntry>();
    e->joint = j;
    e->node = &NodeOf(j->gameObject());
    e->node->joints.push_back(e.get());
    joints.push_back(std::move(e));
    structure_dirty = true;
}

void PhysicsSystem::Impl::RemoveJoint(Joint* j) {
    JointEntry* e = FindJoint(j);
    if (e == nullptr) {
        return;
    }
    if (e->constraint) {
        dynamics.removeConstraint(e->constraint.get());
    }
    ObjectNode* node = e->node;
    std::erase(node->joints, e);
    std::erase_if(joints, [j](const auto& p) { return p->joint == j; });
    // Nothing else is built from a joint, so structure_dirty need not be set here.
    LeaveNode(node);
}

void PhysicsSystem::Impl::MarkCollider(const Collider* c) {
    if (ColliderEntry* e = FindCollider(c)) {
        e->dirty = true;
        structure_dirty = true;
    }
}
void PhysicsSystem::Impl::MarkBody(const RigidBody* b) {
    if (BodyEntry* e = Body(b)) {
        e->dirty = true;
        structure_dirty = true;
    }
}
void PhysicsSystem::Impl::MarkJoint(const Joint* j) {
    if (JointEntry* e = FindJoint(j)) {
        e->dirty = true;
        // Changed settings may include the anchor or axis, so the frames are taken afresh from the
        // poses at the next build.
        e->has_frames = false;
        structure_dirty = true;
    }
}

// Unlike MarkJoint, this keeps the stored frames. When a body is rebuilt while a ragdoll is bent,
// the joint comes back with its old rest pose instead of taking the bent one as new.
void PhysicsSystem::Impl::DropJointsOf(const RigidBody* b) {
    for (auto& j : joints) {
        if (j->constraint && (j->a == b || j->b == b)) {
            dynamics.removeConstraint(j->constraint.get());
            j->constraint.reset();
            j->dirty = true;
        }
    }
}

void PhysicsSystem::Impl::ForgetPairs(const Collider* c) {
    std::erase_if(touching, [c](const auto& p) { return p.first == c || p.second == c; });
}

void PhysicsSystem::Impl::RemoveFromWorld(ColliderEntry& e) {
    if (e.object) {
        dynamics.removeCollisionObject(e.object.get());
        e.object.reset();
    }
}

// Keeps the btRigidBody, unlike the collider overload, which destroys its object. BuildBody reads
// the velocities from it and uses it again.
void PhysicsSystem::Impl::RemoveFromWorld(BodyEntry& e) {
    if (e.rb && e.in_world) {
        dynamics.removeRigidBody(e.rb.get());
        e.in_world = false;
    }
}

// Moves a standalone collider's Bullet object to where its component stands. BuildCollider passes
// force because a fresh object has not been told its pose, even if the remembered pose already
// matches.
void PhysicsSystem::Impl::PlaceStandalone(ColliderEntry& e, bool force) {
    Vec3 p;
    Quat q;
    ShapeWorldPose(*e.collider, &p, &q);
    if (!force && SamePose(p, q, e.last_position, e.last_rotation)) {
        return;
    }
    e.last_position = p;
    e.last_rotation = q;
    e.object->setWorldTransform(ToBt(p, q));
    e.object->setInterpolationWorldTransform(e.object->getWorldTransform());
    dynamics.updateSingleAabb(e.object.get());
}

// Ends in one of three ways: no shape; a shape that BuildBody will put into the owner's compound;
// or a standalone object added to the world. SyncColliders must set the owner before the call. The
// old object is removed first because it points at the shape about to be replaced.
void PhysicsSystem::Impl::BuildCollider(ColliderEntry& e) {
    RemoveFromWorld(e);
    Collider& c = *e.collider;
    const Vec3 scale = c.transform().LossyScale();
    e.built_scale = scale;
    e.built_trigger = c.isTrigger;
    e.shape = MakeShape(c, scale, e);
    // Cleared before the early returns, so a collider that yields no shape is not tried again, nor
    // its error logged again, until something marks it.
    e.dirty = false;
    if (e.shape && dynamic_cast<MeshCollider*>(&c) != nullptr && Attached(e) != nullptr) {
        LogError("physics: MeshCollider on \"" + c.gameObject().Name() +
                 "\": a mesh is static level geometry and cannot move with a rigid body");
        e.shape.reset();
    }
    if (!e.shape) {
        e.owner = nullptr;
        return;
    }
    e.shape->setUserPointer(&c);
    if (e.owner != nullptr) {
        return; // its body's compound takes it
    }
    e.info = ProxyInfo{};
    e.info.collider = &c;
    e.info.layer = c.gameObject().Layer();
    e.info.trigger = c.isTrigger;
    // A trigger below a body stays a separate object but names that body. PairFilter then skips
    // the body's own colliders, and counts the trigger as something that moves.
    e.info.body = c.isTrigger ? Attached(e) : nullptr;
    e.object = std::make_unique<btCollisionObject>();
    e.object->setCollisionShape(e.shape.get());
    e.object->setUserPointer(&e.info);
    e.object->setFriction(0.6f);
    // Bullet skips a pair in which both objects are inactive. Keeping triggers awake lets them
    // still notice a sleeping body, while the no-response flag keeps them from pushing it.
    if (c.isTrigger) {
        e.object->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT |
                                    btCollisionObject::CF_NO_CONTACT_RESPONSE);
        e.object->setActivationState(DISABLE_DEACTIVATION);
    } else {
        e.object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        e.object->setActivationState(ISLAND_SLEEPING);
    }
    dynamics.addCollisionObject(e.object.get());
    PlaceStandalone(e, true);
}

void PhysicsSystem::Impl::BuildBody(BodyEntry& e) {
    RigidBody& b = *e.body;
    const bool had_body = e.rb != nullptr;
    // While a body is dynamic its current velocity lives in Bullet. It is saved here and set again
    // below, so that changing the mass in flight does not stop the body.
    if (had_body && e.dynamic_built) {
        b.velocity_ = FromBt(e.rb->getLinearVelocity());
        b.angular_velocity_ = FromBt(e.rb->getAngularVelocity());
    }
    DropJointsOf(&b);
    RemoveFromWorld(e);

    const Vec3 bp = b.transform().Position();
    const Quat bq = b.transform().Rotation();
    const Quat inv = bq.Inverse();
    auto compound = std::make_unique<btCompoundShape>(false);
    for (auto& c : colliders) {
        if (c->owner != &b || !c->shape) {
            continue;
        }
        Vec3 cp;
        Quat cq;
        ShapeWorldPose(*c->collider, &cp, &cq);
        // Children are placed in the body's own space: with an unrotated body at (0, 1, 0), a
        // collider at (0, 3, 0) gets the offset (0, 2, 0). Scale is not applied here because it
        // already went into MakeShape.
        compound->addChildShape(ToBt(inv * (cp - bp), inv * cq), c->shape.get());
    }
    const bool no_shape = compound->getNumChildShapes() == 0;
    // A Bullet rigid body needs a shape even when no collider belongs to it. The small sphere
    // serves for the inertia, and no_shape keeps it out of collisions.
    if (no_shape && !e.placeholder) {
        e.placeholder = std::make_unique<btSphereShape>(0.05f);
    }
    btCollisionShape* shape = no_shape ? static_cast<btCollisionShape*>(e.placeholder.get())
                                       : static_cast<btCollisionShape*>(compound.get());
    // One convex collider centred on the body is used as it is: Bullet sweeps
    // only convex shapes between steps, and stakes need that sweep.
    if (compound->getNumChildShapes() == 1) {
        const btTransform& local = compound->getChildTransform(0);
        btCollisionShape* only = compound->getChildShape(0);
        if (only->isConvex() && local.getOrigin().length2() < 1e-12f &&
            local.getRotation().angleShortestPath(btQuaternion::getIdentity()) < 1e-6f) {
            shape = only;
        }
    }

    const bool dynamic = !b.isKinematic;
    // Bullet reads a mass of zero as static, so a dynamic body gets at least 0.0001, while a
    // kinematic one is given zero on purpose.
    const float mass = std::max(b.mass, 0.0001f);
    btVector3 inertia(0, 0, 0);
    if (dynamic) {
        shape->calculateLocalInertia(mass, inertia);
    }
    if (!had_body) {
        btRigidBody::btRigidBodyConstructionInfo info(dynamic ? mass : 0.0f, nullptr, shape,
                                                      inertia);
        e.rb = std::make_unique<btRigidBody>(info);
    } else {
        e.rb->setCollisionShape(shape);
        e.rb->setMassProps(dynamic ? mass : 0.0f, inertia);
    }
    // The previous compound is released here, after the rigid body has been pointed at its new
    // shape.
    e.compound = std::move(compound);
    btRigidBody& rb = *e.rb;
    rb.setFriction(0.6f);
    rb.setWorldTransform(ToBt(bp, bq));
    rb.setInterpolationWorldTransform(rb.getWorldTransform());
    // The world-space inertia depends on the rotation, so this has to follow setWorldTransform.
    rb.updateInertiaTensor();
    // Bullet multiplies velocity by (1 - damping) to the power dt, so this damping gives a decay
    // of exp(-drag * dt) whatever the step size. A drag of 0.5 becomes a damping of about 0.393
    // and leaves about 61 percent of the speed after one second. Negative drag counts as zero.
    rb.setDamping(1.0f - std::exp(-std::max(b.drag, 0.0f)),
                  1.0f - std::exp(-std::max(b.angularDrag, 0.0f)));
    int flags = rb.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT);
    if (!dynamic) {
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    }
    rb.setCollisionFlags(flags);
    rb.setFlags(b.useGravity ? (rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY)
                             : (rb.getFlags() | BT_DISABLE_WORLD_GRAVITY));
    rb.setGravity(b.useGravity && dynamic ? ToBt(settings.gravity) : btVector3(0, 0, 0));
    if (dynamic) {
        // The plain setter does not override DISABLE_DEACTIVATION, which a body that was kinematic
        // before still carries; the forced one does, so the body can sleep again.
        rb.forceActivationState(ACTIVE_TAG);
        rb.setDeactivationTime(0.0f);
        rb.setLinearVelocity(ToBt(b.velocity_));
        rb.setAngularVelocity(ToBt(b.angular_velocity_));
    } else {
        rb.forceActivationState(DISABLE_DEACTIVATION);
        rb.setLinearVelocity(btVector3(0, 0, 0));
        rb.setAngularVelocity(btVector3(0, 0, 0));
    }
    if (b.IsContinuous() && !no_shape) {
        btVector3 lo;
        btVector3 hi;
        shape->getAabb(btTransform::getIdentity(), lo, hi);
        const btVector3 extent = hi - lo;
        // Half the thinnest side: bounds of 0.1 by 0.1 by 1 give 0.05. Bullet sweeps a sphere of
        // this radius once a step moves the body further than the threshold, which is the same
        // number. Zero, in the other branch, turns the sweep off.
        const float radius =
            std::max(0.005f, 0.5f * std::min({extent.x(), extent.y(), extent.z()}));
        rb.setCcdMotionThreshold(radius);
        rb.setCcdSweptSphereRadius(radius);
    } else {
        rb.setCcdMotionThreshold(0.0f);
        rb.setCcdSweptSphereRadius(0.0f);
    }
    // Bullet keeps a pointer to this info, which stays valid because the entry does not move. It
    // is filled in before addRigidBody, since adding the body may already ask PairFilter about
    // pairs.
    e.info = ProxyInfo{};
    e.info.body = &b;
    e.info.layer = b.gameObject().Layer();
    e.info.dynamic = dynamic;
    e.info.no_shape = no_shape;
    rb.setUserPointer(&e.info);
    dynamics.addRigidBody(&rb);
    if (!b.useGravity || !dynamic) {
        rb.setGravity(btVector3(0, 0, 0)); // addRigidBody hands out world gravity
    }
    e.in_world = true;
    e.dynamic_built = dynamic;
    // Remembering the pose just given to Bullet keeps SyncPoses from treating it as a new move.
    e.last_position = bp;
    e.last_rotation = bq;
    e.dirty = false;
}

void PhysicsSystem::Impl::BuildJoint(JointEntry& e) {
    if (e.constraint) {
        dynamics.removeConstraint(e.constraint.get());
        e.constraint.reset();
    }
    e.dirty = false;
    Joint& j = *e.joint;
    RigidBody* a = j.gameObject().GetComponent<RigidBody>();
    RigidBody* b = j.connectedBody;
    BodyEntry* ea = a != nullptr ? Body(a) : nullptr;
    BodyEntry* eb = b != nullptr ? Body(b) : nullptr;
    if (a == nullptr || a == b) {
        // The joint stays dirty and is tried again in later Syncs, so this flag keeps the error
        // from being logged each time.
        if (!e.reported) {
            e.reported = true;
            LogError(
                "physics: " +
                std::string(dynamic_cast<HingeJoint*>(&j) != nullptr ? "HingeJoint"
                                                                     : "ConeTwistJoint") +
                " on \"" + j.gameObject().Name() + "\": " +
                (a == nullptr ? "its object has no RigidBody" : "connectedBody is its own body"));
        }
        e.dirty = true;
        return;
    }
    // A connectedBody that is set but not yet built makes the joint wait. Only a null one ties it
    // to the world.
    if (ea == nullptr || !ea->rb || (b != nullptr && (eb == nullptr || !eb->rb))) {
        e.dirty = true; // waits for its bodies
        return;
    }
    // The frames are relative to one pair of bodies and mean nothing for another.
    if (e.a != a || e.b != b) {
        e.has_frames = false;
    }
    e.a = a;
    e.b = b;
    if (!e.has_frames) {
        // The joint frame in world space: origin at the anchor, x along the axis.
        const Vec3 anchor = j.transform().TransformPoint(j.anchor);
        const Vec3 axis = (j.transform().Rotation() * j.axis).Normalized();
        const btQuaternion turn =
            shortestArcQuat(btVector3(1, 0, 0), ToBt(axis.Length() > 0.0f ? axis : Vec3::Right()));
        const btTransform frame(turn, ToBt(anchor));
        // The same world frame is expressed in each body's space, so the pose at first connection
        // is the rest pose. With unrotated bodies at (0, 0, 0) and (0, 2, 0) and the anchor at (0,
        // 1, 0), the origins are (0, 1, 0) and (0, -1, 0). Without a second body, frame_b is the
        // world frame itself.
        e.frame_a = ea->rb->getWorldTransform().inverse() * frame;
        e.frame_b = eb != nullptr ? eb->rb->getWorldTransform().inverse() * frame : frame;
        e.has_frames = true;
    }
    const btTransform& frame_a = e.frame_a;
    const btTransform& frame_b = e.frame_b;
    // Joint limits are in degrees and Bullet takes radians: 45 becomes about 0.785.
    constexpr float kRad = 3.14159265358979f / 180.0f;
    if (auto* cone = dynamic_cast<ConeTwistJoint*>(&j)) {
        std::unique_ptr<btConeTwistConstraint> c =
            eb != nullptr
                ? std::make_unique<btConeTwistConstraint>(*ea->rb, *eb->rb, frame_a, frame_b)
                : std::make_unique<btConeTwistConstraint>(*ea->rb, frame_a);
        c->setLimit(cone->swingSpan1 * kRad, cone->swingSpan2 * kRad, cone->twistSpan * kRad);
        e.constraint = std::move(c);
    } else if (auto* hinge = dynamic_cast<HingeJoint*>(&j)) {
        std::unique_ptr<btHingeConstraint> c =
            eb != nullptr ? std::make_unique<btHingeConstraint>(*ea->rb, *eb->rb, frame_a, frame_b)
                          : std::make_unique<btHingeConstraint>(*ea->rb, frame_a);
        // Bullet's hinge turns about the frame's z axis: turn x onto z.
        btTransform fa = frame_a;
        btTransform fb = frame_b;
        // This rotation carries z onto x. Multiplied on the right, it makes the new frame's z
        // point where the old frame's x did, which is along the hinge axis.
        const btQuaternion x_to_z = shortestArcQuat(btVector3(0, 0, 1), btVector3(1, 0, 0));
        fa.setRotation(fa.getRotation() * x_to_z);
        fb.setRotation(fb.getRotation() * x_to_z);
        c->setFrames(fa, fb);
        if (hinge->useLimits) {
            c->setLimit(hinge->minAngle * kRad, hinge->maxAngle * kRad);
        }
        e.constraint = std::move(c);
    } else {
        return;
    }
    // Bullet's second argument disables collisions between the two bodies, hence the negation.
    dynamics.addConstraint(e.constraint.get(), !j.enableCollision);
}

// Sync looks only at entries their object's watcher flagged (or that are
// new or marked dirty), in registration order, and tells Bullet the same
// things in the same order as a look at every entry would: Bullet's pair
// order, and so the contacts, depend on it.
void PhysicsSystem::Impl::Sync() {
    if (structure_dirty) {
        RemoveDead();
    }
    // A move alone is enough to look at colliders, because a changed scale also has to rebuild the
    // shape.
    if (structure_dirty || any_moved) {
        SyncColliders();
    }
    // SyncColliders may have set the flag through MarkBody, so a mere change of scale still
    // rebuilds the body in this same Sync. For that reason the flag is cleared after the three
    // stages and not before.
    if (structure_dirty) {
        SyncBodies();
    }
    if (structure_dirty || joints_waiting) {
        SyncJoints();
    }
    structure_dirty = false;
    if (any_moved) {
        SyncPoses();
    }
}

void PhysicsSystem::Impl::RemoveDead() {
    // A destroyed object stays in memory to the end of its frame but takes no
    // further part: it leaves the physics world at once.
    std::vector<Collider*> dead_colliders;
    // Collected first and removed afterwards, because RemoveCollider erases from the list being
    // walked. Bodies and joints below do the same.
    for (auto& c : colliders) {
        if (c->check && c->collider->IsDestroyed()) {
            dead_colliders.push_back(c->collider);
        }
    }
    for (Collider* c : dead_colliders) {
        RemoveCollider(c);
    }
    std::vector<RigidBody*> dead_bodies;
    for (auto& b : bodies) {
        if (b->check && b->body->IsDestroyed()) {
            dead_bodies.push_back(b->body);
        }
    }
    for (RigidBody* b : dead_bodies) {
        RemoveBody(b);
    }
    std::vector<Joint*> dead_joints;
    for (auto& j : joints) {
        if (j->check && j->joint->IsDestroyed()) {
            dead_joints.push_back(j->joint);
        }
        // SyncJoints does not look at this flag, so it is cleared here; colliders and bodies clear
        // theirs in their own stages.
        j->check = false;
    }
    for (Joint* j : dead_joints) {
        RemoveJoint(j);
    }
}

void PhysicsSystem::Impl::SyncColliders() {
    // Which body each collider belongs to, and whether its shape is stale.
    for (auto& c : colliders) {
        if (!c->check && !c->moved && !c->dirty) {
            continue;
        }
        Collider& col = *c->collider;
        // Triggers and meshes do not join a body's compound, so they have no owner even when a
        // body is attached.
        RigidBody* owner = col.isTrigger || c->is_mesh ? nullptr : Attached(*c);
        const Vec3 scale = col.transform().LossyScale();
        const bool scale_changed = (scale - c->built_scale).SqrLength() > 1e-10f;
        const bool layer_changed =
            c->object != nullptr && c->info.layer != col.gameObject().Layer();
        if (owner != c->owner || scale_changed || layer_changed ||
            c->built_trigger != col.isTrigger) {
            c->dirty = true;
        }
        c->check = false;
        if (!c->object) {
            c->moved = false; // in its body's shape: only its scale mattered
        }
        if (c->dirty) {
            // Both bodies need a rebuild: the old owner to lose the shape, the new one to gain it.
            // If the owner is unchanged, its compound still holds the shape about to be replaced.
            if (c->owner != nullptr) {
                MarkBody(c->owner);
            }
            if (owner != nullptr) {
                MarkBody(owner);
            }
            c->owner = owner;
            BuildCollider(*c);
        }
    }
}

void PhysicsSystem::Impl::SyncBodies() {
    for (auto& b : bodies) {
        if (b->check && b->in_world && b->info.layer != b->body->gameObject().Layer()) {
            b->dirty = true;
        }
        b->check = false;
        if (b->dirty) {
            BuildBody(*b);
        }
    }
}

void PhysicsSystem::Impl::SyncJoints() {
    // Stays set while some joint lacks a constraint, which makes the next Sync try again even if
    // nothing else has changed.
    joints_waiting = false;
    for (auto& j : joints) {
        if (j->dirty || !j->constraint) {
            BuildJoint(*j);
        }
        joints_waiting = joints_waiting || !j->constraint;
    }
}

void PhysicsSystem::Impl::SyncPoses() {
    any_moved = false;
    // Kinematic bodies and standalone colliders follow their objects; a
    // dynamic body whose object was moved by code jumps there.
    for (auto& b : bodies) {
        if (!b->moved) {
            continue;
        }
        b->moved = false;
        const Vec3 p = b->body->transform().Position();
        const Quat q = b->body->transform().Rotation();
        if (SamePose(p, q, b->last_position, b->last_rotation)) {
            continue;
        }
        b->last_position = p;
        b->last_rotation = q;
        btRigidBody& rb = *b->rb;
        rb.setWorldTransform(ToBt(p, q));
        // A dynamic body jumps: both transforms are set, so the jump is not taken for motion, and
        // the body is woken. A kinematic body keeps its old interpolation transform, from which
        // Bullet works out its velocity: 0.1 units in a step of 0.02 seconds is 5 units per
        // second, so it pushes what it meets.
        if (b->dynamic_built) {
            rb.setInterpolationWorldTransform(rb.getWorldTransform());
            rb.activate(true);
        }
        dynamics.updateSingleAabb(&rb);
    }
    for (auto& c : colliders) {
        if (!c->moved) {
            continue;
        }
        c->moved = false;
        if (c->object) {
            PlaceStandalone(*c, false);
        }
    }
}

void PhysicsSystem::Impl::Step(float dt) {
    Sync();
    // Zero substeps makes Bullet take a single step of exactly dt, with no time carried over and
    // no interpolation.
    dynamics.stepSimulation(dt, 0, dt);
    // Dynamic bodies drive their objects, parents before children: a bone
    // nested under another bone is placed after the bone that carries it.
    std::vector<std::pair<int, BodyEntry*>>& moved = written_back;
    moved.clear();
    bool nested = false;
    for (auto& b : bodies) {
        // Sleeping bodies have not moved, so their objects are left alone.
        if (b->dynamic_built && b->rb->isActive()) {
            int depth = 0;
            for (GameObject* o = b->body->gameObject().Parent(); o != nullptr; o = o->Parent()) {
                ++depth;
            }
            nested = nested || depth > 0;
            moved.emplace_back(depth, b.get());
        }
    }
    if (nested) {
        // Placing a parent drags its children along, so depth 0 goes first, then 1, then 2, and
        // the child's own world pose is set last. The stable sort keeps registration order within
        // a depth.
        std::stable_sort(moved.begin(), moved.end(),
                         [](const auto& x, const auto& y) { return x.first < y.first; });
    }
    for (const auto& [depth, b] : moved) {
        const btTransform& t = b->rb->getWorldTransform();
        b->body->transform().SetPositionAndRotation(FromBt(t.getOrigin()), FromBt(t.getRotation()));
    }
    for (const auto& [depth, b] : moved) {
        // Read back from the transform and not from Bullet, so that rounding in the transform's
        // own storage is not taken for a move by code in the next Sync.
        b->last_position = b->body->transform().Position();
        b->last_rotation = b->body->transform().Rotation();
        // Nothing but this write-back has moved the body since the Sync
        // above, so the watcher's flags on its own object say nothing the
        // next Sync would act on: the body stands where Bullet put it, and
        // the colliders in its shape only move with it. Its standalone
        // triggers, and whatever hangs below, keep their flags and follow.
        b->moved = false;
        for (ColliderEntry* c : b->node->colliders) {
            if (!c->object && c->owner == b->body && !c->check && !c->dirty) {
                c->moved = false;
            }
        }
    }
    // Comes last, so that contact handlers see objects where this step has put them.
    DeliverContacts();
}

PhysicsSystem::Impl* PhysicsImplOf(const World& world) {
    PhysicsSystem* s = PhysicsSystem::For(world);
    return s != nullptr ? &s->GetImpl() : nullptr;
}

PhysicsSystem::PhysicsSystem(World& world, PhysicsSettings settings)
    : impl_(std::make_unique<Impl>(world, settings)) {
    LiveSystems().push_back(this);
    world.AddSystem(this);
    // Components enabled before the system existed join now.
    for (Collider* c : world.FindComponents<Collider>()) {
        if (c->IsActiveAndEnabled()) {
            impl_->AddCollider(c);
        }
    }
    for (RigidBody* b : world.FindComponents<RigidBody>()) {
        if (b->IsActiveAndEnabled()) {
            impl_->AddBody(b);
        }
    }
    for (Joint* j : world.FindComponents<Joint>()) {
        if (j->IsActiveAndEnabled()) {
            impl_->AddJoint(j);
        }
    }
}

// The world must still exist here. impl_ is destroyed after this body has run, and its destructor
// takes the watchers off the objects' transforms, so the objects must still be there as well.
PhysicsSystem::~PhysicsSystem() {
    impl_->world.RemoveSystem(this);
    std::erase(LiveSystems(), this);
}

PhysicsSystem* PhysicsSystem::For(const World& world) {
    for (PhysicsSystem* s : LiveSystems()) {
        if (&s->impl_->world == &world) {
            return s;
        }
    }
    return nullptr;
}

const PhysicsSettings& PhysicsSystem::Settings() const { return impl_->settings; }

void PhysicsSystem::SetGravity(Vec3 gravity) {
    impl_->settings.gravity = gravity;
    impl_->dynamics.setGravity(ToBt(gravity));
    // Bullet stores gravity per body, so the bodies are rebuilt in the next Sync. BuildBody also
    // wakes the dynamic ones, and a crate asleep on the floor therefore reacts to the new gravity.
    for (auto& b : impl_->bodies) {
        b->dirty = true;
    }
    impl_->structure_dirty = true;
}

void PhysicsSystem::PhysicsStep(float dt) { impl_->Step(dt); }

// Entries hold raw component pointers, so they are dropped at once and do not wait for RemoveDead.
// The Remove functions ignore components that are not registered, so disabled ones need no test
// here.
void PhysicsSystem::ObjectRemoved(GameObject& object) {
    for (const auto& c : object.AllComponents()) {
        if (auto* col = dynamic_cast<Collider*>(c.get())) {
            impl_->RemoveCollider(col);
        } else if (auto* body = dynamic_cast<RigidBody*>(c.get())) {
            impl_->RemoveBody(body);
        } else if (auto* joint = dynamic_cast<Joint*>(c.get())) {
            impl_->RemoveJoint(joint);
        }
    }
}

} // namespace mv
