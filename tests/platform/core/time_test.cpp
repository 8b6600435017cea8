/*
 * Checks how World::Frame turns frame times into game time, real time and fixed physics steps of
 * 0.02 s. Each table row runs a fresh world with a counting component, then compares the world's
 * own step count, the component's count and the game time with the row.
 */
#include "platform/core/world.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace mv {
namespace {

class StepCounter : public Component {
public:
    int steps = 0;
    // Stays at -1 until a step has run.
    float step_dt = -1.0f;
    std::vector<float> step_times;

protected:
    void OnPhysicsStep() override {
        ++steps;
        step_dt = world().DeltaTime();
    }
};

// One row of the table. The expected steps are the whole 0.02 s steps that fit in the scaled time:
// "uneven" adds up to 0.1 s per pass, ten passes make 1 s, and 1 / 0.02 is 50.
struct StepCase {
    const char* name;
    std::vector<float> frame_times; // repeated `repeat` times
    int repeat;
    float scale;
    int64_t expected_steps;
    double expected_game_time;
};

class PhysicsStepTest : public ::testing::TestWithParam<StepCase> {};

TEST_P(PhysicsStepTest, StepsFollowScaledTime) {
    const StepCase& c = GetParam();
    World world;
    auto* counter = world.CreateObject("c")->AddComponent<StepCounter>();
    world.SetTimeScale(c.scale);
    for (int r = 0; r < c.repeat; ++r) {
        for (float dt : c.frame_times) {
            world.Frame(dt);
        }
    }
    EXPECT_EQ(world.PhysicsStepCount(), c.expected_steps);
    EXPECT_EQ(counter->steps, c.expected_steps);
    EXPECT_NEAR(world.GameTimeExact(), c.expected_game_time, 1e-5);
    // The "stopped" row runs no step, so there is no step time to compare.
    if (c.expected_steps > 0) {
        EXPECT_FLOAT_EQ(counter->step_dt, 0.02f) << "frame time inside a step is the fixed step";
    }
}

// The exactSteps row ends right on a step boundary, where lost rounding would show up as 49 steps.
// For the stall, a third of a second holds 16.67 steps, so 16 run.
INSTANTIATE_TEST_SUITE_P(
    Core, PhysicsStepTest,
    ::testing::Values(StepCase{"at60fps", {1.0f / 60.0f}, 60, 1.0f, 50, 1.0},
                      StepCase{"at30fps", {1.0f / 30.0f}, 30, 1.0f, 50, 1.0},
                      StepCase{"at144fps", {1.0f / 144.0f}, 144, 1.0f, 50, 1.0},
                      StepCase{"exactSteps", {0.02f}, 50, 1.0f, 50, 1.0},
                      StepCase{"uneven", {0.001f, 0.05f, 0.019f, 0.03f}, 10, 1.0f, 50, 1.0},
                      StepCase{"halfSpeed", {1.0f / 60.0f}, 60, 0.5f, 25, 0.5},
                      StepCase{"stopped", {1.0f / 60.0f}, 60, 0.0f, 0, 0.0},
                      // a stall is clamped to a third of a second, not a burst of 250 steps
                      StepCase{"stall", {5.0f}, 1, 1.0f, 16, 1.0 / 3.0}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(TimeTest, ScaleZeroStopsGameTimeButNotRealTime) {
    World world;
    world.Frame(0.1f);
    world.SetTimeScale(0.0f);
    for (int i = 0; i < 10; ++i) {
        world.Frame(0.1f);
    }
    // Only the first frame ran at scale 1, so game time stays at 0.1 while real time counts all
    // eleven frames and reaches 1.1.
    EXPECT_FLOAT_EQ(world.GameTime(), 0.1f);
    EXPECT_FLOAT_EQ(world.DeltaTime(), 0.0f);
    EXPECT_NEAR(world.RealTime(), 1.1f, 1e-5f);
    EXPECT_FLOAT_EQ(world.UnscaledDeltaTime(), 0.1f);
    world.SetTimeScale(-3.0f);
    EXPECT_EQ(world.TimeScale(), 0.0f) << "a negative scale is refused as 0";
}

} // namespace
} // namespace mv
