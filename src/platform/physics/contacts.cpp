// Contacts and trigger entries that began in a step, delivered in turn.
#include "platform/physics/bullet_world.h"
#include "platform/physics/collision.h"

#include "platform/core/object.h"

#include <algorithm>

namespace mv {
namespace {

// Contacts closer than this count as touching (units); Bullet keeps points a
// little beyond contact so a resting body does not flicker in and out.
constexpr float kContactOffset = 0.01f;

// A callback can disable or destroy a collider in the middle of delivery, so this is asked again
// before each object is told.
bool Gone(const Collider* c) {
    return c == nullptr || !c->IsActiveAndEnabled() || c->IsDestroyed();
}

void SendToObject(GameObject& object, const Collision& collision) {
    // The list is copied first because a callback may add components and so disturb the loop; a
    // component added that way is not told of this contact.
    std::vector<Component*> targets;
    for (const auto& c : object.AllComponents()) {
        targets.push_back(c.get());
    }
    for (Component* c : targets) {
        c->SendCollisionEnter(collision);
    }
}

void SendTriggerToObject(GameObject& object, Collider& other) {
    std::vector<Component*> targets;
    for (const auto& c : object.AllComponents()) {
        targets.push_back(c.get());
    }
    for (Component* c : targets) {
        c->SendTriggerEnter(other);
    }
}

} // namespace

void PhysicsSystem::Impl::DeliverContacts() {
    struct PairEvent {
        Collider* a = nullptr;
        Collider* b = nullptr;
        bool trigger = false;
        std::vector<ContactPoint> points_a; // as seen from a
    };
    std::vector<PairEvent> events;
    std::vector<ColliderPair>& now = touching_next;
    now.clear();
    auto key = [](const Collider* x, const Collider* y) {
        return std::less<const Collider*>{}(x, y) ? std::make_pair(x, y) : std::make_pair(y, x);
    };
    // The points of one manifold are mostly one pair: what was found for the
    // last point's pair holds for the next one's.
    ColliderPair last_pair{nullptr, nullptr};
    bool last_was_touching = false;
    size_t last_event = 0;
    // A pair seen at a touching point: it is touching now, and if it was not
    // before, its event is found or begun. True when it was touching already.
    auto seen = [&](Collider* c0, Collider* c1, bool trigger) {
        const auto pair = key(c0, c1);
        if (pair != last_pair) {
            last_pair = pair;
            now.push_back(pair);
            last_was_touching =
                std::binary_search(touching.begin(), touching.end(), pair, PairLess{});
            if (!last_was_touching) {
                last_event = events.size();
                for (size_t e = 0; e < events.size(); ++e) {
                    if (key(events[e].a, events[e].b) == pair) {
                        last_event = e;
                    }
                }
                if (last_event == events.size()) {
                    events.push_back({c0, c1, trigger, {}});
                }
            }
        }
        return last_was_touching;
    };
    auto add_point = [&](Collider* c0, const btManifoldPoint& pt) {
        PairEvent* ev = &events[last_event];
        // Bullet's normal points from body 1 towards body 0.
        const bool a_is_0 = ev->a == c0;
        ContactPoint cp;
        cp.this_collider = ev->a;
        cp.other_collider = ev->b;
        cp.point = FromBt(a_is_0 ? pt.getPositionWorldOnB() : pt.getPositionWorldOnA());
        const Vec3 n01 = FromBt(pt.m_normalWorldOnB);
        cp.normal = a_is_0 ? n01 : -n01;
        cp.separation = pt.getDistance();
        ev->points_a.push_back(cp);
    };
    auto is_compound = [](const btCollisionObject* o) {
        return o->getCollisionShape() != nullptr && o->getCollisionShape()->isCompound();
    };

    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int n = m->getNumContacts();
        if (n == 0) {
            continue;
        }
        const ProxyInfo* i0 = InfoOf(m->getBody0());
        const ProxyInfo* i1 = InfoOf(m->getBody1());
        if (i0 == nullptr || i1 == nullptr) {
            continue;
        }
        const bool trigger = i0->trigger || i1->trigger;
        // A fast body's contact may be one Bullet predicted ahead of the
        // touch; it counts when the solver had to push on it.
        auto touched = [trigger](const btManifoldPoint& pt) {
            return pt.getDistance() <= (trigger ? 0.0f : kContactOffset) ||
                   (!trigger && pt.getAppliedImpulse() > 0.0f);
        };
        if (!is_compound(m->getBody0()) && !is_compound(m->getBody1())) {
            // One collider each side: the whole manifold is one pair, and a
            // pair that was touching already has nothing more to tell.
            int k = 0;
            while (k < n && !touched(m->getContactPoint(k))) {
                ++k;
            }
            if (k == n) {
                continue;
            }
            Collider* c0 = ColliderOn(m->getBody0(), 0);
            Collider* c1 = ColliderOn(m->getBody1(), 0);
            if (c0 == nullptr || c1 == nullptr || c0 == c1 || seen(c0, c1, trigger)) {
                continue;
            }
            for (; k < n; ++k) {
                if (touched(m->getContactPoint(k))) {
                    add_point(c0, m->getContactPoint(k));
                }
            }
            continue;
        }
        for (int k = 0; k < n; ++k) {
            const btManifoldPoint& pt = m->getContactPoint(k);
            if (!touched(pt)) {
                continue;
            }
            Collider* c0 = ColliderOn(m->getBody0(), pt.m_index0);
            Collider* c1 = ColliderOn(m->getBody1(), pt.m_index1);
            if (c0 == nullptr || c1 == nullptr || c0 == c1) {
                continue;
            }
            if (!seen(c0, c1, trigger)) {
                add_point(c0, pt);
            }
        }
    }
    std::sort(now.begin(), now.end(), PairLess{});
    now.erase(std::unique(now.begin(), now.end()), now.end());
    touching.swap(now);

    auto velocity_of = [](const Collider* c) {
        RigidBody* b = c->AttachedRigidBody();
        return b != nullptr ? b->Velocity() : Vec3{};
    };
    // Each begun pair in turn; one that an earlier callback disabled or
    // destroyed is dropped, and so is what it would have told.
    for (PairEvent& ev : events) {
        std::sort(ev.points_a.begin(), ev.points_a.end(),
                  [](const ContactPoint& x, const ContactPoint& y) {
                      return x.separation < y.separation;
                  });
        for (int side = 0; side < 2; ++side) {
            Collider* self = side == 0 ? ev.a : ev.b;
            Collider* other = side == 0 ? ev.b : ev.a;
            if (Gone(self) || Gone(other)) {
                break;
            }
            std::vector<GameObject*> receivers{&self->gameObject()};
            RigidBody* self_body = self->AttachedRigidBody();
            if (self_body != nullptr && &self_body->gameObject() != &self->gameObject()) {
                receivers.push_back(&self_body->gameObject());
            }
            if (ev.trigger) {
                for (GameObject* o : receivers) {
                    if (!Gone(self) && !Gone(other)) {
                        SendTriggerToObject(*o, *other);
                    }
                }
                continue;
            }
            Collision collision;
            collision.collider = other;
            collision.game_object = &other->gameObject();
            collision.rigid_body = other->AttachedRigidBody();
            collision.this_collider = self;
            collision.relative_velocity = velocity_of(self) - velocity_of(other);
            for (const ContactPoint& p : ev.points_a) {
                ContactPoint q = p;
                if (side == 1) {
                    // The same point seen from b: on a's surface, normal reversed.
                    q.point = p.point + p.normal * p.separation;
                    q.normal = -p.normal;
                    q.this_collider = ev.b;
                    q.other_collider = ev.a;
                }
                collision.contacts.push_back(q);
            }
            for (GameObject* o : receivers) {
                if (!Gone(self) && !Gone(other)) {
                    SendToObject(*o, collision);
                }
            }
        }
    }
}

} // namespace mv
