// A stake flies at 25 units per second, 0.5 units per 0.02 s step: ten times
// the thickness of a thin wall. Continuous collision must stop every one.
#include "fixture.h"

#include "platform/core/random.h"

namespace mv::test {
namespace {

constexpr float kStakeSpeed = 25.0f;
constexpr int kShots = 2000;

// What the game's stake does each step: point along its flight.
class FaceVelocity : public Component {
protected:
    void OnPhysicsStep() override {
        auto* body = gameObject().GetComponent<RigidBody>();
        const Vec3 v = body->Velocity();
        if (v.SqrLength() > 0.0f) {
            body->SetRotation(Quat::LookRotation(v));
        }
    }
};

class TunnellingTest : public PhysicsTest {
protected:
    struct Shot {
        GameObject* stake = nullptr;
        ContactListener* listener = nullptr;
    };

    Shot Fire(Vec3 from, Vec3 direction, bool capsule) {
        GameObject* o = world.CreateObject("Stake");
        o->transform().SetPositionAndRotation(from, Quat::LookRotation(direction));
        Shot s;
        {
            World::BuildBatch batch(world);
            if (capsule) {
                auto* c = o->AddComponent<CapsuleCollider>();
                c->radius = 0.02f;
                c->height = 0.5f;
                c->direction = CapsuleAxis::Z;
            } else {
                o->AddComponent<BoxCollider>()->size = {0.04f, 0.04f, 0.5f};
            }
            auto* body = o->AddComponent<RigidBody>();
            body->mass = 0.1f;
            body->collisionDetection = CollisionDetection::CONTINUOUS;
            o->AddComponent<FaceVelocity>();
            s.listener = o->AddComponent<ContactListener>();
        }
        o->GetComponent<RigidBody>()->SetVelocity(direction.Normalized() * kStakeSpeed);
        s.stake = o;
        return s;
    }

    Random rng{20261223};
    float Between(float lo, float hi) { return rng.Range(lo, hi); }
};

TEST_F(TunnellingTest, StakesNeverPassThroughAThinWall) {
    // Wall: 0.05 thick, its near face at z = 0.
    GameObject* wall = Box("Wall", {0, 0, 0.025f}, {6, 6, 0.05f});
    int stopped = 0;
    for (int i = 0; i < kShots; ++i) {
        const bool capsule = i % 2 == 1;
        const Vec3 from{Between(-1, 1), Between(-1, 1), -Between(0.3f, 4.0f)};
        const Vec3 target{Between(-2, 2), Between(-2, 2), 0};
        Shot s = Fire(from, target - from, capsule);
        bool hit = false;
        for (int step = 0; step < 30 && !hit; ++step) {
            Steps(1);
            const float z = s.stake->transform().Position().z;
            ASSERT_LT(z, 0.05f) << "shot " << i << " from " << from.x << "," << from.y << ","
                                << from.z << (capsule ? " (capsule)" : " (box)")
                                << ": the centre went through the wall";
            for (const Collision& c : s.listener->collisions) {
                hit = hit || c.game_object == wall;
            }
        }
        ASSERT_TRUE(hit) << "shot " << i << ": no contact reported";
        const Collision& c = s.listener->collisions.front();
        EXPECT_LT(c.GetContact(0).normal.z, -0.5f) << "shot " << i << ": normal out of the wall";
        ++stopped;
        world.Destroy(s.stake);
        Steps(1);
    }
    EXPECT_EQ(stopped, kShots);
}

TEST_F(TunnellingTest, StakesNeverPassThroughACapsuleBone) {
    // A monster's forearm: kinematic, as bones are while the monster lives.
    GameObject* bone = world.CreateObject("Forearm");
    bone->transform().SetPosition({0, 1, 0});
    {
        World::BuildBatch batch(world);
        auto* c = bone->AddComponent<CapsuleCollider>();
        c->radius = 0.06f;
        c->height = 0.4f;
        bone->AddComponent<RigidBody>()->isKinematic = true;
    }
    const Vec3 axis_centre{0, 1, 0};
    for (int i = 0; i < kShots; ++i) {
        const float yaw = Between(0, 360);
        const float pitch = Between(-30, 30);
        const Vec3 dir = Quat::Euler({pitch, yaw, 0}) * Vec3::Forward();
        const Vec3 aim = axis_centre + Vec3{Between(-0.04f, 0.04f), Between(-0.12f, 0.12f), 0};
        const Vec3 from = aim - dir * Between(0.4f, 4.0f);
        Shot s = Fire(from, dir, i % 2 == 1);
        // Flat shots, so that every path crosses the bone: gravity would drop
        // the long ones under it.
        s.stake->GetComponent<RigidBody>()->SetUseGravity(false);
        bool hit = false;
        for (int step = 0; step < 30 && !hit; ++step) {
            Steps(1);
            for (const Collision& c : s.listener->collisions) {
                hit = hit || c.game_object == bone;
            }
            if (!hit) {
                const float past = Dot(s.stake->transform().Position() - aim, dir);
                ASSERT_LT(past, 0.0f) << "shot " << i << ": went past the bone untouched";
            }
        }
        ASSERT_TRUE(hit) << "shot " << i << ": no contact with the bone";
        world.Destroy(s.stake);
        Steps(1);
    }
}

} // namespace
} // namespace mv::test
