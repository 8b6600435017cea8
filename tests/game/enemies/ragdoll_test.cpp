// Dead bodies: limp when killed, and taken out of the player's way when it
// comes near.
#include "../combat_fixture.h"

namespace {

class RagdollTest : public CombatFixture {
protected:
    // Killed by two stakes in the head: the head rides the second stake.
    void KillByStakes(const Monster& m) {
        // The first stake only empties the life; the second one kills and takes the head with it.
        for (int i = 0; i < 2; ++i) {
            Stake* s = IdleStake(m.head->transform().Position());
            m.npc->SetStake(&s->gameObject(), m.head, 100.0f);
        }
    }
    // Pelvis first, then head, which is the order of the expected lists in the tests.
    static std::vector<bool> CollidersOn(const Monster& m) {
        return {Must(m.pelvis->GetComponent<mv::Collider>())->Enabled(),
                Must(m.head->GetComponent<mv::Collider>())->Enabled()};
    }
};

TEST_F(RagdollTest, AFreeBodyNearThePlayerIsHiddenAndSinks) {
    struct Case {
        float distance;
        bool task_complete;
        bool hidden;
    };
    // The pairs close in on two limits: a body is hidden at 2.1 units but not at 2.3, and once the
    // task is complete at 5.1 but not at 5.3.
    const Case cases[] = {
        {2.1f, false, true}, {2.3f, false, false}, {5.1f, true, true}, {5.3f, true, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.distance) + (k.task_complete ? " after the task" : ""));
        TearDown();
        SetUp();
        Monster m = MakeMonster("Body", {0, 0, 0}, {.agent = false});
        MakePlayer({k.distance, 0, 0}, false);
        game->bTaskComplite = k.task_complete;
        Frame();
        KillByStakes(m);
        // The head has to be off the skeleton first, or finding it back under the pelvis later
        // would prove nothing.
        ASSERT_NE(m.head->transform().Parent(), &m.pelvis->transform());
        Frame();
        EXPECT_EQ(m.hider->b_Hide, k.hidden);
        if (!k.hidden) {
            EXPECT_EQ(CollidersOn(m), (std::vector<bool>{true, true}));
            EXPECT_FALSE(m.Body(m.pelvis)->IsKinematic());
            continue;
        }
        EXPECT_EQ(m.pelvis->transform().Parent(), &m.ragdoll->transform());
        EXPECT_EQ(m.head->transform().Parent(), &m.pelvis->transform())
            << "the bone the stake carried off is back in the skeleton";
        EXPECT_EQ(CollidersOn(m), (std::vector<bool>{false, false}));
        EXPECT_TRUE(m.Body(m.pelvis)->IsKinematic());
        EXPECT_TRUE(m.Body(m.head)->IsKinematic());
        // Both bodies are kinematic by now, so gravity cannot cause the descent; the transform
        // itself is moved down, by more than 1 unit in half a second.
        const float y = m.hider->transform().Position().y;
        Frames(30);
        EXPECT_LT(m.hider->transform().Position().y, y - 1.0f) << "sinks into the ground";
    }
}

TEST_F(RagdollTest, ABodyLimpWithoutBeingFreedIsNeverHidden) {
    Monster m = MakeMonster("Body", {0, 0, 0}, {.agent = false});
    // Half a unit is far inside the distance at which a killed body is hidden, so distance is not
    // what keeps this one visible.
    MakePlayer({0.5f, 0, 0}, false);
    Frame();
    // With one collider off and one on, a call that switched them all either way would change the
    // pair.
    Must(m.head->GetComponent<mv::Collider>())->SetEnabled(false);
    m.ragdoll->SetRagdoll_State(true, mv::Vec3{});
    EXPECT_FALSE(m.Body(m.pelvis)->IsKinematic());
    EXPECT_FALSE(m.Body(m.head)->IsKinematic());
    EXPECT_EQ(CollidersOn(m), (std::vector<bool>{true, false})) << "the colliders are left alone";
    Frames(30);
    EXPECT_FALSE(m.hider->b_Hide);
    EXPECT_EQ(CollidersOn(m), (std::vector<bool>{true, false}));

    // Going back to animated makes the bones kinematic again but must not turn the head's collider
    // back on.
    m.ragdoll->SetRagdoll_State(false, mv::Vec3{});
    EXPECT_TRUE(m.Body(m.pelvis)->IsKinematic());
    EXPECT_EQ(CollidersOn(m), (std::vector<bool>{true, false}));
}

} // namespace
