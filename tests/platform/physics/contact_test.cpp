/*
 * Runs small scenes through the physics system and checks which contact and trigger callbacks
 * arrive, how often and with what data. A test builds objects with the fixture's helpers, attaches
 * recorders with Listen, advances time with Steps, then reads the recorded lists or the final
 * positions. Recorders are attached before the first step, so a contact that begins early is not
 * missed. Some tests also change the world from inside a callback, to pin down what may still be
 * delivered afterwards.
 */
#include "fixture.h"

#include <algorithm>

namespace mv::test {
namespace {

using ContactTest = PhysicsTest;

ContactListener* Listen(GameObject* o) { return o->AddComponent<ContactListener>(); }

// The crate is 1 high and starts at y = 1, so it drops 0.5 onto the floor's top face at y = 0 and
// has time left to rest there. Listening on both objects shows the same contact from its two
// sides.
TEST_F(ContactTest, BoxLandingOnTheFloorReportsEveryCornerOnceWithNormalsOutOfTheOther) {
    GameObject* floor = Floor();
    GameObject* box = Box("Crate", {0, 1.0f, 0}, Vec3::One(), true);
    ContactListener* on_box = Listen(box);
    ContactListener* on_floor = Listen(floor);
    Steps(100);

    // A fatal check, because the next line indexes the list.
    ASSERT_EQ(on_box->collisions.size(), 1u) << "once when the contact begins, not while resting";
    const Collision& c = on_box->collisions[0];
    EXPECT_EQ(c.game_object, floor);
    EXPECT_EQ(c.rigid_body, nullptr) << "the floor is static";
    EXPECT_EQ(c.this_collider, box->GetComponent<BoxCollider>());
    ASSERT_GE(c.ContactCount(), 1);
    for (const ContactPoint& p : c.contacts) {
        EXPECT_NEAR(p.normal.y, 1.0f, 1e-3f) << "out of the floor, towards the box";
        EXPECT_NEAR(p.point.y, 0.0f, 1e-3f) << "on the floor's top face";
        // Half the crate's width is 0.5; the extra 0.01 allows for slight drift.
        EXPECT_LE(std::fabs(p.point.x), 0.51f);
        EXPECT_LE(std::fabs(p.point.z), 0.51f);
        EXPECT_EQ(p.other_collider, floor->GetComponent<BoxCollider>());
    }

    ASSERT_EQ(on_floor->collisions.size(), 1u);
    const Collision& f = on_floor->collisions[0];
    EXPECT_EQ(f.game_object, box);
    EXPECT_EQ(f.rigid_body, box->GetComponent<RigidBody>());
    EXPECT_EQ(f.ContactCount(), c.ContactCount());
    EXPECT_NEAR(f.GetContact(0).normal.y, -1.0f, 1e-3f) << "seen from the floor, reversed";
    // A contact's point lies on the other collider's surface, so from this side it is on the
    // crate's underside. An overlap of 0.01 gives a separation of -0.01 and a point at y = -0.01.
    EXPECT_NEAR(f.GetContact(0).point.y, f.GetContact(0).separation, 1e-3f)
        << "on the box's bottom, as deep below the floor as they overlap";
}

TEST_F(ContactTest, SphereHittingAWallSideOnHasTheWallsNormal) {
    // The near face is at 3 - 0.1 = 2.9, the x expected of the contact point. The ball touches it
    // with its centre at 2.65, which at 5 units per second takes 0.53 s, about 27 of the 50 steps.
    GameObject* wall = Box("Wall", {3, 0, 0}, {0.2f, 4, 4});
    GameObject* ball = Sphere("Ball", {0, 0, 0}, 0.25f, true);
    auto* body = ball->GetComponent<RigidBody>();
    // Keeps the flight level, so the contact point stays at y = 0.
    body->SetUseGravity(false);
    body->SetVelocity({5, 0, 0});
    ContactListener* l = Listen(ball);
    Steps(50);
    ASSERT_EQ(l->collisions.size(), 1u);
    const ContactPoint& p = l->collisions[0].GetContact(0);
    EXPECT_NEAR(p.normal.x, -1.0f, 1e-3f);
    EXPECT_NEAR(p.point.x, 2.9f, 0.02f);
    EXPECT_NEAR(p.point.y, 0.0f, 0.02f);
    EXPECT_EQ(l->collisions[0].game_object, wall);
}

TEST_F(ContactTest, TriggerEntryComesOnceWithTheOtherCollidersTagAndLayer) {
    // The zone spans y = 1.5 to 2.5, and the player starts well above it at y = 5. It has no body
    // of its own, so the pair depends on the player's.
    GameObject* zone = Box("Zone", {0, 2, 0}, {2, 1, 2});
    zone->GetComponent<BoxCollider>()->isTrigger = true;
    ContactListener* on_zone = Listen(zone);
    GameObject* player = Sphere("Player", {0, 5, 0}, 0.3f, true);
    player->SetTag("Player");
    player->SetLayer(world.LayerIndex("Npc"));
    ContactListener* on_player = Listen(player);
    GameObject* wall = Box("Wall", {5, 2, 0}, {1, 1, 1}); // static: triggers ignore it
    (void)wall;
    Steps(80);

    ASSERT_EQ(on_zone->triggers.size(), 1u);
    Collider* other = on_zone->triggers[0];
    EXPECT_EQ(&other->gameObject(), player);
    EXPECT_TRUE(other->gameObject().CompareTag("Player"));
    EXPECT_EQ(other->gameObject().Layer(), world.LayerIndex("Npc"));
    EXPECT_NE(other->gameObject().GetComponent<RigidBody>(), nullptr);
    ASSERT_EQ(on_player->triggers.size(), 1u) << "the body is told too";
    EXPECT_EQ(on_player->triggers[0], zone->GetComponent<BoxCollider>());
    EXPECT_TRUE(on_player->collisions.empty()) << "a trigger never blocks or collides";
    // Below y = 1 even the top of the 0.3 sphere is under the zone's bottom at 1.5.
    EXPECT_LT(player->transform().Position().y, 1.0f) << "it fell through the trigger";
}

TEST_F(ContactTest, KinematicWalkersMeetTriggersButStaticOnesNever) {
    // The player walks by navigation (kinematic body); a monster's root
    // carries a trigger and a kinematic body; a loot trigger lies on the floor.
    GameObject* player = Box("Player", {-5, 1, 0}, {0.5f, 2, 0.5f}, true);
    // Kinematic, so it moves only by the Translate calls in the loop and gravity does not pull it
    // down.
    player->GetComponent<RigidBody>()->SetKinematic(true);
    player->SetTag("Player");
    GameObject* monster = Box("Monster", {0, 1, 0}, {1, 2, 1}, true);
    monster->GetComponent<RigidBody>()->SetKinematic(true);
    monster->GetComponent<BoxCollider>()->isTrigger = true;
    GameObject* loot = Box("Loot", {3, 0.5f, 0}, {0.5f, 0.5f, 0.5f});
    loot->GetComponent<BoxCollider>()->isTrigger = true;
    // Overlaps the loot from the start. Neither has a body, so the pair must stay silent and leave
    // the player as the loot's only entry.
    GameObject* rock = Box("Rock", {3, 0.5f, 0}, {0.3f, 0.3f, 0.3f}); // static, inside the loot
    (void)rock;
    ContactListener* on_monster = Listen(monster);
    ContactListener* on_loot = Listen(loot);
    // 100 moves of 0.1 take the player from x = -5 to x = 5, through the monster at 0 and the loot
    // at 3. One step per move lets physics see the overlaps along the way instead of a single jump
    // past both.
    for (int i = 0; i < 100; ++i) {
        player->transform().Translate({0.1f, 0, 0});
        Steps(1);
    }
    ASSERT_EQ(on_monster->triggers.size(), 1u);
    EXPECT_TRUE(on_monster->triggers[0]->gameObject().CompareTag("Player"));
    ASSERT_EQ(on_loot->triggers.size(), 1u) << "the rock never counts";
    EXPECT_EQ(&on_loot->triggers[0]->gameObject(), player);
}

TEST_F(ContactTest, TriggerOnAChildOfAMovingBodyTravelsWithIt) {
    GameObject* stake = Box("Stake", {0, 0, 0}, {0.1f, 0.1f, 1}, true);
    auto* body = stake->GetComponent<RigidBody>();
    body->SetUseGravity(false);
    // Parented to the stake and without a body, so it moves with the stake's body. It covers z =
    // 0.3 to 0.5, inside the stake's own solid box, which makes the check against self entry
    // meaningful.
    GameObject* slot = Box("Slot", {0, 0, 0.4f}, {0.3f, 0.3f, 0.2f}, false, 1.0f, stake);
    slot->GetComponent<BoxCollider>()->isTrigger = true;
    ContactListener* on_slot = Listen(slot);
    GameObject* bone = Box("Bone", {0, 0, 3}, {0.4f, 0.4f, 0.4f}, true);
    bone->GetComponent<RigidBody>()->SetKinematic(true);
    body->SetVelocity({0, 0, 5});
    // Five steps at 5 units per second bring the slot's front only from 0.5 to 1.0, short of the
    // bone's near face at 2.8. The gap of 2.3 closes after about 23 steps, within the 45 run in
    // total.
    Steps(5);
    EXPECT_TRUE(on_slot->triggers.empty()) << "its own body never enters its slot";
    Steps(40);
    ASSERT_FALSE(on_slot->triggers.empty());
    EXPECT_EQ(&on_slot->triggers[0]->gameObject(), bone);
}

TEST_F(ContactTest, SeveralContactsInOneStepEachArriveAndSurviveDestroysAndDisables) {
    // Three balls land on three pads in the same step; the first callback
    // destroys the second pad and disables the third ball's collider.
    std::vector<GameObject*> pads;
    std::vector<GameObject*> balls;
    // Same height and radius for each ball, so they all reach their pads, whose tops are at y = 0,
    // together. The spacing of 3 keeps the pairs apart.
    for (int i = 0; i < 3; ++i) {
        pads.push_back(
            Box("Pad" + std::to_string(i), {static_cast<float>(i) * 3.0f, -0.5f, 0}, {2, 1, 2}));
        balls.push_back(Sphere("Ball" + std::to_string(i), {static_cast<float>(i) * 3.0f, 1.0f, 0},
                               0.5f, true));
    }
    std::vector<std::string> order;
    for (GameObject* b : balls) {
        ContactListener* l = Listen(b);
        // The ball is captured by value because the loop variable changes; the rest is captured by
        // reference and outlives the steps below.
        l->on_collision = [&, b](ContactListener&, const Collision& c) {
            order.push_back(b->Name() + ">" + c.game_object->Name());
            // Only the first callback to arrive changes the scene. The checks below rely on that
            // being Ball0's, since Pad1 and Ball2 are the ones taken out.
            if (order.size() == 1) {
                for (GameObject* other : balls) {
                    if (other != b && other->Name() == "Ball2") {
                        other->GetComponent<SphereCollider>()->SetEnabled(false);
                    }
                }
                world.Destroy(pads[1]);
                // Parenting and pinning the ball from within its own callback must leave it where
                // it landed, at its radius of 0.5 above the pad.
                b->transform().SetParent(&pads[0]->transform());
                b->GetComponent<RigidBody>()->SetKinematic(true);
            }
        };
    }
    Steps(60);
    ASSERT_FALSE(order.empty());
    EXPECT_EQ(order[0], "Ball0>Pad0");
    EXPECT_EQ(std::count(order.begin(), order.end(), "Ball1>Pad1"), 0)
        << "the destroyed pad's contact is dropped";
    EXPECT_EQ(std::count(order.begin(), order.end(), "Ball2>Pad2"), 0)
        << "the disabled collider's contact is dropped";
    Steps(60);
    EXPECT_LT(balls[1]->transform().Position().y, -2.0f) << "its pad is gone: it falls";
    EXPECT_LT(balls[2]->transform().Position().y, -2.0f) << "no collider: it falls through";
    EXPECT_NEAR(balls[0]->transform().Position().y, 0.5f, 0.05f) << "held, kinematic, parented";
}

TEST_F(ContactTest, OneBodyTouchingTwoCollidersInOneStepHearsOfEachInTurn) {
    // A plank lands across the seam of two slabs, as a stake may strike a
    // wall and a prop in the same step; pinning it in the first callback
    // does not swallow the second.
    Box("SlabA", {-1, -0.5f, 0}, {2, 1, 2});
    Box("SlabB", {1, -0.5f, 0}, {2, 1, 2});
    GameObject* plank = Box("Plank", {0, 0.6f, 0}, {1.5f, 0.1f, 0.5f}, true);
    RigidBody* body = plank->GetComponent<RigidBody>();
    ASSERT_NE(body, nullptr);
    std::vector<std::pair<int64_t, std::string>> heard;
    ContactListener* l = Listen(plank);
    l->on_collision = [&](ContactListener&, const Collision& c) {
        // The step number is stored with the name to prove that both callbacks belong to one step,
        // not to two successive ones.
        heard.emplace_back(world.PhysicsStepCount(), c.game_object->Name());
        body->SetKinematic(true);
    };
    Steps(60);
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0].first, heard[1].first) << "both in the same step";
    EXPECT_NE(heard[0].second, heard[1].second);
    EXPECT_TRUE(body->IsKinematic());
}

TEST_F(ContactTest, DisablingAColliderLetsBodiesThroughAndReEnablingBlocksAgain) {
    GameObject* floor = Floor();
    GameObject* box = Box("Crate", {0, 1, 0}, Vec3::One(), true);
    Steps(50);
    floor->GetComponent<BoxCollider>()->SetEnabled(false);
    // The crate rests at y = 0.5 and must drop 0.2 to pass the next check, so much fewer than
    // these ten steps would not be enough.
    Steps(10);
    EXPECT_LT(box->transform().Position().y, 0.3f);
    box->transform().SetPosition({0, 3, 0});
    // Clears the speed gained in the fall, which moving the crate does not claim to do, so the
    // second drop starts from rest.
    box->GetComponent<RigidBody>()->SetVelocity({});
    floor->GetComponent<BoxCollider>()->SetEnabled(true);
    Steps(150);
    EXPECT_NEAR(box->transform().Position().y, 0.5f, 0.05f);
}

TEST_F(ContactTest, RemovedObjectsLeaveThePhysicsWorld) {
    Floor();
    GameObject* box = Box("Crate", {0, 1, 0}, Vec3::One(), true);
    Steps(10);
    world.Destroy(box);
    Steps(2);
    RaycastHit hit;
    // The ray runs down through the crate's old place. A body left behind would be hit before the
    // floor.
    ASSERT_TRUE(physics->Raycast({{0, 5, 0}, {0, -1, 0}}, 10, kAllLayers, &hit));
    EXPECT_EQ(hit.game_object()->Name(), "Floor");
}

} // namespace
} // namespace mv::test
