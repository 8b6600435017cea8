// Jackpot boards, event objects and breakable props.
#include "../combat_fixture.h"

#include "game/props/destroyable.h"
#include "game/props/interaction.h"

namespace {

// Adds a count of objects by name across the scene, and templates whose product can be found by
// that name.
class PropsTest : public CombatFixture {
protected:
    // Live objects with the name, anywhere in the scene.
    int Named(const std::string& name) const {
        int n = 0;
        // A std::function is used because the lambda calls itself to go down through the children.
        std::function<void(const mv::GameObject*)> visit = [&](const mv::GameObject* o) {
            // A destroyed object can stay in the tree until the frame ends, so the flag is checked
            // as well as the name.
            n += o->Name() == name && !o->IsDestroyed() ? 1 : 0;
            for (const mv::GameObject* c : o->Children()) {
                visit(c);
            }
        };
        for (const mv::GameObject* root : world->Roots()) {
            visit(root);
        }
        return n;
    }
    // A template of one empty object.
    static std::unique_ptr<combat::FnTemplate> Thing(const std::string& name) {
        return std::make_unique<combat::FnTemplate>(
            name,
            [name](mv::World& w, mv::GameObject* parent) { return w.CreateObject(name, parent); });
    }
};

TEST_F(PropsTest, JackpotsPayByKindAndABonusHitKeepsTheBoardLit) {
    struct Case {
        enum_InteractionType kind;
        bool bonus;
        int coins;
        bool lit;
    };
    const Case cases[] = {
        {JACK_POT_50, false, 50, false},
        {JACK_POT_50, true, 50, true},
        {INTER_JACK_POT, false, 0, false},
        {INTER_JACK_POT, true, 0, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.kind) + (k.bonus ? " bonus" : ""));
        auto* board =
            Spawn<Interaction>("Board", [&k](Interaction& i) { i.en_InteractionType = k.kind; });
        Frame();
        // Earnings add up over the cases, so each is measured from its own starting value.
        const int before = game->i_EarnCoin;
        board->SetActivate(k.bonus);
        EXPECT_EQ(game->i_EarnCoin - before, k.coins);
        // Half a second later the light tells the two kinds of hit apart: a plain hit has gone
        // dark again, a bonus hit stays lit.
        Frames(30);
        EXPECT_EQ(board->b_LiteOn, k.lit);
        world->Destroy(&board->gameObject());
    }
}

// The interaction layer holds boards; an object there without one (a frame,
// a plank the designer left on the layer) is only a wall to a stake.
TEST_F(PropsTest, AStakeBouncesOffAnInteractionLayerObjectWithoutABoardAndSticksInABoard) {
    for (const bool with_board : {false, true}) {
        SCOPED_TRACE(with_board ? "a board" : "no board");
        // Rebuilds the world for each pass, so earnings start afresh and can be compared with 0
        // and 25 directly. Pointers from the previous pass are no longer valid.
        TearDown();
        SetUp();
        mv::GameObject* target = Block("Target", {0, 1, 4}, {2, 2, 0.2f}, combat::kBoards);
        if (with_board) {
            target->AddComponent<Interaction>()->en_InteractionType = JACK_POT_25;
        }
        Frame();
        Stake* stake = Shoot({0, 1, 0}, {0, 1, 1});
        Frames(20, 0.02f);
        EXPECT_EQ(stake->i_RicochetCount, with_board ? 0 : 1);
        // A stake that sticks becomes a child of the board, while one that bounced must not hang
        // on the target.
        EXPECT_EQ(stake->transform().Parent() == &target->transform(), with_board)
            << "only a board keeps the stake";
        EXPECT_EQ(game->i_EarnCoin, with_board ? 25 : 0);
        if (!with_board) {
            EXPECT_LT(stake->transform().Position().z, 3.5f) << "it flew back off the plank";
        }
    }
}

TEST_F(PropsTest, ABoardPaysItsJackpotOnceALevel) {
    auto* board =
        Spawn<Interaction>("Board", [](Interaction& i) { i.en_InteractionType = JACK_POT_100; });
    Frame();
    const int before = game->i_EarnCoin;
    // Three hits at 100 would come to 300 if each one paid. Only the first does, and the plain
    // third hit does not put out the light that the bonus hit turned on.
    board->SetActivate(false);
    board->SetActivate(true);
    board->SetActivate(false);
    EXPECT_EQ(game->i_EarnCoin - before, 100);
    EXPECT_TRUE(board->b_LiteOn) << "a later stake still lights it";
}

TEST_F(PropsTest, AnEventObjectSetsOffItsEventOnce) {
    auto event = Thing("Event");
    auto* trigger = Spawn<Interaction>("Shrine", [&event](Interaction& i) {
        i.en_InteractionType = EVENT_SHOW;
        i.m_Event = event.get();
    });
    Frame();
    const int before = game->i_EarnCoin;
    // The plain hit uses up the event, so the bonus hit right after it must not create a second
    // one.
    trigger->SetActivate(false);
    trigger->SetActivate(true);
    Frame();
    EXPECT_EQ(Named("Event"), 1);
    EXPECT_EQ(game->i_EarnCoin, before);
}

TEST_F(PropsTest, ABreakableBreaksOnceIntoDebris) {
    // The crate keeps only a raw pointer to the template, so this owner has to live until the
    // debris has been made.
    auto debris = Thing("Debris");
    auto* crate =
        Spawn<Destroyable>("Crate", [&debris](Destroyable& d) { d.m_DebrisPref = debris.get(); });
    // Scaled before it breaks, because the debris is expected to take over the crate's size.
    crate->transform().SetLocalScale({2, 2, 2});
    Frame();
    crate->SetDestroy();
    // The crate is already marked destroyed but still exists until the frame ends, so a second
    // call can reach it. It must not leave a second set of debris.
    crate->SetDestroy(); // a second stake in the same step
    EXPECT_TRUE(crate->gameObject().IsDestroyed());
    Frame();
    EXPECT_EQ(Named("Crate"), 0);
    // Asserts rather than expects, since the next line dereferences what Find returns.
    ASSERT_EQ(Named("Debris"), 1);
    EXPECT_EQ(world->Find("Debris")->transform().LocalScale(), (mv::Vec3{2, 2, 2}));
}

TEST_F(PropsTest, AThrownStakeBreaksTheCrateItHits) {
    auto debris = Thing("Debris");
    mv::GameObject* crate = Block("Crate", {0, 1, 3}, {1, 1, 1}, combat::kProps);
    crate->AddComponent<Destroyable>()->m_DebrisPref = debris.get();
    Frame();
    Shoot({0, 1, 0}, {0, 1, 1});
    // 30 frames of 0.02 s give the stake 0.6 s to cover the distance to the crate at z = 3.
    Frames(30, 0.02f);
    EXPECT_EQ(Named("Crate"), 0);
    EXPECT_EQ(Named("Debris"), 1);
}

// A breaking contact does not slow the stake: it flies on through where the
// crate was, at every frame length (several fixed steps to a frame or one).
TEST_F(PropsTest, AStakeThatBreaksACrateKeepsItsSpeed) {
    for (const float frame : {1.0f / 30.0f, 1.0f / 60.0f, 1.0f / 144.0f}) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        TearDown();
        SetUp();
        // Made after the rebuild and inside the loop, so every pass has a template of its own.
        auto debris = Thing("Debris");
        mv::GameObject* crate = Block("Crate", {0, 1, 3}, {1, 1, 1}, combat::kProps);
        crate->AddComponent<Destroyable>()->m_DebrisPref = debris.get();
        Frame();
        Stake* stake = Shoot({0, 1, 0}, {0, 1, 1});
        const mv::RigidBody* body = Must(stake->gameObject().GetComponent<mv::RigidBody>());
        // Runs about 0.3 s of game time at any frame length, roughly 9 frames at 1/30 s and 43 at
        // 1/144 s, so one set of limits fits all passes.
        for (float t = 0.0f; t < 0.3f; t += frame) {
            Frame(frame);
        }
        EXPECT_EQ(Named("Crate"), 0);
        // Allows a loss of up to a tenth of the launch speed. A stake stopped or thrown back by
        // the crate would fail this or the position check below.
        EXPECT_GT(body->Velocity().Length(), 0.9f * stake->f_StartVelocity);
        EXPECT_GT(stake->transform().Position().z, 6.0f) << "it flew on past the crate";
        EXPECT_NEAR(stake->transform().Position().x, 0.0f, 0.05f) << "on its line";
    }
}

} // namespace
