/*
 * Steps two camera components through frames of chosen length and compares their transforms with
 * values worked out from those frames. A CameraHandler is given a mode, a target transform and a
 * stored point, and each frame moves it as the mode says until a blend or a reset puts it back to
 * IDLE. A FlyCamera works on its own object instead, scaling, turning and bobbing it, and a shake
 * suspends all of that for a while. Fields are set between creation and the first frame, so that
 * frame already runs with them.
 */
#include "game/player/camera_rig.h"

#include "../game_fixture.h"

#include "platform/core/object.h"

#include <cmath>

namespace {

class CameraRigTest : public GameFixture {
protected:
    // The world owns the target, so the returned pointer is good only until Start or TearDown
    // replaces or destroys that world.
    mv::Transform* Target(mv::Vec3 at, mv::Quat turn = mv::Quat::Identity()) {
        mv::GameObject* o = world->CreateObject("Target");
        o->transform().SetPositionAndRotation(at, turn);
        return &o->transform();
    }
    CameraHandler* Handler(mv::Vec3 at) {
        mv::GameObject* o = world->CreateObject("Camera");
        // Placed before the component is added, so the position is there whenever the handler
        // takes its start pose. ResetToStartPosition must later return to it.
        o->transform().SetPosition(at);
        return o->AddComponent<CameraHandler>();
    }
};

// Each easing mode: where a frame of 0.1 s at speed 2 (a fifth of the way) puts it.
struct EaseCase {
    const char* name;
    enum_FlyCameraState mode;
    mv::Vec3 start;
    mv::Vec3 stored; // v_TransformTo
    mv::Vec3 expect;
};

class CameraHandlerEaseTest : public CameraRigTest,
                              public ::testing::WithParamInterface<EaseCase> {};

TEST_P(CameraHandlerEaseTest, EasesAFifthOfTheWay) {
    const EaseCase& c = GetParam();
    CameraHandler* h = Handler(c.start);
    // The target differs from the start and stored points on x and y, so a mode that followed it
    // by mistake would miss the expected position.
    h->m_TransformTo = Target({10, 7, 7});
    h->f_FlyCameraSpeed = 2.0f;
    h->v_TransformTo = c.stored;
    h->en_FlyCameraState = c.mode;
    // The step is 0.1 s * speed 2 = 0.2, and each moved axis goes to start + 0.2 * (goal - start).
    // From 5 toward 0 that gives 4.
    world->Frame(0.1f);
    const mv::Vec3 p = h->transform().Position();
    EXPECT_NEAR(p.x, c.expect.x, 1e-4f);
    EXPECT_NEAR(p.y, c.expect.y, 1e-4f);
    EXPECT_NEAR(p.z, c.expect.z, 1e-4f);
}

// In FLY_FIX_X the stored {9, -3, 10} becomes the goal {0, 0, 10}, so {5, 5, 5} moves to {4, 4,
// 6}. In FLY_FIX_Z x goes from 0 toward the target's 10 and reaches 2, while y and z stay at 5
// although the target has 7.
INSTANTIATE_TEST_SUITE_P(
    Modes, CameraHandlerEaseTest,
    ::testing::Values(
        EaseCase{"IdleStays", enum_FlyCameraState::IDLE, {5, 5, 5}, {9, 9, 9}, {5, 5, 5}},
        EaseCase{"FlyGoesToTheOrigin", enum_FlyCameraState::FLY, {5, 5, 5}, {}, {4, 4, 4}},
        // the stored point loses its x and never goes below the ground
        EaseCase{"FixXKeepsToTheMiddleAboveGround",
                 enum_FlyCameraState::FLY_FIX_X,
                 {5, 5, 5},
                 {9, -3, 10},
                 {4, 4, 6}},
        // only x follows the target
        EaseCase{
            "FixZFollowsTheTargetsX", enum_FlyCameraState::FLY_FIX_Z, {0, 5, 5}, {}, {2, 5, 5}},
        EaseCase{"JumpGoesToTheStoredPoint",
                 enum_FlyCameraState::JUMP,
                 {0, 0, 0},
                 {5, 10, -5},
                 {1, 2, -1}}),
    [](const auto& test) { return std::string(test.param.name); });

// The blend counts frames, not seconds: 50 frames last about 1.67 s at 30 per second and 0.35 s at
// 144, yet both must end at x = 5.
TEST_F(CameraRigTest, GlueBlendsIntoTheTargetIn100FramesAtAnyFrameRate) {
    for (const float frame : {1.0f / 30.0f, 1.0f / 144.0f}) {
        // A new world for each rate, so neither the old handler nor its used-up f_Time carries
        // over.
        Start();
        CameraHandler* h = Handler({0, 0, 0});
        h->m_TransformTo = Target({10, 0, 0}, mv::Quat::Euler({0, 90, 0}));
        h->en_FlyCameraState = enum_FlyCameraState::GLUE;
        for (int i = 0; i < 50; ++i) {
            world->Frame(frame);
        }
        EXPECT_NEAR(h->transform().Position().x, 5.0f, 1e-3f) << "half way after 50 frames";
        for (int i = 0; i < 50; ++i) {
            world->Frame(frame);
        }
        EXPECT_NEAR(h->transform().Position().x, 10.0f, 1e-3f);
        EXPECT_LT(mv::Angle(h->transform().Rotation(), mv::Quat::Euler({0, 90, 0})), 0.01f);
        // The pose has arrived after 100 frames. The return to IDLE is checked one frame later.
        world->Frame(frame);
        EXPECT_EQ(h->en_FlyCameraState, enum_FlyCameraState::IDLE) << "done, it rests";
        // f_Time is never reset: a second blend finishes at once
        h->en_FlyCameraState = enum_FlyCameraState::GLUE;
        world->Frame(frame);
        EXPECT_EQ(h->en_FlyCameraState, enum_FlyCameraState::IDLE);
    }
}

TEST_F(CameraRigTest, ResetGoesBackToTheStartPoseAndRests) {
    CameraHandler* h = Handler({1, 2, 3});
    h->en_FlyCameraState = enum_FlyCameraState::FLY;
    world->Frame(0.1f);
    // Without this check the reset could pass on a camera that had not moved at all.
    ASSERT_NE(h->transform().Position().x, 1.0f);
    h->ResetToStartPosition();
    EXPECT_EQ(h->transform().Position(), (mv::Vec3{1, 2, 3}));
    // JUMP heads for the stored point, so resetting it as well keeps a later jump from making for
    // an old goal.
    EXPECT_EQ(h->v_TransformTo, (mv::Vec3{1, 2, 3}));
    EXPECT_EQ(h->en_FlyCameraState, enum_FlyCameraState::IDLE);
    EXPECT_EQ(CameraHandler::instace, h);
}

// The scale set here, 2, is the full size the showpiece grows to, and the position is the centre
// of its bob and the place a shake returns it to.
FlyCamera* Fly(mv::World& w, bool animate) {
    mv::GameObject* o = w.CreateObject("Showpiece");
    o->transform().SetPosition({0, 2, 0});
    o->transform().SetLocalScale({2, 2, 2});
    auto* f = o->AddComponent<FlyCamera>();
    f->b_Animate = animate;
    return f;
}

TEST_F(CameraRigTest, AFlyCameraGrowsFromNothingSpinsAndBobs) {
    FlyCamera* f = Fly(*world, true);
    f->Spin = {0, 90, 0};
    f->BobAmp = 0.5f;
    f->BobRate = 1.0f;
    f->BobOffset = 0.0f;
    world->Frame(0.1f);
    const mv::Transform& t = f->transform();
    EXPECT_NEAR(t.LocalScale().x, 0.2f, 1e-4f) << "from zero, a tenth of the way in 0.1 s";
    EXPECT_NEAR(t.LocalEulerAngles().y, 9.0f, 1e-3f);
    // The bob is a cosine of game time around the start height. At a game time of 0.1 it is 2 +
    // cos(1) * 0.5, about 2.27.
    EXPECT_NEAR(t.Position().y, 2.0f + std::cos(world->GameTime() * 10.0f) * 0.5f, 1e-4f);
    // Easing closes in on the full size without stepping onto it. At about a twentieth of the
    // remaining way per frame, 200 frames leave well under the tolerance of 0.001.
    for (int i = 0; i < 200; ++i) {
        world->Frame(0.05f);
    }
    EXPECT_NEAR(t.LocalScale().x, 2.0f, 1e-3f);
}

TEST_F(CameraRigTest, AFlyCameraThatDoesNotAnimateShrinksToNothingAndStays) {
    FlyCamera* f = Fly(*world, false);
    f->Spin = {0, 90, 0};
    for (int i = 0; i < 10; ++i) {
        world->Frame(0.1f);
    }
    EXPECT_EQ(f->transform().LocalScale(), (mv::Vec3{0, 0, 0}));
    // Ten frames of 0.1 s at 90 degrees a second would have turned it by 90, so a yaw of 0 shows
    // that the spin is not applied.
    EXPECT_NEAR(f->transform().LocalEulerAngles().y, 0.0f, 1e-4f);
}

TEST_F(CameraRigTest, AShakeHoldsEverythingElseForASecondAndLandsBack) {
    FlyCamera* f = Fly(*world, true);
    f->Spin = {0, 90, 0};
    // One frame leaves it partly grown and turned by 9 degrees, so growth or spin during the shake
    // would show against these values.
    world->Frame(0.1f);
    const mv::Vec3 scale = f->transform().LocalScale();
    const float yaw = f->transform().LocalEulerAngles().y;
    f->SetCameraShake();
    float furthest = 0.0f;
    // Nine frames of 0.1 s make 0.9 s, still inside the shake. The 0.15 s frame after the loop
    // takes it to 1.05 s.
    for (int i = 0; i < 9; ++i) {
        world->Frame(0.1f);
        const float d = mv::Distance(f->transform().Position(), {0, 2, 0});
        EXPECT_LE(d, 0.7f + 1e-4f) << "inside the shake's sphere";
        furthest = std::max(furthest, d);
        EXPECT_EQ(f->transform().LocalScale(), scale) << "no growing while it shakes";
        EXPECT_NEAR(f->transform().LocalEulerAngles().y, yaw, 1e-3f) << "no spinning";
    }
    // The upper bound in the loop would also hold for a camera that stood still, so this shows
    // that it moved.
    EXPECT_GT(furthest, 0.0f);
    EXPECT_TRUE(f->bShake);
    world->Frame(0.15f); // past one second
    EXPECT_FALSE(f->bShake);
    EXPECT_EQ(f->transform().Position(), (mv::Vec3{0, 2, 0}));
}

} // namespace
