/*
 * Runs rigid bodies, colliders, explosions and layer filters through fixed steps, 50 to the
 * second, and reads the outcome from transforms, velocities, raycasts and recorded contacts. The
 * fixture supplies the world, the physics system and the helpers that build boxes and a floor; a
 * test changes transforms or bodies between steps and the next step takes the change up. The
 * settings parser is tested apart with no simulation: one good text, then a table of bad ones that
 * must name the place of the fault and leave the output as it was.
 */
#include "fixture.h"

#include "platform/core/log.h"

namespace mv::test {
namespace {

using BodyTest = PhysicsTest;

TEST_F(BodyTest, FallingBoxComesToRestOnTheFloor) {
    Floor();
    GameObject* box = Box("Crate", {0, 4, 0}, Vec3::One(), true);
    auto* body = box->GetComponent<RigidBody>();
    // 20 steps are 0.4 s, a fall of under 1 unit at ordinary gravity. The crate's underside starts
    // at 3.5, so it is still in the air for these checks.
    Steps(20);
    EXPECT_LT(box->transform().Position().y, 4.0f) << "gravity pulls it down";
    EXPECT_LT(body->Velocity().y, -1.0f);
    Steps(300);
    // The floor's top is at 0, so a unit box at rest has its centre half a unit above it.
    EXPECT_NEAR(box->transform().Position().y, 0.5f, 0.03f);
    EXPECT_LT(body->Velocity().Length(), 0.05f);
    EXPECT_TRUE(body->IsSleeping());
}

TEST_F(BodyTest, GravityOffAndDragSlowTheBodyAsTold) {
    GameObject* o = Box("Floating", {0, 0, 0}, Vec3::One(), true);
    auto* body = o->GetComponent<RigidBody>();
    body->SetUseGravity(false);
    body->SetDrag(1.0f);
    body->SetVelocity({2, 0, 0});
    Steps(50); // one second
    EXPECT_NEAR(o->transform().Position().y, 0.0f, 1e-4f);
    // Drag decays speed as e^(-drag·t): 2·e^(-1) is about 0.736. The tolerance covers applying it
    // in 50 small steps.
    EXPECT_NEAR(body->Velocity().x, 2.0f * std::exp(-1.0f), 0.02f);
}

TEST_F(BodyTest, KinematicBodyFollowsAMovingParentAndPushesDynamicOnes) {
    Floor();
    GameObject* carrier = world.CreateObject("Carrier");
    // The paddle hangs under the carrier, and only the carrier is moved later, so the physics must
    // follow the world position and not the paddle's own local one.
    GameObject* paddle = Box("Paddle", {0, 0.5f, 0}, {0.2f, 1, 2}, true, 1.0f, carrier);
    paddle->GetComponent<RigidBody>()->SetKinematic(true);
    GameObject* ball = Box("Ball", {1.0f, 0.5f, 0}, {0.5f, 0.5f, 0.5f}, true, 0.1f);
    Steps(5);
    for (int i = 0; i < 50; ++i) {
        carrier->transform().Translate({0.04f, 0, 0}); // 2 units per second
        Steps(1);
    }
    EXPECT_NEAR(paddle->transform().Position().x, 2.0f, 1e-4f)
        << "kinematic: never moved by physics";
    // The ball began at x = 1, so it can be beyond 2 only if the paddle drove it there.
    EXPECT_GT(ball->transform().Position().x, 2.0f) << "pushed ahead of the paddle";
    RaycastHit hit;
    // The ray runs along z at x = 2. The paddle is 0.2 wide, so at its starting place, x = 0, it
    // would be missed.
    ASSERT_TRUE(physics->Raycast({{2, 0.5f, -5}, {0, 0, 1}}, 10, kAllLayers, &hit));
    EXPECT_EQ(hit.game_object(), paddle) << "the ray sees the paddle where its parent took it";
}

TEST_F(BodyTest, TurningKinematicStopsTheBodyAndBackLetsItFall) {
    GameObject* o = Box("Stake", {0, 10, 0}, {0.1f, 0.1f, 1}, true);
    auto* body = o->GetComponent<RigidBody>();
    body->SetVelocity({0, 0, 5});
    Steps(10);
    body->SetKinematic(true);
    // The velocity is zero at once, with no step in between.
    EXPECT_EQ(body->Velocity(), Vec3{});
    const Vec3 held = o->transform().Position();
    Steps(10);
    // Compared exactly: a kinematic body gets no gravity or drift at all.
    EXPECT_EQ(o->transform().Position(), held);
    body->SetKinematic(false);
    body->SetVelocity({0, 0, 0});
    Steps(10);
    EXPECT_LT(o->transform().Position().y, held.y - 0.1f);
}

TEST_F(BodyTest, CodeThatMovesADynamicBodyTeleportsIt) {
    GameObject* o = Box("Crate", {0, 10, 0}, Vec3::One(), true);
    Steps(5);
    o->transform().SetPosition({5, 20, 5});
    Steps(1);
    const Vec3 p = o->transform().Position();
    EXPECT_NEAR(p.x, 5.0f, 1e-3f);
    // One step of falling costs far less than 0.5, so the body must start from the height the code
    // gave it.
    EXPECT_GT(p.y, 19.5f);
}

TEST_F(BodyTest, ExplosionThrowsABodyUpAndAway) {
    Floor();
    GameObject* crate = Box("Crate", {2, 0.5f, 0}, Vec3::One(), true);
    GameObject* far = Box("Far", {9, 0.5f, 0}, Vec3::One(), true);
    Steps(10);
    for (GameObject* o : {crate, far}) {
        // The blast is level with both crates' centres, so any upward speed comes from the upward
        // modifier of 3. The radius is 5.
        o->GetComponent<RigidBody>()->AddExplosionForce(10, {0, 0.5f, 0}, 5, 3, ForceMode::Impulse);
    }
    const Vec3 v = crate->GetComponent<RigidBody>()->Velocity();
    EXPECT_GT(v.x, 0.5f) << "away from the blast";
    EXPECT_GT(v.y, 0.5f) << "the upward modifier lifts it";
    // At distance 2 the strength is 10·(1 - 2/5) = 6. The modifier turns the push upward without
    // changing its size or the distance used for the falloff.
    EXPECT_NEAR(v.Length(), 10.0f * (1.0f - 2.0f / 5.0f), 1e-3f) << "linear falloff, mass 1";
    EXPECT_LT(far->GetComponent<RigidBody>()->Velocity().Length(), 1e-3f) << "beyond the radius";
    Steps(10);
    EXPECT_GT(crate->transform().Position().y, 0.7f);
    EXPECT_GT(crate->transform().Position().x, 2.2f);
}

TEST_F(BodyTest, ColliderOnAChildMovesWithItsParentsBody) {
    Floor();
    GameObject* root = world.CreateObject("Crate");
    root->transform().SetPosition({0, 3, 0});
    root->AddComponent<RigidBody>();
    GameObject* part = world.CreateObject("Part", root);
    // The box hangs half a unit under the body's object, so at rest the part is at 0.5 and the
    // root at about 1.
    part->transform().SetLocalPosition({0, -0.5f, 0});
    part->AddComponent<BoxCollider>();
    EXPECT_EQ(part->GetComponent<BoxCollider>()->AttachedRigidBody(),
              root->GetComponent<RigidBody>());
    auto* on_part = part->AddComponent<ContactListener>();
    auto* on_root = root->AddComponent<ContactListener>();
    Steps(200);
    EXPECT_NEAR(part->transform().Position().y, 0.5f, 0.05f)
        << "the child's box rests on the floor";
    ASSERT_EQ(on_part->collisions.size(), 1u) << "the collider's own object hears of it";
    EXPECT_EQ(on_part->collisions[0].this_collider, part->GetComponent<BoxCollider>());
    EXPECT_EQ(on_part->collisions[0].game_object->Name(), "Floor");
    ASSERT_EQ(on_root->collisions.size(), 1u) << "and so does its body's object";
    // The root has no collider of its own; the contact it hears of still names the child's box as
    // this_collider.
    EXPECT_EQ(on_root->collisions[0].this_collider, part->GetComponent<BoxCollider>());
}

TEST_F(BodyTest, IgnoredLayerPairsPassThroughEachOther) {
    PhysicsSettings settings;
    settings.SetLayersCollide(world.LayerIndex("Level"), world.LayerIndex("Stake"), false);
    // The old system is destroyed first; assigning the new one directly would build it while the
    // old one was still attached to the same world.
    physics.reset();
    physics = std::make_unique<PhysicsSystem>(world, settings);
    Floor()->SetLayer(world.LayerIndex("Level"));
    GameObject* stake = Box("Stake", {0, 2, 0}, Vec3::One(), true);
    // The layer is changed after the collider was added, and the filter must still follow it.
    stake->SetLayer(world.LayerIndex("Stake"));
    GameObject* crate = Box("Crate", {3, 2, 0}, Vec3::One(), true);
    Steps(100);
    EXPECT_LT(stake->transform().Position().y, -1.0f);
    // The crate keeps its own layer and lands, which shows that the floor is solid to others.
    EXPECT_NEAR(crate->transform().Position().y, 0.5f, 0.05f);
}

TEST_F(BodyTest, MeshFloorHoldsABodyAndABadMeshIsRefusedWithOneError) {
    std::vector<std::string> errors;
    world.GetLogger().AddSink([&errors](const LogLine& l) {
        if (l.level == LogLevel::Error) {
            errors.push_back(l.text);
        }
    });
    GameObject* ground = world.CreateObject("Ground");
    auto* mesh = ground->AddComponent<MeshCollider>();
    mesh->vertices = {{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}};
    // Two triangles cover the 20 by 20 square. The order 0, 2, 1 gives edges (20, 0, 20) and (20,
    // 0, 0), whose cross product points up, the side the crate lands on.
    mesh->triangles = {0, 2, 1, 0, 3, 2};
    GameObject* broken = world.CreateObject("Broken");
    auto* bad = broken->AddComponent<MeshCollider>();
    bad->vertices = {{0, 0, 0}};
    // The single vertex makes 0 the only valid index, so 7 is out of range.
    bad->triangles = {0, 0, 7};
    GameObject* box = Box("Crate", {0, 2, 0}, Vec3::One(), true);
    Steps(150);
    EXPECT_NEAR(box->transform().Position().y, 0.5f, 0.05f);
    // Exactly one error after 150 steps: the refusal is not logged again on each step.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Broken"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("index 7"), std::string::npos) << errors[0];
}

} // namespace
} // namespace mv::test

namespace mv::test {
namespace {

TEST(PhysicsSettingsTest, ReadsGravityAndIgnoredPairsAndNamesEachError) {
    World world;
    world.SetLayerName(3, "Level");
    world.SetLayerName(6, "Stake");
    PhysicsSettings s;
    ASSERT_TRUE(ParsePhysicsSettings("physics.json",
                                     R"({"gravity": [0, -16, 0],
                                         "ignore_collisions": [["Stake", "Level"], ["Stake", "Stake"]]})",
                                     world, &s));
    EXPECT_EQ(s.gravity, (Vec3{0, -16, 0}));
    EXPECT_FALSE(s.LayersCollide(6, 3));
    EXPECT_FALSE(s.LayersCollide(3, 6)) << "symmetric";
    EXPECT_FALSE(s.LayersCollide(6, 6));
    // Pairs that are not listed go on colliding, even a layer that appears in another pair.
    EXPECT_TRUE(s.LayersCollide(3, 3));
    EXPECT_TRUE(s.LayersCollide(0, 6));

    struct Case {
        const char* text;
        const char* error;
    };
    // One fault a row, with the path to it in the message: /ignore_collisions/1/1 is the second
    // name of the second pair. Of the two huge numbers, -3.5e38 fits a double and fails the range
    // check, while -1e400 does not, so the JSON parser itself refuses it.
    const Case cases[] = {
        {"[1, 2]", "physics.json: not a JSON object"},
        {"{", "physics.json: /: not valid JSON"},
        {R"({"gravity": [0, -9.81]})", "physics.json: /gravity: expected [x, y, z]"},
        {R"({"gravity": "down"})", "physics.json: /gravity: expected [x, y, z]"},
        {R"({"ignore_collisions": {"Stake": "Level"}})",
         "physics.json: /ignore_collisions: expected a list of layer pairs"},
        {R"({"ignore_collisions": [["Stake"]]})",
         "physics.json: /ignore_collisions/0: expected a pair of layer names"},
        {R"({"ignore_collisions": [["Stake", "Level"], ["Stake", "Lava"]]})",
         "physics.json: /ignore_collisions/1/1: unknown layer \"Lava\""},
        {R"({"gravty": [0, 0, 0]})", "physics.json: /gravty: unknown key"},
        // a gravity past a float used to become an infinity and lose every level
        {R"({"gravity": [0, -3.5e38, 0]})",
         "physics.json: /gravity/1: number -3.5e+38 is out of range (-100 to 100)"},
        {R"({"gravity": [0, -1e400, 0]})",
         "physics.json: /gravity/1: not valid JSON: [json.exception.out_of_range.406] number "
         "overflow parsing '-1e400'"},
    };
    for (const Case& c : cases) {
        PhysicsSettings out;
        // A marker value no row contains, so that any write to the output shows.
        out.gravity = {1, 2, 3};
        Status st = ParsePhysicsSettings("physics.json", c.text, world, &out);
        ASSERT_FALSE(st) << c.text;
        EXPECT_NE(st.message().find(c.error), std::string::npos) << st.message();
        EXPECT_EQ(out.gravity, (Vec3{1, 2, 3})) << "nothing half-read: " << c.text;
        // In the "Lava" row the first pair is valid; it must not be stored when the second one
        // fails.
        EXPECT_TRUE(out.LayersCollide(6, 3)) << c.text;
    }
}

} // namespace
} // namespace mv::test
