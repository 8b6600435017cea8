/*
 * Checks ray casts and sphere overlaps against a fixed scene: what they hit, in which layers, and
 * whether triggers count. SetUp places the objects, and the tests query them directly without
 * advancing the world, so the expected distances follow from the authored positions. Moving or
 * resizing an object in SetUp changes the expected numbers in the tests below.
 */
#include "fixture.h"

namespace mv::test {
namespace {

class QueryTest : public PhysicsTest {
protected:
    // Near faces along +z from the usual ray origin are the trigger at 1.5, Near at 4.5 and Far at
    // 11.5; the ball's is at x = 3.5. The trigger stands in front of Near, so a ray that should
    // ignore triggers has to pass through it.
    void SetUp() override {
        Floor()->SetLayer(world.LayerIndex("Level"));
        Box("Near", {0, 1, 5}, Vec3::One())->SetLayer(world.LayerIndex("Default"));
        Box("Far", {0, 1, 12}, Vec3::One())->SetLayer(world.LayerIndex("HitSphere"));
        GameObject* t = Box("Zone", {0, 1, 2}, Vec3::One());
        t->GetComponent<BoxCollider>()->isTrigger = true;
        Sphere("Ball", {4, 1, 0}, 0.5f, true)->GetComponent<RigidBody>()->SetUseGravity(false);
    }
};

// One ray and its expected result. A distance of -1 means no limit, as the hit at 11.5 shows;
// expect_distance is not read when no hit is expected.
struct RayCase {
    const char* what;
    Vec3 origin;
    Vec3 direction;
    float distance;
    std::vector<const char*> layers;
    QueryTriggers triggers;
    const char* expect; // null: no hit
    float expect_distance;
};

TEST_F(QueryTest, RaysHonourMasksDistancesAndTriggers) {
    const RayCase cases[] = {
        {"nearest first",
         {0, 1, 0},
         {0, 0, 1},
         -1,
         {"Default", "HitSphere"},
         QueryTriggers::Ignore,
         "Near",
         4.5f},
        {"mask skips the nearer box",
         {0, 1, 0},
         {0, 0, 1},
         -1,
         {"HitSphere"},
         QueryTriggers::Ignore,
         "Far",
         11.5f},
        {"too short to reach",
         {0, 1, 0},
         {0, 0, 1},
         4.0f,
         {"Default"},
         QueryTriggers::Ignore,
         nullptr,
         0},
        {"exactly long enough",
         {0, 1, 0},
         {0, 0, 1},
         4.6f,
         {"Default"},
         QueryTriggers::Ignore,
         "Near",
         4.5f},
        {"triggers when asked",
         {0, 1, 0},
         {0, 0, 1},
         -1,
         {"Default"},
         QueryTriggers::Collide,
         "Zone",
         1.5f},
        {"down onto the floor",
         {0, 3, 8},
         {0, -1, 0},
         -1,
         {"Level"},
         QueryTriggers::Ignore,
         "Floor",
         3.0f},
        {"floor not in mask",
         {0, 3, 8},
         {0, -1, 0},
         -1,
         {"Default"},
         QueryTriggers::Ignore,
         nullptr,
         0},
        {"a dynamic body",
         {0, 1, 0},
         {1, 0, 0},
         10,
         {"Default"},
         QueryTriggers::Ignore,
         "Ball",
         3.5f},
        {"an unnormalised direction",
         {0, 1, 0},
         {0, 0, 10},
         4.6f,
         {"Default"},
         QueryTriggers::Ignore,
         "Near",
         4.5f},
    };
    for (const RayCase& c : cases) {
        LayerMask mask = 0;
        for (const char* l : c.layers) {
            // Layers are joined one bit at a time, so a case may name several.
            mask |= world.MaskOf({l});
        }
        RaycastHit hit;
        const bool got =
            physics->Raycast({c.origin, c.direction}, c.distance, mask, &hit, c.triggers);
        // Misses end here, because the hit's fields carry no result to compare.
        if (c.expect == nullptr) {
            EXPECT_FALSE(got) << c.what << ": hit " << (got ? hit.game_object()->Name() : "");
            continue;
        }
        ASSERT_TRUE(got) << c.what;
        EXPECT_EQ(hit.game_object()->Name(), c.expect) << c.what;
        EXPECT_NEAR(hit.distance, c.expect_distance, 1e-3f) << c.what;
        // Distances are in world units whatever the direction's length. The case with direction
        // (0, 0, 10) still reports 4.5 within a limit of 4.6, so the expected point needs the
        // normalised direction.
        const Vec3 at = c.origin + c.direction.Normalized() * c.expect_distance;
        EXPECT_NEAR(Distance(hit.point, at), 0.0f, 1e-3f) << c.what;
        // Holds because the rays in the table meet their targets head on; a slanted ray would need
        // its own expected normal.
        EXPECT_NEAR(Dot(hit.normal, c.direction.Normalized()), -1.0f, 1e-3f) << c.what;
    }
}

TEST_F(QueryTest, RayHitOnABodyNamesTheChildColliderThatWasHit) {
    GameObject* root = world.CreateObject("Monster");
    root->transform().SetPosition({-5, 1, 0});
    // The root has a body but no collider, and the two children have colliders but no body. A hit
    // must therefore name the child as object and the root's body as body.
    auto* body = root->AddComponent<RigidBody>();
    body->SetKinematic(true);
    GameObject* head = Box("Head", {-5, 2, 0}, {0.5f, 0.5f, 0.5f}, false, 1, root);
    head->SetLayer(world.LayerIndex("BodyParts"));
    GameObject* chest = Box("Chest", {-5, 1, 0}, {0.8f, 0.8f, 0.8f}, false, 1, root);
    chest->SetLayer(world.LayerIndex("BodyParts"));
    RaycastHit hit;
    // At y = 2 the ray meets only the head, which spans 1.75 to 2.25; the chest ends at 1.4.
    ASSERT_TRUE(physics->Raycast({{-5, 2, -5}, {0, 0, 1}}, -1, world.MaskOf({"BodyParts"}), &hit));
    EXPECT_EQ(hit.game_object(), head);
    EXPECT_EQ(hit.rigid_body, body);
    ASSERT_TRUE(physics->Raycast({{-5, 1, -5}, {0, 0, 1}}, -1, world.MaskOf({"BodyParts"}), &hit));
    EXPECT_EQ(hit.game_object(), chest);
}

TEST_F(QueryTest, SphereOverlapFindsWhatTouchesItOnceEach) {
    auto names = [](const std::vector<Collider*>& found) {
        std::vector<std::string> out;
        for (Collider* c : found) {
            out.push_back(c->gameObject().Name());
        }
        // Sorting makes the comparison independent of the order of results. Duplicates are kept,
        // so a collider found twice fails the test.
        std::sort(out.begin(), out.end());
        return out;
    };
    using Names = std::vector<std::string>;
    EXPECT_EQ(names(physics->OverlapSphere({0, 1, 5}, 0.6f)), (Names{"Near"}));
    // Radius 1 from y = 1 just reaches the floor's top at y = 0, and touching counts. The radius
    // of 0.6 above stops at y = 0.4.
    EXPECT_EQ(names(physics->OverlapSphere({0, 1, 5}, 1.0f)), (Names{"Floor", "Near"}));
    EXPECT_EQ(names(physics->OverlapSphere({0, 1, 5}, 1.0f, world.MaskOf({"Default"}))),
              (Names{"Near"}));
    // The sphere spans z = 2.4 to 4.4: it enters the trigger, which ends at 2.5, but falls short
    // of Near, which starts at 4.5.
    EXPECT_EQ(names(physics->OverlapSphere({0, 1, 3.4f}, 1.0f)), (Names{"Floor"}))
        << "the trigger only when asked";
    EXPECT_EQ(names(physics->OverlapSphere({0, 1, 3.4f}, 1.0f, kAllLayers, QueryTriggers::Collide)),
              (Names{"Floor", "Zone"}));
    EXPECT_EQ(names(physics->OverlapSphere({0, 1, 2}, 6.0f, world.MaskOf({"Default"}),
                                           QueryTriggers::Collide)),
              (Names{"Ball", "Near", "Zone"}));
    EXPECT_TRUE(physics->OverlapSphere({0, 10, 0}, 1.0f).empty());
}

TEST_F(QueryTest, QueriesSeeObjectsCreatedThisFrame) {
    GameObject* late = Box("Late", {-3, 1, 0}, Vec3::One());
    RaycastHit hit;
    // No step has run since the box was created, so the query itself must take new objects into
    // account. The same holds for the move below.
    ASSERT_TRUE(physics->Raycast({{-3, 5, 0}, {0, -1, 0}}, -1, kAllLayers, &hit));
    EXPECT_EQ(hit.game_object(), late);
    late->transform().SetPosition({-3, 1, 10});
    ASSERT_TRUE(physics->Raycast({{-3, 5, 10}, {0, -1, 0}}, -1, kAllLayers, &hit));
    EXPECT_EQ(hit.game_object(), late) << "static colliders follow their objects";
}

} // namespace
} // namespace mv::test
