// Pin slots: which slot takes a body part, the coins for skewered monsters,
// and a stake flying through a monster's bones.
#include "../combat_fixture.h"

namespace {

// The helpers hand a collider straight to OnSlotEntered, so slot rules can be checked without
// flying a stake. The last test throws real ones.
class StakeSlotsTest : public CombatFixture {
protected:
    StakeImpactTriger& SlotOf(Stake* s, int i) const {
        return *s->m_StakeImpactTriger[static_cast<size_t>(i)];
    }
    mv::Collider& HeadOf(const Monster& m) const { return *m.head->GetComponent<mv::Collider>(); }
    void Enter(Stake* s, int slot, const Monster& m) {
        s->OnSlotEntered(SlotOf(s, slot), HeadOf(m));
    }
    // Flags in slot order, true for a free slot: {true, true, false} means that slot 2 is taken.
    std::vector<bool> FreeSlots(const Stake* s) const {
        std::vector<bool> free;
        for (const StakeImpactTriger* t : s->m_StakeImpactTriger) {
            free.push_back(t->b_Enable);
        }
        return free;
    }
};

TEST_F(StakeSlotsTest, SlotsFillFromTheLastOneBackwardExceptForABoss) {
    struct Case {
        const char* name;
        bool boss;
        std::vector<bool> free_after; // after a part met slot 0, then slot 2
    };
    const Case cases[] = {
        {"ordinary", false, {true, true, false}},
        {"boss", true, {false, true, false}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Each case needs a fresh world within one test. The framework has already called SetUp
        // once, so the pair begins with TearDown, and objects from the previous case are gone
        // after it.
        TearDown();
        SetUp();
        Monster a = MakeMonster("A", {3, 0, 0}, {.agent = false, .boss = k.boss});
        Monster b = MakeMonster("B", {6, 0, 0}, {.agent = false, .boss = k.boss});
        // An unchanged monster outlives its first hit, as the last test in this file shows. With
        // 50 life points, one slot entry kills it.
        a.npc->f_LifePoint = 50.0f;
        b.npc->f_LifePoint = 50.0f;
        Stake* s = IdleStake();
        Frame();
        Enter(s, 0, a);
        Enter(s, 2, b);
        // The ordinary monster at slot 0 is turned away because slot 2 is still free, so only the
        // second one is loaded. A boss is taken by slot 0 at once, then the other by slot 2, which
        // leaves the middle slot free.
        EXPECT_EQ(FreeSlots(s), k.free_after);
        EXPECT_EQ(s->i_StakeLoadedNum, k.boss ? 2 : 1);
        EXPECT_EQ(a.npc->bDead, k.boss) << "a part a slot turns away is not hurt";
        EXPECT_TRUE(b.npc->bDead);
        EXPECT_TRUE(s->b_StakeLoaded);
        EXPECT_FALSE(SlotOf(s, 2).m_BoxCollider->Enabled()) << "a taken slot stops sensing";
    }
}

TEST_F(StakeSlotsTest, OnlyMonsterBodyPartsAreTaken) {
    Stake* s = IdleStake();
    // A block with a collider but no body part, to show that touching a slot is not enough.
    mv::GameObject* crate = Block("Crate", {0, 0, 3}, {1, 1, 1}, combat::kProps);
    Monster m = MakeMonster("M", {3, 0, 0}, {.agent = false});
    {
        // a captive's bone: tagged, but no monster above it
        mv::World::BuildBatch batch(*world);
        mv::GameObject* captive = world->CreateObject("CaptiveBone", level);
        captive->SetTag("BodyParts");
        captive->AddComponent<mv::SphereCollider>();
        captive->AddComponent<Npc_BodyParts>();
    }
    Frame();
    // Slot 2 is the first to fill, so a refusal here comes from what touched it and not from the
    // filling order.
    s->OnSlotEntered(SlotOf(s, 2), *crate->GetComponent<mv::Collider>());
    s->OnSlotEntered(SlotOf(s, 2), *world->Find("CaptiveBone")->GetComponent<mv::Collider>());
    EXPECT_EQ(FreeSlots(s), (std::vector<bool>{true, true, true}));
    EXPECT_FALSE(s->b_StakeLoaded);

    // Once pinned, the stake has to refuse even a live monster's head at a free slot.
    s->SetPin();
    Enter(s, 2, m);
    EXPECT_EQ(FreeSlots(s), (std::vector<bool>{true, true, true})) << "a stuck stake pins nothing";
}

TEST_F(StakeSlotsTest, EachLiveMonsterOnOneStakeEarnsMoreAndIsAnnounced) {
    std::vector<mv::Label*> notice = MakeKillNotice();
    std::vector<Monster> monsters;
    for (int i = 0; i < 3; ++i) {
        monsters.push_back(MakeMonster("M" + std::to_string(i),
                                       {3.0f * static_cast<float>(i), 0, 5}, {.agent = false}));
        monsters.back().npc->f_LifePoint = 50.0f; // each one dies on the stake
    }
    Stake* s = IdleStake();
    Frame();
    const int start = game->i_EarnCoin;
    std::vector<int> earned;
    for (int i = 0; i < 3; ++i) {
        // Slots are met in the order 2, 1, 0, the order in which they fill, so none of the
        // monsters is turned away.
        Enter(s, 2 - i, monsters[static_cast<size_t>(i)]);
        earned.push_back(game->i_EarnCoin - start);
    }
    // The nth live monster on a stake pays n times 10: 10, then 20 more for 30, then 30 more for
    // 60.
    EXPECT_EQ(earned, (std::vector<int>{10, 30, 60}));
    // The double and triple notices go to separate labels, so the first key is still there after
    // the third kill.
    EXPECT_EQ(notice[0]->Key(), "KILL_DOUBLE");
    EXPECT_EQ(notice[1]->Key(), "KILL_TRIPLE");
    EXPECT_EQ(s->i_StakeLoadedNum, 3);
}

TEST_F(StakeSlotsTest, AMonsterTakesOneSlotSoTheStakeCarriesUpToThreeMonsters) {
    std::vector<mv::Label*> notice = MakeKillNotice();
    std::vector<Monster> monsters;
    for (int i = 0; i < 4; ++i) {
        monsters.push_back(MakeMonster("M" + std::to_string(i),
                                       {3.0f * static_cast<float>(i), 0, 5}, {.agent = false}));
        monsters.back().npc->f_LifePoint = 50.0f;
    }
    Stake* s = IdleStake();
    Frame();
    const int start = game->i_EarnCoin;
    const auto pelvis_of = [](const Monster& m) -> mv::Collider& {
        return *m.pelvis->GetComponent<mv::Collider>();
    };
    // the killing stake's slots meet the rest of the body it carries
    Enter(s, 2, monsters[0]);
    // Slot 1 is the next to fill, so the filling order would allow this. The pelvis is refused
    // because its monster is already on the stake.
    s->OnSlotEntered(SlotOf(s, 1), pelvis_of(monsters[0]));
    EXPECT_EQ(FreeSlots(s), (std::vector<bool>{true, true, false}))
        << "a monster's second bone takes no slot";
    EXPECT_EQ(s->i_StakeLoadedNum, 1);

    Enter(s, 1, monsters[1]);
    s->OnSlotEntered(SlotOf(s, 0), pelvis_of(monsters[1]));
    Enter(s, 0, monsters[2]);
    EXPECT_EQ(FreeSlots(s), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(s->i_StakeLoadedNum, 3);
    // The second bones offered above pay nothing and do not raise the count, so three monsters
    // still earn 10 + 20 + 30 = 60.
    EXPECT_EQ(game->i_EarnCoin - start, 10 + 20 + 30);
    EXPECT_EQ(notice[1]->Key(), "KILL_TRIPLE");

    // a full stake takes no fourth monster
    Enter(s, 0, monsters[3]);
    // Being turned away also means not being hurt: with 50 life points this monster would have
    // died in a slot that took it.
    EXPECT_FALSE(monsters[3].npc->bDead);
    EXPECT_EQ(s->i_StakeLoadedNum, 3);
}

TEST_F(StakeSlotsTest, ADeadMonstersPartIsPinnedForNothing) {
    std::vector<mv::Label*> notice = MakeKillNotice();
    Monster corpse = MakeMonster("Corpse", {0, 0, 5}, {.agent = false});
    Monster live = MakeMonster("Live", {3, 0, 5}, {.agent = false});
    live.npc->f_LifePoint = 50.0f;
    Stake* s = IdleStake();
    Frame();
    // Killed before the stake meets it, so the corpse reaches the slot already dead.
    corpse.npc->EnableRagDollForDead();
    const int start = game->i_EarnCoin;
    Enter(s, 2, corpse);
    EXPECT_EQ(game->i_EarnCoin, start);
    EXPECT_FALSE(SlotOf(s, 2).b_Enable) << "the part still takes the slot";
    EXPECT_TRUE(s->b_StakeLoaded);

    // the first live monster on the stake earns the first reward
    Enter(s, 1, live);
    // The reward is 10 and not 20: the corpse holds a slot but does not count toward the multiple.
    EXPECT_EQ(game->i_EarnCoin, start + 10);
    EXPECT_EQ(notice[0]->Key(), "") << "one live monster is no multiple kill";
}

TEST_F(StakeSlotsTest, AThrownStakeSticksInABoneThenCarriesTheBodyToTheWall) {
    SetStakeLook({.speed = 5.0f});
    Monster m = MakeMonster("Target", {0, 0, 0}, {.agent = false});
    // The wall is 0.5 deep around z = 4.25, so its near face is at z = 4, behind the head as seen
    // from the shot.
    mv::GameObject* wall = Block("Wall", {0, 1.5f, 4.25f}, {6, 4, 0.5f});
    Frame();
    const mv::Vec3 head = m.head->transform().Position();
    const int start = game->i_EarnCoin;

    Stake* first = Shoot(head - mv::Vec3{0, 0, 3}, head);
    // The frame limit ends the loop even if the stake never sticks: 150 frames of 0.02 s at speed
    // 5 cover 15 units. The assert after the loop then reports it.
    for (int i = 0; i < 150 && first->b_StakeActive; ++i) {
        Frame(0.02f);
    }
    ASSERT_FALSE(first->b_StakeActive);
    EXPECT_EQ(first->transform().Parent(), &m.head->transform()) << "stuck in the head";
    EXPECT_EQ(first->i_RicochetCount, 0) << "it never reached the wall";
    // The first hit brings life down to exactly 0 without killing, and pays 10. It takes the
    // second hit to kill.
    EXPECT_EQ(m.npc->f_LifePoint, 0.0f);
    EXPECT_FALSE(m.npc->bDead);
    EXPECT_EQ(game->i_EarnCoin, start + 10);

    Stake* second = Shoot(head - mv::Vec3{0, 0, 3}, head);
    for (int i = 0; i < 300 && second->b_StakeActive; ++i) {
        Frame(0.02f);
    }
    ASSERT_FALSE(second->b_StakeActive);
    EXPECT_TRUE(m.npc->bDead);
    EXPECT_EQ(game->i_EarnCoin, start + 20);
    // The parenting is reversed from the first hit. There the stake became a child of the head,
    // while here the head becomes a child of the stake and travels with it.
    EXPECT_EQ(m.head->transform().Parent(), &second->transform()) << "the head rides the stake";
    EXPECT_EQ(m.ragdoll->m_Stake, &second->gameObject());
    EXPECT_EQ(second->i_RicochetCount, 0) << "a loaded stake sticks where it lands";
    EXPECT_GT(second->transform().Position().z, 2.5f) << "carried to the wall";
    EXPECT_LT(second->transform().Position().z, wall->transform().Position().z);
    // The pinned bone is kinematic so that it follows its parent, while the pelvis stays under
    // physics.
    EXPECT_TRUE(m.Body(m.head)->IsKinematic());
    EXPECT_FALSE(m.Body(m.pelvis)->IsKinematic()) << "the rest of the body hangs limp";
    // Six seconds, well past the 2.5 s after which an empty stuck stake starts to shrink.
    Frames(300, 0.02f);
    EXPECT_FALSE(world->FindComponents<Stake>().empty()) << "a stake with a body stays";
}

} // namespace
