/*
 * Drives the button, progress bar, toggle, slider and popup list with simulated pointer input and
 * checks their values and the events their widgets report. Positions are in panel units with y
 * growing upwards, and widgets are placed by their centre. Listen adds a recorder that appends
 * lines such as "play.click" to events, and exact comparison of that list pins the order as well
 * as the content. Components on one object hear an event in the order they were added, so a
 * control added before Listen has already changed its value when the event is recorded.
 */
#include "ui_fixture.h"

#include <cmath>
#include <limits>

namespace mv::test {
namespace {

using Lines = std::vector<std::string>;

TEST_F(UiTest, ButtonIsDrawnPressedFromPressToReleaseAndClicksWithTheUiVolume) {
    // Added with its last argument false, so that the events flag checked below can only come from
    // the Button.
    Widget* w = Add("play", nullptr, {500, 500}, {200, 100}, 0, false);
    auto* button = w->gameObject().AddComponent<Button>();
    EXPECT_TRUE(w->events) << "a button makes its widget take events";
    std::vector<float> clicks;
    ui.SetClickSoundHook([&](float volume) { clicks.push_back(volume); });
    ui.SetSoundVolume(0.25f);

    // Press and release get a frame each, so the pressed state can be seen in between.
    Press({500, 500});
    Frame();
    EXPECT_TRUE(button->IsPressed());
    EXPECT_TRUE(clicks.empty()) << "the click sounds on the click, not the press";
    Release({500, 500});
    Frame();
    EXPECT_FALSE(button->IsPressed());
    EXPECT_EQ(clicks, std::vector<float>{0.25f});

    button->click_sound = false;
    Tap({500, 500});
    // The tap is still a click, but with click_sound off the hook is not called, so the count
    // stays at 1.
    EXPECT_EQ(clicks.size(), 1u);
}

// NaN compares false with both bounds, so a plain less-than clamp would let it through; it has to
// end as 0.
TEST_F(UiTest, UiSoundVolumeIsClampedToZeroToOne) {
    const std::pair<float, float> cases[] = {
        {0.5f, 0.5f}, {-1.0f, 0.0f}, {3.0f, 1.0f}, {std::numeric_limits<float>::quiet_NaN(), 0.0f}};
    for (const auto& [set, want] : cases) {
        ui.SetSoundVolume(set);
        EXPECT_EQ(ui.SoundVolume(), want) << set;
    }
}

// The same limits as for the sound volume, NaN included: whatever is set, the bar reads back a
// value from 0 to 1.
TEST_F(UiTest, ProgressBarHoldsAValueFromZeroToOne) {
    auto* bar = Add("bar", nullptr, {500, 500}, {400, 40}, 0, false)
                    ->gameObject()
                    .AddComponent<ProgressBar>();
    const std::pair<float, float> cases[] = {
        {0.3f, 0.3f}, {1.5f, 1.0f}, {-0.2f, 0.0f}, {std::numeric_limits<float>::quiet_NaN(), 0.0f}};
    for (const auto& [set, want] : cases) {
        bar->SetValue(set);
        EXPECT_EQ(bar->Value(), want) << set;
    }
}

TEST_F(UiTest, ToggleFlipsOnClickAndReportsEachChange) {
    Widget* w = Add("sound", nullptr, {500, 500}, {100, 100});
    auto* toggle = w->gameObject().AddComponent<Toggle>();
    Listen(w);
    int plain = 0;
    // A handler without arguments runs beside the recorder, once for each change: two taps, two
    // calls.
    w->AddChangeHandler([&] { ++plain; });

    Tap({500, 500});
    EXPECT_TRUE(toggle->Value());
    Tap({500, 500});
    EXPECT_FALSE(toggle->Value());
    // the toggle comes before the listener on the object, so it changes before the click is heard
    EXPECT_EQ(events, (Lines{"sound.press", "sound.release", "sound.change", "sound.click",
                             "sound.press", "sound.release", "sound.change", "sound.click"}));
    EXPECT_EQ(plain, 2);

    events.clear();
    // The second argument says whether to report the change. The value does go from false to true
    // here, which is why the next call finds nothing to change.
    toggle->Set(true, false); // initialising from the profile tells nobody
    toggle->Set(true, true);  // no change, no event
    EXPECT_TRUE(events.empty());
    toggle->Set(false, true);
    EXPECT_EQ(events, Lines{"sound.change"});
}

TEST_F(UiTest, GroupedTogglesKeepExactlyOneOn) {
    std::vector<Toggle*> t;
    for (int i = 0; i < 3; ++i) {
        const float x = 200.0f + 200.0f * static_cast<float>(i);
        Widget* w = Add("t" + std::to_string(i), nullptr, {x, 500}, {100, 100});
        t.push_back(w->gameObject().AddComponent<Toggle>());
        // Membership comes from the shared number alone; these toggles need no common parent
        // object.
        t.back()->SetGroup(7);
        Listen(w);
    }
    Toggle* loner =
        Add("loner", nullptr, {1500, 500}, {100, 100})->gameObject().AddComponent<Toggle>();
    loner->Set(true, false);
    t[2]->gameObject().SetActive(false); // an inactive member still belongs to the group
    // Turned on silently while inactive, so the first tap has something to turn off in a member
    // that is not on screen.
    t[2]->Set(true, false);

    Tap({200, 500});
    EXPECT_TRUE(t[0]->Value());
    EXPECT_FALSE(t[2]->Value()) << "turning one on turns the rest of its group off";
    EXPECT_TRUE(loner->Value()) << "another group, or none, is untouched";
    EXPECT_EQ(events, (Lines{"t0.press", "t0.release", "t0.change", "t0.click"}))
        << "t2 is inactive: its value changes but no handler of it runs";

    events.clear();
    Tap({200, 500});
    EXPECT_TRUE(t[0]->Value()) << "a click cannot turn off the one that is on";
    // The click itself is still reported; only the change is missing, because the value stays on.
    EXPECT_EQ(events, (Lines{"t0.press", "t0.release", "t0.click"}));

    events.clear();
    Tap({400, 500});
    EXPECT_FALSE(t[0]->Value());
    EXPECT_TRUE(t[1]->Value());
    // The member going off reports its change before the one going on, and both come before the
    // click is recorded.
    EXPECT_EQ(events, (Lines{"t1.press", "t1.release", "t0.change", "t1.change", "t1.click"}));
}

// The value is the share of the length covered: x 400 gives (400 - 300) / 400 = 0.25, and x 600
// gives 0.75. A drag that began on the slider keeps steering it after the pointer has left the
// widget.
TEST_F(UiTest, SliderFollowsThePressAndTheDragAlongItsLength) {
    // 400 long from x 300 to 700
    Widget* w = Add("volume", nullptr, {500, 500}, {400, 40});
    auto* slider = w->gameObject().AddComponent<Slider>();
    Listen(w);
    Press({400, 500});
    Frame();
    EXPECT_NEAR(slider->Value(), 0.25f, 1e-5f);
    Move({600, 900}); // off the bar vertically: only the length counts
    Frame();
    EXPECT_NEAR(slider->Value(), 0.75f, 1e-5f);
    Move({2000, 500});
    Frame();
    EXPECT_EQ(slider->Value(), 1.0f) << "clamped at the end";
    Release({2000, 500});
    Frame();
    // The first change comes before the press because the slider was added ahead of the listener.
    // The release brings no change, as the value already stands at 1.
    EXPECT_EQ(events, (Lines{"volume.change", "volume.press", "volume.change", "volume.change",
                             "volume.release"}));

    events.clear();
    slider->Set(0.4f, false);
    EXPECT_EQ(slider->Value(), 0.4f);
    // Without a second argument Set reports the change, so this call accounts for the one event
    // below, while the silent Set before it adds none.
    slider->Set(-3.0f);
    EXPECT_EQ(slider->Value(), 0.0f);
    EXPECT_EQ(events, Lines{"volume.change"});
}

TEST_F(UiTest, VerticalSliderCountsFromTheBottom) {
    Widget* w = Add("v", nullptr, {500, 500}, {40, 400});
    auto* slider = w->gameObject().AddComponent<Slider>();
    const std::pair<FillDirection, float> cases[] = {{FillDirection::BottomToTop, 0.25f},
                                                     {FillDirection::TopToBottom, 0.75f}};
    for (const auto& [direction, want] : cases) {
        // Back to the middle before each tap, so a result left over from the previous direction
        // cannot pass for the new one.
        slider->Set(0.5f, false);
        slider->SetDirection(direction);
        // The bar runs from y 300 to 700, so y 400 is a quarter of the way up and three quarters
        // of the way down.
        Tap({500, 400});
        EXPECT_NEAR(slider->Value(), want, 1e-5f) << static_cast<int>(direction);
    }
}

TEST_F(UiTest, PopupListOpensOnClickAndSelectsTheRowClicked) {
    // 300 x 60 from y 770 to 830; its rows lie below it, 60 high each
    Widget* w = Add("difficulty", nullptr, {500, 800}, {300, 60});
    auto* popup = w->gameObject().AddComponent<PopupList>();
    for (const char* item : {"Easy", "Normal", "Hard"}) {
        popup->AddItem(item);
    }
    Listen(w);
    Widget* below = Add("below", nullptr, {500, 640}, {600, 260}, 5); // y 510 to 770
    Listen(below);
    EXPECT_EQ(popup->Index(), -1);
    EXPECT_EQ(popup->Value(), "");

    Tap({500, 800});
    EXPECT_TRUE(popup->IsOpen());
    // Row 0 covers y 710 to 770, row 1 650 to 710 and row 2 590 to 650, so 740 and 680 fall in the
    // first two and 550 lies below them all.
    EXPECT_EQ(popup->RowAt({500, 740}), 0);
    EXPECT_EQ(popup->RowAt({500, 680}), 1);
    EXPECT_EQ(popup->RowAt({500, 550}), -1) << "past the last row";

    events.clear();
    Tap({500, 680}); // row 1, over a deeper widget: the open list is on top
    EXPECT_FALSE(popup->IsOpen());
    EXPECT_EQ(popup->Index(), 1);
    EXPECT_EQ(popup->Value(), "Normal");
    // The open list takes the whole tap: neither the widget underneath nor the popup's own press,
    // release and click are reported, only the selection.
    EXPECT_EQ(events, Lines{"difficulty.select"});

    events.clear();
    Tap({500, 800});
    Tap({1500, 300}); // beside the list: it closes, nothing else happens
    EXPECT_FALSE(popup->IsOpen());
    EXPECT_EQ(popup->Value(), "Normal");
    // These three come from the tap that opened the list; the tap that closed it adds nothing.
    EXPECT_EQ(events, (Lines{"difficulty.press", "difficulty.release", "difficulty.click"}));

    events.clear();
    Tap({500, 800});
    // A choice needs press and release on the same row. Here y 740 is row 0 and y 620 is row 2, so
    // the value stays and the list remains open for another try.
    Press({500, 740}); // pressed on row 0, lifted on row 2: no choice
    Release({500, 620});
    Frame();
    EXPECT_EQ(popup->Value(), "Normal");
    EXPECT_TRUE(popup->IsOpen());
}

TEST_F(UiTest, PopupListSelectsByIndexOrTextAndRefusesWhatItLacks) {
    auto* popup =
        Add("res", nullptr, {500, 800}, {300, 60})->gameObject().AddComponent<PopupList>();
    Listen(popup->gameObject().GetComponent<Widget>());
    popup->AddItem("1280x720");
    popup->AddItem("1920x1080");
    EXPECT_TRUE(popup->SetValue("1920x1080"));
    EXPECT_EQ(popup->Index(), 1);
    // With two items the valid indexes are 0 and 1, so 2 is just past the end. -1 means nothing
    // chosen when read, but cannot be selected.
    EXPECT_FALSE(popup->Select(2));
    EXPECT_FALSE(popup->Select(-1));
    EXPECT_FALSE(popup->SetValue("800x600"));
    EXPECT_EQ(popup->Value(), "1920x1080") << "a refused choice changes nothing";
    EXPECT_TRUE(popup->Select(1));
    EXPECT_EQ(events, Lines{"res.select"}) << "choosing what is chosen is no change";
    // The chosen index must go with the items, or it would point into an empty list.
    popup->ClearItems();
    EXPECT_EQ(popup->Index(), -1);
    EXPECT_EQ(popup->Value(), "");
}

} // namespace
} // namespace mv::test
