/*
 * Answers two spatial questions against the Bullet world: the nearest collider along a ray, and
 * the colliders a sphere touches. Each query first calls Sync on the physics implementation, then
 * runs a Bullet test with a callback that filters twice: MayAccept rejects whole collision objects
 * early, and Accepts judges the single collider once a hit is reported. The free functions in the
 * physics namespace look up the world's PhysicsSystem and forward to it.
 */
#include "platform/physics/bullet_world.h"

#include "platform/core/object.h"

#include <algorithm>
#include <cmath>

namespace mv {
namespace {

// Stands in for a negative or non-finite max_distance, since Bullet needs a finite end point for
// the ray.
constexpr float kUnlimited = 100000.0f; // units: further than any level reaches

bool Accepts(const Collider* c, LayerMask mask, QueryTriggers triggers) {
    if (c == nullptr || !c->IsActiveAndEnabled()) {
        return false;
    }
    if (c->isTrigger && triggers == QueryTriggers::Ignore) {
        return false;
    }
    // One bit per layer: layer 3 tests bit value 8, so a mask of 8 or 12 accepts it and a mask of
    // 4 does not. The layer must lie in 0 to 31 for the shift to be defined.
    return (mask & (1u << static_cast<unsigned>(c->gameObject().Layer()))) != 0;
}

// A standalone collider is judged at once; a body's colliders each as they are hit.
bool MayAccept(const btCollisionObject* o, LayerMask mask, QueryTriggers triggers) {
    const auto* info = static_cast<const ProxyInfo*>(o->getUserPointer());
    if (info == nullptr || info->no_shape) {
        return false;
    }
    return info->collider == nullptr || Accepts(info->collider, mask, triggers);
}

struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
    RayCallback(const btVector3& from, const btVector3& to, LayerMask m, QueryTriggers t)
        : ClosestRayResultCallback(from, to), mask(m), triggers(t) {}
    // Replaces Bullet's own group and mask test, so the proxy's filter bits play no part in
    // queries.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return MayAccept(static_cast<btCollisionObject*>(proxy->m_clientObject), mask, triggers);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normal_in_world) override {
        // For a compound shape Bullet puts the index of the child that was hit in m_triangleIndex;
        // -1 means no child is known.
        const int child = r.m_localShapeInfo != nullptr ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = ColliderOn(r.m_collisionObject, child);
        if (!Accepts(c, mask, triggers)) {
            // Returning the unchanged fraction leaves the ray as long as it was, so a rejected
            // collider does not hide an accepted one behind it.
            return m_closestHitFraction;
        }
        // Set together with the base class's closest fraction, so the collider and the hit point
        // describe the same hit.
        hit_collider = c;
        return ClosestRayResultCallback::addSingleResult(r, normal_in_world);
    }
    LayerMask mask;
    QueryTriggers triggers;
    Collider* hit_collider = nullptr;
};

struct OverlapCallback : btCollisionWorld::ContactResultCallback {
    OverlapCallback(const btCollisionObject* q, LayerMask m, QueryTriggers t)
        : query(q), mask(m), triggers(t) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return MayAccept(static_cast<btCollisionObject*>(proxy->m_clientObject), mask, triggers);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
        // Bullet can also report points for shapes that are merely near each other. A positive
        // distance is a gap: 0.01 is dropped, while 0 or a negative value (penetration) counts as
        // overlap.
        if (cp.getDistance() > 1e-4f) {
            return 0;
        }
        // The query sphere may arrive on either side of the pair.
        const btCollisionObjectWrapper* other = w0->getCollisionObject() == query ? w1 : w0;
        // Inside a compound the wrapper holds the child shape, whose user pointer names its
        // collider; without one, the collision object is asked instead.
        auto* c = static_cast<Collider*>(other->getCollisionShape()->getUserPointer());
        if (c == nullptr) {
            c = ColliderOn(other->getCollisionObject(), -1);
        }
        // One pair can yield several contact points, so a collider already listed is not added
        // again.
        if (Accepts(c, mask, triggers) && std::find(found.begin(), found.end(), c) == found.end()) {
            found.push_back(c);
        }
        return 0;
    }
    const btCollisionObject* query;
    LayerMask mask;
    QueryTriggers triggers;
    std::vector<Collider*> found;
};

} // namespace

GameObject* RaycastHit::game_object() const {
    return collider != nullptr ? &collider->gameObject() : nullptr;
}

// Fills hit only on success; on a miss the caller's struct keeps its old contents. A null hit is
// allowed when only the yes or no matters.
bool PhysicsSystem::Raycast(const Ray& ray, float max_distance, LayerMask mask, RaycastHit* hit,
                            QueryTriggers triggers) {
    impl_->Sync();
    const Vec3 dir = ray.direction.Normalized();
    if (dir.SqrLength() == 0.0f) {
        return false;
    }
    const float length =
        (max_distance < 0.0f || !std::isfinite(max_distance)) ? kUnlimited : max_distance;
    const btVector3 from = ToBt(ray.origin);
    const btVector3 to = ToBt(ray.origin + dir * length);
    RayCallback cb(from, to, mask, triggers);
    impl_->dynamics.rayTest(from, to, cb);
    if (!cb.hasHit() || cb.hit_collider == nullptr) {
        return false;
    }
    if (hit != nullptr) {
        hit->point = FromBt(cb.m_hitPointWorld);
        hit->normal = FromBt(cb.m_hitNormalWorld).Normalized();
        // The fraction runs from 0 to 1 along the ray, so with a length of 200 a fraction of 0.25
        // gives a distance of 50.
        hit->distance = cb.m_closestHitFraction * length;
        hit->collider = cb.hit_collider;
        hit->rigid_body = cb.hit_collider->AttachedRigidBody();
    }
    return true;
}

// The result follows the order in which Bullet reports contacts and is not sorted by distance.
std::vector<Collider*> PhysicsSystem::OverlapSphere(Vec3 center, float radius, LayerMask mask,
                                                    QueryTriggers triggers) {
    impl_->Sync();
    // A zero or negative radius becomes a tiny sphere, which makes the call act as a point test.
    btSphereShape sphere(std::max(radius, 1e-4f));
    btCollisionObject query;
    query.setCollisionShape(&sphere);
    query.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
    OverlapCallback cb(&query, mask, triggers);
    impl_->dynamics.contactTest(&query, cb);
    return cb.found;
}

namespace physics {

bool Raycast(World& world, const Ray& ray, float max_distance, LayerMask mask, RaycastHit* hit,
             QueryTriggers triggers) {
    PhysicsSystem* s = PhysicsSystem::For(world);
    return s != nullptr && s->Raycast(ray, max_distance, mask, hit, triggers);
}

std::vector<Collider*> OverlapSphere(World& world, Vec3 center, float radius, LayerMask mask,
                                     QueryTriggers triggers) {
    PhysicsSystem* s = PhysicsSystem::For(world);
    return s != nullptr ? s->OverlapSphere(center, radius, mask, triggers)
                        : std::vector<Collider*>{};
}

} // namespace physics

} // namespace mv
