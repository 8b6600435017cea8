#include "recorder.h"

#include <gtest/gtest.h>

#include <map>

namespace mv::test {
namespace {

// Builds a tree from "name:parent:active" specs, each object with a recorder.
class PanelTest : public ::testing::Test {
protected:
    Journal journal; // outlives the world, which writes to it while torn down
    World world;
    std::map<std::string, GameObject*> objects;

    void Make(const std::string& name, const std::string& parent, bool active) {
        GameObject* p = parent.empty() ? nullptr : objects.at(parent);
        objects[name] = &AddRecorder(world, journal, name, p, active)->gameObject();
    }
    bool Active(const std::string& name) { return objects.at(name)->ActiveSelf(); }
};

TEST_F(PanelTest, ActivatesChildrenWhenNoneIsActiveByTheSameRule) {
    Make("panel", "", false);
    Make("title", "panel", false);
    Make("title_text", "title", false);
    Make("buttons", "panel", false);
    Make("ok", "buttons", true); // buttons has an active child: its others stay off
    Make("cancel", "buttons", false);
    journal.Clear();

    world.ActivatePanel(objects["panel"]);

    EXPECT_TRUE(Active("panel"));
    EXPECT_TRUE(Active("title"));
    EXPECT_TRUE(Active("title_text"));
    EXPECT_TRUE(Active("buttons"));
    EXPECT_TRUE(Active("ok"));
    EXPECT_FALSE(Active("cancel"));
    // every component that became active was created and enabled once, parents first
    EXPECT_EQ(journal.lines, (std::vector<std::string>{
                                 "panel.create", "panel.enable", "title.create", "title.enable",
                                 "title_text.create", "title_text.enable", "buttons.create",
                                 "buttons.enable", "ok.create", "ok.enable"}));
}

TEST_F(PanelTest, PanelWithAnActiveChildKeepsItsOtherChildrenOff) {
    Make("panel", "", false);
    Make("shown", "panel", true);
    Make("hidden", "panel", false);
    world.ActivatePanel(objects["panel"]);
    EXPECT_TRUE(Active("shown"));
    EXPECT_FALSE(Active("hidden"));
}

TEST_F(PanelTest, ReopeningAnActivePanelRunsNoHooks) {
    Make("panel", "", true);
    Make("child", "panel", true);
    journal.Clear();
    world.ActivatePanel(objects["panel"]);
    EXPECT_TRUE(journal.lines.empty());
    objects["panel"]->SetActive(false);
    journal.Clear();
    world.ActivatePanel(objects["panel"]);
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"panel.enable", "child.enable"}));
}

} // namespace
} // namespace mv::test
