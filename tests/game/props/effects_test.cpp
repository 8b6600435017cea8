// Loot, debris, props that grow in, the small ambient effects and the
// trigger zones, each on a small fixture of its own.
#include "../combat_fixture.h"

#include "game/enemies/npc_navmesh.h"
#include "game/player/stake.h"
#include "game/props/ambient.h"
#include "game/props/breakables.h"
#include "game/props/trigger_zones.h"
#include "platform/core/handle.h"
#include "platform/particles/particles.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/render_settings.h"

namespace {

// Builders for bodies that touch things and for trigger spheres. A toucher of radius 0.3 meets a
// zone of radius 1.0 once their centres are within 1.3 units.
class EffectsTest : public CombatFixture {
protected:
    // A kinematic body with a sphere, tagged as given, at a point.
    mv::GameObject* Toucher(const std::string& tag, mv::Vec3 at) {
        // The batch stays open until the function returns, so tag, position, collider and body are
        // all set before it closes.
        mv::World::BuildBatch batch(*world);
        mv::GameObject* o = world->CreateObject("Toucher_" + tag, level);
        o->SetTag(tag);
        o->transform().SetPosition(at);
        o->AddComponent<mv::SphereCollider>()->radius = 0.3f;
        o->AddComponent<mv::RigidBody>()->isKinematic = true;
        return o;
    }
    // A trigger sphere at a point with a component of class T on it.
    template <class T, class F> T* Zone(const std::string& name, mv::Vec3 at, F&& setup) {
        mv::World::BuildBatch batch(*world);
        mv::GameObject* o = world->CreateObject(name, level);
        o->transform().SetPosition(at);
        auto* sphere = o->AddComponent<mv::SphereCollider>();
        sphere->radius = 1.0f;
        sphere->isTrigger = true;
        T* t = o->AddComponent<T>();
        // Setup runs while the batch is still open, so the component has its fields before the
        // batch ends.
        setup(*t);
        return t;
    }
    // The lambda holds its own copy of the name, so the template does not depend on the argument
    // living on.
    static std::unique_ptr<combat::FnTemplate> Thing(const std::string& name) {
        return std::make_unique<combat::FnTemplate>(
            name,
            [name](mv::World& w, mv::GameObject* parent) { return w.CreateObject(name, parent); });
    }
};

TEST_F(EffectsTest, OnlyThePlayerOrAStakePicksLootUpAndItCountsOnce) {
    struct Case {
        const char* toucher;
        int touchers;
        enum_LootType kind;
        int coins, lives;
        bool taken;
    };
    const Case cases[] = {
        {"Player", 1, LOOT_COIN, 1, 0, true},    {"Player", 2, LOOT_COIN, 1, 0, true},
        {"Stake", 1, LOOT_BAT, 0, 1, true},      {"Npc", 1, LOOT_COIN, 0, 0, false},
        {"Untagged", 1, LOOT_COIN, 0, 0, false},
    };
    // Cases sit 10 units apart, far beyond the 1.3 units of contact reach, so a toucher left from
    // one case cannot set off the loot of the next.
    float x = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.toucher) + " x" + std::to_string(c.touchers));
        x += 10.0f;
        // A handle is kept instead of a pointer because the loot may be destroyed. Get() then
        // returns null, which is how the test sees that it was taken.
        const mv::ObjectHandle loot = &Zone<Loot>("Coin", {x, 1.0f, 0.0f}, [&c](Loot& l) {
                                           l.en_LootType = c.kind;
                                       })->gameObject();
        // The counters run on from case to case, so the test compares differences.
        const int coins = game->i_CurentCoin;
        const int lives = game->i_Life;
        for (int i = 0; i < c.touchers; ++i) {
            // With two touchers they stand at x and x + 0.1, both inside the sphere. The second
            // Player must not earn a second coin.
            Toucher(c.toucher, {x + 0.1f * static_cast<float>(i), 1.0f, 0.0f});
        }
        Frames(3);
        EXPECT_EQ(game->i_CurentCoin - coins, c.coins);
        EXPECT_EQ(game->i_Life - lives, c.lives);
        EXPECT_EQ(loot.Get() == nullptr, c.taken);
        Frame();
    }
}

TEST_F(EffectsTest, ADebrisSetGoesWhenTheLevelNumberChanges) {
    const mv::ObjectHandle set = &Spawn<SelfDestroyable>("Debris")->gameObject();
    // While the level number stays the same, the debris survives its frames. Only the change below
    // removes it.
    Frames(3);
    EXPECT_NE(set.Get(), nullptr);
    game->i_CurentLevel += 1;
    Frame();
    EXPECT_EQ(set.Get(), nullptr);
}

TEST_F(EffectsTest, APropGrowsInAndDropsToTheFloorOrSnapsUpFromBelowIt) {
    auto* high = Spawn<PropsStartScale>("High", [](PropsStartScale& p) {
        p.transform().SetPosition({0.0f, 4.0f, 0.0f});
        p.f_ScaleSpeed = 2.0f;
    });
    auto* low = Spawn<PropsStartScale>("Low", [](PropsStartScale& p) {
        p.transform().SetPosition({3.0f, -2.0f, 0.0f});
    });
    Frame();
    EXPECT_EQ(low->transform().Position().y, 0.0f) << "below the floor: up at once";
    Frames(15); // a quarter of a second
    // 16 frames have run by now, one above and 15 here. At 1/60 s a frame and a speed of 2 that
    // gives 2 * 16/60 = 0.533.
    EXPECT_NEAR(high->transform().LocalScale().x, 16.0f / 30.0f, 0.02f);
    EXPECT_GT(high->transform().Position().y, 0.0f);
    // 61 frames make just over a second. Growing takes 0.5 s at speed 2 and the fall from 4 units
    // takes sqrt(2 * 4 / 16) = 0.71 s, so both are over. The exact comparisons show that neither
    // overshoots its end value.
    Frames(45);
    EXPECT_EQ(high->transform().LocalScale().x, 1.0f);
    EXPECT_EQ(high->transform().Position().y, 0.0f) << "16 units/s^2 bring it down within 0.71 s";
}

TEST_F(EffectsTest, AScalerStoppedMidPulseFinishesBothSweepsAndRestsAtItsOwnScale) {
    auto* s = Spawn<Scaler>("Pulse", [](Scaler& p) {
        p.maxScale = {2.0f, 2.0f, 2.0f};
        p.repetable = true;
    });
    Frames(60); // 1 s into the 2.5 s first sweep
    const float mid = s->transform().LocalScale().x;
    EXPECT_GT(mid, 1.2f);
    // Clearing the flag does not cut the sweep short. It only keeps another pulse from following
    // this one.
    s->repetable = false;
    Frames(120); // at 3 s: on the way back
    EXPECT_GT(s->transform().LocalScale().x, 1.0f);
    EXPECT_LT(s->transform().LocalScale().x, 2.0f);
    // This reaches 6 s, with the way out and the way back both finished.
    Frames(180);
    EXPECT_FLOAT_EQ(s->transform().LocalScale().x, 1.0f);
    // Two more seconds would show a restarted pulse as a scale away from 1.
    Frames(120);
    EXPECT_FLOAT_EQ(s->transform().LocalScale().x, 1.0f) << "no further pulse";
}

TEST_F(EffectsTest, ScrollingTexturesMoveAtTheirRateAtAnyFrameRateAndNeverSpeedUp) {
    for (const float fps : {30.0f, 120.0f}) {
        SCOPED_TRACE(fps);
        auto* uv = Spawn<AnimatedUVs>("Scroll", [](AnimatedUVs& a) {
            a.gameObject().AddComponent<mv::MeshRenderer>();
            a.v_UVOffset = {0.1f, 0.0f};
            a.scrollSpeed = 1.0f;
        });
        // 60 frames at 30 fps and 240 at 120 fps, both two seconds of game time. An offset added
        // per frame instead of per second would differ fourfold.
        Frames(static_cast<int>(fps * 2.0f), 1.0f / fps);
        // 0.1 widths a second for 2 s, however long the game has been running
        EXPECT_NEAR(uv->v_CurentUVOffset.x, 0.2f, 0.01f);
        // The component's own field is not enough. The offset has to arrive in the renderer's
        // material, or nothing would move on screen.
        EXPECT_NEAR(
            uv->gameObject().GetComponent<mv::MeshRenderer>()->OwnMaterial().texture_offset.x, 0.2f,
            0.01f);
        world->Destroy(&uv->gameObject());
        Frame();
        uv = nullptr;
    }
}

TEST_F(EffectsTest, AFlashFadesOutInAQuarterSecondAndIsNothingWithoutALight) {
    mv::Light* light = nullptr;
    auto* flash = Spawn<ef_LightFlash>("Flash", [&light](ef_LightFlash& f) {
        light = f.gameObject().AddComponent<mv::Light>();
        light->intensity = 3.0f;
    });
    // The flash starts by itself on the first frame, without a call to SetFlashLight.
    Frame();
    EXPECT_TRUE(flash->b_Flash);
    EXPECT_GT(light->Intensity(), 2.0f);
    // 16 frames in total are about 0.27 s, a little past the 0.22 s the fade takes.
    Frames(15);
    EXPECT_FALSE(flash->b_Flash) << "about 0.22 s at the default speed";
    EXPECT_FALSE(light->Enabled());
    // The fade has run the intensity down, so the flash must have remembered the 3.0 it began with
    // in order to start again at full strength.
    flash->SetFlashLight();
    EXPECT_TRUE(light->Enabled());
    EXPECT_FLOAT_EQ(light->Intensity(), 3.0f);

    // Without a Light the call must neither crash nor leave b_Flash raised.
    auto* dark = Spawn<ef_LightFlash>("NoLight");
    Frame();
    dark->SetFlashLight();
    Frame();
    EXPECT_FALSE(dark->b_Flash);
}

// Blood spurts from the wound back towards the thrower, under the level
// object so it goes with the level; a dead body bleeds too.
TEST_F(EffectsTest, AStakeHitBleedsAtTheBoneUnderTheLevel) {
    combat::FnTemplate blood("Blood", [](mv::World& w, mv::GameObject* parent) {
        return w.CreateObject("Blood", parent);
    });
    Monster m = MakeMonster("M", {2, 0, 2});
    m.npc->m_HitFx = &blood;
    MakeLevelHandler();
    Frame();
    // Looks only at direct children of the level object, so blood parented to the bone or to the
    // scene root would not be counted.
    const auto bleeding = [this] {
        std::vector<mv::GameObject*> found;
        for (mv::GameObject* o : level->Children()) {
            if (o->Name() == "Blood") {
                found.push_back(o);
            }
        }
        return found;
    };
    // Hands the stake to the monster directly, with no flight or collision. The stake rests at the
    // bone, so the blood's position can be compared with the bone's.
    const auto hit = [this, &m](mv::GameObject* bone) {
        Stake* s = IdleStake(bone->transform().Position());
        m.npc->SetStake(&s->gameObject(), bone, 100.0f);
        return s;
    };
    Stake* s = hit(m.head);
    ASSERT_EQ(bleeding().size(), 1u);
    const mv::GameObject* b = bleeding().front();
    EXPECT_LT(mv::Distance(b->transform().Position(), m.head->transform().Position()), 1e-3f);
    // The blood faces against the stake's forward direction, which is back along its path.
    EXPECT_LT(mv::Distance(b->transform().Forward(), s->transform().Forward() * -1.0f), 1e-3f);
    hit(m.head);
    Frame();
    // The second head hit has killed the monster, so the pelvis hit below lands on a dead body.
    ASSERT_TRUE(m.npc->bDead);
    hit(m.pelvis);
    EXPECT_EQ(bleeding().size(), 3u) << "every hit bleeds, on the dead as well";
}

// A censer's smoke and embers, switched together; an empty entry is skipped.
TEST_F(EffectsTest, AParticleListSwitchesItsEmittersTogether) {
    std::vector<mv::ParticleEmitter*> emitters;
    for (const char* name : {"Smoke", "Embers"}) {
        mv::World::BuildBatch batch(*world);
        auto* e = world->CreateObject(name, level)->AddComponent<mv::ParticleEmitter>();
        // Only the list may start these emitters, otherwise the zero count below would prove
        // nothing.
        e->playOnAwake = false;
        e->looping = true;
        e->rateOverTime = 30;
        e->burstCount = 4;
        e->lifetime = {0.5f, 0.5f};
        emitters.push_back(e);
    }
    auto* list = Spawn<ParticleList>("Censer", [&emitters](ParticleList& l) {
        // The null stands between the two emitters, so a list that stopped at it would never reach
        // Embers.
        l.m_ParticleList = {emitters[0], nullptr, emitters[1]};
    });
    Frames(30);
    EXPECT_EQ(emitters[0]->ParticleCount() + emitters[1]->ParticleCount(), 0)
        << "off until started";
    list->ParticleStart();
    EXPECT_TRUE(list->b_EnableParticleList);
    for (const mv::ParticleEmitter* e : emitters) {
        EXPECT_TRUE(e->IsEmitting());
        EXPECT_EQ(e->ParticleCount(), 4) << "each starts with its burst";
    }
    // 30 frames are 0.5 s, in which a rate of 30 a second adds about 15 particles. More than 12
    // holds even if the 4 of the burst have already expired.
    Frames(30);
    for (const mv::ParticleEmitter* e : emitters) {
        EXPECT_GT(e->ParticleCount(), 12);
    }
    list->ParticleStop();
    EXPECT_FALSE(list->b_EnableParticleList);
    EXPECT_FALSE(emitters[0]->IsEmitting());
    EXPECT_GT(emitters[0]->ParticleCount(), 0) << "what is in the air lives out its life";
    // 40 frames are 0.67 s, longer than the 0.5 s lifetime, so the last particle emitted before
    // the stop is gone too.
    Frames(40);
    EXPECT_FALSE(emitters[0]->IsAlive());
    EXPECT_FALSE(emitters[1]->IsAlive());
}

TEST_F(EffectsTest, AZoneEnteredFirstByAnotherCreatesNothingButStillGoesAfterItsTimer) {
    // The zones hold only a raw pointer to this template, so it has to outlive both of them.
    auto ghost = Thing("Apparition");
    const mv::ObjectHandle other =
        &Zone<TriggerInstantiate>("Zone", {0.0f, 1.0f, 20.0f}, [&ghost](auto& z) {
             z.obj = ghost.get();
             z.timer = 1.0f;
         })->gameObject();
    Toucher("Npc", {0.0f, 1.0f, 20.0f});
    Frames(3);
    EXPECT_EQ(world->Find("Apparition"), nullptr);
    EXPECT_NE(other.Get(), nullptr);
    // 68 frames since the touch are about 1.13 s, just past the timer of 1 s.
    Frames(65);
    EXPECT_EQ(other.Get(), nullptr);

    // A fresh zone 10 units further on, out of reach of the Npc that used up the first one.
    Zone<TriggerInstantiate>("Zone2", {0.0f, 1.0f, 30.0f}, [&ghost](auto& z) {
        z.obj = ghost.get();
        z.timer = 1.0f;
    });
    Toucher("Player", {0.0f, 1.0f, 30.0f});
    Frames(3);
    mv::GameObject* made = world->Find("Apparition");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Parent(), level) << "it goes with its level";
}

TEST_F(EffectsTest, TheScreenPulseZoneGivesTheVolumeBackItsSettingsWhenItGoes) {
    mv::PostProcessVolume* volume = nullptr;
    Spawn<mv::PostProcessVolume>("Volume", [&volume](mv::PostProcessVolume& v) {
        v.vignette = 0.3f;
        volume = &v;
    });
    Zone<RealTimePostProcessing>("Pulse", {0.0f, 1.0f, 40.0f}, [volume](auto& z) {
        z.volume = volume;
        z.timer = 1.0f;
    });
    Toucher("Player", {0.0f, 1.0f, 40.0f});
    bool pulsed = false;
    // 50 frames are 0.83 s, so the zone is still within its 1 s timer and the pulse can be watched
    // throughout.
    for (int i = 0; i < 50; ++i) {
        Frame();
        // The pulse may be near zero on any one frame, so a single frame above 0.05 is enough.
        pulsed |= volume->bloom > 0.05f;
        EXPECT_LE(volume->bloom, 1.0f);
        EXPECT_LE(volume->chromaticAberration, 1.0f);
    }
    EXPECT_TRUE(pulsed);
    // 80 frames are 1.33 s, after the zone's end. The vignette must be back at the 0.3 set above,
    // not at some default.
    Frames(30);
    EXPECT_EQ(volume->bloom, 0.0f);
    EXPECT_EQ(volume->vignette, 0.3f);
}

} // namespace

namespace {

TEST_F(EffectsTest, APlayerWalkingThroughAZoneSetsItOff) {
    auto* zone =
        Zone<TriggerAudio>("Walkthrough", {0.0f, 1.0f, 0.0f}, [](auto& z) { z.timer = 5.0f; });
    mv::GameObject* walker = Toucher("Player", {0.0f, 1.0f, -6.0f});
    // The tally is shared and not reset here, so only its growth during the walk counts.
    const int fired = PropsTally::zones_fired;
    for (int i = 0; i < 120; ++i) {
        // Steps of 0.1 run from z = -6 to 5.9. The walker overlaps the zone from about -1.3 to
        // 1.3, some 26 frames, yet the zone may fire only once. The walk lasts 2 s, well inside
        // the 5 s timer.
        walker->transform().SetPosition({0.0f, 1.0f, -6.0f + 0.1f * static_cast<float>(i)});
        Frame();
    }
    EXPECT_EQ(PropsTally::zones_fired - fired, 1);
    (void)zone;
}

} // namespace
