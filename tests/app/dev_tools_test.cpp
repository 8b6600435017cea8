// The developer tools' actions on the shipped game, as the `--dev` overlay's
// buttons call them: the cheat finish wins and loses, the level picker loads
// each catalogue level, the free camera flies and gives the view back, a
// monster walks on the keyboard and is handed back, and the animation
// browser plays and scrubs every clip of every shipped monster.
#include "game/devtools/dev_tools.h"
#include "game/enemies/npc_navmesh.h"
#include "game/flow/level_handler.h"
#include "platform/anim/anim.h"
#include "platform/content/content.h"
#include "platform/core/object.h"
#include "platform/nav/nav.h"
#include "platform/render/camera.h"
#include "shipped_world.h"

#include <gtest/gtest.h>

#include <cmath>

namespace mv {
namespace {

// Drives the shipped game frame by frame and calls the dev functions between frames, as a button
// press would fall. SetUp brings the level scene up in its idle state, and StartLevel taps it into
// play for the tests that need a running level. Results are read back from the game's own objects,
// such as LevelHandler::instace, the main camera and a monster's components. Time passes only
// through Frames, at a fixed 1/60 second a step, so a frame count is a duration: 30 frames are
// half a second.
constexpr float kFrame = 1.0f / 60.0f;

class DevToolsTest : public ::testing::Test {
protected:
    ShippedWorld shipped;

    void SetUp() override {
        ASSERT_TRUE(shipped.status.ok()) << shipped.status.message();
        // the loader's second, then the level scene, as a player starts the game
        ASSERT_TRUE(shipped.world.LoadSceneNow(0).ok());
        // 90 frames are 1.5 seconds, enough to outlast the loader's second and let the level scene
        // create its LevelHandler.
        Frames(90);
        ASSERT_NE(LevelHandler::instace, nullptr);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            shipped.host.Frame(kFrame);
        }
    }
    // a finger on the tap surface, as a player starts a level
    void StartLevel() {
        shipped.world.GetInput().Push({PointerAction::Press, {640, 360}});
        shipped.world.GetInput().Push({PointerAction::Release, {640, 360}});
        Frames(30);
        ASSERT_EQ(LevelHandler::instace->en_LevelHandlerState, LEVEL_PLAY);
    }
    // A panel that is not found counts as not shown, and so does one that is inactive in the
    // hierarchy.
    bool Shown(const char* panel) const {
        const GameObject* o = shipped.world.Find(panel);
        return o != nullptr && o->ActiveInHierarchy();
    }
};

TEST_F(DevToolsTest, TheCheatFinishWinsOrLosesOnlyALevelInPlay) {
    EXPECT_FALSE(dev::FinishLevel(true)) << "nothing is in play before the tap";
    StartLevel();
    ASSERT_TRUE(dev::FinishLevel(true));
    // 130 frames, a little over two seconds, because the result panel does not have to be up at
    // once.
    Frames(60 * 2 + 10);
    EXPECT_TRUE(Shown("GameBar/LevelComplite"));
    EXPECT_EQ(LevelHandler::instace->en_LevelHandlerState, LEVEL_FINISH);

    // the next level, lost this time
    ASSERT_TRUE(dev::PlayLevel(1));
    Frames(30);
    StartLevel();
    ASSERT_TRUE(dev::FinishLevel(false));
    Frames(60 * 2 + 10);
    EXPECT_TRUE(Shown("GameBar/LevelFail"));
    // The first round was won, so this also proves that loading the next level took the win panel
    // down.
    EXPECT_FALSE(Shown("GameBar/LevelComplite"));
}

TEST_F(DevToolsTest, TheLevelPickerLoadsEachCatalogueLevel) {
    const std::vector<std::string> names = dev::LevelNames();
    ASSERT_GE(names.size(), 2u);
    for (size_t i = 0; i < names.size(); ++i) {
        ASSERT_TRUE(dev::PlayLevel(static_cast<int>(i))) << i;
        Frames(2);
        const GameObject* level = LevelHandler::instace->m_PlayGround.Get();
        ASSERT_NE(level, nullptr);
        EXPECT_EQ(level->Name(), names[i]);
        EXPECT_EQ(LevelHandler::instace->en_LevelHandlerState, LEVEL_IDLE)
            << "the start panel is up";
    }
    // Valid indices run from 0 to size - 1; these are the nearest values outside on either side.
    EXPECT_FALSE(dev::PlayLevel(-1));
    EXPECT_FALSE(dev::PlayLevel(static_cast<int>(names.size())));
}

TEST_F(DevToolsTest, TheFreeCameraFliesAndGivesTheViewBack) {
    Camera* level_camera = Camera::Main(shipped.world);
    ASSERT_NE(level_camera, nullptr);
    dev::FreeCamera free;
    ASSERT_TRUE(free.Start(shipped.world));
    Frames(1);
    Camera* flying = Camera::Main(shipped.world);
    ASSERT_NE(flying, level_camera);
    EXPECT_FALSE(level_camera->Enabled()) << "the level's camera stops drawing";
    const Vec3 start = free.Position();
    const Vec3 forward = flying->gameObject().transform().Forward();
    // The first argument is a speed along the camera's own axes: 2 a second for 1 second moves 2
    // units along its forward.
    free.Fly({0, 0, 2}, {0, 0}, 1.0f); // two units straight ahead
    EXPECT_NEAR(Distance(free.Position(), start + forward * 2.0f), 0.0f, 1e-3f);
    // The turn is in degrees and is not scaled by time, so it applies in full with a step of 0
    // seconds.
    free.Fly({0, 0, 0}, {90, 0}, 0.0f); // a quarter turn right
    const Vec3 turned = flying->gameObject().transform().Forward();
    // The old heading is flattened to the ground because the camera may look up or down. A quarter
    // turn about the vertical leaves the new forward at right angles to that flat heading whatever
    // the pitch, so the dot product is near 0.
    EXPECT_NEAR(Dot(turned, Vec3{forward.x, 0, forward.z}.Normalized()), 0.0f, 0.05f);
    free.Stop();
    Frames(1);
    EXPECT_EQ(Camera::Main(shipped.world), level_camera);
    EXPECT_TRUE(level_camera->Enabled());
}

TEST_F(DevToolsTest, AMonsterWalksOnTheKeyboardAndIsHandedBack) {
    StartLevel();
    dev::DrivenMonster driven;
    ASSERT_TRUE(driven.Take(shipped.world));
    GameObject* monster = driven.Monster();
    ASSERT_NE(monster, nullptr);
    auto* npc = monster->GetComponent<Npc_NavMesh>();
    ASSERT_NE(npc, nullptr);
    // The monster's own behaviour is off while it is driven, so that it does not compete with
    // Drive for the position.
    EXPECT_FALSE(npc->Enabled());
    const Vec3 start = monster->transform().Position();
    for (int i = 0; i < 30; ++i) {
        driven.Drive({1, 0}, 2.0f, kFrame); // half a second to the camera's right
        Frames(1);
    }
    const Vec3 moved = monster->transform().Position() - start;
    // 30 steps of 1/60 second at speed 2 make 1 unit. The length is taken over x and z because the
    // camera's right may point anywhere on the ground.
    EXPECT_NEAR(std::sqrt(moved.x * moved.x + moved.z * moved.z), 1.0f, 0.05f);
    EXPECT_NEAR(moved.y, 0.0f, 1e-3f);
    driven.Release();
    EXPECT_TRUE(npc->Enabled());
    if (auto* agent = monster->GetComponent<NavMeshAgent>()) {
        EXPECT_TRUE(agent->Enabled());
    }
}

TEST_F(DevToolsTest, TheAnimationBrowserPlaysAndScrubsEveryClipOfEveryShippedCharacter) {
    ContentLibrary& content = shipped.host.Content();
    int clips = 0;
    for (const char* file :
         {"templates/characters/monster_walk1.json", "templates/characters/monster_walk2.json",
          "templates/characters/boss.json", "templates/characters/child.json"}) {
        SCOPED_TRACE(file);
        Status status = Status::Ok();
        const Template* monster = content.GetTemplate(file, &status);
        ASSERT_NE(monster, nullptr) << status.message();
        dev::ClipPreview preview;
        ASSERT_TRUE(preview.Show(shipped.world, *monster));
        ASSERT_GT(preview.ClipCount(), 1);
        for (int i = 0; i < preview.ClipCount(); ++i) {
            SCOPED_TRACE(preview.ClipName(i));
            ASSERT_TRUE(preview.Select(i));
            // some bone turns while the clip plays
            std::vector<Quat> before;
            std::vector<GameObject*> bones{preview.Model()};
            // Gathers the whole hierarchy, parents before children, by appending to the list being
            // walked. It goes by index because push_back may reallocate and would invalidate
            // iterators.
            for (size_t k = 0; k < bones.size(); ++k) {
                for (GameObject* c : bones[k]->Children()) {
                    bones.push_back(c);
                }
            }
            for (GameObject* b : bones) {
                before.push_back(b->transform().LocalRotation());
            }
            preview.Play();
            // 20 steps of a fortieth cover at most half the clip, so a looping clip has not come
            // back round to its first pose when the bones are compared.
            for (int f = 0; f < 20 && preview.Playing(); ++f) {
                preview.Advance(preview.Length() / 40.0f);
                Frames(1);
            }
            bool turned = false;
            for (size_t k = 0; k < bones.size(); ++k) {
                const Quat q = bones[k]->transform().LocalRotation();
                const Quat& p = before[k];
                // For unit quaternions this is the cosine of half the angle between them, so below
                // 0.99999 means a turn of more than about half a degree. fabs is needed because q
                // and -q are the same rotation.
                turned =
                    turned || std::fabs(q.x * p.x + q.y * p.y + q.z * p.z + q.w * p.w) < 0.99999f;
            }
            EXPECT_TRUE(turned);
            preview.Pause();
            const float t = preview.Time();
            preview.Advance(0.5f);
            EXPECT_EQ(preview.Time(), t) << "paused";
            preview.Scrub(preview.Length() * 0.5f);
            EXPECT_FLOAT_EQ(preview.Time(), preview.Length() * 0.5f);
            // Scrubbing past the end stops at the clip's length and does not wrap round.
            preview.Scrub(preview.Length() * 3.0f);
            EXPECT_FLOAT_EQ(preview.Time(), preview.Length());
            ++clips;
        }
        preview.Close();
        Frames(1);
    }
    EXPECT_GE(clips, 6);
    Status status = Status::Ok();
    const Template* stake = content.GetTemplate("templates/characters/stake.json", &status);
    ASSERT_NE(stake, nullptr);
    dev::ClipPreview preview;
    // A refused Show must also leave the preview closed, which the next line checks.
    EXPECT_FALSE(preview.Show(shipped.world, *stake)) << "a stake has no animator";
    EXPECT_FALSE(preview.Open());
}

} // namespace
} // namespace mv
