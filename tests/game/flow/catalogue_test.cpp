/*
 * Tests the objects that outlast or lead up to a level: the level catalogue, the keep-alive
 * markers and the preloader. The catalogue is queried directly, while the preloader is run frame
 * by frame against a small scene source. Marker objects stand in for scene content, so finding one
 * by name shows that its scene was built.
 */
#include "flow_fixture.h"
#include "game/flow/preloader.h"

namespace {

class CatalogueTest : public FlowFixture {};

TEST_F(CatalogueTest, GetPlayGroundAndRandomIndex) {
    MakeLevels(1);
    auto* c = Spawn<PlayGroundHandler>(
        "c", [this](PlayGroundHandler& h) { h.m_PlayGroundList.push_back(levels[0].get()); });
    EXPECT_EQ(c->GetPlayGround(0), levels[0].get());
    EXPECT_EQ(c->GetPlayGround(1), nullptr) << "an index equal to the length";
    EXPECT_EQ(c->GetPlayGround(-1), nullptr);
    // The draw is random, so it is repeated; with a single level in the list 0 is the only valid
    // result.
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(c->GetRandomPlayGroundId(true), 0);
    }
    c->m_PlayGroundList.clear();
    // An empty list still yields index 0 and does not fail.
    EXPECT_EQ(c->GetRandomPlayGroundId(false), 0);
}

TEST_F(CatalogueTest, OnlyTheFirstKeepAliveObjectOfTheRunSurvives) {
    auto* first = Spawn<DontDestroyOnLoadThis>("first");
    auto* second = Spawn<DontDestroyOnLoadThis>("second");
    EXPECT_TRUE(first->gameObject().KeptOnLoad());
    EXPECT_FALSE(first->gameObject().IsDestroyed());
    EXPECT_TRUE(second->gameObject().IsDestroyed());
    auto* plain = Spawn<DontDestroy>("plain");
    auto* plain2 = Spawn<DontDestroy>("plain2");
    EXPECT_TRUE(plain->gameObject().KeptOnLoad());
    EXPECT_TRUE(plain2->gameObject().KeptOnLoad()) << "no duplicate check";
}

// Scene 0 is empty here; scene 1 is a marker object.
class TwoScenes : public mv::ISceneSource {
public:
    int SceneCount() const override { return 2; }
    mv::Status BuildScene(mv::World& world, int index) override {
        if (index == 1) {
            world.CreateObject("LevelScene");
        }
        return mv::Status::Ok();
    }
};

TEST_F(CatalogueTest, LoaderOpensTheLevelSceneAfterItsTime) {
    TwoScenes scenes;
    world->SetSceneSource(&scenes);
    ASSERT_TRUE(world->LoadSceneNow(0));
    // Spawned in scene 0 so that the last check can show the same record surviving the load of
    // scene 1.
    game = Spawn<GameParameter>("GameParameter");
    auto* loader = Spawn<GamePreloader>("Preloader");
    const float dt = 0.1f;
    world->Frame(dt); // first frame: deadline = 1 + 0.1
    EXPECT_FLOAT_EQ(loader->f_GamePreloadTime, 1.1f);
    int frames = 1;
    // The cap of 100 frames ends the test with a failure, not a hang, if the scene never loads.
    while (world->Find("LevelScene") == nullptr && frames < 100) {
        EXPECT_LE(loader->f_CurentTime, 1.0f);
        world->Frame(dt);
        ++frames;
    }
    // game time 1.2 is the first to exceed 1.1; the load lands at that frame's end
    EXPECT_EQ(frames, 12);
    EXPECT_EQ(world->ActiveSceneIndex(), 1);
    EXPECT_EQ(GameParameter::instace, game) << "the record is kept";
}

} // namespace
