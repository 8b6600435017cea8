#include "flow_fixture.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"

namespace {

// A camera at the origin looking down +z, and a HitSphere target ahead.
class AimTest : public FlowFixture {
protected:
    std::unique_ptr<mv::PhysicsSystem> physics;
    mv::GameObject* target = nullptr;

    void SetUp() override {
        FlowFixture::SetUp();
        physics = std::make_unique<mv::PhysicsSystem>(*world);
        world->SetLayerName(2, "HitSphere");
        world->GetInput().SetScreenSize(1280, 720);
        Launch();
        mv::GameObject* cam = world->CreateObject("Camera");
        cam->SetTag("MainCamera");
        cam->AddComponent<mv::Camera>();
        PlaceTarget(6.0f);
        StartLevel();
    }
    void TearDown() override {
        // The colliders are removed while the physics system still exists, and the system goes
        // before the base teardown because it was built on that world.
        world->RemoveAllObjects();
        physics.reset();
        FlowFixture::TearDown();
    }
    void PlaceTarget(float distance) {
        if (target != nullptr) {
            world->Destroy(target);
        }
        target = world->CreateObject("Target");
        target->SetLayer(2);
        target->transform().SetPosition({0, 0, distance});
        target->AddComponent<mv::SphereCollider>()->radius = 1.0f;
        // The frame completes the removal of the old target and lets the new collider start, so a
        // press right after this meets only the new sphere.
        Frame();
    }
    void Press(mv::Vec2 at) { world->GetInput().Push({mv::PointerAction::Press, at}); }
    void Release(mv::Vec2 at) { world->GetInput().Push({mv::PointerAction::Release, at}); }
    // Half of the 1280 x 720 screen, so the ray runs straight along +z through the target. The
    // corner's ray passes well beside it.
    static constexpr mv::Vec2 kCentre{640, 360};
    static constexpr mv::Vec2 kCorner{5, 5};
};

TEST_F(AimTest, HoldAimsAndTheReleaseFiresOnTheNextFrame) {
    Press(kCentre);
    Frame();
    EXPECT_TRUE(handler->b_AimHit);
    // The centre at 6 minus the radius of 1 gives 5.
    EXPECT_NEAR(handler->v_AimPoint.z, 5.0f, 0.01f) << "the sphere's near side";
    Release(kCentre);
    Frame();
    EXPECT_EQ(handler->i_Shots, 1);
    EXPECT_NEAR(handler->v_ShotPoint.z, 5.0f, 0.01f);
    Frame();
    EXPECT_EQ(handler->i_Shots, 1) << "one shot per release";
}

TEST_F(AimTest, AReleaseOverNothingOrBeyondReachFiresNothing) {
    Press(kCorner);
    Frame();
    EXPECT_FALSE(handler->b_AimHit);
    Release(kCorner);
    Frame();
    EXPECT_EQ(handler->i_Shots, 0);

    // The near side is at 14 - 1 = 13 units, beyond the reach of 10.
    PlaceTarget(14.0f); // aimable, but out of a shot's 10 units
    Press(kCentre);
    Frame();
    EXPECT_TRUE(handler->b_AimHit) << "aiming has no distance limit";
    Release(kCentre);
    Frame();
    EXPECT_EQ(handler->i_Shots, 0);
}

// A short click, or a long frame at a low frame rate: the press and the
// release arrive in one frame, and throw once, where the finger lifted.
TEST_F(AimTest, APressAndReleaseInOneFrameThrowsOneStake) {
    Press(kCentre);
    Release(kCentre);
    Frame();
    EXPECT_EQ(handler->i_Shots, 1);
    EXPECT_NEAR(handler->v_ShotPoint.z, 5.0f, 0.01f);
    EXPECT_FALSE(handler->b_Tap);
    Frame();
    EXPECT_EQ(handler->i_Shots, 1);
}

// Events are read in the order they came: a release and a new press in one
// frame throw the first stake and aim the second; two taps throw two.
TEST_F(AimTest, PointerEventsOfAFrameAreTakenInOrder) {
    Press(kCentre);
    Frame();
    Release(kCentre);
    Press(kCentre);
    Frame();
    EXPECT_EQ(handler->i_Shots, 1) << "the release before the new press";
    EXPECT_TRUE(handler->b_Tap);
    EXPECT_TRUE(handler->b_AimHit);
    Release(kCentre);
    Press(kCorner);
    Release(kCorner); // over nothing: no stake
    Press(kCentre);
    Release(kCentre);
    Frame();
    EXPECT_EQ(handler->i_Shots, 3);
    EXPECT_FALSE(handler->b_Tap);
}

// The press that started the level is no throw, however long it is held.
TEST_F(AimTest, APressFromBeforePlayThrowsNothing) {
    handler->en_LevelHandlerState = LEVEL_IDLE;
    Frame();
    Press(kCentre); // the start tap
    handler->en_LevelHandlerState = LEVEL_START;
    Frame();
    Frame();
    ASSERT_EQ(handler->en_LevelHandlerState, LEVEL_PLAY);
    for (int i = 0; i < 5; ++i) {
        Frame();
    }
    EXPECT_FALSE(handler->b_AimHit);
    Release(kCentre);
    Frame();
    EXPECT_EQ(handler->i_Shots, 0);
}

TEST_F(AimTest, PauseStopsAimingAndShooting) {
    game->Pause(true);
    Press(kCentre);
    Frame();
    EXPECT_FALSE(handler->b_AimHit);
    Release(kCentre);
    Frame();
    EXPECT_EQ(handler->i_Shots, 0);
    game->Resume();
    Press(kCentre);
    Frame();
    EXPECT_TRUE(handler->b_AimHit);
}

} // namespace
