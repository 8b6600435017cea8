#include "recorder.h"

#include <gtest/gtest.h>

namespace mv::test {
namespace {

using Lines = std::vector<std::string>;

class DestroyTest : public ::testing::Test {
protected:
    Journal journal; // outlives the world, which writes to it while torn down
    World world;
};

// Destroys its own object in its per-frame step, then checks what the rest
// of the frame sees.
class SelfDestroyer : public Component {
public:
    bool armed = false;
    // kept by the test: the destroyer itself is freed at the end of the frame
    GameObject** seen_after = nullptr;

protected:
    void OnFrame() override {
        if (!armed) {
            return;
        }
        world().Destroy(&gameObject());
        *seen_after = world().Find(gameObject().Name());
    }
};

TEST_F(DestroyTest, DestroyedObjectIsDeadAtOnceAndGoneAtFrameEnd) {
    Recorder* before = AddRecorder(world, journal, "before");
    auto* killer = world.CreateObject("victim")->AddComponent<SelfDestroyer>();
    Recorder* child = AddRecorder(world, journal, "child", &killer->gameObject());
    Recorder* after = AddRecorder(world, journal, "after");
    (void)before;
    (void)after;
    world.Frame(0.001f); // starts
    journal.Clear();
    GameObject* seen_after = &killer->gameObject();
    killer->armed = true;
    killer->seen_after = &seen_after;

    world.Frame(0.001f);
    EXPECT_EQ(seen_after, nullptr) << "finds skip a destroyed object";
    // the child got no per-frame step after its parent died, and was removed with it
    EXPECT_EQ(journal.lines, (Lines{"before.frame", "after.frame", "before.late", "after.late",
                                    "child.disable", "child.destroy"}));
    EXPECT_EQ(world.ObjectCount(), 2u);
    EXPECT_EQ(world.Roots().size(), 2u);
    (void)child;
}

TEST_F(DestroyTest, DelayedDestroyFallsDueOnGameTime) {
    Recorder* r = AddRecorder(world, journal, "a");
    world.Destroy(&r->gameObject(), 0.5f);
    for (int i = 0; i < 4; ++i) {
        world.Frame(0.1f);
    }
    EXPECT_EQ(world.ObjectCount(), 1u);
    world.SetTimeScale(0.0f);
    for (int i = 0; i < 10; ++i) {
        world.Frame(0.1f);
    }
    EXPECT_EQ(world.ObjectCount(), 1u) << "a paused game does not count the delay down";
    world.SetTimeScale(1.0f);
    world.Frame(0.1f);
    EXPECT_EQ(world.ObjectCount(), 0u);
    EXPECT_EQ(journal.lines.back(), "a.destroy");
}

TEST_F(DestroyTest, DestroyingAComponentLeavesItsObject) {
    Recorder* a = AddRecorder(world, journal, "a");
    GameObject& o = a->gameObject();
    world.Destroy(a);
    EXPECT_EQ(o.GetComponent<Recorder>(), nullptr);
    world.Frame(0.01f);
    EXPECT_EQ(journal.lines, (Lines{"a.create", "a.enable", "a.disable", "a.destroy"}));
    EXPECT_TRUE(o.AllComponents().empty());
    EXPECT_EQ(world.ObjectCount(), 1u);
}

// Destroys another object from its OnDestroy.
class ChainDestroyer : public Component {
public:
    GameObject* next = nullptr;

protected:
    void OnDestroy() override { world().Destroy(next); }
};

TEST_F(DestroyTest, DestroyFromOnDestroyIsHandledInTheSameFrame) {
    auto* first = world.CreateObject("first")->AddComponent<ChainDestroyer>();
    Recorder* second = AddRecorder(world, journal, "second");
    first->next = &second->gameObject();
    world.Destroy(&first->gameObject());
    world.Frame(0.01f);
    EXPECT_EQ(world.ObjectCount(), 0u);
}

} // namespace
} // namespace mv::test
