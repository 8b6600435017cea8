/*
 * Checks the order and timing of component hooks by driving a world frame by frame and comparing
 * what was recorded with the exact expected sequence. Recorder components append to a journal
 * shared through the fixture, which the tests clear where a phase should be compared alone. Where
 * hooks are counted rather than ordered, small components bump counters owned by the test. Frame
 * lengths matter: 0.02 s brings a physics step, while the 0.001 s frames pass without one.
 */
#include "recorder.h"

#include <gtest/gtest.h>

namespace mv::test {
namespace {

using Lines = std::vector<std::string>;

class LifecycleTest : public ::testing::Test {
protected:
    Journal journal; // outlives the world, which writes to it while torn down
    World world;
};

TEST_F(LifecycleTest, HooksRunInOrderOverAComponentsLife) {
    Recorder* r = AddRecorder(world, journal, "a");
    EXPECT_EQ(journal.lines, (Lines{"a.create", "a.enable"}));
    journal.Clear();

    world.Frame(0.02f); // exactly one physics step
    EXPECT_EQ(journal.lines, (Lines{"a.start", "a.step", "a.frame", "a.late"}));
    journal.Clear();

    world.Destroy(&r->gameObject());
    EXPECT_TRUE(journal.lines.empty()) << "nothing runs before the end of the frame";
    world.Frame(0.001f);
    EXPECT_EQ(journal.lines, (Lines{"a.disable", "a.destroy"}));
}

TEST_F(LifecycleTest, InactiveObjectWaitsForActivationBeforeCreate) {
    Recorder* r = AddRecorder(world, journal, "a", nullptr, false);
    world.Frame(0.02f);
    EXPECT_TRUE(journal.lines.empty());

    // Activation runs create and enable inside the call itself; start still waits for the next
    // frame.
    r->gameObject().SetActive(true);
    EXPECT_EQ(journal.lines, (Lines{"a.create", "a.enable"}));
    journal.Clear();
    world.Frame(0.001f);
    EXPECT_EQ(journal.lines, (Lines{"a.start", "a.frame", "a.late"}));
}

TEST_F(LifecycleTest, DisabledComponentIsCreatedButNotEnabledOrStarted) {
    GameObject* o = world.CreateObject("a");
    Recorder* r = nullptr;
    {
        // The batch holds the hooks back until its scope closes. By then the journal and label are
        // set, so the create line is recorded, and the component is already disabled, so no enable
        // follows.
        World::BuildBatch batch(world);
        r = o->AddComponent<Recorder>();
        r->journal = &journal;
        r->label = "a";
        r->SetEnabled(false);
    }
    world.Frame(0.001f);
    EXPECT_EQ(journal.lines, (Lines{"a.create"}));
    journal.Clear();

    r->SetEnabled(true);
    EXPECT_EQ(journal.lines, (Lines{"a.enable"}));
    // The journal still holds the a.enable line checked above, as it was not cleared, so the list
    // below starts with it.
    world.Frame(0.001f);
    EXPECT_EQ(journal.lines, (Lines{"a.enable", "a.start", "a.frame", "a.late"}));
}

TEST_F(LifecycleTest, StartRunsOnceAcrossDisableAndEnable) {
    Recorder* r = AddRecorder(world, journal, "a");
    world.Frame(0.001f);
    r->SetEnabled(false);
    r->SetEnabled(true);
    // Drops the disable and enable lines, leaving the next frame to show that start does not come
    // again.
    journal.Clear();
    world.Frame(0.001f);
    EXPECT_EQ(journal.lines, (Lines{"a.frame", "a.late"}));
}

TEST_F(LifecycleTest, DeactivatingAParentDisablesItsTreeAndReactivationEnablesOnce) {
    Recorder* top = AddRecorder(world, journal, "top");
    AddRecorder(world, journal, "child", &top->gameObject());
    journal.Clear();

    top->gameObject().SetActive(false);
    EXPECT_EQ(journal.lines, (Lines{"top.disable", "child.disable"}));
    journal.Clear();
    top->gameObject().SetActive(true);
    EXPECT_EQ(journal.lines, (Lines{"top.enable", "child.enable"}));
}

// Adds a recorder to a new object during its own per-frame step.
class Spawner : public Component {
public:
    Journal* journal = nullptr;
    bool spawned = false;

protected:
    void OnFrame() override {
        if (!spawned) {
            // The flag limits the spawn to the first frame; without it the second frame would
            // journal another create and enable.
            spawned = true;
            AddRecorder(world(), *journal, "late-born");
        }
    }
};

TEST_F(LifecycleTest, ComponentMadeDuringFrameStartsOnTheNextFrame) {
    auto* s = world.CreateObject("spawner")->AddComponent<Spawner>();
    s->journal = &journal;
    world.Frame(0.001f);
    EXPECT_EQ(journal.lines, (Lines{"late-born.create", "late-born.enable"}));
    journal.Clear();
    world.Frame(0.001f);
    EXPECT_EQ(journal.lines, (Lines{"late-born.start", "late-born.frame", "late-born.late"}));
}

// The world stops calling a per-frame hook that a class leaves to the base;
// the hooks a class does override keep coming every frame, whatever its
// neighbours leave alone, and a component made later joins in.
struct HookCounts {
    int frame = 0;
    int late = 0;
    int step = 0;
};
class OnlyFrame : public Component {
public:
    // Must be set before the first frame, since OnFrame increments through it without a null
    // check.
    HookCounts* counts = nullptr;

protected:
    void OnFrame() override { ++counts->frame; }
};
class OnlyLate : public Component {
public:
    HookCounts* counts = nullptr;

protected:
    void OnLateFrame() override { ++counts->late; }
};
class StepAndLate : public Component {
public:
    HookCounts* counts = nullptr;

protected:
    void OnPhysicsStep() override { ++counts->step; }
    void OnLateFrame() override { ++counts->late; }
};
class Idle : public Component {};

TEST_F(LifecycleTest, HooksAClassDoesNotOverrideAreDroppedAndTheOthersKeepComing) {
    HookCounts a;
    HookCounts b;
    HookCounts c;
    GameObject* o = world.CreateObject("o");
    o->AddComponent<Idle>();
    o->AddComponent<OnlyFrame>()->counts = &a;
    // Idle components sit before and between the others, so dropping their hooks is tried right
    // next to entries that have to stay.
    o->AddComponent<Idle>();
    o->AddComponent<OnlyLate>()->counts = &b;
    for (int i = 0; i < 3; ++i) {
        world.Frame(0.02f);
    }
    o->AddComponent<StepAndLate>()->counts = &c;
    for (int i = 0; i < 4; ++i) {
        world.Frame(0.02f);
    }
    EXPECT_EQ(a.frame, 7);
    EXPECT_EQ(b.late, 7);
    EXPECT_EQ(c.step, 4) << "one 0.02 s step a frame, from its first frame on";
    EXPECT_EQ(c.late, 4);
    // Seven frames so far, none while disabled and one after enabling again give eight.
    o->GetComponents<OnlyFrame>()[0]->SetEnabled(false);
    world.Frame(0.02f);
    o->GetComponents<OnlyFrame>()[0]->SetEnabled(true);
    world.Frame(0.02f);
    EXPECT_EQ(a.frame, 8) << "a disabled frame is skipped, not dropped for good";
}

} // namespace
} // namespace mv::test
