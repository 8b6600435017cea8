/*
 * Tests transforms in a parent and child pair: composing and inverting poses, changing parents,
 * lookup by path, and the layer numbers and masks of objects. The fixture gives the parent an
 * offset, a quarter turn and a scale of 2, so a mistake in any of the three shows up in the
 * child's world values.
 */
#include "platform/core/world.h"

#include "expect_near.h"

#include <gtest/gtest.h>

namespace mv {
namespace {

using test::ExpectNear;

class TransformTest : public ::testing::Test {
protected:
    // Members are initialised in this order: both objects need the world, and the child needs its
    // parent.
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
    // The way back: (12, 0, 0) less the parent's position is (2, 0, 0), turned back it is (0, 0,
    // 2), and halved (0, 0, 1).
    ExpectNear(parent->transform().InverseTransformPoint({12, 0, 0}), {0, 0, 1});
}

TEST_F(TransformTest, SettingWorldValuesWritesLocalOnes) {
    child->transform().SetPosition({10, 4, 0});
    // The offset from the parent is (0, 4, 0); a turn about y leaves it alone and the scale of 2
    // halves it.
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
    // Without a parent, the scale it used to inherit has to become its own.
    ExpectNear(child->transform().LocalScale(), {2, 2, 2});
    EXPECT_EQ(world.Roots().size(), 2u);

    // With false the world pose may jump: local (12, 0, 0) now means 24 units along the parent's
    // turned x axis.
    ASSERT_TRUE(child->transform().SetParent(&parent->transform(), false));
    ExpectNear(child->transform().LocalPosition(), before); // local values kept as they were
    EXPECT_EQ(parent->Children().size(), 1u);
}

TEST_F(TransformTest, RefusesToParentUnderItsOwnDescendant) {
    EXPECT_FALSE(parent->transform().SetParent(&child->transform()));
    EXPECT_FALSE(parent->transform().SetParent(&parent->transform()));
    // A refused call must leave the hierarchy as it was.
    EXPECT_EQ(child->Parent(), parent);
}

TEST_F(TransformTest, ReparentingUnderAnInactiveObjectDeactivatesInHierarchy) {
    GameObject* off = world.CreateObject("off");
    off->SetActive(false);
    child->transform().SetParent(&off->transform());
    // The child's own flag is untouched; only the state worked out through its parents changes.
    EXPECT_TRUE(child->ActiveSelf());
    EXPECT_FALSE(child->ActiveInHierarchy());
}

TEST_F(TransformTest, FindsByPathAndChildIndex) {
    world.CreateObject("grandchild", child);
    EXPECT_EQ(parent->transform().Find("child/grandchild")->gameObject().Name(), "grandchild");
    EXPECT_EQ(parent->transform().Find("child/missing"), nullptr);
    EXPECT_EQ(world.Find("parent/child/grandchild")->Name(), "grandchild");
    // A bare name is found at depth as well, not just among the roots.
    EXPECT_EQ(world.Find("grandchild")->Name(), "grandchild");
    EXPECT_EQ(parent->transform().Child(0), &child->transform());
    EXPECT_EQ(parent->transform().Child(1), nullptr);
    EXPECT_EQ(parent->transform().Child(-1), nullptr);
}

TEST_F(TransformTest, LayersAreZeroToThirtyOne) {
    EXPECT_TRUE(child->SetLayer(31));
    EXPECT_FALSE(child->SetLayer(32));
    EXPECT_FALSE(child->SetLayer(-1));
    // The two refused values did not overwrite 31.
    EXPECT_EQ(child->Layer(), 31);
    world.SetLayerName(2, "HitSphere");
    EXPECT_EQ(world.LayerIndex("HitSphere"), 2);
    EXPECT_EQ(world.LayerIndex(""), -1);
    // Layer 2 gives 0b100 and Default gives 0b001; the unknown name adds no bit.
    EXPECT_EQ(world.MaskOf({"HitSphere", "Default", "Nope"}), 0b101u);
}

} // namespace
} // namespace mv
