/*
 * Sees debris, loot and dropped props through their short lives. Each component prepares itself in
 * OnStart, then waits in its callbacks for one thing: a new level number, an elapsed time, a
 * touch, or the end of growth and fall. Debris and loot end by destroying their own object, while
 * a grown prop stays and goes idle. The tally is static state shared with the other props that
 * raise it.
 */
#include "game/props/breakables.h"

#include "game/level/game_parameter.h"
#include "game/level/session.h"
#include "platform/core/object.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"

#include <algorithm>

namespace {
constexpr float kBlastLift = 3.0f;         // upward modifier of a debris blast
constexpr float kBlastBelow = 0.5f;        // the blast comes from this far under the set
constexpr float kShrinkRate = 1.5f;        // of the remaining scale per second
constexpr float kGoneScale = 0.05f;        // a piece this small is removed
constexpr float kFxRaise = 0.5f;           // loot effects appear this far above the loot
constexpr float kLootVolume = 0.2f;        // loot sounds are quiet
constexpr float kFallAcceleration = 16.0f; // units per second squared
} // namespace

// ---- the tally

int32_t PropsTally::broken = 0;
int32_t PropsTally::exploded = 0;
int32_t PropsTally::loot_taken = 0;
int32_t PropsTally::zones_fired = 0;
int32_t PropsTally::jackpots = 0;

// The counters are static and outlive a world, so without this reset a new world would count on
// from the old totals.
void PropsTally::ResetStatics() { broken = exploded = loot_taken = zones_fired = jackpots = 0; }

bool PropsTally::Trace(mv::World& /*world*/, mv::TraceBlock& block) {
    block.Set("broken", broken);
    block.Set("exploded", exploded);
    block.Set("loot_taken", loot_taken);
    block.Set("zones_fired", zones_fired);
    block.Set("jackpots", jackpots);
    return true;
}

// ---- debris sets

void SelfDestroyable::Describe(mv::ClassBuilder<SelfDestroyable>& c) {
    c.Field("m_DebrisPref", &SelfDestroyable::m_DebrisPref)
        .Required() // a set of no pieces
        .Field("b_PhysicExplosion", &SelfDestroyable::b_PhysicExplosion)
        .Field("fExplosionRadius", &SelfDestroyable::fExplosionRadius)
        .Range(0.0, 100.0)
        .Field("fExplosionForce", &SelfDestroyable::fExplosionForce)
        .Range(0.0, 10000.0);
}

void SelfDestroyable::OnStart() {
    SetDestroy();
    if (const GameParameter* g = GameParameter::instace) {
        iCurentLevel = g->i_CurentLevel;
    }
}

void SelfDestroyable::SetDestroy() {
    if (!b_PhysicExplosion) {
        return;
    }
    // A blast from beneath pushes the pieces upward as well as apart.
    const mv::Vec3 at = transform().Position() - mv::Vec3{0.0f, kBlastBelow, 0.0f};
    for (mv::RigidBody* piece : m_DebrisPref) {
        if (piece != nullptr) {
            piece->AddExplosionForce(fExplosionForce, at, fExplosionRadius, kBlastLift,
                                     mv::ForceMode::Impulse);
        }
    }
}

void SelfDestroyable::OnFrame() {
    const GameParameter* g = GameParameter::instace;
    if (g != nullptr && g->i_CurentLevel != iCurentLevel) {
        world().Destroy(&gameObject());
    }
}

// ---- pieces that shrink away

void DebrisHide::Describe(mv::ClassBuilder<DebrisHide>& c) {
    c.Field("f_HideTime", &DebrisHide::f_HideTime).Range(0.0, 3600.0);
}

void DebrisHide::OnStart() {
    v_Scale = transform().LocalScale();
    // The field changes here from a delay to a moment: 2 seconds at game time 10 becomes 12.
    // Running this twice would add the clock twice.
    f_HideTime = world().GameTime() + f_HideTime;
    b_HideDebris = mv::Rand().Range(2) == 0;
}

void DebrisHide::OnPhysicsStep() {
    if (!b_HideDebris) {
        return;
    }
    if (!b_Hide) {
        b_Hide = f_HideTime < world().GameTime();
        return;
    }
    // Each step takes a share of what is left: 0.02 s gives k = 0.03, so 1 becomes 0.97, then
    // 0.941. The clamp keeps a long step from overshooting into negative scale. The decay alone
    // would not end, so the test on x below stops it, after about 2 s from unit scale.
    const float k = std::clamp(world().DeltaTime() * kShrinkRate, 0.0f, 1.0f);
    v_Scale = v_Scale + (mv::Vec3{} - v_Scale) * k;
    transform().SetLocalScale(v_Scale);
    if (v_Scale.x < kGoneScale) {
        world().Destroy(&gameObject());
    }
}

// ---- loot

void Loot::Describe(mv::ClassBuilder<Loot>& c) {
    c.Field("m_ShowFx", &Loot::m_ShowFx)
        .Field("m_HideFx", &Loot::m_HideFx)
        .Enum("en_LootType", &Loot::en_LootType, {{"LOOT_COIN", LOOT_COIN}, {"LOOT_BAT", LOOT_BAT}})
        .Enum("en_ShowLootSound", &Loot::en_ShowLootSound, {MV_SOUND_TYPE_NAMES})
        .Enum("en_LootSound", &Loot::en_LootSound, {MV_SOUND_TYPE_NAMES});
}

// The effect goes under the loot's parent, not under the loot itself, which is destroyed right
// after m_HideFx is made.
void Loot::MakeFx(const mv::Template* fx) {
    if (fx != nullptr) {
        world().Instantiate(*fx, transform().Position() + mv::Vec3{0.0f, kFxRaise, 0.0f},
                            mv::Quat::Identity(), gameObject().Parent());
    }
}

void Loot::OnStart() {
    sfx::PlayOneOf(en_ShowLootSound, kLootVolume);
    MakeFx(m_ShowFx);
}

// A collider counts by its own tag or by that of the rigid body it is attached to, so an untagged
// part of a tagged body still collects.
bool Loot::Collects(const mv::Collider& other) {
    auto tagged = [](const mv::GameObject& o) {
        return o.CompareTag("Player") || o.CompareTag("Stake");
    };
    if (tagged(other.gameObject())) {
        return true;
    }
    const mv::RigidBody* body = other.AttachedRigidBody();
    return body != nullptr && tagged(body->gameObject());
}

void Loot::OnTriggerEnter(mv::Collider& other) {
    if (!Collects(other)) {
        return;
    }
    // Cleared before the reward, so a second collider in the same step skips the payment and only
    // repeats the request for removal.
    if (b_TriggerOn) {
        b_TriggerOn = false;
        ++PropsTally::loot_taken;
        if (en_LootType == LOOT_BAT) {
            level::EarnLives(1);
        } else {
            level::PickUpCoins(1);
        }
        sfx::PlayOneOf(en_LootSound, kLootVolume);
        MakeFx(m_HideFx);
    }
    world().Destroy(&gameObject());
}

// ---- props that grow in and drop

void PropsStartScale::Describe(mv::ClassBuilder<PropsStartScale>& c) {
    c.Field("b_Scale", &PropsStartScale::b_Scale)
        .Field("b_Gravity", &PropsStartScale::b_Gravity)
        .Field("f_ScaleSpeed", &PropsStartScale::f_ScaleSpeed)
        .Range(0.0, 1000.0);
}

void PropsStartScale::OnStart() {
    transform().SetLocalScale(v_CurentScale);
    // The fall works on this copy and writes it back whole, overriding other movement until the
    // prop lands.
    v_CurentPos = transform().Position();
}

void PropsStartScale::OnFrame() {
    const float dt = world().DeltaTime();
    if (b_Scale) {
        // With f_ScaleSpeed 2 the progress passes 1 after 0.5 s. That last frame clears b_Scale
        // but still writes the scale, which therefore ends at exactly 1.
        f_ScaleTime += dt * f_ScaleSpeed;
        if (f_ScaleTime > 1.0f) {
            f_ScaleTime = 1.0f;
            b_Scale = false;
        }
        const float s = std::clamp(f_ScaleTime, 0.0f, 1.0f);
        transform().SetLocalScale(mv::Vec3{s, s, s});
    }
    if (b_Gravity) {
        // Speed grows before the position moves. A fall from height 2 takes about 0.5 s, and a
        // prop that starts below 0 is put at 0 in its first frame.
        f_Speed_Y += kFallAcceleration * dt;
        v_CurentPos.y -= f_Speed_Y * dt;
        if (v_CurentPos.y < 0.0f) {
            v_CurentPos.y = 0.0f;
            b_Gravity = false;
        }
        transform().SetPosition(v_CurentPos);
    }
}
