// Removing what other components still name: a monster taken out in the
// middle of a fight, and the stake that carries another monster's head. The
// player's lists, the ragdoll's bones and stake, and the bones' monster all
// read as absent afterwards; nothing touches freed memory (the suite also
// runs under AddressSanitizer).
#include "../combat_fixture.h"

namespace {

class RemovalTest : public CombatFixture {};

TEST_F(RemovalTest, AMonsterAndAStakeCarryingAnothersHeadGoMidFightWhileEveryListNamesThem) {
    AddPoint("Wait", {0, 0, 0}, WAIPOINT_WAITING, 8.0f);
    AddPoint("Next", {0, 0, -8}, WAIPOINT_WALK);
    Monster a = MakeMonster("A", {-3, 0, 0}, {.agent = false});
    Monster b = MakeMonster("B", {3, 0, 0}, {.agent = false});
    b.npc->f_LifePoint = 50.0f;
    MakePlayer({0, 0, 0}, false);
    Frame();
    player->SetMove();
    Frames(30);
    ASSERT_EQ(player->en_PlayerNavMeshState, PLAYER_NAVMESH_STOP_BATTLE);
    ASSERT_EQ(player->i_NpcAroundCount, 2);
    ASSERT_EQ(player->NpcList.size(), 2u);

    // a stake kills B and carries its head; another sticks in A's head
    Stake* carrier = IdleStake({3, 1.6f, -1});
    Stake* stuck = IdleStake({-3, 1.6f, -1});
    Frame();
    carrier->OnSlotEntered(*carrier->m_StakeImpactTriger.back(),
                           *b.head->GetComponent<mv::Collider>());
    stuck->OnSlotEntered(*stuck->m_StakeImpactTriger.back(), *a.head->GetComponent<mv::Collider>());
    ASSERT_TRUE(b.npc->bDead);
    ASSERT_EQ(b.head->transform().Parent(), &carrier->transform());
    ASSERT_EQ(b.ragdoll->m_Stake, &carrier->gameObject());
    ASSERT_FALSE(a.npc->bDead);
    ASSERT_EQ(stuck->transform().Parent(), &a.head->transform());
    ASSERT_EQ(player->i_NpcAroundCount, 1);
    ASSERT_EQ(player->m_CurrentTarget, &a.object()) << "the live one is watched";

    const mv::ObjectHandle gone_monster = &a.object();
    const mv::ObjectHandle gone_head = b.head;
    const mv::ObjectHandle gone_stake = &carrier->gameObject();
    world->Destroy(&a.object());
    world->Destroy(&carrier->gameObject()); // B's head goes with it
    Frame();
    EXPECT_EQ(gone_monster.Get(), nullptr);
    EXPECT_EQ(gone_head.Get(), nullptr);
    EXPECT_EQ(gone_stake.Get(), nullptr);

    // the lists still name what went; each entry reads as absent
    ASSERT_EQ(player->NpcList.size(), 2u);
    ASSERT_EQ(player->_AllNpc.size(), 2u);
    EXPECT_EQ(player->NpcList[0], gone_monster);
    EXPECT_EQ(player->NpcList[0].Get(), nullptr);
    EXPECT_EQ(player->NpcList[1].Get(), &b.object());
    EXPECT_EQ(b.ragdoll->m_Stake.Get(), nullptr);
    ASSERT_EQ(b.ragdoll->rigPhysicsBodies.size(), 2u);
    EXPECT_EQ(b.ragdoll->rigPhysicsBodies[0].Get(), b.Body(b.pelvis));
    EXPECT_EQ(b.ragdoll->rigPhysicsBodies[1].Get(), nullptr) << "the carried head is gone";

    // the fight is over: A left it when it was removed, and the player walks on
    EXPECT_EQ(player->i_NpcAroundCount, 0);
    EXPECT_TRUE(
        RunUntil(3.0f, [&] { return player->en_PlayerNavMeshState == PLAYER_NAVMESH_WALK; }));
    Frames(120);
    EXPECT_NE(player->m_CurrentTarget, gone_monster);
    EXPECT_EQ(player->GetNearestNpc(100.0f), -1) << "no live monster is left";

    // hiding B's body walks its bones, the carried head among them
    b.ragdoll->Ragdoll_Hide();
    EXPECT_TRUE(b.Body(b.pelvis)->IsKinematic());
    EXPECT_FALSE(combat::Must(b.pelvis->GetComponent<mv::Collider>())->Enabled());
}

} // namespace
