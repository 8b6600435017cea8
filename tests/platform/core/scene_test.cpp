/*
 * Drives scene loading, object lookup and world teardown through a World that gets its scenes from
 * an in-memory source. When a scene is loaded, FakeScenes adds one recorder per listed name, and
 * the recorders write to a Journal shared with the test, so the order of events can be read back
 * as text lines. Singleton is a component with a static slot, used for lookup by type and to check
 * that the slot is emptied when its world goes.
 */
#include "recorder.h"

#include <gtest/gtest.h>

namespace mv::test {
namespace {

// A singleton slot of the kind game classes keep.
class Singleton : public Component {
public:
    static Singleton* instance;
    // The teardown test expects this reset after Register<Singleton>, though no test calls it by
    // name.
    static void ResetStatics() { instance = nullptr; }

protected:
    void OnCreate() override { instance = this; }
};
Singleton* Singleton::instance = nullptr;

// Scene i holds one root per name in its list, each with a recorder.
class FakeScenes : public ISceneSource {
public:
    std::vector<std::vector<std::string>> scenes;
    Journal* journal = nullptr;
    int SceneCount() const override { return static_cast<int>(scenes.size()); }
    // The index is used unchecked, so it must lie in 0 to SceneCount() - 1; the out-of-range test
    // relies on the world refusing a bad one first.
    Status BuildScene(World& world, int index) override {
        for (const std::string& name : scenes[static_cast<size_t>(index)]) {
            AddRecorder(world, *journal, name);
        }
        return Status::Ok();
    }
};

class SceneTest : public ::testing::Test {
protected:
    // declared before the world, which writes to them while it is torn down
    Journal journal;
    FakeScenes scenes;
    World world;
    void SetUp() override {
        // Two scenes, so 2 is the first index outside the build.
        scenes.scenes = {{"loader"}, {"level", "hud"}};
        scenes.journal = &journal;
        world.SetSceneSource(&scenes);
    }
};

TEST_F(SceneTest, LoadReplacesAllButKeptObjectsAtTheEndOfTheFrame) {
    ASSERT_TRUE(world.LoadSceneNow(0));
    GameObject* kept = world.CreateObject("kept");
    world.CreateObject("kept_child", kept);
    // The mark goes on the child, yet kept/kept_child must still resolve after the load, so the
    // root has to survive with it.
    world.KeepOnLoad(world.Find("kept_child"));
    // Lets the first frame pass before the journal is cleared, so that front() below is the first
    // event of the loading frame.
    world.Frame(0.001f);
    journal.Clear();

    world.LoadScene(1);
    EXPECT_NE(world.Find("loader"), nullptr) << "the load waits for the end of the frame";
    world.Frame(0.001f);
    EXPECT_EQ(world.ActiveSceneIndex(), 1);
    EXPECT_EQ(world.Find("loader"), nullptr);
    EXPECT_NE(world.Find("kept/kept_child"), nullptr);
    EXPECT_NE(world.Find("level"), nullptr);
    // The old scene still gets its update in the frame that replaces it, before it is destroyed.
    EXPECT_EQ(journal.lines.front(), "loader.frame");
    EXPECT_NE(std::find(journal.lines.begin(), journal.lines.end(), "loader.destroy"),
              journal.lines.end());
}

TEST_F(SceneTest, LoadingASceneOutsideTheBuildChangesNothing) {
    ASSERT_TRUE(world.LoadSceneNow(0));
    std::vector<LogLine> log;
    world.GetLogger().AddSink([&log](const LogLine& l) { log.push_back(l); });
    world.LoadScene(2);
    world.Frame(0.001f);
    EXPECT_EQ(world.ActiveSceneIndex(), 0);
    EXPECT_NE(world.Find("loader"), nullptr);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].level, LogLevel::Error);
    EXPECT_NE(log[0].text.find("no scene with build index 2"), std::string::npos);
    EXPECT_FALSE(world.LoadSceneNow(-1));
}

TEST_F(SceneTest, FindsObjectsByTagAndComponentsByType) {
    GameObject* a = world.CreateObject("a");
    GameObject* b = world.CreateObject("b", a);
    GameObject* c = world.CreateObject("c");
    a->SetTag("Npc");
    b->SetTag("Npc");
    c->SetTag("Npc");
    c->SetActive(false);
    // c has the tag too, but is inactive and so left out.
    EXPECT_EQ(world.FindWithTag("Npc"), (std::vector<GameObject*>{a, b}));
    EXPECT_EQ(world.FindFirstWithTag("Player"), nullptr);

    auto* s = b->AddComponent<Singleton>();
    EXPECT_EQ(world.FindComponent<Singleton>(), s);
    EXPECT_EQ(a->GetComponentInChildren<Singleton>(), s);
    EXPECT_EQ(b->GetComponentInParent<Singleton>(), s);
    EXPECT_EQ(a->GetComponent<Singleton>(), nullptr);
    // An inactive object's component drops out of the default search; passing true brings it back.
    b->SetActive(false);
    EXPECT_EQ(world.FindComponent<Singleton>(), nullptr);
    EXPECT_EQ(world.FindComponent<Singleton>(true), s);
}

TEST(WorldTeardownTest, ClearsRegisteredStaticSlots) {
    {
        // The inner block ends the world's life before the last two checks.
        World world;
        world.Registry().Register<Singleton>("Singleton");
        world.CreateObject("s")->AddComponent<Singleton>();
        ASSERT_NE(Singleton::instance, nullptr);
        EXPECT_EQ(world.Registry().Find("Singleton")->type, std::type_index(typeid(Singleton)));
    }
    EXPECT_EQ(Singleton::instance, nullptr);
    EXPECT_EQ(World::Current(), nullptr);
}

} // namespace
} // namespace mv::test
