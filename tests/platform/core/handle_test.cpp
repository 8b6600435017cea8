// Handles read as the object while it exists and as absent once removed.
#include "platform/core/world.h"

#include <gtest/gtest.h>

namespace mv::test {
namespace {

class Part : public Component {};

TEST(HandleTest, AnObjectResolvesUntilTheEndOfTheFrameItIsDestroyedInThenStaysAbsent) {
    World world;
    GameObject* parent = world.CreateObject("Parent");
    GameObject* child = world.CreateObject("Child", parent);
    Part* part = child->AddComponent<Part>();
    const ObjectHandle h_parent = parent;
    const ObjectHandle h_child = child;
    const Handle<Part> h_part = part;
    EXPECT_EQ(h_child.Get(), child);
    EXPECT_EQ(h_part.Get(), part);
    EXPECT_EQ(h_child, child);

    // Only the parent is passed to Destroy; the child is marked through it at once, but both stay
    // in memory until the Frame call below removes them.
    world.Destroy(parent);
    EXPECT_EQ(h_child.Get(), child) << "destroyed, not yet removed: still the same object";
    EXPECT_TRUE(child->IsDestroyed());
    world.Frame(0.01f);
    EXPECT_EQ(h_parent.Get(), nullptr);
    EXPECT_EQ(h_child.Get(), nullptr) << "removed with its parent";
    EXPECT_EQ(h_part.Get(), nullptr);
    EXPECT_FALSE(h_child);
    // Absent and empty differ here: a handle whose object is gone compares equal to nullptr, yet
    // not to a default handle, because it keeps the identity it was made with.
    EXPECT_EQ(h_child, nullptr);
    EXPECT_NE(h_child, ObjectHandle{}) << "it still names what went";

    // a new object never takes a removed one's identity
    GameObject* other = world.CreateObject("Child");
    EXPECT_EQ(h_child.Get(), nullptr);
    EXPECT_NE(ObjectHandle(other), h_child);
}

TEST(HandleTest, AComponentDestroyedOnALiveObjectGoesAloneAndEmptyHandlesAreNull) {
    World world;
    GameObject* o = world.CreateObject("O");
    Part* first = o->AddComponent<Part>();
    // Two components of one type on one object show that a handle names the component itself, not
    // its owner and type.
    Part* second = o->AddComponent<Part>();
    const Handle<Part> h_first = first;
    const Handle<Part> h_second = second;
    world.Destroy(first);
    world.Frame(0.01f);
    EXPECT_EQ(h_first.Get(), nullptr);
    EXPECT_EQ(h_second.Get(), second);
    EXPECT_EQ(ObjectHandle(o).Get(), o);
    EXPECT_EQ(ObjectHandle{}.Get(), nullptr);
    EXPECT_EQ(Handle<Part>(nullptr).Get(), nullptr);
    EXPECT_TRUE(Handle<Part>{}.Empty());
}

TEST(HandleTest, AHandleFromAWorldThatIsGoneIsAbsentInTheNextOne) {
    ObjectHandle kept;
    {
        World first;
        kept = first.CreateObject("Old");
    }
    EXPECT_EQ(kept.Get(), nullptr) << "no world";
    World second;
    // New is the first object of its world, as Old was of the other. Were identities counted
    // afresh in each world, the kept handle could resolve to it.
    second.CreateObject("New");
    EXPECT_EQ(kept.Get(), nullptr);
}

} // namespace
} // namespace mv::test
