/*
 * Checks where widgets land: the conversion between screen pixels and panel units, and the
 * rectangles ui.Place derives from anchors, pivot, size, position and the parent's transform.
 * Panel y runs up from the bottom edge, while screen y runs down. Expected rectangles are written
 * in panel units and compared through ExpectRect. Several tests end with a press or HitTest at a
 * chosen point, which ties the layout to what input reaches.
 */
#include "ui_fixture.h"

#include "platform/ui/layout.h"

namespace mv::test {
namespace {

void ExpectRect(const UiRect& r, UiRect want, const std::string& what) {
    EXPECT_NEAR(r.min.x, want.min.x, 1e-2f) << what;
    EXPECT_NEAR(r.min.y, want.min.y, 1e-2f) << what;
    EXPECT_NEAR(r.max.x, want.max.x, 1e-2f) << what;
    EXPECT_NEAR(r.max.y, want.max.y, 1e-2f) << what;
}

TEST(PanelSizeTest, PanelIsAlways1280HighAndFollowsTheAspectRatio) {
    EXPECT_EQ(PanelSize(1920, 1080).y, 1280.0f);
    // The height is fixed, so the width is 1280 times the aspect ratio: 1280 * 1920 / 1080 =
    // 2275.56.
    EXPECT_NEAR(PanelSize(1920, 1080).x, 2275.56f, 0.01f);
    EXPECT_NEAR(PanelSize(1024, 768).x, 1706.67f, 0.01f);
    EXPECT_EQ(PanelSize(1080, 2340).x, 1280.0f * 1080.0f / 2340.0f) << "a portrait phone";
    EXPECT_EQ(PanelSize(0, 0), (Vec2{1280.0f, 1280.0f})) << "a zero-sized screen counts as 1 x 1";
}

TEST(PanelSizeTest, ScreenAndPanelPointsMapBothWays) {
    // top-left pixel is the panel's top-left corner; bottom-right its bottom-right
    EXPECT_EQ(ScreenToPanel({0, 0}, 1920, 1080), (Vec2{0, 1280}));
    const Vec2 corner = ScreenToPanel({1920, 1080}, 1920, 1080);
    EXPECT_NEAR(corner.x, PanelSize(1920, 1080).x, 1e-3f);
    EXPECT_NEAR(corner.y, 0.0f, 1e-3f);
    const Vec2 back = PanelToScreen(ScreenToPanel({333, 777}, 1920, 1080), 1920, 1080);
    EXPECT_NEAR(back.x, 333.0f, 1e-3f);
    EXPECT_NEAR(back.y, 777.0f, 1e-3f);
}

// The same panel at a wide and a narrow screen: what is pinned to an edge stays
// there, what stretches follows the width, what is centred stays centred.
class LayoutAtAspect : public UiTest, public ::testing::WithParamInterface<Vec2> {};

TEST_P(LayoutAtAspect, AnchorsFollowTheScreenEdges) {
    const Vec2 screen = GetParam();
    // The size must be set before placing, since anchors resolve against the panel it yields; w is
    // worked out from the same numbers.
    world.GetInput().SetScreenSize(static_cast<int>(screen.x), static_cast<int>(screen.y));
    const float w = PanelSize(static_cast<int>(screen.x), static_cast<int>(screen.y)).x;

    // a 200 x 100 button 40 units in from the top-right corner, pivot at that corner
    Widget* corner = Add("corner", nullptr, {0, 0}, {200, 100});
    corner->anchor_min = corner->anchor_max = {1, 1};
    corner->pivot = {1, 1};
    corner->transform().SetLocalPosition({-40, -40, 0});
    // a bar across the whole bottom, 120 high, 10 in from each side
    Widget* bar = Add("bar", nullptr, {0, 0}, {-20, 120});
    // On a stretched axis size is added to the anchor span: w - 20 wide, centred by the 0.5 pivot,
    // gives 10 to w - 10. Vertically both anchors are 0, so 120 is the plain height.
    bar->anchor_min = {0, 0};
    bar->anchor_max = {1, 0};
    bar->pivot = {0.5f, 0};
    bar->transform().SetLocalPosition({0, 0, 0});
    // a centred dialog with a child pinned to its bottom-left corner
    Widget* dialog = Add("dialog", nullptr, {0, 0}, {600, 400});
    dialog->transform().SetLocalPosition({0, 0, 0});
    GameObject* ok = world.CreateObject("ok", &dialog->gameObject());
    Widget* okw = ok->AddComponent<Widget>();
    okw->size = {100, 50};
    okw->anchor_min = okw->anchor_max = {0, 0};
    okw->pivot = {0, 0};
    ok->transform().SetLocalPosition({10, 20, 0});

    // Pivot and anchor share the corner, so the right edge is w - 40 and the left another 200
    // further in; the top is 1240 and the bottom 1140.
    ExpectRect(ui.Place(corner->gameObject()).PanelBounds(),
               {{w - 240, 1280 - 140}, {w - 40, 1280 - 40}}, "corner");
    ExpectRect(ui.Place(bar->gameObject()).PanelBounds(), {{10, 0}, {w - 10, 120}}, "bar");
    ExpectRect(ui.Place(dialog->gameObject()).PanelBounds(),
               {{w / 2 - 300, 440}, {w / 2 + 300, 840}}, "dialog");
    // Measured from the dialog's bottom-left corner at (w / 2 - 300, 440), moved by (10, 20).
    ExpectRect(ui.Place(*ok).PanelBounds(), {{w / 2 - 290, 460}, {w / 2 - 190, 510}}, "ok");

    // and a press lands where the layout says: the corner button's own pixel
    Listen(corner);
    const Vec2 px = ui.PanelToScreen({w - 140, 1280 - 90});
    world.GetInput().Push({PointerAction::Press, px});
    world.GetInput().Push({PointerAction::Release, px});
    Frame();
    EXPECT_EQ(events, (std::vector<std::string>{"corner.press", "corner.release", "corner.click"}));
}

INSTANTIATE_TEST_SUITE_P(WideAndNarrow, LayoutAtAspect,
                         ::testing::Values(Vec2{2340, 1080}, Vec2{1024, 768}));

TEST_F(UiTest, ScaleAndRotationOfAParentCarryToItsChildren) {
    Widget* parent = Add("parent", nullptr, {1000, 600}, {400, 400});
    GameObject* child = world.CreateObject("child", &parent->gameObject());
    Widget* cw = child->AddComponent<Widget>();
    cw->size = {100, 50};
    cw->events = true;
    child->transform().SetLocalPosition({100, 0, 0});

    parent->transform().SetLocalScale({2, 2, 1});
    UiPlacement p = ui.Place(*child);
    // 1000 + 2 * 100: the parent's scale stretches the child's offset as well as its size.
    EXPECT_NEAR(p.PanelCenter().x, 1200.0f, 1e-3f);
    ExpectRect(p.PanelBounds(), {{1100, 550}, {1300, 650}}, "scaled twice");

    parent->transform().SetLocalScale({1, 1, 1});
    parent->transform().SetLocalEulerAngles({0, 0, 90});
    p = ui.Place(*child);
    EXPECT_NEAR(p.PanelCenter().x, 1000.0f, 1e-3f);
    EXPECT_NEAR(p.PanelCenter().y, 700.0f, 1e-3f) << "turned a quarter about z, x becomes y";
    ExpectRect(p.PanelBounds(), {{975, 650}, {1025, 750}}, "turned");
    // Unturned, the child would span 1050 to 1150 by 575 to 625 and miss this point.
    EXPECT_EQ(ui.HitTest(Px(1000, 740)), cw) << "hit-testing follows the turn";
    // A child whose centre moved but whose shape did not turn would still be 100 wide here and
    // include x = 1040.
    EXPECT_EQ(ui.HitTest(Px(1040, 700)), parent) << "outside the turned child, inside its parent";
}

TEST_F(UiTest, ZeroScaleHidesAWidgetFromPresses) {
    Widget* a = Add("a", nullptr, {500, 500}, {100, 100});
    // The widget shrinks to a point exactly where the hit test asks, and that must still count as
    // a miss.
    a->transform().SetLocalScale({0, 0, 1});
    EXPECT_EQ(ui.HitTest(Px(500, 500)), nullptr);
}

TEST_F(UiTest, ObjectsWithoutAWidgetGroupTheirChildren) {
    GameObject* group = world.CreateObject("group", root);
    group->transform().SetLocalPosition({300, 0, 0});
    GameObject* child = world.CreateObject("child", group);
    Widget* w = child->AddComponent<Widget>();
    w->size = {100, 100};
    w->anchor_min = w->anchor_max = {0, 0};
    w->pivot = {0, 0};
    ExpectRect(ui.Place(*child).PanelBounds(), {{300, 0}, {400, 100}},
               "the group passes the panel's corners on, moved by its position");
    // Created without a parent, so it has no link to the UI root.
    GameObject* outside = world.CreateObject("outside");
    EXPECT_FALSE(ui.Place(*outside).in_ui);
}

} // namespace
} // namespace mv::test
