/*
 * Checks when routines started on a component resume and what ends them. Waiter notes the frame
 * number at each resume, so the tests compare lists of frames, and a Guard local to the routine
 * shows when its frame is freed. Run drives the world in equal time steps.
 */
#include "platform/core/world.h"

#include <gtest/gtest.h>

#include <vector>

namespace mv {
namespace {

// Sets a flag when the routine's frame is torn down, resumed or not.
struct Guard {
    // Must point to something that outlives the routine's frame, because the destructor writes
    // through it.
    bool* flag;
    ~Guard() { *flag = true; }
};

class Waiter : public Component {
public:
    std::vector<int64_t> resumed_frames;
    bool own_flag = false;
    bool* frame_freed = &own_flag; // may point outside, to outlive the component

    Routine WaitTwice(float seconds) {
        Guard guard{frame_freed};
        co_await WaitSeconds{seconds};
        resumed_frames.push_back(world().FrameCount());
        // Counts from the resume at 0.3 and not from the due time of 0.25, which gives 0.55
        // instead of 0.5.
        co_await WaitSeconds{seconds};
        resumed_frames.push_back(world().FrameCount());
    }
    Routine WaitReal(float seconds) {
        co_await WaitRealSeconds{seconds};
        resumed_frames.push_back(world().FrameCount());
    }
    Routine EveryFrame(int times) {
        for (int i = 0; i < times; ++i) {
            co_await NextFrame{};
            resumed_frames.push_back(world().FrameCount());
        }
    }
};

class RoutineTest : public ::testing::Test {
protected:
    World world;
    // Relies on world being declared first, as members are initialised in that order.
    Waiter* waiter = world.CreateObject("w")->AddComponent<Waiter>();
    void Run(int frames, float dt = 0.1f) {
        for (int i = 0; i < frames; ++i) {
            world.Frame(dt);
        }
    }
};

TEST_F(RoutineTest, ResumesOnTheFirstFrameThatReachesTheWait) {
    // A non-zero id means the routine was accepted; 0 means it was refused.
    EXPECT_NE(waiter->StartRoutine(waiter->WaitTwice(0.25f)), 0u);
    Run(6);
    // started at time 0: due at 0.25 (frame 3, time 0.3) then 0.55 (frame 6, time 0.6)
    EXPECT_EQ(waiter->resumed_frames, (std::vector<int64_t>{3, 6}));
    EXPECT_TRUE(*waiter->frame_freed) << "a finished routine is freed";
}

TEST_F(RoutineTest, TimeScaleZeroHoldsGameWaitsButNotRealWaits) {
    waiter->StartRoutine(waiter->WaitTwice(0.25f));
    waiter->StartRoutine(waiter->WaitReal(0.25f));
    world.SetTimeScale(0.0f);
    Run(10);
    // Only the real-time wait has ended, in frame 3; game time has not moved.
    EXPECT_EQ(waiter->resumed_frames, (std::vector<int64_t>{3}));
    world.SetTimeScale(1.0f);
    Run(3);
    // Game time starts counting after frame 10 and passes 0.25 three frames later, in frame 13.
    EXPECT_EQ(waiter->resumed_frames, (std::vector<int64_t>{3, 13}));
}

TEST_F(RoutineTest, EndsWithItsComponent) {
    // Kept outside the component, whose own flag would be gone by the time it is checked.
    bool freed = false;
    waiter->frame_freed = &freed;
    waiter->StartRoutine(waiter->WaitTwice(0.25f));
    world.Destroy(&waiter->gameObject());
    Run(10); // the waiter is gone; its routine must never resume into it
    EXPECT_TRUE(freed);
    EXPECT_EQ(world.ObjectCount(), 0u);
}

TEST_F(RoutineTest, EndsWhenItsObjectGoesInactive) {
    waiter->StartRoutine(waiter->EveryFrame(5));
    Run(2);
    waiter->gameObject().SetActive(false);
    Run(2);
    waiter->gameObject().SetActive(true);
    Run(3);
    // Five resumes were asked for. Deactivation ended the routine after two, and activating the
    // object again does not bring it back.
    EXPECT_EQ(waiter->resumed_frames, (std::vector<int64_t>{1, 2}));
    waiter->gameObject().SetActive(false);
    EXPECT_EQ(waiter->StartRoutine(waiter->EveryFrame(1)), 0u) << "an inactive object runs none";
}

TEST_F(RoutineTest, GoesOnWhileItsComponentIsDisabledAndCanBeStopped) {
    // Disabling the component leaves its object active, and it is the object's state that ends
    // routines.
    waiter->SetEnabled(false);
    const uint64_t id = waiter->StartRoutine(waiter->EveryFrame(10));
    Run(2);
    EXPECT_EQ(waiter->resumed_frames.size(), 2u);
    waiter->StopRoutine(id);
    Run(2);
    EXPECT_EQ(waiter->resumed_frames.size(), 2u);
}

// Stops its own routine from inside it.
class SelfStopper : public Component {
public:
    // Read only on the second pass, which comes after a NextFrame wait, so the test has stored the
    // id by then.
    uint64_t id = 0;
    int runs = 0;
    Routine Loop() {
        for (;;) {
            ++runs;
            if (runs == 2) {
                // The routine carries on to the co_await below after this call, so its frame must
                // stay valid until it suspends. It is then never resumed, which leaves runs at 2.
                StopRoutine(id);
            }
            co_await NextFrame{};
        }
    }
};

TEST_F(RoutineTest, ARoutineMayStopItself) {
    auto* s = world.CreateObject("s")->AddComponent<SelfStopper>();
    s->id = s->StartRoutine(s->Loop());
    Run(5);
    EXPECT_EQ(s->runs, 2);
}

} // namespace
} // namespace mv
