/*
 * Fixes the order in which a World calls the hooks of its components. Recorder components write a
 * line per hook into a journal; each test changes some state or runs frames and compares the whole
 * list, so a missing, extra or reordered hook fails. Clearing the journal between steps limits a
 * comparison to what happened since.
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
    // The time step is too short for another physics step, and the destroyed object gets no frame
    // or late hook either.
    world.Frame(0.001f);
    EXPECT_EQ(journal.lines, (Lines{"a.disable", "a.destroy"}));
}

TEST_F(LifecycleTest, InactiveObjectWaitsForActivationBeforeCreate) {
    Recorder* r = AddRecorder(world, journal, "a", nullptr, false);
    world.Frame(0.02f);
    EXPECT_TRUE(journal.lines.empty());

    // Create and enable run inside this call, without waiting for a frame; start still waits for
    // the next one.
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
        // Holds the hooks back until the scope closes, so the journal, label and disabled state
        // are set before OnCreate runs.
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
    world.Frame(0.001f);
    // The first "a.enable" is left from the check above, as the journal was not cleared in
    // between.
    EXPECT_EQ(journal.lines, (Lines{"a.enable", "a.start", "a.frame", "a.late"}));
}

TEST_F(LifecycleTest, StartRunsOnceAcrossDisableAndEnable) {
    Recorder* r = AddRecorder(world, journal, "a");
    world.Frame(0.001f);
    r->SetEnabled(false);
    r->SetEnabled(true);
    // Drops the lines of the disable and enable, so a second "a.start" would stand out in the next
    // frame.
    journal.Clear();
    world.Frame(0.001f);
    EXPECT_EQ(journal.lines, (Lines{"a.frame", "a.late"}));
}

// Parents come before children both ways, and no create line returns on reactivation.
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
            // Set before adding the recorder, so later frames add no more.
            spawned = true;
            AddRecorder(world(), *journal, "late-born");
        }
    }
};

TEST_F(LifecycleTest, ComponentMadeDuringFrameStartsOnTheNextFrame) {
    auto* s = world.CreateObject("spawner")->AddComponent<Spawner>();
    // Can be set after AddComponent without a batch, because only OnFrame reads it.
    s->journal = &journal;
    world.Frame(0.001f);
    // The new component misses even the late hook of this frame, although late hooks run after the
    // frame hooks.
    EXPECT_EQ(journal.lines, (Lines{"late-born.create", "late-born.enable"}));
    journal.Clear();
    world.Frame(0.001f);
    EXPECT_EQ(journal.lines, (Lines{"late-born.start", "late-born.frame", "late-born.late"}));
}

} // namespace
} // namespace mv::test
