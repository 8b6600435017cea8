/*
 * Checks that a camera turns screen points into rays and world points back into pixels
 * consistently, and that other systems can build on the result. Each camera case starts from a
 * fresh world with an 800 by 600 screen and one camera tagged MainCamera. Later cases carry the
 * projection further, into the world's own WorldToScreen and into raycasts filtered by layer. The
 * light case stands apart and builds its own world.
 */
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"

#include <gtest/gtest.h>

namespace mv::test {
namespace {

class CameraTest : public ::testing::Test {
protected:
    CameraTest() {
        // The expected pixels below rest on this size: the centre is (400, 300), and the 4:3 shape
        // makes the view wider than it is high.
        world.GetInput().SetScreenSize(800, 600);
        GameObject* o = world.CreateObject("Camera");
        o->SetTag("MainCamera");
        cam = o->AddComponent<Camera>();
    }
    // Owns the camera object, so cam is a borrowed pointer that must not be used once the world is
    // gone.
    World world;
    Camera* cam = nullptr;
};

TEST_F(CameraTest, ScreenCentreLooksStraightAheadAndCornersSpanTheFieldOfView) {
    cam->transform().SetPosition({1, 2, 3});
    // Rays start on the near plane, not at the camera: 0.3 ahead of z = 3 gives the origin z =
    // 3.3.
    const Ray centre = cam->ScreenPointToRay({400, 300});
    EXPECT_NEAR(Distance(centre.direction, Vec3::Forward()), 0.0f, 1e-5f);
    EXPECT_NEAR(Distance(centre.origin, Vec3{1, 2, 3.3f}), 0.0f, 1e-5f) << "on the near plane";
    const Ray top = cam->ScreenPointToRay({400, 0});
    const float degrees = std::atan2(top.direction.y, top.direction.z) * 180.0f / 3.14159265f;
    EXPECT_NEAR(degrees, 30.0f, 1e-3f) << "half the vertical field of view, y up on screen top";
    const Ray right = cam->ScreenPointToRay({800, 300});
    EXPECT_GT(right.direction.x, 0.0f) << "screen x grows to the world's right";
    // The sideways slope is the vertical one times the aspect ratio: tan(30°) * 800 / 600 is about
    // 0.77.
    EXPECT_NEAR(right.direction.x / right.direction.z,
                std::tan(30.0f * 3.14159265f / 180.0f) * 800.0f / 600.0f, 1e-4f);
}

TEST_F(CameraTest, WorldToScreenUndoesScreenPointToRayForATurnedCamera) {
    cam->transform().SetPositionAndRotation({-2, 5, 1}, Quat::Euler({25, -40, 0}));
    cam->SetFieldOfView(45);
    const Vec2 points[] = {{0, 0}, {799, 599}, {123, 456}, {400, 300}};
    for (Vec2 p : points) {
        const Ray r = cam->ScreenPointToRay(p);
        Vec2 back;
        float depth = 0;
        // Any distance along the ray must land on the same pixel; 7 is arbitrary. As the ray
        // begins on the near plane, the depth has to come out above 0.3.
        ASSERT_TRUE(cam->WorldToScreenPoint(r.GetPoint(7.0f), &back, &depth));
        EXPECT_NEAR(back.x, p.x, 1e-2f);
        EXPECT_NEAR(back.y, p.y, 1e-2f);
        EXPECT_GT(depth, 0.3f);
    }
    EXPECT_FALSE(cam->Sees(cam->transform().Position() - cam->transform().Forward() * 5.0f))
        << "behind";
    EXPECT_FALSE(cam->Sees(cam->transform().Position() + cam->transform().Forward() * 2000.0f))
        << "beyond the far plane";
    EXPECT_FALSE(cam->Sees(cam->transform().Position() + cam->transform().Forward() * 0.1f))
        << "inside the near plane";
}

TEST_F(CameraTest, MainCameraIsTheFirstLiveTaggedOneAndProjectsForPressAt) {
    GameObject* other = world.CreateObject("Gui");
    Camera* gui = other->AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(world), cam);
    // From here world.WorldToScreen answers through the main camera, looked up again later:
    // disabling cam below makes the same call fail.
    InstallMainCameraProjector(world);
    Vec2 screen;
    ASSERT_TRUE(world.WorldToScreen({0, 0, 10}, &screen));
    EXPECT_NEAR(screen.x, 400.0f, 1e-3f);
    EXPECT_NEAR(screen.y, 300.0f, 1e-3f);
    EXPECT_FALSE(world.WorldToScreen({0, 0, -10}, &screen));
    // The point is in front of the camera, but its slope of 100 / 10 = 10 is far past the 0.77 or
    // so at the screen edge.
    EXPECT_FALSE(world.WorldToScreen({100, 0, 10}, &screen)) << "off screen";
    cam->SetEnabled(false);
    EXPECT_EQ(Camera::Main(world), nullptr) << "the untagged camera never stands in";
    EXPECT_FALSE(world.WorldToScreen({0, 0, 10}, &screen));
    (void)gui;
}

// A refused overlay leaves the stack as it was, and accepted ones keep the order in which they
// were appended.
TEST_F(CameraTest, OverlayStackTakesEachCameraOnceAndNeverItself) {
    Camera* gui = world.CreateObject("Gui")->AddComponent<Camera>();
    Camera* hud = world.CreateObject("Hud")->AddComponent<Camera>();
    EXPECT_TRUE(cam->AppendOverlay(gui));
    EXPECT_FALSE(cam->AppendOverlay(gui));
    EXPECT_FALSE(cam->AppendOverlay(cam));
    EXPECT_FALSE(cam->AppendOverlay(nullptr));
    EXPECT_TRUE(cam->AppendOverlay(hud));
    EXPECT_EQ(cam->cameraStack, (std::vector<Camera*>{gui, hud}));
    EXPECT_TRUE(cam->RemoveOverlay(gui));
    EXPECT_EQ(cam->cameraStack, (std::vector<Camera*>{hud}));
}

TEST_F(CameraTest, RayThroughTheScreenHitsWhatIsDrawnThereOnTheMaskedLayer) {
    world.SetLayerName(2, "HitSphere");
    PhysicsSystem physics(world);
    cam->transform().SetPositionAndRotation({0, 5, -10}, Quat::Euler({20, 0, 0}));
    GameObject* target = world.CreateObject("Target");
    target->SetLayer(2);
    target->transform().SetPosition({3, 1, 4});
    target->AddComponent<SphereCollider>()->radius = 0.5f;
    GameObject* blocker = world.CreateObject("Blocker");
    blocker->AddComponent<BoxCollider>();
    Vec2 at;
    ASSERT_TRUE(cam->WorldToScreenPoint({3, 1, 4}, &at));
    // The blocker sits 5 units along the very ray that leads to the target, which is about 14
    // units away, so only the layer mask decides which of the two is hit.
    blocker->transform().SetPosition(cam->ScreenPointToRay(at).GetPoint(5));

    RaycastHit hit;
    // A length of -1 sets no short limit: the target is still reached, while the 3.0f further down
    // stops the ray before it.
    ASSERT_TRUE(physics.Raycast(cam->ScreenPointToRay(at), -1, world.MaskOf({"HitSphere"}), &hit));
    EXPECT_EQ(hit.game_object(), target) << "the blocker is not on the mask";
    ASSERT_TRUE(physics.Raycast(cam->ScreenPointToRay(at), -1, kAllLayers, &hit));
    EXPECT_EQ(hit.game_object(), blocker);
    EXPECT_FALSE(
        physics.Raycast(cam->ScreenPointToRay(at), 3.0f, world.MaskOf({"HitSphere"}), &hit))
        << "the target lies further than 3 units";
}

TEST(LightTest, HoldsRangeIntensityAndColourAndClampsNegatives) {
    World world;
    Light* light = world.CreateObject("Flashlight")->AddComponent<Light>();
    light->SetRange(50);
    light->SetIntensity(1.2f);
    light->SetColor({1, 0.5f, 0.25f, 1});
    EXPECT_EQ(light->Range(), 50.0f);
    EXPECT_EQ(light->Intensity(), 1.2f);
    EXPECT_EQ(light->GetColor(), (Color{1, 0.5f, 0.25f, 1}));
    light->SetRange(-1);
    light->SetIntensity(-3);
    EXPECT_EQ(light->Range(), 0.0f);
    EXPECT_EQ(light->Intensity(), 0.0f);
    // Being on follows the enabled flag, not the brightness: a light with intensity 0 still counts
    // as on.
    EXPECT_TRUE(light->IsOn());
    light->SetEnabled(false);
    EXPECT_FALSE(light->IsOn());
}

} // namespace
} // namespace mv::test
