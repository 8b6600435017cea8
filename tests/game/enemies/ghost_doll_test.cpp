// The clown ghost and the crazy doll, around a player standing still.
#include "../combat_fixture.h"

#include "game/enemies/ghost_doll.h"
#include "game/level/session.h"
#include "platform/core/handle.h"
#include "platform/render/material.h"

namespace {

class GhostDollTest : public CombatFixture {};

TEST_F(GhostDollTest, TheGhostFadesInGlidesAtThePlayerAndFadesAwayHarmlessly) {
    MakePlayer({0.0f, 0.0f, 0.0f}, false);
    ASSERT_NE(level::Player(), nullptr);
    mv::MeshRenderer* body = nullptr;
    auto* ghost = Spawn<ClownGhost>("Ghost", [&body](ClownGhost& g) {
        // Starts 12 units straight ahead of the player, far enough for both the fade-in and the
        // approach to be seen.
        g.transform().SetPosition({0.0f, 0.0f, 12.0f});
        body = g.gameObject().AddComponent<mv::MeshRenderer>();
        g.m_GhostMesh = body;
    });
    const bool lost_before = game->b_GameLose;
    Frame();
    EXPECT_LT(body->OwnMaterial().color.a, 0.2f) << "out of nothing";
    // With the frame before, 26 frames or about 0.43 s have passed, comfortably more than the fade
    // needs.
    Frames(25);
    EXPECT_FLOAT_EQ(body->OwnMaterial().color.a, 1.0f) << "fully there after a third of a second";
    EXPECT_LT(ghost->transform().Position().z, 12.0f) << "gliding in";
    bool faded = false;
    // Gives up after 20 seconds of frames. The ghost counts as gone when its object is switched
    // off, and its last position can still be read afterwards.
    for (int i = 0; i < 60 * 20 && !faded; ++i) {
        Frame();
        faded = !ghost->gameObject().ActiveSelf();
    }
    EXPECT_TRUE(faded) << "gone once near the player";
    EXPECT_LT(mv::Distance(ghost->transform().Position(), mv::Vec3{}), 2.0f);
    EXPECT_EQ(game->b_GameLose, lost_before) << "a ghost never hurts";
}

TEST_F(GhostDollTest, TheDollCollapsesOnlyWhenThePlayerIsNearAndLooksAtIt) {
    struct Case {
        const char* where;
        mv::Vec3 at;
        bool collapses;
    };
    // The last two cases both lie 5 units away, like the first within rounding, so the angle alone
    // decides: atan(2.5 / 4.33) is 30 degrees and stays up, atan(1.71 / 4.7) is 20 degrees and
    // falls. The second case is dead ahead, so there the distance decides.
    const Case cases[] = {
        {"ahead, near", {0.0f, 0.0f, 5.0f}, true},
        {"ahead, 8 units or more", {0.0f, 0.0f, 8.5f}, false},
        {"behind", {0.0f, 0.0f, -4.0f}, false},
        {"to the side, 30 degrees", {2.5f, 0.0f, 4.33f}, false},
        {"20 degrees off", {1.71f, 0.0f, 4.7f}, true},
    };
    // One player at the origin, facing +z, serves all cases. Dolls from earlier cases remain in
    // the world, each under its own name.
    MakePlayer({0.0f, 0.0f, 0.0f}, false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        Monster doll = MakeMonster(std::string("Doll_") + c.where, c.at);
        auto* crazy = doll.npc->gameObject().AddComponent<CrazyDoll>();
        crazy->m_RagdollHandler = doll.ragdoll;
        // the doll's monster parts stand still: only the doll decides here
        doll.npc->SetEnabled(false);
        // A few frames let the doll take its decision before it is judged.
        Frames(3);
        EXPECT_EQ(!crazy->b_Wait, c.collapses);
        const auto* pelvis = doll.pelvis->GetComponent<mv::RigidBody>();
        ASSERT_NE(pelvis, nullptr);
        // Checks the bones as well as the flag, so a doll that merely stops waiting without going
        // limp would fail.
        EXPECT_EQ(!pelvis->IsKinematic(), c.collapses) << "limp bones are no longer kinematic";
    }
}

} // namespace
