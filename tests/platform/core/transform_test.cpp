/*
 * Checks how transforms combine local values into world poses and how a kept world pose stays in
 * step with changes above it. The fixture gives a parent that is moved, turned and scaled, and a
 * child one unit in front of it; tests set values at one level and read them at another. Later
 * tests compare kept poses with a plain recursive walk over local values, push the parent chain to
 * great depth, and count the calls a watcher gets, where reading a pose decides whether the next
 * change is reported. Path lookup, layers and active state are covered along the way.
 */
#include "platform/core/world.h"

#include "expect_near.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace mv {
namespace {

using test::ExpectNear;

class TransformTest : public ::testing::Test {
protected:
    World world;
    GameObject* parent = world.CreateObject("parent");
    GameObject* child = world.CreateObject("child", parent);

    void SetUp() override {
        Transform& p = parent->transform();
        p.SetLocalPosition({10, 0, 0});
        p.SetLocalRotation(Quat::Euler({0, 90, 0}));
        p.SetLocalScale({2, 2, 2});
        child->transform().SetLocalPosition({0, 0, 1});
    }
};

TEST_F(TransformTest, WorldPoseComposesThroughParents) {
    // one unit forward in a parent turned right and scaled 2 is two units along +x
    ExpectNear(child->transform().Position(), {12, 0, 0});
    ExpectNear(child->transform().Forward(), Vec3::Right());
    ExpectNear(child->transform().LossyScale(), {2, 2, 2});
    // Undoes the parent's pose step by step: subtracting its position gives (2, 0, 0), turning
    // back gives (0, 0, 2), and halving gives (0, 0, 1).
    ExpectNear(parent->transform().InverseTransformPoint({12, 0, 0}), {0, 0, 1});
}

TEST_F(TransformTest, SettingWorldValuesWritesLocalOnes) {
    child->transform().SetPosition({10, 4, 0});
    // The world offset from the parent is (0, 4, 0); a turn about y leaves it alone and the scale
    // of 2 halves it to (0, 2, 0).
    ExpectNear(child->transform().LocalPosition(), {0, 2, 0});
    child->transform().SetRotation(Quat::Identity());
    ExpectNear(child->transform().Forward(), Vec3::Forward());
}

TEST_F(TransformTest, ReparentingKeepsTheWorldPoseOrTheLocalOne) {
    const Vec3 before = child->transform().Position();
    const Quat rot_before = child->transform().Rotation();
    ASSERT_TRUE(child->transform().SetParent(nullptr));
    ExpectNear(child->transform().Position(), before);
    EXPECT_LT(Angle(child->transform().Rotation(), rot_before), 0.01f);
    // As a root, the child has to carry the scale of 2 it used to inherit.
    ExpectNear(child->transform().LocalScale(), {2, 2, 2});
    EXPECT_EQ(world.Roots().size(), 2u);

    ASSERT_TRUE(child->transform().SetParent(&parent->transform(), false));
    ExpectNear(child->transform().LocalPosition(), before); // local values kept as they were
    EXPECT_EQ(parent->Children().size(), 1u);
}

TEST_F(TransformTest, RefusesToParentUnderItsOwnDescendant) {
    EXPECT_FALSE(parent->transform().SetParent(&child->transform()));
    EXPECT_FALSE(parent->transform().SetParent(&parent->transform()));
    EXPECT_EQ(child->Parent(), parent);
}

TEST_F(TransformTest, ReparentingUnderAnInactiveObjectDeactivatesInHierarchy) {
    GameObject* off = world.CreateObject("off");
    off->SetActive(false);
    child->transform().SetParent(&off->transform());
    EXPECT_TRUE(child->ActiveSelf());
    EXPECT_FALSE(child->ActiveInHierarchy());
}

TEST_F(TransformTest, FindsByPathAndChildIndex) {
    world.CreateObject("grandchild", child);
    EXPECT_EQ(parent->transform().Find("child/grandchild")->gameObject().Name(), "grandchild");
    EXPECT_EQ(parent->transform().Find("child/missing"), nullptr);
    EXPECT_EQ(world.Find("parent/child/grandchild")->Name(), "grandchild");
    // A bare name is found at any depth, while a path with slashes is followed down from the root
    // it names.
    EXPECT_EQ(world.Find("grandchild")->Name(), "grandchild");
    EXPECT_EQ(parent->transform().Child(0), &child->transform());
    EXPECT_EQ(parent->transform().Child(1), nullptr);
    EXPECT_EQ(parent->transform().Child(-1), nullptr);
}

TEST_F(TransformTest, LayersAreZeroToThirtyOne) {
    EXPECT_TRUE(child->SetLayer(31));
    EXPECT_FALSE(child->SetLayer(32));
    EXPECT_FALSE(child->SetLayer(-1));
    EXPECT_EQ(child->Layer(), 31);
    world.SetLayerName(2, "HitSphere");
    EXPECT_EQ(world.LayerIndex("HitSphere"), 2);
    EXPECT_EQ(world.LayerIndex(""), -1);
    // HitSphere sets bit 2 and Default bit 0, so 4 + 1 = 5; the unknown name adds no bit.
    EXPECT_EQ(world.MaskOf({"HitSphere", "Default", "Nope"}), 0b101u);
}

// The world pose walked through the parents from the local values alone,
// the way it was computed before poses were kept.
struct Walked {
    Vec3 position;
    Quat rotation;
    Vec3 scale;
};
Walked Walk(const Transform& t) {
    const Transform* p = t.Parent();
    if (p == nullptr) {
        return {t.LocalPosition(), t.LocalRotation(), t.LocalScale()};
    }
    const Walked up = Walk(*p);
    // For the fixture's child, (0, 0, 1) scaled by 2 is (0, 0, 2), turned is (2, 0, 0), plus (10,
    // 0, 0) is (12, 0, 0). The order of operations and the normalizing at each level matter,
    // because the results are compared exactly and float rounding depends on them.
    return {up.position + up.rotation * Scale(up.scale, t.LocalPosition()),
            (up.rotation * t.LocalRotation()).Normalized(), Scale(up.scale, t.LocalScale())};
}

// Bit for bit: a kept pose that drifted from the walked one would change
// every recorded run.
void ExpectSameBits(const Transform& t) {
    const Walked w = Walk(t);
    EXPECT_EQ(t.Position(), w.position) << t.gameObject().Name();
    EXPECT_EQ(t.Rotation(), w.rotation) << t.gameObject().Name();
    EXPECT_EQ(t.LossyScale(), w.scale) << t.gameObject().Name();
}

TEST_F(TransformTest, AKeptPoseFollowsEveryChangeAboveIt) {
    GameObject* grandchild = world.CreateObject("grandchild", child);
    grandchild->transform().SetLocalPosition({0.3f, -1.7f, 2.9f});
    grandchild->transform().SetLocalRotation(Quat::Euler({10, 20, 30}));
    GameObject* other = world.CreateObject("other");
    other->transform().SetLocalPosition({-4, 1, 7});
    other->transform().SetLocalRotation(Quat::Euler({0, 0, 45}));
    // Each change runs on what the earlier ones left, so the order is part of the test: the move
    // back, for one, needs the child to be under the other parent first.
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"parent moves",
         [&] {
             parent->transform().SetLocalPosition({1.1f, 2.2f, 3.3f});
         }},
        {"parent turns",
         [&] {
             parent->transform().SetLocalRotation(Quat::Euler({33, 71, 5}));
         }},
        {"parent grows",
         [&] {
             parent->transform().SetLocalScale({0.5f, 3, 1.25f});
         }},
        {"child's Euler angles",
         [&] {
             child->transform().SetLocalEulerAngles({90, 0, 12});
         }},
        {"child placed in the world",
         [&] {
             child->transform().SetPosition({5, 5, 5});
         }},
        {"child turned in the world",
         [&] {
             child->transform().SetRotation(Quat::Euler({1, 2, 3}));
         }},
        {"child moves to another parent",
         [&] { child->transform().SetParent(&other->transform()); }},
        {"child moves back, keeping its local values",
         [&] { child->transform().SetParent(&parent->transform(), false); }},
        {"child becomes a root", [&] { child->transform().SetParent(nullptr); }},
        {"grandchild looks somewhere",
         [&] {
             grandchild->transform().LookAt({9, -3, 2});
         }},
    };
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        ExpectSameBits(grandchild->transform()); // read, so the pose is kept
        change();
        // The deepest transform is read first, so its own read has to take in the changes above
        // it. Reading the parent or child first could refresh them and hide a missed update.
        ExpectSameBits(grandchild->transform());
        ExpectSameBits(child->transform());
        ExpectSameBits(parent->transform());
    }
}

TEST_F(TransformTest, AChainDeeperThanAnyContentComposes) {
    GameObject* at = parent;
    for (int i = 0; i < 20000; ++i) {
        // The links form one chain of 20000 nested objects, so a pose worked out by recursion
        // would need about as many nested calls.
        at = world.CreateObject("link", at);
        at->transform().SetLocalPosition({0, 0.25f, 0}); // sums exactly
    }
    // Clears the fixture's offset, turn and scale, so the height is just the sum: 20000 * 0.25 =
    // 5000, then 5100 once the top moves up by 100.
    parent->transform().SetLocalScale({1, 1, 1});
    parent->transform().SetLocalRotation(Quat::Identity());
    parent->transform().SetLocalPosition({0, 0, 0});
    EXPECT_EQ(at->transform().Position().y, 5000.0f);
    parent->transform().SetLocalPosition({0, 100, 0});
    EXPECT_EQ(at->transform().Position().y, 5100.0f);
}

class CountingWatcher : public TransformWatcher {
public:
    void PoseChanged(Transform& t) override { ++poses[&t]; }
    void Restructured(Transform& t) override { ++structure[&t]; }
    std::map<const Transform*, int> poses;
    std::map<const Transform*, int> structure;
};

TEST_F(TransformTest, AWatcherHearsOfAChangeOnceUntilThePoseIsRead) {
    GameObject* grandchild = world.CreateObject("grandchild", child);
    CountingWatcher watcher;
    Transform& watched = grandchild->transform();
    watched.SetWatcher(&watcher);
    (void)watched.Position();

    parent->transform().SetLocalPosition({0, 1, 0});
    parent->transform().SetLocalPosition({0, 2, 0});
    child->transform().SetLocalScale({3, 3, 3});
    EXPECT_EQ(watcher.poses[&watched], 1) << "nobody has read it since the first change";
    (void)watched.Rotation();
    // The rotation read above made the pose current again, so this change is reported and the
    // count goes from 1 to 2.
    child->transform().SetLocalPosition({1, 0, 0});
    EXPECT_EQ(watcher.poses[&watched], 2);
    (void)child->transform().Position(); // the parent's read leaves the child's pose stale
    child->transform().SetLocalPosition({2, 0, 0});
    EXPECT_EQ(watcher.poses[&watched], 2);

    EXPECT_TRUE(child->transform().SetParent(nullptr));
    EXPECT_EQ(watcher.structure[&watched], 1) << "an ancestor's new parent";
    grandchild->SetLayer(4);
    grandchild->SetLayer(4);
    EXPECT_EQ(watcher.structure[&watched], 2) << "a new layer, once";
    // The report comes from the Destroy call itself, with no frame run in between.
    world.Destroy(child);
    EXPECT_EQ(watcher.structure[&watched], 3) << "an ancestor destroyed";
    // The watcher lives on this function's stack and goes before the fixture's world does, so the
    // transform must let go of its pointer first.
    watched.SetWatcher(nullptr);
}

} // namespace
} // namespace mv
