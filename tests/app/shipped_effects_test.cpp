// The shipped one-shot effects (blood, sparks, a crate's splinters and dust,
// a barrel's blast): each puts particles in the air, lets every one of them
// live out its life, and then removes itself, so nothing is cut short and
// nothing lingers. The game starts them where its events happen.
#include "game/enemies/npc_navmesh.h"
#include "game/flow/level_handler.h"
#include "game/player/stake.h"
#include "game/props/ambient.h"
#include "game/props/breakables.h"
#include "game/props/destroyable.h"
#include "platform/particles/particles.h"
#include "shipped_world.h"

#include <gtest/gtest.h>

#include <string>

namespace mv {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Runs once for each template path in the list below, with a new world per run.
class ShippedEffectTest : public ::testing::TestWithParam<const char*> {
protected:
    ShippedWorld game;
};

TEST_P(ShippedEffectTest, FillsTheAirThenRemovesItselfOnceItsParticlesAreGone) {
    ASSERT_TRUE(game.status.ok()) << game.status.message();
    Status status = Status::Ok();
    const Template* fx = game.host.Content().GetTemplate(GetParam(), &status);
    ASSERT_NE(fx, nullptr) << status.message();
    GameObject* effect = game.world.Instantiate(*fx, Vec3{0, 1, 0}, Quat::Identity());
    ASSERT_NE(effect, nullptr);
    // The handle reads null once the object is gone, while the effect and emitters pointers would
    // dangle. The loop below therefore tests the handle before it touches an emitter.
    const ObjectHandle handle{effect};
    const std::vector<ParticleEmitter*> emitters =
        effect->GetComponentsInChildren<ParticleEmitter>();
    ASSERT_FALSE(emitters.empty());
    game.world.Frame(kFrame);
    for (const ParticleEmitter* e : emitters) {
        EXPECT_GT(e->ParticleCount(), 0) << e->gameObject().Name() << " shows at once";
        // A looping emitter would not run out, and the effect would then have no end to wait for.
        EXPECT_FALSE(e->looping) << e->gameObject().Name();
    }
    // Counts the frame already played above.
    float lived = kFrame;
    bool all_over_before_gone = false;
    // Ten seconds is the limit, so an effect that stays fails on the handle instead of hanging the
    // test.
    while (handle.Get() != nullptr && lived < 10.0f) {
        bool any_alive = false;
        for (const ParticleEmitter* e : emitters) {
            any_alive = any_alive || e->IsAlive();
        }
        // Noted before the frame is played, so the value left after the loop is the state just
        // before the frame that removed the effect. If a particle was still alive then, it stays
        // false and the check below fails.
        all_over_before_gone = !any_alive;
        game.world.Frame(kFrame);
        lived += kFrame;
    }
    EXPECT_EQ(handle.Get(), nullptr) << "removes itself";
    EXPECT_TRUE(all_over_before_gone) << "but not while its particles are still in the air";
    EXPECT_TRUE(game.errors.empty()) << game.errors.front();
}

INSTANTIATE_TEST_SUITE_P(Effects, ShippedEffectTest,
                         ::testing::Values("templates/fx/blood_hit.json",
                                           "templates/fx/stake_sparks.json",
                                           "templates/fx/crate_break.json",
                                           "templates/fx/barrel_blast.json",
                                           "templates/fx/loot_glint.json"),
                         [](const auto& test) {
                             // A test name may hold letters, digits and underscores but no slash
                             // or dot, so templates/fx/blood_hit.json becomes blood_hit.
                             std::string name = test.param;
                             name = name.substr(name.rfind('/') + 1);
                             return name.substr(0, name.find('.'));
                         });

// The name of the effect a shipped template's component starts.
template <class C>
std::string EffectOf(ShippedWorld& game, const char* file, const Template* C::*field) {
    Status status = Status::Ok();
    const Template* t = game.host.Content().GetTemplate(file, &status);
    if (t == nullptr) {
        // Handing back the error text lets the caller's comparison fail with the reason in view.
        return status.message();
    }
    GameObject* o = game.world.Instantiate(*t);
    const C* c = o->GetComponentInChildren<C>();
    // field names the member to read, so one function serves several component classes. A missing
    // component and an empty field both come back as "none".
    const Template* fx = c != nullptr ? c->*field : nullptr;
    game.world.Destroy(o);
    // fx is a template, not part of the object just destroyed, so its name can still be read.
    return fx != nullptr ? fx->Name() : "none";
}

// Where the game's own events start them: the templates the shipped
// monsters, stake, breakables and level flow name.
TEST(ShippedEffectsWiring, TheGamesEventsNameTheirEffects) {
    ShippedWorld game;
    ASSERT_TRUE(game.status.ok()) << game.status.message();
    EXPECT_EQ(EffectOf(game, "templates/characters/monster_walk1.json", &Npc_NavMesh::m_HitFx),
              "BloodHit");
    EXPECT_EQ(EffectOf(game, "templates/characters/boss.json", &Npc_NavMesh::m_HitFx), "BloodHit");
    EXPECT_EQ(EffectOf(game, "templates/characters/stake.json", &Stake::m_RicochetFx),
              "StakeSparks");
    EXPECT_EQ(EffectOf(game, "templates/props/crate.json", &Destroyable::m_ExplosionFx),
              "CrateBreak");
    EXPECT_EQ(EffectOf(game, "templates/props/barrel.json", &Destroyable::m_ExplosionFx),
              "BarrelBlast");
    EXPECT_EQ(EffectOf(game, "templates/props/coin_loot.json", &Loot::m_HideFx), "LootGlint");
    // a candle's smoke is a group the level's events can switch
    Status status = Status::Ok();
    const Template* candle =
        game.host.Content().GetTemplate("templates/props/candle.json", &status);
    ASSERT_NE(candle, nullptr) << status.message();
    GameObject* lit = game.world.Instantiate(*candle);
    // One frame is played so the candle is running before its state is read.
    game.world.Frame(kFrame);
    auto* smoke = lit->GetComponent<ParticleList>();
    ASSERT_NE(smoke, nullptr);
    ASSERT_EQ(smoke->m_ParticleList.size(), 1u);
    ASSERT_NE(smoke->m_ParticleList[0], nullptr);
    EXPECT_TRUE(smoke->b_EnableParticleList);
    EXPECT_TRUE(smoke->m_ParticleList[0]->IsEmitting());
    smoke->ParticleStop();
    // The group's stop must reach the emitter in its list, not merely change a flag of its own.
    EXPECT_FALSE(smoke->m_ParticleList[0]->IsEmitting());
    game.world.Destroy(lit);

    // Scene 1 is loaded directly because no play is needed to read which effect the level flow
    // names.
    ASSERT_TRUE(game.world.LoadSceneNow(1).ok());
    const LevelHandler* flow = game.world.FindComponent<LevelHandler>();
    ASSERT_NE(flow, nullptr);
    ASSERT_NE(flow->m_VictorySfxPref, nullptr);
    EXPECT_EQ(flow->m_VictorySfxPref->Name(), "VictoryBurst");
}

} // namespace
} // namespace mv
