// What reaches Bullet before a step: only what moved or changed is pushed,
// so these check that nothing that did is left behind.
#include "fixture.h"

#include <functional>
#include <string>
#include <vector>

namespace mv::test {
namespace {

class SyncTest : public PhysicsTest {
protected:
    ContactListener* Listen(GameObject* o) { return o->AddComponent<ContactListener>(); }
    // A kinematic box body, as monster bones are.
    GameObject* Bone(const std::string& name, Vec3 local, GameObject* parent) {
        GameObject* o = Box(name, {}, {0.4f, 0.4f, 0.4f}, true, 1.0f, parent);
        o->transform().SetLocalPosition(local);
        o->GetComponent<RigidBody>()->SetKinematic(true);
        return o;
    }
    GameObject* Trigger(const std::string& name, Vec3 position, Vec3 size) {
        GameObject* o = Box(name, position, size);
        o->GetComponent<BoxCollider>()->SetTrigger(true);
        return o;
    }
    // What a ray straight down at x = 0 hits first, or "".
    std::string DownAtZ(float z) { return DownAt(0, z); }
    // What a ray straight down at (x, z) hits first, or "".
    std::string DownAt(float x, float z) {
        RaycastHit hit;
        if (!physics->Raycast({{x, 10, z}, {0, -1, 0}}, 20, kAllLayers, &hit)) {
            return "";
        }
        return hit.game_object()->Name();
    }
};

TEST_F(SyncTest, AMovedParentMovesEveryBodyBelowItInTheSameStep) {
    for (int depth : {1, 2, 4, 7}) {
        SCOPED_TRACE("bodies nested " + std::to_string(depth) + " deep");
        GameObject* root = world.CreateObject("Root");
        std::vector<GameObject*> chain;
        GameObject* at = root;
        for (int i = 0; i < depth; ++i) {
            at = Bone("Bone" + std::to_string(i), {0, i == 0 ? 1.0f : 0.0f, 1.0f}, at);
            chain.push_back(at);
        }
        // a zone where each bone will be, one unit apart along z
        std::vector<ContactListener*> zones;
        for (int i = 0; i < depth; ++i) {
            GameObject* zone = Trigger("Zone" + std::to_string(i),
                                       {50, 1, static_cast<float>(i + 1)}, {0.2f, 0.2f, 0.2f});
            zones.push_back(Listen(zone));
        }
        Steps(2);
        for (GameObject* bone : chain) {
            (void)bone->transform().Position(); // read, as the renderer would
        }
        root->transform().SetPosition({50, 0, 0});
        const int64_t moved_at = world.PhysicsStepCount();
        Steps(1);
        for (int i = 0; i < depth; ++i) {
            ASSERT_EQ(zones[static_cast<size_t>(i)]->triggers.size(), 1u) << "zone " << i;
            EXPECT_EQ(&zones[static_cast<size_t>(i)]->triggers[0]->gameObject(),
                      chain[static_cast<size_t>(i)]);
        }
        EXPECT_EQ(world.PhysicsStepCount(), moved_at + 1);
        EXPECT_EQ(DownAt(50, static_cast<float>(depth)), "Bone" + std::to_string(depth - 1));
        EXPECT_EQ(DownAt(0, static_cast<float>(depth)), "") << "nothing left where it was";
        world.Destroy(root);
        for (ContactListener* zone : zones) {
            world.Destroy(&zone->gameObject());
        }
        Steps(1);
    }
}

TEST_F(SyncTest, AColliderFollowsTheBodyItBelongsToAfterEachChangeAbove) {
    GameObject* a = Bone("A", {0, 1, 0}, nullptr);
    GameObject* b = Bone("B", {10, 1, 0}, nullptr);
    GameObject* plain = world.CreateObject("Plain");
    plain->transform().SetPosition({20, 1, 0});
    GameObject* part = Box("Part", {}, {0.5f, 0.5f, 0.5f}, false, 1.0f, a);
    part->transform().SetLocalPosition({0, 0, 2});
    auto* collider = part->GetComponent<BoxCollider>();
    RigidBody* body_a = a->GetComponent<RigidBody>();
    RigidBody* body_b = b->GetComponent<RigidBody>();
    Steps(1);
    ASSERT_EQ(collider->AttachedRigidBody(), body_a);

    auto plain_body = [&] { return plain->GetComponent<RigidBody>(); };
    auto fixed = [](RigidBody* body) { return [body] { return body; }; };
    struct Case {
        const char* what;
        std::function<void()> change;
        std::function<RigidBody*()> body; // the one it should now belong to
        Vec3 where;                       // where a ray should find it
    };
    const std::vector<Case> cases = {
        {"moved under B, local pose kept",
         [&] { part->transform().SetParent(&b->transform(), false); },
         fixed(body_b),
         {10, 1, 2}},
        {"B moves",
         [&] {
             b->transform().SetPosition({12, 1, 0});
         },
         fixed(body_b),
         {12, 1, 2}},
        {"under a plain object: static",
         [&] { part->transform().SetParent(&plain->transform(), false); },
         fixed(nullptr),
         {20, 1, 2}},
        {"the plain object gets a body",
         [&] { plain->AddComponent<RigidBody>()->SetKinematic(true); },
         plain_body,
         {20, 1, 2}},
        {"back under A",
         [&] { part->transform().SetParent(&a->transform(), false); },
         fixed(body_a),
         {0, 1, 2}},
        {"A's body switched off", [&] { body_a->SetEnabled(false); }, fixed(nullptr), {0, 1, 2}},
        {"A's body back on", [&] { body_a->SetEnabled(true); }, fixed(body_a), {0, 1, 2}},
        {"A carried by B",
         [&] { a->transform().SetParent(&b->transform()); },
         fixed(body_a),
         {0, 1, 2}},
        {"B moves A",
         [&] {
             b->transform().SetPosition({12, 4, 0});
         },
         fixed(body_a),
         {0, 4, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        RigidBody* expected = c.body();
        EXPECT_EQ(collider->AttachedRigidBody(), expected) << "at once, before any step";
        Steps(1);
        RaycastHit hit;
        ASSERT_TRUE(physics->Raycast({c.where + Vec3{0, 5, 0}, {0, -1, 0}}, 10, kAllLayers, &hit));
        EXPECT_EQ(hit.collider, collider);
        EXPECT_EQ(hit.rigid_body, expected);
        // A zone notices only what moves with a body: it tells a part of a
        // body's shape from static geometry in the same place.
        GameObject* zone = Trigger("Zone", c.where, {0.2f, 0.2f, 0.2f});
        ContactListener* heard = Listen(zone);
        Steps(1);
        EXPECT_EQ(heard->triggers.size(), expected != nullptr ? 1u : 0u);
        world.Destroy(zone);
    }
}

TEST_F(SyncTest, WhatAFlyingBodyCarriesArrivesWithIt) {
    // Bullet moves a simulated body; the step puts its object there. The
    // colliders in its shape go with it inside Bullet, but a trigger (on its
    // own object or below it) is an object of its own and must follow.
    struct Case {
        const char* what;
        bool on_child; // the trigger sits on a child, else on the body's object
    };
    const Case cases[] = {{"a trigger on the body's object", false},
                          {"a trigger on a child", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* flier = Box("Flier", {0, 1, 0}, {0.2f, 0.2f, 0.2f}, true);
        auto* body = flier->GetComponent<RigidBody>();
        body->SetUseGravity(false);
        GameObject* part = Box("Part", {0, 1, 0}, {0.3f, 0.3f, 0.3f}, false, 1.0f, flier);
        GameObject* holder = c.on_child ? part : flier;
        GameObject* sense = c.on_child ? part : flier;
        auto* trigger = holder->AddComponent<SphereCollider>();
        trigger->radius = 0.3f;
        trigger->isTrigger = true;
        ContactListener* heard = Listen(sense);
        GameObject* post = Bone("Post", {0, 1, 8}, nullptr); // kinematic: only a trigger meets it
        body->SetVelocity({0, 0, 10});
        Steps(1);
        ASSERT_TRUE(heard->triggers.empty());
        Steps(60); // 12 units: past the post
        ASSERT_FALSE(heard->triggers.empty()) << "the trigger stayed behind";
        EXPECT_EQ(&heard->triggers[0]->gameObject(), post);
        body->SetVelocity({});
        Steps(1);
        const float z = flier->transform().Position().z;
        EXPECT_EQ(DownAtZ(z), "Part") << "the part in its shape is where its object is";
        world.Destroy(flier);
        world.Destroy(post);
        Steps(1);
    }
}

TEST_F(SyncTest, AColliderThatIsOffNeverDeliversAContact) {
    struct Case {
        const char* what;
        void (*off)(World&, GameObject& pad);
    };
    const Case cases[] = {
        {"collider disabled",
         [](World&, GameObject& pad) { pad.GetComponent<BoxCollider>()->SetEnabled(false); }},
        {"object deactivated", [](World&, GameObject& pad) { pad.SetActive(false); }},
        {"collider destroyed",
         [](World& w, GameObject& pad) { w.Destroy(pad.GetComponent<BoxCollider>()); }},
        {"object destroyed", [](World& w, GameObject& pad) { w.Destroy(&pad); }},
        {"made a trigger and disabled",
         [](World&, GameObject& pad) {
             pad.GetComponent<BoxCollider>()->SetTrigger(true);
             pad.GetComponent<BoxCollider>()->SetEnabled(false);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World w;
        PhysicsSystem p(w);
        GameObject* pad = w.CreateObject("Pad");
        pad->transform().SetPosition({0, -0.5f, 0});
        pad->AddComponent<BoxCollider>()->size = {4, 1, 4};
        GameObject* ball = w.CreateObject("Ball");
        ball->transform().SetPosition({0, 0.6f, 0});
        ball->AddComponent<SphereCollider>()->radius = 0.5f;
        ball->AddComponent<RigidBody>();
        auto* heard = ball->AddComponent<ContactListener>();
        // switched off in the very step the ball would touch it
        struct Off : Component {
            void (*off)(World&, GameObject&) = nullptr;
            GameObject* pad = nullptr;
            GameObject* ball = nullptr;
            bool done = false;

        protected:
            void OnPhysicsStep() override {
                if (!done && ball->transform().Position().y < 0.52f) {
                    done = true;
                    off(world(), *pad);
                }
            }
        };
        auto* switcher = w.CreateObject("Switcher")->AddComponent<Off>();
        switcher->off = c.off;
        switcher->pad = pad;
        switcher->ball = ball;
        for (int i = 0; i < 60; ++i) {
            w.Frame(0.02f);
        }
        EXPECT_TRUE(switcher->done);
        EXPECT_TRUE(heard->collisions.empty());
        EXPECT_TRUE(heard->triggers.empty());
        EXPECT_LT(ball->transform().Position().y, -1.0f) << "it fell through";
    }
}

TEST_F(SyncTest, ADestroyedBodyLeavesNothingPointingAtIt) {
    // Run under the sanitizers: each read below would touch freed memory if
    // a collider kept the body it had.
    GameObject* holder = Bone("Holder", {0, 1, 0}, nullptr);
    GameObject* arm = Bone("Arm", {0, 0, 2}, holder);
    GameObject* hand = Box("Hand", {}, {0.3f, 0.3f, 0.3f}, false, 1.0f, arm);
    hand->transform().SetLocalPosition({0, 0, 1});
    auto* collider = hand->GetComponent<BoxCollider>();
    ContactListener* heard = Listen(Trigger("Zone", {0, 1, 3}, {1, 1, 1}));
    Steps(1);
    ASSERT_EQ(collider->AttachedRigidBody(), arm->GetComponent<RigidBody>());

    world.Destroy(arm->GetComponent<RigidBody>());
    EXPECT_EQ(collider->AttachedRigidBody(), holder->GetComponent<RigidBody>())
        << "the next body up, at once";
    Steps(2); // the arm's body is freed at the end of the first
    EXPECT_EQ(collider->AttachedRigidBody(), holder->GetComponent<RigidBody>());
    heard->triggers.clear();
    holder->transform().SetPosition({0, 1, 30});
    Steps(1);
    holder->transform().SetPosition({0, 1, 0});
    Steps(1);
    ASSERT_FALSE(heard->triggers.empty()) << "the hand comes back into the zone";
    RaycastHit hit;
    ASSERT_TRUE(physics->Raycast({{0, 6, 3}, {0, -1, 0}}, 10, kAllLayers, &hit));
    EXPECT_EQ(hit.collider, collider);
    EXPECT_EQ(hit.rigid_body, holder->GetComponent<RigidBody>());

    world.Destroy(holder);
    Steps(1);
    EXPECT_EQ(heard->triggers.size(), 1u);
    EXPECT_FALSE(physics->Raycast({{0, 6, 3}, {0, -1, 0}}, 10, kAllLayers, nullptr));

    // the physics world goes first: what stays needs nothing of it
    GameObject* rest = Bone("Rest", {5, 1, 0}, nullptr);
    GameObject* leaf = Box("Leaf", {}, {0.3f, 0.3f, 0.3f}, false, 1.0f, rest);
    Steps(1);
    physics.reset();
    EXPECT_EQ(leaf->GetComponent<BoxCollider>()->AttachedRigidBody(),
              rest->GetComponent<RigidBody>());
    rest->transform().SetPosition({6, 1, 0});
    world.Destroy(rest->GetComponent<RigidBody>());
    world.Frame(0.02f);
    EXPECT_EQ(leaf->GetComponent<BoxCollider>()->AttachedRigidBody(), nullptr);
}

} // namespace
} // namespace mv::test
