// The player walks its route by itself: point to point, stopping to fight at
// waiting points, and the route's end completes the level's task.
#include "../combat_fixture.h"

namespace {

class PlayerRouteTest : public CombatFixture {
protected:
    // Names of the points in the order the player arrives at them.
    std::vector<std::string> WalkRoute(float seconds) {
        // iCurWayPoint counts the points already reached, so a step from 0 to 1 records the point
        // at index 0. Points passed before the call are not reported, and a walk that runs out of
        // time returns the names so far, which is why the caller checks the final state as well.
        std::vector<std::string> arrived;
        int seen = player->iCurWayPoint;
        RunUntil(seconds, [&] {
            // A loop rather than a single test, so that no name is lost if the index moves by more
            // than one between two looks.
            while (seen < player->iCurWayPoint) {
                arrived.push_back(
                    route->WayPointsList[static_cast<size_t>(seen)]->gameObject().Name());
                ++seen;
            }
            return player->en_PlayerNavMeshState == PLAYER_NAVMESH_DEFAULT;
        });
        return arrived;
    }
    // A player with no agent standing on the first point: it arrives at
    // once, without walking, so distances to monsters are exact.
    void StandOnFirstPoint() {
        // Needs at least one point on the route already, since the first child's position is where
        // the player is placed.
        MakePlayer(route->gameObject().Children()[0]->transform().Position(), false);
        Frame();
        player->SetMove();
        Frame();
    }
};

TEST_F(PlayerRouteTest, WalksThePointsInChildOrderToTheEnd) {
    AddPoint("A", {0, 0, 4}, WAIPOINT_WALK);
    AddPoint("B", {4, 0, 4}, WAIPOINT_WALK);
    Waypoint_Node* c = AddPoint("C", {4, 0, 0}, WAIPOINT_WALK);
    // The points were created as A, B, C; moving C to the front makes the expected order C, A, B
    // and shows that child order sets the route.
    c->transform().SetSiblingIndex(0); // C moves to the front of the route
    MakePlayer({0, 0, 0});
    Frame();
    EXPECT_EQ(player->en_PlayerNavMeshState, PLAYER_NAVMESH_WAIT);
    Frames(30);
    EXPECT_LT(Flat(player->transform().Position(), {0, 0, 0}), 0.05f)
        << "the player waits for the level to start";

    player->SetMove();
    EXPECT_EQ(player->en_PlayerNavMeshState, PLAYER_NAVMESH_WALK);
    EXPECT_EQ(WalkRoute(15), (std::vector<std::string>{"C", "A", "B"}));
    EXPECT_EQ(player->en_PlayerNavMeshState, PLAYER_NAVMESH_DEFAULT);
    EXPECT_TRUE(game->bTaskComplite);
    EXPECT_LT(mv::Distance(player->transform().Position(), {4, 0, 4}), 0.3f);
}

TEST_F(PlayerRouteTest, TheRouteIsCompleteAtTheLastPointOrAtAnEndPoint) {
    struct Case {
        const char* name;
        enum_WayPointType second;
        // The same three points serve both cases: the plain route completes after C with 3
        // reached, while an end point at B completes it with 2 and leaves C unvisited.
        int reached;  // points arrived at when the task completes
        mv::Vec3 end; // where the player stays
    };
    const Case cases[] = {{"last point", WAIPOINT_WALK, 3, {3, 0, 6}},
                          {"end point", WAIPOINT_END, 2, {3, 0, 3}}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        TearDown();
        SetUp();
        AddPoint("A", {0, 0, 3}, WAIPOINT_WALK);
        AddPoint("B", {3, 0, 3}, k.second);
        AddPoint("C", {3, 0, 6}, WAIPOINT_WALK);
        MakePlayer({0, 0, 0});
        Frame();
        player->SetMove();
        // The run must stop on PLAYER_NAVMESH_WIN itself, as the state is gone one frame later;
        // only then can the task flag be seen still unset.
        ASSERT_TRUE(
            RunUntil(15, [&] { return player->en_PlayerNavMeshState == PLAYER_NAVMESH_WIN; }));
        EXPECT_EQ(player->iCurWayPoint, k.reached);
        EXPECT_FALSE(game->bTaskComplite) << "the win state lasts one frame before the task is set";
        Frame();
        EXPECT_EQ(player->en_PlayerNavMeshState, PLAYER_NAVMESH_DEFAULT);
        EXPECT_TRUE(game->bTaskComplite);
        // The position is sampled after the braking, so the comparison 120 frames later measures
        // real walking and not the last bit of sliding.
        Frames(60); // the agent brakes
        const mv::Vec3 at = player->transform().Position();
        Frames(120);
        EXPECT_LT(mv::Distance(player->transform().Position(), at), 0.01f)
            << "the player does not walk on past the end";
        // B and C are 3 apart, so a tolerance of 1.5 allows for braking but still tells a stop at
        // B from a walk on to C.
        EXPECT_LT(Flat(at, k.end), 1.5f);
    }
}

TEST_F(PlayerRouteTest, AWaitingPointGathersLiveMonstersStrictlyWithinItsRadius) {
    AddPoint("Wait", {0, 0, 0}, WAIPOINT_WAITING, 5.0f);
    AddPoint("On", {0, 0, 8}, WAIPOINT_WALK);
    struct Spot {
        const char* name;
        mv::Vec3 at;
        bool dead;
        bool gathered;
    };
    // Around a radius of 5, a distance of 4.99 is gathered and exactly 5 is not. DeadNear, about
    // 1.41 away, is left out because it is dead.
    const Spot spots[] = {
        {"Near", {0, 0, 2}, false, true},          {"JustInside", {4.99f, 0, 0}, false, true},
        {"OnTheRadius", {-5, 0, 0}, false, false}, {"Outside", {0, 0, -7}, false, false},
        {"DeadNear", {1, 0, 1}, true, false},
    };
    std::vector<Monster> monsters;
    for (const Spot& s : spots) {
        monsters.push_back(MakeMonster(s.name, s.at, {.agent = false}));
    }
    // Has no tag and stands only 1 from the point, so the count of 2 below also shows that
    // nearness alone does not get an object gathered.
    mv::GameObject* stranger = world->CreateObject("Untagged", level);
    stranger->transform().SetPosition({1, 0, 0});
    Frame();
    // Index 4 is DeadNear; it must die before the player arrives, because arrival is what gathers
    // the monsters.
    monsters[4].npc->EnableRagDollForDead();
    StandOnFirstPoint();

    EXPECT_EQ(player->en_PlayerNavMeshState, PLAYER_NAVMESH_STOP_BATTLE);
    EXPECT_EQ(player->i_NpcAroundCount, 2);
    ASSERT_EQ(player->NpcList.size(), 2u);
    EXPECT_EQ(player->NpcList[0], &monsters[0].object());
    EXPECT_EQ(player->NpcList[1], &monsters[1].object());
    for (size_t i = 0; i < monsters.size(); ++i) {
        SCOPED_TRACE(spots[i].name);
        // b_InList has to agree with NpcList for each spot. Live monsters that were not gathered
        // must go on waiting, while the dead one's state is left unchecked.
        EXPECT_EQ(monsters[i].npc->b_InList, spots[i].gathered);
        if (spots[i].gathered) {
            EXPECT_EQ(monsters[i].npc->en_NpcNavMeshState, NPC_NAVMESH_WALK) << "woken";
        } else if (!spots[i].dead) {
            EXPECT_EQ(monsters[i].npc->en_NpcNavMeshState, NPC_NAVMESH_WAIT);
        }
    }
}

TEST_F(PlayerRouteTest, AWaitingPointWithNobodyAroundIsPassed) {
    AddPoint("Wait", {0, 0, 0}, WAIPOINT_WAITING, 5.0f);
    AddPoint("On", {0, 0, 8}, WAIPOINT_WALK);
    // At 6 from a point with radius 5 the monster is out of reach, so the player goes on at once
    // and does not wake it.
    Monster far = MakeMonster("Far", {0, 0, -6}, {.agent = false});
    StandOnFirstPoint();
    EXPECT_EQ(player->en_PlayerNavMeshState, PLAYER_NAVMESH_WALK);
    EXPECT_EQ(player->iCurWayPoint, 1);
    EXPECT_EQ(player->i_NpcAroundCount, 0);
    EXPECT_FALSE(far.npc->b_InList);
    EXPECT_EQ(far.npc->en_NpcNavMeshState, NPC_NAVMESH_WAIT);
}

TEST_F(PlayerRouteTest, WalkingResumesOnlyAfterMoreThanThreeQuartersOfASecond) {
    AddPoint("Wait", {0, 0, 0}, WAIPOINT_WAITING, 5.0f);
    AddPoint("On", {0, 0, 8}, WAIPOINT_WALK);
    Monster a = MakeMonster("A", {0, 0, 3}, {.agent = false});
    Monster b = MakeMonster("B", {2, 0, 0}, {.agent = false});
    StandOnFirstPoint();
    ASSERT_EQ(player->i_NpcAroundCount, 2);
    a.npc->EnableRagDollForDead();
    // A whole second passes with B still alive. Had the pause been counted from A's death, the
    // player would walk off here or too early after B's.
    Frames(4, 0.25f);
    EXPECT_EQ(player->en_PlayerNavMeshState, PLAYER_NAVMESH_STOP_BATTLE)
        << "one monster still stands";
    b.npc->EnableRagDollForDead();
    EXPECT_EQ(player->i_NpcAroundCount, 0);
    // Frames of 0.25 s add up to exactly 0.75 s, which must not be enough; the fourth one brings
    // it to 1 s and releases the player.
    Frames(3, 0.25f);
    EXPECT_EQ(player->en_PlayerNavMeshState, PLAYER_NAVMESH_STOP_BATTLE) << "0.75 s is not enough";
    Frame(0.25f);
    EXPECT_EQ(player->en_PlayerNavMeshState, PLAYER_NAVMESH_WALK);
    EXPECT_EQ(player->iCurWayPoint, 1);
}

TEST_F(PlayerRouteTest, AFightAtTheLastPointCompletesTheRoute) {
    AddPoint("Start", {0, 0, 0}, WAIPOINT_WALK);
    AddPoint("Last", {0, 0, 4}, WAIPOINT_WAITING, 6.0f);
    // Guard is 3 beyond the last point and inside its radius of 6, so the player has to stop and
    // fight before the route can complete.
    Monster m = MakeMonster("Guard", {0, 0, 7}, {.agent = false});
    MakePlayer({0, 0, 0});
    Frame();
    player->SetMove();
    ASSERT_TRUE(
        RunUntil(5, [&] { return player->en_PlayerNavMeshState == PLAYER_NAVMESH_STOP_BATTLE; }));
    m.npc->EnableRagDollForDead();
    // Ends on the first state that is not the battle, so a detour through walking would be caught
    // by the check for the win state.
    ASSERT_TRUE(
        RunUntil(2, [&] { return player->en_PlayerNavMeshState != PLAYER_NAVMESH_STOP_BATTLE; }));
    EXPECT_EQ(player->en_PlayerNavMeshState, PLAYER_NAVMESH_WIN);
    Frame();
    EXPECT_EQ(player->en_PlayerNavMeshState, PLAYER_NAVMESH_DEFAULT);
    EXPECT_TRUE(game->bTaskComplite);
    Frames(120);
    // The index stays at 2, the number of points. A restart would lead back to the origin, 4 away,
    // far outside the 1.5 allowed below.
    EXPECT_EQ(player->iCurWayPoint, 2);
    EXPECT_LT(Flat(player->transform().Position(), {0, 0, 4}), 1.5f)
        << "the route is not walked again from its first point";
}

} // namespace
