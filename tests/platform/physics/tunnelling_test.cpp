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

    void ShootFromAllRound(GameObject* target, Vec3 centre, Vec3 spread);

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

// Flat shots from all round at points within spread of centre; each must be
// stopped by target before its centre passes the aim point.
void TunnellingTest::ShootFromAllRound(GameObject* target, Vec3 centre, Vec3 spread) {
    for (int i = 0; i < kShots; ++i) {
        const float yaw = Between(0, 360);
        const float pitch = Between(-30, 30);
        const Vec3 dir = Quat::Euler({pitch, yaw, 0}) * Vec3::Forward();
        const Vec3 aim = centre + Vec3{Between(-spread.x, spread.x), Between(-spread.y, spread.y),
                                       Between(-spread.z, spread.z)};
        const Vec3 from = aim - dir * Between(0.6f, 4.0f);
        Shot s = Fire(from, dir, i % 2 == 1);
        // Gravity would drop the long shots under a small target.
        s.stake->GetComponent<RigidBody>()->SetUseGravity(false);
        bool hit = false;
        for (int step = 0; step < 30 && !hit; ++step) {
            Steps(1);
            for (const Collision& c : s.listener->collisions) {
                hit = hit || c.game_object == target;
            }
            if (!hit) {
                const float past = Dot(s.stake->transform().Position() - aim, dir);
                ASSERT_LT(past, 0.0f)
                    << "shot " << i << ": went past " << target->Name() << " untouched";
            }
        }
        ASSERT_TRUE(hit) << "shot " << i << ": no contact with " << target->Name();
        world.Destroy(s.stake);
        Steps(1);
        // Put a struck prop back where it was.
        if (auto* body = target->GetComponent<RigidBody>();
            body != nullptr && !body->IsKinematic()) {
            target->transform().SetPositionAndRotation(centre, Quat::Identity());
            body->SetVelocity({});
            body->SetAngularVelocity({});
        }
    }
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
    ShootFromAllRound(bone, {0, 1, 0}, {0.04f, 0.12f, 0.0f});
}

TEST_F(TunnellingTest, StakesNeverPassThroughAThinProp) {
    // A loose plank floating free: dynamic, light, 4 cm thick.
    GameObject* plank = Box("Plank", {0, 1, 0}, {0.6f, 0.6f, 0.04f}, true, 2.0f);
    plank->GetComponent<RigidBody>()->SetUseGravity(false);
    ShootFromAllRound(plank, {0, 1, 0}, {0.0f, 0.0f, 0.0f});
}

} // namespace
} // namespace mv::test
