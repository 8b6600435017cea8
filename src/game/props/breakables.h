// What a broken prop leaves behind, and pick-ups: the debris set that blasts
// its pieces apart and goes with its level, pieces that shrink away, loot
// that adds a coin or a life when the player (or a stake) touches it, and
// props that grow from nothing and drop to the floor.
#pragma once

#include "game/audio/sound_manager.h"
#include "platform/core/class_info.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/template.h"
#include "platform/core/trace.h"

#include <cstdint>
#include <vector>

namespace mv {
class RigidBody;
}

enum enum_LootType : int32_t { LOOT_COIN = 0, LOOT_BAT = 1 };

// The kinds of rewards; nothing reads it yet.
enum class enum_Loot : int32_t {
    LOOT_COIN = 0,
    LOOT_SCORE = 1,
    LOOT_KEY = 2,
    LOOT_CASH_COIN = 3,
    LOOT_EARN_TO_CASH_COIN = 4,
};

// A debris set: blasts its pieces apart when it appears, and is removed when
// the game moves to another level (the level number changes).
class SelfDestroyable : public mv::Component {
public:
    std::vector<mv::RigidBody*> m_DebrisPref; // the pieces; refused empty in content
    bool b_PhysicExplosion = false;
    float fExplosionRadius = 5.0f; // units
    float fExplosionForce = 5.0f;
    int32_t iCurentLevel = 0;

    void SetDestroy();
    static void Describe(mv::ClassBuilder<SelfDestroyable>& c);

protected:
    void OnStart() override;
    void OnFrame() override;
};

// One piece of debris; one in two shrink away f_HideTime seconds after they
// appear (at the physics rate) and are removed.
class DebrisHide : public mv::Component {
public:
    float f_HideTime = 2.0f; // seconds; a game-clock time once started
    mv::Vec3 v_Scale{};
    bool b_Hide = false;
    bool b_HideDebris = false;

    static void Describe(mv::ClassBuilder<DebrisHide>& c);

protected:
    void OnStart() override;
    void OnPhysicsStep() override;
};

// A pick-up on a trigger volume. Only the player or a stake picks it up (a
// monster or a piece of debris passing by leaves it where it is); once taken
// it counts once, however many colliders touch it in the same step.
class Loot : public mv::Component {
public:
    const mv::Template* m_ShowFx = nullptr;
    const mv::Template* m_HideFx = nullptr;
    enum_LootType en_LootType = LOOT_COIN;
    std::vector<enumSoundType> en_ShowLootSound;
    std::vector<enumSoundType> en_LootSound;
    bool b_TriggerOn = true;

    static void Describe(mv::ClassBuilder<Loot>& c);
    // Whether a collider may pick loot up: the player's or a stake's.
    static bool Collects(const mv::Collider& other);

protected:
    void OnStart() override;
    void OnTriggerEnter(mv::Collider& other) override;

private:
    void MakeFx(const mv::Template* fx);
};

// A prop that grows from nothing to unit scale and falls to world height 0.
class PropsStartScale : public mv::Component {
public:
    mv::Vec3 v_CurentScale{};
    bool b_Scale = true;
    bool b_Gravity = true;
    mv::Vec3 v_CurentPos{};
    float f_ScaleSpeed = 1.0f; // 1 / seconds to full size
    float f_ScaleTime = 0.0f;
    float f_Speed_Y = 0.0f;

    static void Describe(mv::ClassBuilder<PropsStartScale>& c);

protected:
    void OnStart() override;
    void OnFrame() override;
};

// What the level's props went through, for the trace's "props" block:
// breakables broken (explosive ones among them), loot picked up, and trigger
// zones the player walked into. Counted since the world started.
struct PropsTally {
    static int32_t broken;
    static int32_t exploded;
    static int32_t loot_taken;
    static int32_t zones_fired;
    static int32_t jackpots; // boards that paid their level's jackpot
    static void ResetStatics();
    static bool Trace(mv::World& world, mv::TraceBlock& block);
};
