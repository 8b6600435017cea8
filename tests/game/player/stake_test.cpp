// Stakes in flight: the throw, bounces off level geometry, sticking, the
// shrinking of an empty stuck stake, and boards.
#include "../combat_fixture.h"

#include "game/profile/profile.h"
#include "game/props/interaction.h"

#include <cstdlib>

namespace {

constexpr float kStep = 0.02f; // one physics step per frame

class StakeTest : public CombatFixture {
protected:
    // Returns a reference, so there is no null to hand back: a stake without a body ends the test
    // run here.
    static mv::RigidBody& BodyOf(const Stake* s) {
        mv::RigidBody* b = s->gameObject().GetComponent<mv::RigidBody>();
        if (b == nullptr) {
            std::abort(); // every stake is built with a body
        }
        return *b;
    }
    bool StakesLeft() const { return !world->FindComponents<Stake>().empty(); }
    // Two walls across the z axis, 6 apart.
    void Corridor() {
        Block("North", {0, 1, 3.25f}, {20, 6, 0.5f});
        Block("South", {0, 1, -3.25f}, {20, 6, 0.5f});
    }
};

TEST_F(StakeTest, AThrowLeavesTheShotPointTowardTheTargetAtTheStakesSpeed) {
    SetStakeLook({.speed = 12.0f});
    MakePlayer({1, 0, 2}, false);
    Frame();
    const mv::Vec3 from = shot_point->transform().Position();
    const mv::Vec3 target{4, 3, 12};
    player->TakeShot(target);
    const std::vector<Stake*> stakes = world->FindComponents<Stake>();
    ASSERT_EQ(stakes.size(), 1u);
    const Stake* s = stakes[0];
    EXPECT_EQ(s->transform().Parent(), &level->transform()) << "under the player's level";
    EXPECT_LT(mv::Distance(s->transform().Position(), from), 1e-4f);
    // The direction is normalized before it is multiplied by the speed, so the distance to the
    // target must not affect the velocity.
    const mv::Vec3 want = (target - from).Normalized() * 12.0f;
    EXPECT_LT(mv::Distance(BodyOf(s).Velocity(), want), 1e-3f);

    // a thrower with nowhere to shoot from throws nothing
    thrower->t_ShotPoint = nullptr;
    EXPECT_EQ(thrower->StakeShot(target, nullptr), nullptr);
}

TEST_F(StakeTest, AnEmptyStakeBouncesTwiceAndSticksOnTheThirdHit) {
    Corridor();
    Frame();
    // Aimed slightly along x, so the bounce check can tell a mirrored flight, which keeps x and
    // flips z, from one that is simply reversed.
    Stake* s = Shoot({0, 1, 0}, {0.3f, 1, 1});
    mv::RigidBody* body = &BodyOf(s);
    const mv::Vec3 launch = body->Velocity();
    std::vector<mv::Vec3> after_bounce;
    int bounces = 0;
    for (int i = 0; i < 200 && s->b_StakeActive; ++i) {
        Frame(kStep);
        // The velocity is sampled in the frame where the count changes, before another wall can
        // alter it.
        if (s->i_RicochetCount != bounces) {
            bounces = s->i_RicochetCount;
            after_bounce.push_back(body->Velocity());
        }
    }
    ASSERT_FALSE(s->b_StakeActive) << "never stuck";
    ASSERT_EQ(after_bounce.size(), 2u);
    // each bounce mirrors the flight off the wall it met
    const mv::Vec3 mirrored{launch.x, launch.y, -launch.z};
    EXPECT_LT(mv::Distance(after_bounce[0], mirrored), 1e-3f);
    // The second wall flips z back again, so after two bounces the velocity equals the launch
    // velocity.
    EXPECT_LT(mv::Distance(after_bounce[1], launch), 1e-3f);
    EXPECT_TRUE(body->IsKinematic());
    EXPECT_EQ(body->Velocity(), mv::Vec3{});
    // The hits go north, south, north, so the third one leaves the stake on the positive z side.
    EXPECT_GT(s->transform().Position().z, 1.5f) << "stuck in the north wall";
    const mv::Vec3 stuck = s->transform().Position();
    Frames(10, kStep);
    EXPECT_EQ(s->transform().Position(), stuck);
    // Sticking is not counted as a bounce, so the count stays at 2 after the third hit.
    EXPECT_EQ(s->i_RicochetCount, 2);
}

TEST_F(StakeTest, ALoadedStakeSticksAtItsFirstHit) {
    Corridor();
    Frame();
    Stake* s = Shoot({0, 1, 0}, {0, 1, 1});
    // Loaded by hand, with no body on it: the flag alone has to make it stick in the corridor
    // where an empty stake bounces.
    s->b_StakeLoaded = true;
    for (int i = 0; i < 100 && s->b_StakeActive; ++i) {
        Frame(kStep);
    }
    ASSERT_FALSE(s->b_StakeActive);
    EXPECT_EQ(s->i_RicochetCount, 0);
    EXPECT_TRUE(BodyOf(s).IsKinematic());
    EXPECT_GT(s->transform().Position().z, 1.5f);
}

TEST_F(StakeTest, AnEmptyStuckStakeShrinksAwayAfterTwoAndAHalfSeconds) {
    Block("Wall", {0, 1, 3.25f}, {20, 6, 0.5f});
    Frame();
    Stake* s = Shoot({0, 1, 0}, {0, 1, 1});
    // With no bounces allowed, even an empty stake sticks at the first wall, which keeps the wait
    // before the timing short.
    s->i_MaxRicochet = 0;
    while (s->b_StakeActive) {
        Frame(kStep);
        // Fails the test after 2 s of game time, so a stake that never sticks cannot keep the loop
        // running.
        ASSERT_LT(world->GameTime(), 2.0f);
    }
    const float pinned = world->GameTime();
    while (world->GameTime() < pinned + 2.45f) {
        Frame(kStep);
    }
    EXPECT_EQ(s->transform().LocalScale().x, 1.0f) << "whole until 2.5 s after sticking";
    // The loop above stops between 2.45 and about 2.47 s after sticking. Five more steps add 0.1 s
    // and pass the 2.5 s mark.
    Frames(5, kStep);
    EXPECT_LT(s->transform().LocalScale().x, 1.0f) << "shrinking 2.5 s after sticking";
    float last = 1.0f;
    for (int i = 0; i < 1000 && StakesLeft(); ++i) {
        // Read before the frame that may destroy the stake, since s must not be used after that.
        // When the loop ends, last holds the final size seen before removal.
        last = s->transform().LocalScale().x;
        Frame(kStep);
    }
    EXPECT_FALSE(StakesLeft());
    EXPECT_GE(last, 0.05f) << "not removed while still larger than 0.05";
}

TEST_F(StakeTest, AStakeInABoardStaysAndPaysTheBoard) {
    struct Case {
        const char* name;
        bool loaded;
        bool lit;
    };
    for (const Case& k : {Case{"empty stake", false, false}, Case{"loaded stake", true, true}}) {
        SCOPED_TRACE(k.name);
        TearDown();
        SetUp();
        mv::GameObject* board = Block("Board", {0, 1.5f, 4}, {2, 2, 0.2f}, combat::kBoards);
        auto* jackpot = board->AddComponent<Interaction>();
        jackpot->en_InteractionType = JACK_POT_50;
        Frame();
        const int coins = game->i_EarnCoin;
        Stake* s = Shoot({0, 1.5f, 0}, {0, 1.5f, 1});
        // Set by hand after the throw. Both cases pay the board's 50 coins, but only the loaded
        // stake lights it.
        s->b_StakeLoaded = k.loaded;
        for (int i = 0; i < 100 && s->b_StakeActive; ++i) {
            Frame(kStep);
        }
        ASSERT_FALSE(s->b_StakeActive);
        EXPECT_EQ(s->transform().Parent(), &board->transform()) << "stuck in the board";
        EXPECT_TRUE(BodyOf(s).IsKinematic());
        EXPECT_EQ(game->i_EarnCoin, coins + 50);
        EXPECT_EQ(jackpot->b_LiteOn, k.lit);
        // Six seconds, more than twice the delay after which an empty stake in a wall starts to
        // shrink.
        Frames(300, kStep);
        ASSERT_TRUE(StakesLeft()) << "a stake in a board never shrinks away";
        EXPECT_EQ(s->transform().LocalScale().x, 1.0f);
    }
}

} // namespace

namespace {

// The weapon the shop selected is the stake's look: the skin of its gun on
// the stake's shaft; a gun without a skin throws the plain stake.
TEST_F(StakeTest, TheSelectedWeaponsSkinDressesTheThrownStake) {
    MakePlayer({1, 0, 2}, false);
    combat::FnTemplate dressed("Stake", [](mv::World& w, mv::GameObject* parent) {
        mv::GameObject* o = w.CreateObject("Stake", parent);
        o->AddComponent<mv::RigidBody>()->useGravity = false;
        o->AddComponent<Stake>();
        // shaft_of reads the stake's first child, so the shaft has to be created before any other
        // child.
        w.CreateObject("Shaft", o)->AddComponent<mv::MeshRenderer>();
        return o;
    });
    thrower->m_StakePref = &dressed;
    mv::Material red;
    red.color = {0.7f, 0.2f, 0.2f, 1.0f};
    // The list is indexed by gun number: gun 0 has no skin and gun 1 has the red one.
    thrower->m_GunSkins = {nullptr, &red};
    Frame();
    const auto shaft_of = [](const mv::GameObject* stake) {
        const mv::GameObject* shaft = stake->Children().front();
        return shaft->GetComponent<mv::MeshRenderer>()->CurrentMaterial();
    };
    struct Case {
        int32_t gun;
        const mv::Material* look;
    };
    // Gun 7 lies beyond the list of two, and must give the plain look just as the null entry of
    // gun 0 does.
    for (const Case c : {Case{1, &red}, Case{0, nullptr}, Case{7, nullptr}}) {
        // The selected gun is changed between throws from the same thrower, so each throw has to
        // look it up anew. Gun 0 right after gun 1 also shows that the red skin does not linger.
        ProFile::str_PlayerData.i_CurentGun = c.gun;
        const mv::GameObject* stake = thrower->StakeShot({4, 3, 12}, nullptr);
        ASSERT_NE(stake, nullptr);
        EXPECT_EQ(shaft_of(stake), c.look) << "gun " << c.gun;
    }
}

} // namespace
