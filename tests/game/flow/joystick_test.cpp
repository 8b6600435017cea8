#include "flow_fixture.h"
#include "game/screens/touch_controls.h"

namespace {

// 1280 x 720 pixels: the panel is 2275.6 x 1280 units, 1.7778 units a pixel.
class JoystickTest : public FlowFixture {
protected:
    Pnl_JoyStick* stick = nullptr;
    mv::GameObject* knob = nullptr;
    static constexpr float kUnitsPerPixel = 1280.0f / 720.0f;

    void SetUp() override {
        FlowFixture::SetUp();
        world->GetInput().SetScreenSize(1280, 720);
        Launch();
    }
    // The joystick's body 300 units in from the right edge and 300 up.
    void MakeStick(bool force_x) {
        // The batch stays open to the end of the function, so the stick's body, knob and mode are
        // all set by the time it closes.
        mv::World::BuildBatch batch(*world);
        mv::GameObject* body = world->CreateObject("Body", panels->m_GameScreen);
        body->transform().SetLocalPosition({-300, 300, 0});
        knob = world->CreateObject("Knob", body);
        stick = world->CreateObject("Stick", panels->m_GameScreen)->AddComponent<Pnl_JoyStick>();
        stick->t_JoystickBody = &body->transform();
        stick->m_Joystick_Handle = knob;
        stick->b_Force_X = force_x;
    }
    // The centre in screen pixels, and a touch offset from it in pixels.
    mv::Vec2 Centre() const {
        // Pixels count down from the top and panel units up from the bottom, hence the subtraction
        // from 720.
        return {stick->v_JoyBodyScreenPos.x / kUnitsPerPixel,
                720.0f - stick->v_JoyBodyScreenPos.y / kUnitsPerPixel};
    }
    void Touch(mv::Vec2 offset_pixels) {
        const mv::Vec2 at = Centre() + offset_pixels;
        world->GetInput().Push({mv::PointerAction::Move, at});
        Frame(); // the pointer moves
        stick->OnPress(true);
        Frame();
    }
};

TEST_F(JoystickTest, PublishesTheDirectionFromTheTouchTowardTheCentre) {
    MakeStick(false);
    // The panel is 1280 * 1280 / 720 = 2275.6 units wide, and the body sits 300 in from its right
    // edge, at 1975.6.
    EXPECT_NEAR(stick->v_JoyBodyScreenPos.x, 1280.0f * 1280.0f / 720.0f - 300.0f, 0.01f);
    EXPECT_FALSE(knob->ActiveSelf()) << "hidden until touched";
    // A touch to the right of the centre gives -1, since the direction points from the touch back
    // to the centre.
    Touch({100, 0});
    EXPECT_NEAR(game->v_InputJoj_01.x, -1.0f, 1e-4f);
    EXPECT_NEAR(game->v_InputJoj_01.y, 0.0f, 1e-4f);
    EXPECT_TRUE(knob->ActiveSelf());
    EXPECT_NEAR(knob->transform().LocalPosition().x, 100.0f * kUnitsPerPixel, 0.01f)
        << "the knob follows the touch";
    stick->OnPress(false);
    Frame();
    EXPECT_EQ(game->v_InputJoj_01, (mv::Vec2{0, 0}));
    EXPECT_FALSE(knob->ActiveSelf());
}

TEST_F(JoystickTest, TouchesNearTheCentreRestAndFarOnesClampTheKnob) {
    MakeStick(false);
    Touch({5, 0}); // 8.9 units: inside the dead zone
    EXPECT_EQ(game->v_InputJoj_01, (mv::Vec2{0, 0}));
    stick->OnPress(false);
    Touch({400, 0}); // 711 units, beyond the knob's 256 reach
    EXPECT_NEAR(knob->transform().LocalPosition().x, 256.0f, 0.01f);
}

TEST_F(JoystickTest, HorizontalOnlyGivesPlusOrMinusOneOrNothing) {
    MakeStick(true);
    // The offset is 100 pixels long, so a free stick would give 0.6 sideways. Horizontal mode
    // keeps only the sign, which makes it a full 1.
    Touch({-60, -80});
    EXPECT_NEAR(game->v_InputJoj_01.x, 1.0f, 1e-4f);
    EXPECT_EQ(game->v_InputJoj_01.y, 0.0f);
    stick->OnPress(false);
    // With no sideways part there is no sign to take, so the result has to be zero and not a full
    // push to one side.
    Touch({0, -80}); // straight up: no horizontal part at all
    EXPECT_EQ(game->v_InputJoj_01, (mv::Vec2{0, 0}));
}

TEST_F(JoystickTest, StartsALevelOnlyFromIdle) {
    MakeStick(false);
    stick->m_HelpFul = world->CreateObject("Help", panels->m_GameScreen);
    Frame();
    game->b_FreezeGameScreenInput = false;
    // The press itself sets LEVEL_START, so it is checked without a frame in between. The input
    // freeze is lifted first because it would keep the stick from starting a level.
    stick->OnPress(true);
    EXPECT_EQ(handler->en_LevelHandlerState, LEVEL_START);
    EXPECT_FALSE(stick->m_HelpFul->ActiveSelf());
}

TEST_F(JoystickTest, AfterTheWindowTurnsUprightTouchesMapToTheNewPanel) {
    MakeStick(false);
    world->GetInput().SetScreenSize(720, 1280); // one unit a pixel now, 720 units wide
    // the centre is 300 units in from the right edge and 300 up: pixel (420, 980)
    world->GetInput().Push({mv::PointerAction::Move, {520, 980}});
    Frame();
    stick->OnPress(true);
    Frame();
    EXPECT_NEAR(stick->v_JoyBodyScreenPos.x, 420.0f, 0.01f);
    EXPECT_NEAR(game->v_InputJoj_01.x, -1.0f, 1e-4f);
    EXPECT_NEAR(game->v_InputJoj_01.y, 0.0f, 1e-4f);
    EXPECT_NEAR(knob->transform().LocalPosition().x, 100.0f, 0.01f);
}

TEST_F(JoystickTest, HiddenWhileHeldItLetsGoAndComesBackAtRest) {
    MakeStick(false);
    Touch({100, 0});
    ASSERT_NE(game->v_InputJoj_01, (mv::Vec2{0, 0}));
    stick->gameObject().SetActive(false); // the start panel hid it under the finger
    EXPECT_EQ(game->v_InputJoj_01, (mv::Vec2{0, 0})) << "nothing steers with a hidden stick";
    Frame();
    EXPECT_EQ(game->v_InputJoj_01, (mv::Vec2{0, 0}));
    stick->gameObject().SetActive(true);
    EXPECT_FALSE(stick->b_IsPress);
    EXPECT_FALSE(knob->ActiveSelf());
    Frame();
    EXPECT_EQ(game->v_InputJoj_01, (mv::Vec2{0, 0}));
}

} // namespace
