// The caged child: the cage opens only when the level's task is complete,
// rises, frees the child once it is two units up and rests above ten.
#include "../combat_fixture.h"

#include "game/enemies/children.h"

namespace {

class ChildrenTest : public CombatFixture {
protected:
    ChildrenTrap* trap = nullptr;
    Npc_Children* child = nullptr;
    mv::GameObject* cage = nullptr;
    mv::GameObject* light = nullptr;

    // May be called again within a test. The earlier trap stays in the world, but the members then
    // refer to the newest one.
    void Build(float cage_height, bool open_in_editor) {
        mv::World::BuildBatch batch(*world);
        mv::GameObject* root = world->CreateObject("Trap", level);
        cage = world->CreateObject("Cage", root);
        cage->transform().SetLocalPosition({0.0f, cage_height, 0.0f});
        light = world->CreateObject("Light", root);
        // Starts dark, so a lit lamp later proves that the trap switched it on.
        light->SetActive(false);
        child = world->CreateObject("Child", root)->AddComponent<Npc_Children>();
        trap = root->AddComponent<ChildrenTrap>();
        trap->m_ChildrenTrap = cage;
        trap->m_Light = light;
        trap->b_TrapOpen = open_in_editor;
    }
    // Frames of 1/60 s until the child is freed; the seconds it took.
    float SecondsToFree(int limit = 900) {
        for (int i = 0; i < limit; ++i) {
            Frame();
            if (trap->bChildrenFree) {
                return static_cast<float>(i + 1) / 60.0f;
            }
        }
        // 900 frames are 15 seconds. A timeout gives -1, which fails both the near and the
        // greater-than checks of the callers.
        return -1.0f;
    }
};

TEST_F(ChildrenTest, TheCageOpensOnlyOnTaskCompleteFreesTheChildASecondLaterAndRestsAtTen) {
    Build(0.0f, false);
    // Two seconds, twice as long as an opened cage needs to free the child.
    Frames(120);
    EXPECT_FALSE(trap->b_TrapOpen) << "caged until the task is complete";
    EXPECT_EQ(child->en_NpcChildrenState, NPC_CHILDREN_SCARY);
    game->bTaskComplite = true;
    EXPECT_NEAR(SecondsToFree(), 1.0f, 2.0f / 60.0f);
    EXPECT_TRUE(light->ActiveSelf()) << "the light comes on as it opens";
    // The child's state is checked one frame after the trap reports it free.
    Frame();
    EXPECT_EQ(child->en_NpcChildrenState, NPC_CHILDREN_DISABLE) << "the victory is played once";
    // The cage covers two units in the first second; five more seconds at that pace take it to
    // about twelve, past the limit of ten.
    Frames(300);
    EXPECT_FALSE(trap->b_TrapActive) << "above ten units the trap rests";
    const float rested = cage->transform().LocalPosition().y;
    Frames(60);
    // Exact equality on purpose: a resting cage must not move by even a rounding error.
    EXPECT_EQ(cage->transform().LocalPosition().y, rested);
}

TEST_F(ChildrenTest, ACageAlreadyHighFreesAtOnceAndOneOpenInTheEditorRisesBeforeTheTask) {
    // Starting at 2.5, the cage is already past the two-unit mark, so the first frame frees the
    // child.
    Build(2.5f, false);
    game->bTaskComplite = true;
    EXPECT_NEAR(SecondsToFree(), 1.0f / 60.0f, 1e-4f);

    Build(0.0f, true);
    EXPECT_NEAR(SecondsToFree(), 1.0f, 2.0f / 60.0f) << "the task is done already here";
    // Cleared before the next trap is built, so that one rises on its editor flag alone.
    game->bTaskComplite = false;
    Build(0.0f, true);
    EXPECT_GT(SecondsToFree(), 0.0f) << "open in the editor: it rises without the task";
    EXPECT_FALSE(light->ActiveSelf()) << "and without its light";
}

} // namespace
