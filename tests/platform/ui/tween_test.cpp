/*
 * Plays tweens frame by frame and checks the values they write, when they finish and what pauses
 * them. The fixture puts a disabled TweenPosition on a widget; a test starts it with Restart,
 * advances the world with Frames and reads the result through X(). Each finish is counted in
 * `finished`, and the first test also looks for it in `events`. Since frames have an exact length,
 * expected values follow directly from the number of frames. Later tests cover easing, other tween
 * types and destruction.
 */
#include "ui_fixture.h"

namespace mv::test {
namespace {

// Frames of 1/8 s, exact in binary, so eight frames are exactly one second.
constexpr float kFrame = 0.125f;

class TweenTest : public UiTest {
protected:
    Widget* w = nullptr;
    TweenPosition* move = nullptr;
    int finished = 0;

    void SetUp() override {
        w = Add("coin", nullptr, {500, 500}, {50, 50});
        Listen(w);
        // added disabled, as content with "enabled": false makes it, then set up
        World::BuildBatch batch(world);
        move = w->gameObject().AddComponent<TweenPosition>();
        move->SetEnabled(false);
        move->from = {0, 0, 0};
        // 80 units in one second is 10 per frame, so the expected X is mostly ten times the frames
        // played.
        move->to = {80, 0, 0};
        move->duration = 1.0f;
        move->AddFinishedHandler([this] { ++finished; });
    }
    float X() const { return w->transform().LocalPosition().x; }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            world.Frame(kFrame);
        }
    }
};

TEST_F(TweenTest, OncePlaysOverItsDurationThenStopsAndReportsIt) {
    move->Restart();
    EXPECT_EQ(X(), 0.0f) << "a restart puts the start value on at once";
    Frames(4);
    EXPECT_FLOAT_EQ(X(), 40.0f);
    EXPECT_FLOAT_EQ(move->Factor(), 0.5f);
    // Seven frames in all, one short of the end: 7/8 of 80 is 70.
    Frames(3);
    EXPECT_FLOAT_EQ(X(), 70.0f);
    EXPECT_EQ(finished, 0);
    Frames(1);
    EXPECT_FLOAT_EQ(X(), 80.0f);
    EXPECT_TRUE(move->Finished());
    EXPECT_FALSE(move->Enabled()) << "a finished once-tween disables itself";
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(events, std::vector<std::string>{"coin.finished"});
    Frames(4);
    EXPECT_EQ(finished, 1);
    EXPECT_FLOAT_EQ(X(), 80.0f);
}

TEST_F(TweenTest, RestartPlaysOnceMoreFromTheBeginning) {
    move->Restart();
    Frames(8);
    ASSERT_EQ(finished, 1);
    move->Restart();
    EXPECT_EQ(X(), 0.0f);
    EXPECT_TRUE(move->Enabled());
    Frames(2);
    EXPECT_FLOAT_EQ(X(), 20.0f);
    move->Restart(); // in mid-play: back to the start again
    EXPECT_EQ(X(), 0.0f);
    // Only this full second reports an end; the play that was cut short does not, which leaves the
    // count at 2.
    Frames(8);
    EXPECT_EQ(finished, 2);
}

TEST_F(TweenTest, GameTimeTweensStandStillAtTimeScaleZeroAndRealTimeOnesGoOn) {
    auto* fade = w->gameObject().AddComponent<TweenAlpha>();
    fade->from = 1.0f;
    fade->to = 0.0f;
    fade->duration = 1.0f;
    // Makes this tween count real time; both last one second, so only the clock they follow
    // differs.
    fade->ignore_time_scale = true;
    fade->Restart();
    world.SetTimeScale(0.0f);
    move->Restart();
    EXPECT_EQ(X(), 0.0f) << "a restart while paused still resets at once";
    Frames(4);
    EXPECT_EQ(X(), 0.0f);
    EXPECT_EQ(move->Elapsed(), 0.0f);
    EXPECT_FLOAT_EQ(w->alpha, 0.5f) << "the real-time fade goes on while paused";
    world.SetTimeScale(1.0f);
    Frames(4);
    EXPECT_FLOAT_EQ(X(), 40.0f);
    // X gains 4 * 0.125 * 0.5 = 0.25 s of play, or 20 units on top of 40.
    world.SetTimeScale(0.5f);
    Frames(4);
    EXPECT_FLOAT_EQ(X(), 60.0f) << "half speed: four frames are a quarter second";
}

// Restarts a tween from its per-frame hook, as a counter does when its value changes.
class RestartInFrame : public Component {
public:
    Tween* tween = nullptr;
    bool armed = false;

protected:
    void OnFrame() override {
        if (armed) {
            // Cleared first so that the tween is restarted once and not in every frame, which
            // would hold it at the start.
            armed = false;
            tween->Restart();
        }
    }
};

TEST_F(TweenTest, TweenRestartedDuringAFrameStartsCountingInTheNext) {
    auto* r = w->gameObject().AddComponent<RestartInFrame>();
    r->tween = move;
    Frames(1);
    r->armed = true;
    // The hook restarts the tween within this frame; had the frame counted, X would already be 10.
    Frames(1);
    EXPECT_EQ(X(), 0.0f) << "the frame it restarted in is not counted";
    Frames(8);
    EXPECT_EQ(finished, 1) << "one second of frames after the restart";
}

TEST_F(TweenTest, StylesTable) {
    struct Case {
        TweenStyle style;
        int frames;
        float x;
    };
    // Loop wraps to the start: 10 frames are 1.25 s, a factor of 0.25, x = 20. PingPong turns back
    // at the end: the same 1.25 s gives 0.75, x = 60, and 18 frames are 2.25 s, on the way up
    // again at 20.
    const Case cases[] = {
        {TweenStyle::Loop, 4, 40.0f},     {TweenStyle::Loop, 10, 20.0f},
        {TweenStyle::Loop, 16, 0.0f},     {TweenStyle::PingPong, 4, 40.0f},
        {TweenStyle::PingPong, 8, 80.0f}, {TweenStyle::PingPong, 10, 60.0f},
        {TweenStyle::PingPong, 16, 0.0f}, {TweenStyle::PingPong, 18, 20.0f},
    };
    for (const Case& c : cases) {
        move->style = c.style;
        move->Restart();
        Frames(c.frames);
        EXPECT_NEAR(X(), c.x, 1e-3f) << static_cast<int>(c.style) << " after " << c.frames;
        EXPECT_TRUE(move->Enabled()) << "looping styles never finish";
    }
    EXPECT_EQ(finished, 0);
}

TEST_F(TweenTest, DelayHoldsTheStartValueFirst) {
    // Four frames of delay and eight of motion, so the end comes with the twelfth frame.
    move->delay = 0.5f;
    move->Restart();
    Frames(4);
    EXPECT_EQ(X(), 0.0f);
    Frames(4);
    EXPECT_FLOAT_EQ(X(), 40.0f);
    Frames(4);
    EXPECT_EQ(finished, 1);
}

TEST_F(TweenTest, DisablingPausesAndResetToBeginningKeepsItPaused) {
    move->Restart();
    Frames(2);
    move->SetEnabled(false);
    Frames(4);
    EXPECT_FLOAT_EQ(X(), 20.0f);
    move->SetEnabled(true);
    Frames(2);
    EXPECT_FLOAT_EQ(X(), 40.0f) << "enabled between frames: it goes on where it stopped";
    move->SetEnabled(false);
    // Unlike Restart, this puts the start value on without enabling the tween.
    move->ResetToBeginning();
    EXPECT_EQ(X(), 0.0f);
    Frames(4);
    EXPECT_EQ(X(), 0.0f);
    EXPECT_FALSE(move->Enabled());
}

TEST_F(TweenTest, FinishedTweenEnabledAgainReportsItsEndOnceMore) {
    move->Restart();
    Frames(8);
    ASSERT_EQ(finished, 1);
    // Enabling does not rewind: the tween is still at its end, so the next frame finishes it
    // again.
    move->SetEnabled(true);
    Frames(1);
    EXPECT_EQ(finished, 2);
    EXPECT_FALSE(move->Enabled()) << "it does not stay enabled doing nothing";
    EXPECT_FLOAT_EQ(X(), 80.0f);
}

TEST_F(TweenTest, ZeroDurationJumpsToTheEnd) {
    move->duration = 0.0f;
    move->Restart();
    Frames(1);
    EXPECT_EQ(X(), 80.0f);
    EXPECT_EQ(finished, 1);
}

TEST(EaseTest, CurvesStartAtZeroEndAtOneAndBendAsNamed) {
    const Easing all[] = {Easing::Linear, Easing::EaseIn, Easing::EaseOut, Easing::EaseInOut};
    for (Easing e : all) {
        EXPECT_EQ(Ease(e, 0.0f), 0.0f);
        EXPECT_EQ(Ease(e, 1.0f), 1.0f);
        EXPECT_EQ(Ease(e, -1.0f), 0.0f) << "clamped";
        EXPECT_EQ(Ease(e, 2.0f), 1.0f) << "clamped";
    }
    EXPECT_FLOAT_EQ(Ease(Easing::Linear, 0.25f), 0.25f);
    EXPECT_LT(Ease(Easing::EaseIn, 0.25f), 0.25f) << "slow start";
    EXPECT_GT(Ease(Easing::EaseOut, 0.25f), 0.25f) << "fast start";
    EXPECT_FLOAT_EQ(Ease(Easing::EaseInOut, 0.5f), 0.5f);
    EXPECT_LT(Ease(Easing::EaseInOut, 0.25f), 0.25f);
    EXPECT_GT(Ease(Easing::EaseInOut, 0.75f), 0.75f);
}

TEST_F(TweenTest, ScaleRotationColourAndAlphaReachTheirTargets) {
    GameObject& o = w->gameObject();
    auto* label = o.AddComponent<Label>();
    auto* sprite = o.AddComponent<Sprite>();
    auto* scale = o.AddComponent<TweenScale>();
    scale->from = {0, 0, 0};
    scale->to = {2, 2, 2};
    auto* turn = o.AddComponent<TweenRotation>();
    turn->to = {0, 0, 90};
    auto* tint = o.AddComponent<TweenColor>();
    tint->from = {1, 1, 1, 1};
    // One TweenColor drives both label and sprite. Halfway, red is 0.5 and alpha is 1 + (0.6 - 1)
    // / 2 = 0.8.
    tint->to = {0, 0, 0, 0.6f};
    // The list type is spelled out because three different pointer types would not be deduced as
    // one.
    for (Tween* t : std::initializer_list<Tween*>{scale, turn, tint}) {
        t->duration = 1.0f;
        t->Restart();
    }
    Frames(4);
    EXPECT_FLOAT_EQ(o.transform().LocalScale().x, 1.0f);
    EXPECT_NEAR(o.transform().LocalEulerAngles().z, 45.0f, 1e-3f);
    EXPECT_FLOAT_EQ(label->GetColor().r, 0.5f);
    EXPECT_FLOAT_EQ(sprite->GetColor().a, 0.8f);
    Frames(4);
    EXPECT_EQ(o.transform().LocalScale(), (Vec3{2, 2, 2}));
    EXPECT_NEAR(o.transform().LocalEulerAngles().z, 90.0f, 1e-3f);
    EXPECT_EQ(label->GetColor(), (Color{0, 0, 0, 0.6f}));
    EXPECT_EQ(sprite->GetColor(), (Color{0, 0, 0, 0.6f}));

    auto* fade = o.AddComponent<TweenAlpha>();
    fade->from = 0.0f;
    fade->to = 1.0f;
    fade->Restart();
    // Checked without running a frame, since Restart writes the start value at once.
    EXPECT_EQ(label->GetColor().a, 0.0f) << "an alpha tween changes only the alpha";
    EXPECT_EQ(label->GetColor().r, 0.0f);
    EXPECT_EQ(w->alpha, 1.0f) << "with a label or sprite there, the widget's alpha stays";
}

TEST_F(TweenTest, AlphaOfAWidgetWithoutGraphicsFadesEverythingBelowIt) {
    GameObject* child = world.CreateObject("child", &w->gameObject());
    Widget* cw = child->AddComponent<Widget>();
    cw->alpha = 0.5f;
    auto* fade = w->gameObject().AddComponent<TweenAlpha>();
    fade->from = 1.0f;
    fade->to = 0.0f;
    fade->Restart();
    Frames(4);
    EXPECT_FLOAT_EQ(w->alpha, 0.5f);
    // Alphas multiply down the hierarchy: 0.5 from the parent times the child's own 0.5.
    EXPECT_FLOAT_EQ(cw->EffectiveAlpha(), 0.25f);
}

TEST_F(TweenTest, TweensOfADestroyedObjectStopRunning) {
    move->Restart();
    Frames(2);
    // Six frames of the play are left, so the eight below would be enough to finish it. move and w
    // must not be used from then on.
    world.Destroy(&w->gameObject());
    Frames(8); // would crash or finish if the system kept the tween
    EXPECT_EQ(finished, 0);
}

} // namespace
} // namespace mv::test
