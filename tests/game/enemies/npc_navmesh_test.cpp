// The walking monster: stakes cost it life, a woken one walks to the player
// and attacks, and when the player dies it walks back home.
#include "../combat_fixture.h"

#include "game/props/destroyable.h"

namespace {

class NpcTest : public CombatFixture {
protected:
    // A player without an agent standing on a waiting point at the origin;
    // monsters made before this within `radius` are woken.
    void StandAndFight(float radius = 5.0f) {
        // The walking point after it gives the route somewhere to go on to. The radius decides
        // which monsters take part.
        AddPoint("Wait", {0, 0, 0}, WAIPOINT_WAITING, radius);
        AddPoint("On", {0, 0, 10}, WAIPOINT_WALK);
        MakePlayer({0, 0, 0}, false);
        Frame();
        // The frame before lets the new player run its start-up, and the one after lets the waking
        // take effect before the test looks.
        player->SetMove();
        Frame();
    }
    Stake* Hit(const Monster& m, mv::GameObject* bone) {
        Stake* s = IdleStake(bone->transform().Position());
        // Calls the monster directly, without flight or collision, so the result does not depend
        // on aim. 100 is the full life of a fresh monster.
        m.npc->SetStake(&s->gameObject(), bone, 100.0f);
        return s;
    }
};

TEST_F(NpcTest, TheFirstFullHitLeavesItStandingTheSecondKills) {
    Monster m = MakeMonster("M", {2, 0, 2});
    // Plain player with no waiting point, so nothing wakes the monster and it stays in its waiting
    // state.
    MakePlayer({0, 0, -8}, false);
    MakeLevelHandler();
    Frame();
    ASSERT_EQ(m.npc->en_NpcNavMeshState, NPC_NAVMESH_WAIT);

    Stake* first = Hit(m, m.head);
    // 100 - 100 leaves zero life, yet the monster stands: it takes a further hit at zero to kill.
    EXPECT_EQ(m.npc->f_LifePoint, 0.0f);
    EXPECT_FALSE(m.npc->bDead);
    EXPECT_EQ(m.npc->en_NpcNavMeshState, NPC_NAVMESH_WAIT);
    EXPECT_FALSE(first->b_StakeActive);
    const auto* first_body = first->gameObject().GetComponent<mv::RigidBody>();
    ASSERT_NE(first_body, nullptr);
    EXPECT_TRUE(first_body->IsKinematic());
    EXPECT_EQ(first->transform().Parent(), &m.head->transform()) << "the stake sticks in the bone";
    EXPECT_EQ(m.agent->Speed(), 0.0f);
    EXPECT_TRUE(m.Body(m.pelvis)->IsKinematic()) << "still animated";

    Stake* second = Hit(m, m.head);
    EXPECT_TRUE(m.npc->bDead);
    EXPECT_EQ(m.npc->en_NpcNavMeshState, NPC_NAVMESH_DEADH_RAGDOLL);
    EXPECT_TRUE(second->b_StakeActive) << "the killing stake flies on";
    // On the killing hit the parenting is reversed: the head hangs on the stake instead of the
    // stake on the head. The head stays kinematic to be carried along, while the pelvis goes limp.
    EXPECT_EQ(m.head->transform().Parent(), &second->transform());
    EXPECT_TRUE(m.Body(m.head)->IsKinematic());
    EXPECT_FALSE(m.Body(m.pelvis)->IsKinematic());
    EXPECT_EQ(m.ragdoll->m_Stake, &second->gameObject());
    EXPECT_TRUE(m.ragdoll->b_RagDollFree);
    EXPECT_EQ(m.pelvis->transform().Parent(), &level->transform()) << "the body leaves the root";
    // Death is finished in two steps: the hit sets the ragdoll state, and the next frame switches
    // off the agent and moves to the disabled state.
    EXPECT_TRUE(m.agent->Enabled());
    Frame();
    EXPECT_EQ(m.npc->en_NpcNavMeshState, NPC_NAVMESH_DISABLE);
    EXPECT_FALSE(m.agent->Enabled());
}

TEST_F(NpcTest, AHitOnTheDeadChangesNothingButSounds) {
    Monster m = MakeMonster("M", {2, 0, 2});
    Frame();
    // Killed without a stake, so its life is still 100. Any loss from the later hit would show.
    m.npc->EnableRagDollForDead();
    Frame();
    Stake* s = IdleStake();
    const int plays = SfxPlays();
    m.npc->SetStake(&s->gameObject(), m.head, 100.0f);
    EXPECT_EQ(m.npc->f_LifePoint, 100.0f);
    EXPECT_EQ(m.head->transform().Parent(), &m.pelvis->transform());
    // IdleStake creates the stake without a parent, so null here means that it stuck to nothing.
    EXPECT_EQ(s->transform().Parent(), nullptr);
    EXPECT_TRUE(s->b_StakeActive);
    EXPECT_EQ(m.ragdoll->m_Stake, nullptr);
    EXPECT_EQ(m.npc->en_NpcNavMeshState, NPC_NAVMESH_DISABLE);
    EXPECT_EQ(SfxPlays(), plays + 1);
    EXPECT_EQ(sounds->iCurentSound, BODY_HIT_01);
}

TEST_F(NpcTest, AnUninterruptedAttackKillsThePlayerAndLosesOnlyAPlayedLevel) {
    struct Case {
        enumLevelHandlerState level;
        bool lost;
    };
    for (const Case& k : {Case{LEVEL_PLAY, true}, Case{LEVEL_IDLE, false}}) {
        SCOPED_TRACE(LevelStateName(k.level));
        // Each case gets a fresh world, so a dead player or a lost game does not leak into the
        // next one. Handles from the former round are invalid after this.
        TearDown();
        SetUp();
        // 4.5 units is inside the waking radius of 5 but beyond the reach of 1.6. The monster must
        // walk about 2.9 units, which the check for more than 2 below confirms.
        Monster m = MakeMonster("Hunter", {0, 0, 4.5f});
        StandAndFight();
        LevelHandler* flow = MakeLevelHandler();
        Frame();
        // Set after a frame has run, so the handler's start-up is over when the state is forced.
        flow->en_LevelHandlerState = k.level;
        ASSERT_EQ(m.npc->en_NpcNavMeshState, NPC_NAVMESH_WALK);
        const float start_gap = Flat(m.object().transform().Position(), {0, 0, 0});
        ASSERT_TRUE(RunUntil(5, [&] { return m.npc->en_NpcNavMeshState == NPC_NAVMESH_ATTACK; }));
        EXPECT_LT(Flat(m.object().transform().Position(), {0, 0, 0}), start_gap - 2.0f)
            << "walked up to the player";
        const float attack = world->GameTime();
        ASSERT_TRUE(RunUntil(3, [&] { return player->bDead; }));
        const float took = world->GameTime() - attack;
        EXPECT_GT(took, 1.5f - 1e-3f);
        // The attack lasts 1.5 s. The end is noticed on a frame, up to 1/60 s or 0.017 s late, so
        // 0.02 is just enough slack.
        EXPECT_LT(took, 1.5f + 0.02f);
        EXPECT_EQ(game->b_GameLose, k.lost);
        Frame();
        EXPECT_EQ(player->en_PlayerNavMeshState, PLAYER_CAMERA_DOWN) << "the player went down";
    }
}

TEST_F(NpcTest, KillingTheAttackerInTimeSavesThePlayer) {
    // At 1.5 units it is already within its reach of 1.6, so it attacks without walking and needs
    // no agent.
    Monster m = MakeMonster("Hunter", {0, 0, 1.5f}, {.agent = false});
    StandAndFight();
    LevelHandler* flow = MakeLevelHandler();
    Frame();
    flow->en_LevelHandlerState = LEVEL_PLAY;
    ASSERT_EQ(m.npc->en_NpcNavMeshState, NPC_NAVMESH_ATTACK);
    Frames(80); // 1.33 s of the attack
    ASSERT_FALSE(player->bDead);
    Hit(m, m.pelvis);
    // Two hits are needed: the first takes the life to zero, the second kills.
    Hit(m, m.pelvis);
    ASSERT_TRUE(m.npc->bDead);
    // Three more seconds, well past the moment when the attack would have landed.
    Frames(180);
    EXPECT_FALSE(player->bDead);
    EXPECT_FALSE(game->b_GameLose);
    EXPECT_NE(player->en_PlayerNavMeshState, PLAYER_NAVMESH_DEADH);
}

TEST_F(NpcTest, ACountedMonsterLeavesTheCountOnceHoweverItDies) {
    struct Case {
        const char* name;
        std::function<void(const Monster&)> kill;
    };
    const Case cases[] = {
        {"three stakes",
         [this](const Monster& m) {
             // The third stake meets a monster that is already dead, and must not lower the count
             // again.
             for (int i = 0; i < 3; ++i) {
                 Hit(m, m.head);
             }
         }},
        {"killed twice outright",
         [](const Monster& m) {
             m.npc->EnableRagDollForDead();
             m.npc->EnableRagDollForDead();
         }},
        {"stakes, then a blast",
         [this](const Monster& m) {
             Hit(m, m.head);
             Hit(m, m.head);
             m.head_part->EnableRagDollForDead();
         }},
        {"a barrel blast reaching both bones",
         [this](const Monster& m) {
             auto* barrel = Spawn<Destroyable>("Barrel", [&m](Destroyable& d) {
                 d.b_PhysicExplosion = true;
                 d.b_KilAll = true;
                 d.fExplosionRadius = 2.0f;
                 // One unit above the root puts the blast 0.1 from the pelvis and 0.6 from the
                 // head, so both bones lie within the radius of 2 and report the same death. The
                 // other counted monster is 6 units away, out of range.
                 d.transform().SetPosition(m.object().transform().Position() + mv::Vec3{0, 1, 0});
             });
             barrel->SetDestroy();
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        TearDown();
        SetUp();
        Monster a = MakeMonster("A", {-3, 0, 2}, {.agent = false});
        Monster b = MakeMonster("B", {3, 0, 2}, {.agent = false});
        // A and B stand about 3.6 units from the player, inside the default radius of 5. The stray
        // is 9 away, so it is left out of the count of two.
        Monster stray = MakeMonster("Stray", {0, 0, -9}, {.agent = false});
        StandAndFight();
        ASSERT_EQ(player->i_NpcAroundCount, 2);
        k.kill(a);
        EXPECT_TRUE(a.npc->bDead);
        EXPECT_FALSE(b.npc->bDead);
        EXPECT_EQ(player->i_NpcAroundCount, 1);
        EXPECT_FALSE(a.npc->b_InList);
        k.kill(stray);
        EXPECT_TRUE(stray.npc->bDead);
        EXPECT_EQ(player->i_NpcAroundCount, 1) << "an uncounted monster is not taken off";
    }
}

TEST_F(NpcTest, WhenThePlayerDiesEveryLivingMonsterWalksHome) {
    // The first two homes are 5 units from the player, inside the radius of 6 used below. The
    // third is 12 away, so that monster is still at home when it is told to go back.
    const mv::Vec3 homes[] = {{-3, 0, 4}, {3, 0, 4}, {0, 0, -12}};
    Monster left = MakeMonster("Left", homes[0]);
    Monster right = MakeMonster("Right", homes[1]);
    Monster sleeper = MakeMonster("Sleeper", homes[2]); // never woken
    StandAndFight(6.0f);
    ASSERT_TRUE(RunUntil(8, [&] { return player->bDead; }));
    Frame();
    const Monster* all[] = {&left, &right, &sleeper};
    for (const Monster* m : all) {
        EXPECT_EQ(m->npc->en_NpcNavMeshState, NPC_NAVMESH_WALK_BACK) << m->object().Name();
    }
    // Ends when all three are disabled at the same time; the first one still on its way makes the
    // check fail for that frame.
    ASSERT_TRUE(RunUntil(10, [&] {
        for (const Monster* m : all) {
            if (m->npc->en_NpcNavMeshState != NPC_NAVMESH_DISABLE) {
                return false;
            }
        }
        return true;
    }));
    Frames(2); // the animator takes the trigger after the frame step
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(all[i]->object().Name());
        // Home is reached with the same stopping distance as for the player, 1.6 with the default
        // look, so an exact position is not expected.
        EXPECT_LE(mv::Distance(all[i]->object().transform().Position(), homes[i]),
                  all[i]->npc->f_TargetDistBreak);
        EXPECT_EQ(AnimState(*all[i]), "t_Idle_01");
        EXPECT_FALSE(all[i]->npc->bDead);
    }
}

TEST_F(NpcTest, FootstepsKeepTimeAndTheGrowlComesOnce) {
    std::vector<Monster> walkers;
    for (int i = 0; i < 5; ++i) {
        // no agent: they keep walking on the spot, out of reach
        walkers.push_back(MakeMonster("W" + std::to_string(i),
                                      {-4.0f + 2.0f * static_cast<float>(i), 0, 4},
                                      {.agent = false}));
    }
    MakePlayer({0, 0, 0}, false);
    Frame();
    const float woken = world->GameTime();
    for (const Monster& m : walkers) {
        // Woken by hand, so this test needs no route and the start time is known for each walker.
        m.npc->SetMove();
    }
    std::vector<std::vector<float>> steps(walkers.size());
    constexpr float kDt = 0.01f;
    // 400 frames of 0.01 s are 4 seconds. At worst the fifth step falls at about 5 x 0.61 = 3.05
    // s, so five steps fit even for the slowest walker.
    for (int f = 0; f < 400; ++f) {
        Frame(kDt);
        for (size_t i = 0; i < walkers.size(); ++i) {
            // The number of times recorded doubles as the last count seen, so a step is noted in
            // the frame in which the play count rises above it.
            if (walkers[i].step->PlayCount() > static_cast<int>(steps[i].size())) {
                steps[i].push_back(world->GameTime());
            }
        }
    }
    for (size_t i = 0; i < walkers.size(); ++i) {
        SCOPED_TRACE(walkers[i].object().Name());
        ASSERT_GE(steps[i].size(), 5u);
        const float first = steps[i][0] - woken;
        EXPECT_GT(first, 0.3f - 1e-4f);
        // The first step comes between 0.3 and 0.6 s after waking, and later gaps are 0.6 s. A
        // timer looked at once a frame may run up to one frame late, hence the added kDt; the
        // small term absorbs rounding.
        EXPECT_LE(first, 0.6f + kDt + 1e-4f);
        for (size_t s = 1; s < steps[i].size(); ++s) {
            const float gap = steps[i][s] - steps[i][s - 1];
            EXPECT_GT(gap, 0.6f - 1e-4f);
            EXPECT_LE(gap, 0.6f + kDt + 1e-4f);
        }
        // rfind with position 0 tests for a prefix, so either of the two step clips passes.
        EXPECT_EQ(walkers[i].step->clip.rfind("sfx_STEP_0", 0), 0u) << walkers[i].step->clip;
        // The walkers stand at x from -4 to 4 and z = 4, between 4 and about 5.7 units away. The
        // expected growl is worked out from each one's own radius, and after four seconds it must
        // still be a single one.
        const bool near = Flat(walkers[i].object().transform().Position(), {0, 0, 0}) <
                          walkers[i].npc->f_AngrySoundRadius;
        EXPECT_EQ(walkers[i].growl->PlayCount(), near ? 1 : 0);
    }
}

} // namespace
