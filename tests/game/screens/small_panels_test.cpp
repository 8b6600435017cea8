// The small panels' controllers with logic: the path mover, the help pages,
// the sign-in pair.
#include "game/screens/small_panels.h"
#include "screens_fixture.h"

namespace {

// Adds nothing to ScreensFixture; it gives these cases a suite name of their own.
class SmallPanelsTest : public ScreensFixture {};

TEST_F(SmallPanelsTest, AMoverRunsItsSegmentsAtTheirRatiosAfterItsDelayAndLoops) {
    auto* mover = Spawn<Pnl_MoverPath>("Mover", [](Pnl_MoverPath& m) {
        // Three points make two segments, so two ratios are needed. A segment lasts 1 / ratio
        // seconds: 0.5 s for ratio 2 and 1 s for ratio 1, so a full pass takes 1.5 s after the
        // delay.
        m.v_VectorsPos = {{0, 0, 0}, {10, 0, 0}, {10, 20, 0}};
        m.f_StepTimeRatio = {2.0f, 1.0f}; // half a second, then one
        m.f_DelayTime = 0.5f;
    });
    Run(0.5f);
    EXPECT_EQ(mover->transform().LocalPosition(), (mv::Vec3{0, 0, 0})) << "still waiting";
    Run(0.3f);
    // At 20 units a second one frame moves the mover a third of a unit, so the tolerance of 0.8
    // forgives a start that is a frame or two late.
    EXPECT_NEAR(mover->transform().LocalPosition().x, 5.0f, 0.8f) << "a quarter second into 0.5";
    Run(0.3f);
    EXPECT_NEAR(mover->transform().LocalPosition().x, 10.0f, 1e-3f);
    EXPECT_GT(mover->transform().LocalPosition().y, 0.0f) << "on the second segment";
    // About 1.6 s have now passed since the delay, more than the 1.5 s of a pass, so the path has
    // started over.
    Run(1.0f);
    EXPECT_LT(mover->transform().LocalPosition().y, 20.0f) << "back on the first, from point 0";

    // a ratio list that is not one shorter than the points never moves
    auto* broken = Spawn<Pnl_MoverPath>("Broken", [](Pnl_MoverPath& m) {
        m.v_VectorsPos = {{0, 0, 0}, {10, 0, 0}};
        // Two points have one segment, but two ratios are given. The mover must refuse the
        // mismatch and stay at its place.
        m.f_StepTimeRatio = {1.0f, 1.0f};
        m.f_DelayTime = 0.0f;
    });
    Run(2.0f);
    EXPECT_EQ(broken->transform().LocalPosition(), (mv::Vec3{0, 0, 0}));
}

TEST_F(SmallPanelsTest, HelpWithThreePagesStopsAtBothEnds) {
    mv::GameObject* root = world->CreateObject("Help");
    std::vector<mv::GameObject*> pages;
    for (int i = 0; i < 3; ++i) {
        pages.push_back(world->CreateObject("Page" + std::to_string(i), root));
    }
    mv::GameObject* back = world->CreateObject("Back", root);
    mv::GameObject* forward = world->CreateObject("Forward", root);
    // The root is off while the controller gets its pages and buttons, and comes on before the
    // first frame, which shows page 0 and hides the back button.
    root->SetActive(false);
    auto* help = Spawn<Pnl_Help>("HelpPanel", [&](Pnl_Help& h) {
        h.PageList = pages;
        h.mButtons = {back, forward};
    });
    root->SetActive(true);
    Frame();
    EXPECT_TRUE(pages[0]->ActiveSelf());
    EXPECT_FALSE(back->ActiveSelf());
    // The argument is a step, not a page number: two steps of +1 lead from page 0 to page 2. A
    // step past either end is dropped rather than wrapped around.
    help->SetPage(-1);
    EXPECT_EQ(help->iCurentPage, 0) << "back from page 0 stays";
    help->SetPage(1);
    help->SetPage(1);
    EXPECT_EQ(help->iCurentPage, 2);
    EXPECT_TRUE(pages[2]->ActiveSelf());
    EXPECT_FALSE(pages[0]->ActiveSelf());
    EXPECT_FALSE(forward->ActiveSelf());
    EXPECT_TRUE(back->ActiveSelf());
    help->SetPage(1);
    EXPECT_EQ(help->iCurentPage, 2);
}

TEST_F(SmallPanelsTest, TheSignInPairShowsOneButtonAndTheButtonsSwitchIt) {
    mv::GameObject* in = world->CreateObject("LogIn");
    mv::GameObject* out = world->CreateObject("LogOut");
    // The pair starts signed out, so the first frame shows the log-in button. UpdateButtonState()
    // then switches both objects at once, without waiting for a frame.
    auto* pair = Spawn<Pnl_SignInGoogle>("SignIn", [&](Pnl_SignInGoogle& p) {
        p.m_LogIn = in;
        p.m_LogOut = out;
    });
    Frame();
    EXPECT_TRUE(in->ActiveSelf());
    EXPECT_FALSE(out->ActiveSelf());
    pair->UpdateButtonState(true);
    EXPECT_FALSE(in->ActiveSelf());
    EXPECT_TRUE(out->ActiveSelf());
    EXPECT_TRUE(pair->b_LogIn);
}

} // namespace
