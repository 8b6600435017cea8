// What the player looks at and aims with, and how it dies.
#include "../combat_fixture.h"

namespace {

class PlayerCombatTest : public CombatFixture {
protected:
    // Turns the unit forward vector by the rotation, so one component near 1 or -1 tells which
    // axis the object faces.
    mv::Vec3 Forward(const mv::Transform& t) const { return t.Rotation() * mv::Vec3::Forward(); }
};

TEST_F(PlayerCombatTest, NearestMonsterIsStrictlyInsideTheRadiusEarlierOnATie) {
    struct Case {
        const char* name;
        std::vector<mv::Vec3> at;
        // Runs parallel to dead: index i in both describes monster i, and nearest is an index into
        // the same order, with -1 for none.
        std::vector<bool> dead;
        float radius;
        int nearest;
    };
    const Case cases[] = {
        {"nearer wins", {{0, 0, 4}, {2, 0, 0}}, {false, false}, 10, 1},
        {"tie: the earlier", {{0, 0, 3}, {3, 0, 0}, {-3, 0, 0}}, {false, false, false}, 10, 0},
        {"on the radius: none", {{0, 0, 5}}, {false}, 5, -1},
        {"just inside", {{0, 0, 4.99f}}, {false}, 5, 0},
        {"dead skipped", {{0, 0, 1}, {0, 0, 3}}, {true, false}, 10, 1},
        {"only the dead: none", {{0, 0, 1}}, {true}, 10, -1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Rebuilds the world by hand for each case; monsters left from an earlier one would
        // otherwise be gathered too and shift the indices.
        TearDown();
        SetUp();
        MakePlayer({0, 0, 0}, false);
        std::vector<Monster> monsters;
        for (size_t i = 0; i < k.at.size(); ++i) {
            monsters.push_back(MakeMonster("M" + std::to_string(i), k.at[i], {.agent = false}));
        }
        Frame();
        // The kills come before the gathering, and the size check below still counts the dead. It
        // is therefore GetNearestNpc that skips them, not the list: with a corpse at 1 and a live
        // monster at 3, the answer is index 1.
        for (size_t i = 0; i < k.at.size(); ++i) {
            if (k.dead[i]) {
                monsters[i].npc->EnableRagDollForDead();
            }
        }
        player->SetMove(); // gathers every monster of the level
        ASSERT_EQ(player->_AllNpc.size(), k.at.size());
        EXPECT_EQ(player->GetNearestNpc(k.radius), k.nearest);
    }
}

TEST_F(PlayerCombatTest, BeforeTheStartTheBodyTurnsToTheFirstPoint) {
    AddPoint("First", {5, 0, 0}, WAIPOINT_WALK);
    AddPoint("Second", {5, 0, 5}, WAIPOINT_WALK);
    // At distance 3 the monster is nearer than the first point at 5 and lies on the opposite side,
    // so a body that turned to it would have x near -1.
    MakeMonster("Lurker", {-3, 0, 0}, {.agent = false});
    MakePlayer({0, 0, 0});
    Frames(120);
    ASSERT_EQ(player->en_PlayerNavMeshState, PLAYER_NAVMESH_WAIT);
    EXPECT_GT(Forward(player->transform()).x, 0.99f) << "faces the first point, not the monster";
}

TEST_F(PlayerCombatTest, AtAWaitingPointTheNearestMonsterIsWatchedOverAFocusedNextPoint) {
    // The radius of 8 takes in both monsters, at 6 and at 3. Far is created first, so picking Near
    // shows that distance decides and not creation order.
    AddPoint("Wait", {0, 0, 0}, WAIPOINT_WAITING, 8.0f);
    Waypoint_Node* next = AddPoint("Next", {0, 0, -8}, WAIPOINT_WALK);
    next->b_FocusOnWaypoint = true;
    Monster far = MakeMonster("Far", {6, 0, 0}, {.agent = false});
    Monster near = MakeMonster("Near", {-3, 0, 0}, {.agent = false});
    MakePlayer({0, 0, 0}, false);
    Frame();
    player->SetMove();
    Frames(120);
    ASSERT_EQ(player->en_PlayerNavMeshState, PLAYER_NAVMESH_STOP_BATTLE);
    EXPECT_TRUE(player->b_FocusOnWaypoint);
    EXPECT_EQ(player->m_CurrentTarget, &near.object());
    EXPECT_LT(Forward(player->transform()).x, -0.99f);

    // once the fight is over the focused point is watched
    near.npc->EnableRagDollForDead();
    far.npc->EnableRagDollForDead();
    // These frames have to cover both the pause after the last kill and the turn towards the next
    // point at z -8.
    Frames(120);
    ASSERT_EQ(player->en_PlayerNavMeshState, PLAYER_NAVMESH_WALK);
    EXPECT_EQ(player->v_CurrentTarget, next->transform().Position());
    EXPECT_LT(Forward(player->transform()).z, -0.99f);
}

TEST_F(PlayerCombatTest, TheThrowerAimsWithHalfTheHeightOrTurnsBackToTheBody) {
    MakePlayer({0, 0, 0}, false);
    Frame();
    const mv::Vec3 from = thrower->transform().Position();
    const mv::Vec3 offsets[] = {{0, 0, 10}, {5, 4, 5}, {0, -3, 4}, {-6, 1, -2}};
    for (const mv::Vec3& d : offsets) {
        // Only the height is halved: the offset {5, 4, 5} gives the look direction {5, 2, 5}, and
        // {0, -3, 4} gives {0, -1.5, 4}.
        player->RotateStakeThrower(from + d, false);
        const mv::Quat want = mv::Quat::LookRotation({d.x, d.y * 0.5f, d.z});
        EXPECT_LT(mv::Angle(player->q_Thrower_Rot_To, want), 0.01f)
            << d.x << "," << d.y << "," << d.z;
    }
    // RotateStakeThrower just sets the goal rotation; the thrower itself turns towards it over the
    // following frames.
    Frames(60);
    EXPECT_LT(mv::Angle(thrower->transform().Rotation(), player->q_Thrower_Rot_To), 0.5f)
        << "the thrower turns to its aim";

    // Turning the body first separates its rotation from the last aim. With true passed, the
    // far-off point must be ignored and the goal must equal the body's rotation.
    player->transform().SetRotation(mv::Quat::Euler({0, 90, 0}));
    player->RotateStakeThrower({100, 100, 100}, true);
    EXPECT_LT(mv::Angle(player->q_Thrower_Rot_To, player->transform().Rotation()), 0.01f);
}

TEST_F(PlayerCombatTest, ALandedAttackKillsThePlayerAndTheMonstersCelebrate) {
    AddPoint("Wait", {0, 0, 0}, WAIPOINT_WAITING, 5.0f);
    AddPoint("On", {0, 0, 8}, WAIPOINT_WALK);
    MakePlayer({0, 0, 0}, false);
    // Biter stands inside the waiting point's radius of 5 and can reach the player, Sleeper at 20
    // is well outside it, and Corpse is within it but dead before the fight.
    Monster biter = MakeMonster("Biter", {0, 0, 1.2f}, {.agent = false});
    Monster sleeper = MakeMonster("Sleeper", {0, 0, 20}, {.agent = false});
    Monster corpse = MakeMonster("Corpse", {0, 0, -2}, {.agent = false});
    Frame();
    corpse.npc->EnableRagDollForDead();
    player->SetMove();
    // Stops on the frame in which bDead is first seen. The state checked next gives way to
    // PLAYER_CAMERA_DOWN one frame later, so running on here would miss it.
    ASSERT_TRUE(RunUntil(3, [&] { return player->bDead; }));
    EXPECT_EQ(biter.npc->en_NpcNavMeshState, NPC_NAVMESH_ATTACK);
    EXPECT_EQ(player->en_PlayerNavMeshState, PLAYER_NAVMESH_DEADH);
    EXPECT_TRUE(thrower->gameObject().ActiveSelf());

    const mv::Vec3 cam_before = camera->transform().LocalPosition();
    Frame();
    EXPECT_EQ(player->en_PlayerNavMeshState, PLAYER_CAMERA_DOWN);
    EXPECT_FALSE(thrower->gameObject().ActiveSelf()) << "the thrower is put away";
    // The celebration reaches beyond the fight: Sleeper was never in range, yet it has to leave
    // its place as Biter does.
    for (const Monster* m : {&biter, &sleeper}) {
        EXPECT_EQ(m->npc->en_NpcNavMeshState, NPC_NAVMESH_WALK_BACK) << m->object().Name();
    }
    EXPECT_EQ(corpse.npc->en_NpcNavMeshState, NPC_NAVMESH_DISABLE) << "the dead stay down";

    const mv::Vec3 low = camera_down->transform().LocalPosition();
    // Each pass compares with the gap of the pass before, so the camera may stand still once it
    // has arrived but may never move away from the low viewpoint.
    float gap = mv::Distance(cam_before, low);
    for (int i = 0; i < 180; ++i) {
        Frame();
        const float now = mv::Distance(camera->transform().LocalPosition(), low);
        ASSERT_LE(now, gap);
        gap = now;
    }
    EXPECT_LT(gap, 0.01f) << "the camera sinks to the low viewpoint";
    EXPECT_EQ(player->en_PlayerNavMeshState, PLAYER_CAMERA_DOWN);
}

} // namespace
