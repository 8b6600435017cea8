/*
 * Checks which widget receives press, release and click when pointer actions are fed to the UI. A
 * test adds widgets, attaches listeners with Listen, sends actions and runs a frame, then compares
 * the shared `events` log with the expected lines in order. Tap needs no frame after it. The
 * widget that takes a press owns it until the release, so several tests move away from, hide,
 * deactivate or destroy that widget in between and see what still arrives. The last test shows
 * that presses also arrive at time scale zero.
 */
#include "ui_fixture.h"

namespace mv::test {
namespace {

using Lines = std::vector<std::string>;

// Hit-testing: which of three overlapping widgets a press at the centre reaches.
TEST_F(UiTest, PressGoesToTheTopmostActiveWidgetThatTakesEvents) {
    struct Case {
        const char* name;
        int back_depth, front_depth;
        bool front_active, front_events, front_enabled;
        const char* expected; // "" for none
    };
    const Case cases[] = {
        {"higher depth wins", 1, 2, true, true, true, "front"},
        {"higher depth wins whatever the order", 3, 2, true, true, true, "back"},
        {"equal depth: later in hierarchy order is on top", 2, 2, true, true, true, "front"},
        {"an inactive widget is passed over", 1, 2, false, true, true, "back"},
        {"a widget that takes no events is passed over", 1, 2, true, false, true, "back"},
        {"a disabled widget component is passed over", 1, 2, true, true, false, "back"},
    };
    for (const Case& c : cases) {
        events.clear();
        // Both widgets are centred on the pressed point, so position never decides the outcome,
        // only depth, state and order. back is added first, which is what the equal-depth row
        // relies on.
        Widget* back = Add("back", nullptr, {500, 500}, {400, 400}, c.back_depth);
        Widget* front = Add("front", nullptr, {500, 500}, {200, 200}, c.front_depth);
        Listen(back);
        Listen(front);
        front->gameObject().SetActive(c.front_active);
        front->events = c.front_events;
        front->SetEnabled(c.front_enabled);

        Press({500, 500});
        Frame();
        const std::string expected = c.expected;
        EXPECT_EQ(events, Lines{expected + ".press"}) << c.name;
        EXPECT_EQ(ui.HitTest(Px(500, 500)), expected == "front" ? front : back) << c.name;
        // The press is let go before the widgets are destroyed, so the next row starts with none
        // held; the lines this adds are cleared at the top of the loop.
        Release({500, 500});
        Frame();
        world.Destroy(&back->gameObject());
        world.Destroy(&front->gameObject());
        // Destroyed objects go at the end of a frame; without this one the next row's hit test
        // could still meet the old pair.
        Frame();
    }
}

TEST_F(UiTest, PressOutsideEveryWidgetReachesNoneAndItsReleaseClicksNothing) {
    Listen(Add("button", nullptr, {500, 500}, {100, 100}));
    // The button spans 450 to 550 on both axes, so the press misses it and the release is over it.
    Press({900, 900});
    Move({500, 500});
    Release({500, 500});
    Frame();
    EXPECT_TRUE(events.empty()) << "a release over a widget that took no press is no click";
}

TEST_F(UiTest, ClickIsPressAndReleaseOnTheSameWidget) {
    Widget* a = Add("a", nullptr, {500, 500}, {100, 100});
    Listen(a);
    int plain_clicks = 0;
    std::vector<bool> plain_presses;
    a->AddClickHandler([&] { ++plain_clicks; });
    a->AddPressHandler([&](bool p) { plain_presses.push_back(p); });

    // Press and release points differ but both lie within a's 450 to 550, so a click depends on
    // the widget and not on the exact point.
    Press({480, 520});
    Frame();
    EXPECT_EQ(events, Lines{"a.press"});
    EXPECT_EQ(ui.Pressed(), a);
    Move({510, 490});
    Release({510, 490});
    Frame();
    EXPECT_EQ(events, (Lines{"a.press", "a.release", "a.click"}));
    EXPECT_EQ(plain_clicks, 1);
    EXPECT_EQ(plain_presses, (std::vector<bool>{true, false}));
    EXPECT_EQ(ui.Pressed(), nullptr);
}

TEST_F(UiTest, ReleaseOutsideThePressedWidgetGoesToItButIsNoClick) {
    Widget* a = Add("a", nullptr, {500, 500}, {100, 100});
    Widget* b = Add("b", nullptr, {800, 500}, {100, 100});
    Listen(a);
    Listen(b);
    Press({500, 500});
    Frame();
    Move({800, 500});
    Frame();
    Release({800, 500});
    Frame();
    EXPECT_EQ(events, (Lines{"a.press", "a.release"})) << "b hears nothing: the press was a's";
}

TEST_F(UiTest, PressAndReleaseInOneFrameStillClick) {
    Listen(Add("a", nullptr, {500, 500}, {100, 100}));
    Tap({500, 500});
    EXPECT_EQ(events, (Lines{"a.press", "a.release", "a.click"}));
}

TEST_F(UiTest, EventsReachOnlyActiveAndEnabledBehaviours) {
    Widget* a = Add("a", nullptr, {500, 500}, {100, 100});
    Listen(a);
    // A second listener on the same widget, renamed so that anything it heard would show up as
    // extra "off" lines.
    EventLog* off = Listen(a);
    off->name = "off";
    off->SetEnabled(false);
    Tap({500, 500});
    EXPECT_EQ(events, (Lines{"a.press", "a.release", "a.click"}));
}

TEST_F(UiTest, WidgetDeactivatedWhilePressedGetsNoReleaseAndNoClick) {
    Widget* a = Add("a", nullptr, {500, 500}, {100, 100});
    Listen(a);
    Press({500, 500});
    Frame();
    a->gameObject().SetActive(false);
    Release({500, 500});
    Frame();
    EXPECT_EQ(events, Lines{"a.press"});
    a->gameObject().SetActive(true);
    Tap({500, 500});
    EXPECT_EQ(events, (Lines{"a.press", "a.press", "a.release", "a.click"}))
        << "the lost press does not linger";
}

TEST_F(UiTest, WidgetDestroyedWhilePressedIsForgotten) {
    Widget* a = Add("a", nullptr, {500, 500}, {100, 100});
    Listen(a);
    Press({500, 500});
    Frame();
    world.Destroy(&a->gameObject());
    Frame(); // removed at the end of this frame
    EXPECT_EQ(ui.Pressed(), nullptr);
    // From here on a points to a removed object, so only the log is looked at.
    Release({500, 500});
    Frame();
    EXPECT_EQ(events, Lines{"a.press"});
}

// A handler that hides its own panel on press must not get a click on release.
class HideOnPress : public WidgetBehaviour {
public:
    void OnPress(bool is_press) override {
        if (is_press) {
            gameObject().SetActive(false);
        }
    }
};

TEST_F(UiTest, HandlerThatHidesItsWidgetEndsThePress) {
    Widget* a = Add("a", nullptr, {500, 500}, {100, 100});
    a->gameObject().AddComponent<HideOnPress>();
    // Lower in depth but larger, so this widget would be hit at the same point once a is hidden.
    Widget* under = Add("under", nullptr, {500, 500}, {300, 300}, -1);
    Listen(under);
    Tap({500, 500});
    EXPECT_TRUE(events.empty()) << "neither a's release nor a click leaks to the widget below";
}

TEST_F(UiTest, LastEventPositionFollowsPressDragAndRelease) {
    Add("a", nullptr, {500, 500}, {300, 300});
    Press({450, 450});
    Frame();
    EXPECT_EQ(ui.LastEventPosition(), Px(450, 450));
    Move({520, 480});
    Frame();
    EXPECT_EQ(ui.LastEventPosition(), Px(520, 480));
    // This point is outside the widget, yet the release belongs to the held press and so still
    // updates the position.
    Release({900, 900});
    Frame();
    EXPECT_EQ(ui.LastEventPosition(), Px(900, 900));
    Move({10, 10});
    Frame();
    EXPECT_EQ(ui.LastEventPosition(), Px(900, 900)) << "a hover is no widget event";
}

TEST_F(UiTest, SubscriberCanUnsubscribeInsideItsOwnCall) {
    Widget* a = Add("a", nullptr, {500, 500}, {100, 100});
    int calls = 0;
    // Declared before the handler and captured by reference, because the id is known only after
    // AddClickHandler returns; by the first tap it holds the real value.
    uint64_t id = 0;
    id = a->AddClickHandler([&] {
        ++calls;
        a->RemoveHandler(id);
    });
    Tap({500, 500});
    Tap({500, 500});
    EXPECT_EQ(calls, 1);
}

} // namespace
} // namespace mv::test

namespace mv::test {
namespace {

// The tap surface's resume: a press while the game is paused sets time going again.
class ResumeOnPress : public WidgetBehaviour {
public:
    void OnPress(bool is_press) override {
        if (is_press && world().TimeScale() == 0.0f) {
            world().SetTimeScale(1.0f);
        }
    }
};

TEST_F(UiTest, PressesArriveWhileTheGameIsPaused) {
    Widget* tap = Add("tap", nullptr, {1280, 640}, {0, 0});
    // size is added to the span between the anchors, so a zero size with anchors at opposite
    // corners covers the parent exactly.
    tap->anchor_min = {0, 0};
    tap->anchor_max = {1, 1};
    tap->transform().SetLocalPosition({0, 0, 0});
    tap->gameObject().AddComponent<ResumeOnPress>();
    Listen(tap);
    world.SetTimeScale(0.0f);
    Tap({40, 1200}); // a corner of the screen: the surface covers all of it
    EXPECT_EQ(events, (Lines{"tap.press", "tap.release", "tap.click"}));
    EXPECT_EQ(world.TimeScale(), 1.0f);
}

} // namespace
} // namespace mv::test
