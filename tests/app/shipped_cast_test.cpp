// The shipped small cast, each from its own template in a loaded level: the
// caged child's machine (frightened idle, a crouch as the player comes, a
// cheer or its dance once the cage has risen), an explosive barrel that kills
// the monster beside it and not the one further off and leaves a caged child
// alone, the doll that stands stiff until the player looks at it, and the
// lamp and shutter a zone sets off.
#include "game/enemies/children.h"
#include "game/enemies/ghost_doll.h"
#include "game/enemies/npc_navmesh.h"
#include "game/flow/catalogue.h"
#include "game/flow/level_handler.h"
#include "game/level/game_parameter.h"
#include "game/player/player_navmesh.h"
#include "game/props/destroyable.h"
#include "platform/anim/anim.h"
#include "platform/content/content.h"
#include "platform/physics/rigid_body.h"
#include "shipped_world.h"

#include <gtest/gtest.h>

#include <string>

namespace mv {
namespace {

// One step is 1/60 s, so Step(60) plays one second.
constexpr float kFrame = 1.0f / 60.0f;

// Each test gets its own world because game is a plain member, built anew with the fixture. level
// and player point into that world and are valid only after SetUp has found them.
class ShippedCastTest : public ::testing::Test {
protected:
    ShippedWorld game;
    GameObject* level = nullptr;
    GameObject* player = nullptr;

    // Loads the first scene and plays on until the level handler registers itself, then takes the
    // ground object and the player from it. A fatal failure here keeps the test body from running,
    // so tests use level and player unchecked.
    void SetUp() override {
        ASSERT_TRUE(game.status.ok()) << game.status.message();
        ASSERT_TRUE(game.world.LoadSceneNow(0).ok());
        // Waits at most 1200 / 60 = 20 seconds of game time and leaves as soon as the handler is
        // there.
        for (int i = 0; i < 1200 && LevelHandler::instace == nullptr; ++i) {
            Step();
        }
        ASSERT_NE(LevelHandler::instace, nullptr) << "the level scene never came up";
        Step(3);
        level = LevelHandler::instace->m_PlayGround.Get();
        ASSERT_NE(level, nullptr);
        const auto* ground = level->GetComponent<PlayGround>();
        ASSERT_NE(ground, nullptr);
        ASSERT_NE(ground->m_Player_NavMesh, nullptr);
        player = &ground->m_Player_NavMesh->gameObject();
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            game.world.Frame(kFrame);
        }
    }

    // A shipped template placed in the level, `ahead` units in front of the player.
    GameObject* Place(const char* file, float ahead, float aside = 0.0f) {
        Status status = Status::Ok();
        const Template* t = game.host.Content().GetTemplate(file, &status);
        // Uses EXPECT and returns null, since ASSERT cannot be used in a function that returns a
        // value; callers must check the result.
        EXPECT_NE(t, nullptr) << status.message();
        if (t == nullptr) {
            return nullptr;
        }
        const Transform& p = player->transform();
        // A negative ahead lands behind the player and a negative aside to the left. With the
        // player at the origin facing +Z, ahead 9 and aside 1.5 give (1.5, 0, 9), and the half
        // turn makes the object face back towards -Z.
        const Vec3 at = p.Position() + p.Forward() * ahead + p.Right() * aside;
        return game.world.Instantiate(*t, at, p.Rotation() * Quat::AngleAxis(180.0f, Vec3::Up()),
                                      level);
    }
};

TEST_F(ShippedCastTest, TheCagedChildCowersAsThePlayerComesAndCheersWhenTheCageHasRisen) {
    GameObject* cage = Place("templates/props/child_cage.json", 7.0f);
    ASSERT_NE(cage, nullptr);
    auto* trap = cage->GetComponent<ChildrenTrap>();
    auto* child = cage->GetComponentInChildren<Npc_Children>();
    auto* animator = cage->GetComponentInChildren<Animator>();
    ASSERT_NE(trap, nullptr);
    ASSERT_NE(child, nullptr);
    ASSERT_NE(animator, nullptr);
    Step(30);
    EXPECT_EQ(child->en_NpcChildrenState, NPC_CHILDREN_SCARY);
    EXPECT_EQ(animator->CurrentState(), "idle") << "7 units off the child only looks about";
    // Taken while the child still idles, as the height to compare the crouch with.
    const Vec3 head_standing = child->transform().Find("Skeleton/Pelvis/Spine/Head")->Position();

    // the player comes within its 2.4 units
    cage->transform().SetPosition(player->transform().Position() + player->transform().Forward());
    // The cage is one unit away now, well inside 2.4; half a second is given for the change of
    // state.
    Step(30);
    EXPECT_EQ(animator->CurrentState(), "cower");
    const Vec3 head_down = child->transform().Find("Skeleton/Pelvis/Spine/Head")->Position();
    EXPECT_LT(head_down.y - cage->transform().Position().y,
              head_standing.y - cage->transform().Position().y - 0.2f)
        << "it crouches";
    EXPECT_FALSE(trap->b_TrapOpen) << "caged until the task is complete";

    GameParameter::instace->bTaskComplite = true;
    int frames = 0;
    // Gives up after 300 frames, five seconds, so a cage that stays shut fails at the assertion
    // below instead of hanging the test.
    while (!trap->bChildrenFree && frames++ < 300) {
        Step();
    }
    ASSERT_TRUE(trap->bChildrenFree) << "the cage rose two units in about a second";
    Step(20);
    const std::string freed = animator->CurrentState();
    // Twenty frames after the release the cheer may still be playing or the dance begun, so both
    // pass; two seconds later just the dance does.
    EXPECT_TRUE(freed == "cheer" || freed == "dance") << freed;
    EXPECT_EQ(child->en_NpcChildrenState, NPC_CHILDREN_DISABLE);
    Step(120);
    EXPECT_EQ(animator->CurrentState(), "dance") << "a cheer goes on into the dance";
}

TEST_F(ShippedCastTest, ABarrelKillsTheMonsterBesideItNotTheOneFurtherOffAndSparesACagedChild) {
    // The barrel stands at aside 0, so the near monster and the cage are both 1.5 units from it
    // and the far monster 7. The child is as close as the monster that dies, so distance is not
    // what spares it.
    GameObject* near_monster = Place("templates/characters/monster_walk1.json", 9.0f, 1.5f);
    GameObject* far_monster = Place("templates/characters/monster_walk1.json", 9.0f, 7.0f);
    GameObject* cage = Place("templates/props/child_cage.json", 9.0f, -1.5f);
    GameObject* barrel = Place("templates/props/barrel.json", 9.0f);
    ASSERT_TRUE(near_monster && far_monster && cage && barrel);
    Step(5);
    auto* blast = barrel->GetComponent<Destroyable>();
    ASSERT_NE(blast, nullptr);
    ASSERT_TRUE(blast->b_KilAll);
    ASSERT_LT(blast->fExplosionRadius, 6.0f) << "the far monster stands outside its reach";
    const auto* child = cage->GetComponentInChildren<Npc_Children>();
    const Transform* child_pelvis = cage->transform().Find("Child/Skeleton/Pelvis");
    ASSERT_NE(child_pelvis, nullptr);
    const Vec3 child_at = child_pelvis->Position();
    blast->SetDestroy();
    Step(30);
    const auto* near_npc = near_monster->GetComponent<Npc_NavMesh>();
    const auto* far_npc = far_monster->GetComponent<Npc_NavMesh>();
    // A kinematic body follows its transform and ignores forces; bones given over to physics would
    // no longer be kinematic.
    const auto* child_bone = child_pelvis->gameObject().GetComponent<RigidBody>();
    ASSERT_TRUE(near_npc && far_npc && child && child_bone);
    EXPECT_TRUE(near_npc->bDead);
    EXPECT_FALSE(far_npc->bDead);
    EXPECT_EQ(child->en_NpcChildrenState, NPC_CHILDREN_SCARY);
    EXPECT_FALSE(child->bDead);
    EXPECT_TRUE(child_bone->IsKinematic()) << "its bones still follow its animation";
    EXPECT_LT(Distance(child_pelvis->Position(), child_at), 0.3f);
    // The streamed front() runs just when the check fails, and then the list has an entry.
    EXPECT_TRUE(game.errors.empty()) << game.errors.front();
}

TEST_F(ShippedCastTest, TheDollStandsStiffUntilThePlayerLooksAtItFromNearAndThenFallsInAHeap) {
    // behind the player, near: it stays standing
    GameObject* behind = Place("templates/props/crazy_doll.json", -3.0f);
    // One doll is near but behind the player, the other in front but 12 units off. Both must wait,
    // which shows that neither condition is enough alone.
    GameObject* doll = Place("templates/props/crazy_doll.json", 12.0f);
    ASSERT_TRUE(behind && doll);
    Step(30);
    const Transform* head = doll->transform().Find("Skeleton/Pelvis/Spine/Head");
    const auto* crazy = doll->GetComponent<CrazyDoll>();
    const auto* other = behind->GetComponent<CrazyDoll>();
    ASSERT_TRUE(head && crazy && other);
    // Measured from the doll's own root, so moving the doll later does not change it.
    const float standing = head->Position().y - doll->transform().Position().y;
    EXPECT_GT(standing, 0.45f) << "a doll about 0.6 tall";
    EXPECT_TRUE(crazy->b_Wait) << "12 units off";
    doll->transform().SetPosition(player->transform().Position() +
                                  player->transform().Forward() * 4.0f);
    Step(90);
    EXPECT_FALSE(crazy->b_Wait);
    EXPECT_LT(head->Position().y - doll->transform().Position().y, standing - 0.2f)
        << "limp, it fell";
    EXPECT_TRUE(other->b_Wait);
}

TEST_F(ShippedCastTest, TheLampSwaysUntilItsChainIsCutThenLiesOnTheFloorAndTheShutterSlams) {
    GameObject* lamp = Place("templates/props/hanging_lamp.json", 6.0f);
    GameObject* shutter = Place("templates/props/shutter.json", 6.0f, 2.0f);
    ASSERT_TRUE(lamp && shutter);
    // Raises the lamp by three units, which leaves room for the two-unit drop.
    lamp->transform().SetPosition(lamp->transform().Position() + Vec3{0.0f, 3.0f, 0.0f});
    auto* lamp_machine = lamp->GetComponent<Animator>();
    auto* shutter_machine = shutter->GetComponent<Animator>();
    const Transform* bulb = lamp->transform().Find("Pivot/Bulb");
    const Transform* panel = shutter->transform().Find("Hinge/Panel");
    ASSERT_TRUE(lamp_machine && shutter_machine && bulb && panel);
    Step(60);
    EXPECT_EQ(lamp_machine->CurrentState(), "sway");
    EXPECT_EQ(shutter_machine->CurrentState(), "up");
    // Heights are taken relative to each object's root, because the machines move the bulb and the
    // panel beneath it.
    const float hanging = bulb->Position().y - lamp->transform().Position().y;
    const float propped = panel->Position().y - shutter->transform().Position().y;
    // what the zone's TriggerAnimation sets
    lamp_machine->SetBool("Cut", true);
    shutter_machine->SetBool("Down", true);
    Step(60);
    EXPECT_EQ(lamp_machine->CurrentState(), "fall");
    EXPECT_NEAR(bulb->Position().y - lamp->transform().Position().y, hanging - 2.0f, 0.25f)
        << "two units down, from 3 up: on the floor";
    EXPECT_LT(panel->Position().y - shutter->transform().Position().y, propped - 0.4f)
        << "it hangs down flat";
}

} // namespace
} // namespace mv
