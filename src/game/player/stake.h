// The player's weapon: the thrower spawns stakes at its shot point and
// launches them at the aim point. A stake flies as a rigid body, nose along
// its path, bounces off level geometry twice and sticks on the third hit,
// breaks props, lights jackpot boards, and skewers monsters through its pin
// slots: a body part entering the free slot is pinned and hurt, one slot per
// monster, so one stake can carry up to three monsters (the rest of a body
// it carries takes no slot). An empty stuck stake shrinks away.
#pragma once

#include "game/audio/sound_manager.h"
#include "game/level/session.h"
#include "platform/core/class_info.h"
#include "platform/core/layers.h"
#include "platform/core/math.h"
#include "platform/core/template.h"
#include "platform/particles/particles.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/material.h"

#include <string>
#include <vector>

class StakeImpactTriger;

class StakeThrower : public mv::Component {
public:
    const mv::Template* m_StakePref = nullptr; // carries a Stake and a rigid body
    mv::GameObject* m_Stake = nullptr;
    mv::Transform* t_ShotPoint = nullptr; // where stakes appear, and facing which way
    // The look of each weapon the shop sells, by gun index (the profile's
    // i_CurentGun): the material of the stake's part named s_SkinPart. A gun
    // beyond the list, or a null entry, throws the plain stake.
    std::vector<const mv::Material*> m_GunSkins;
    std::string s_SkinPart = "Shaft";

    // The player's TakeShot: a stake from the shot point toward target
    // (world point), under parent so it goes with its level. The new stake.
    // view, when given, is the ray from the camera through the finger that
    // found target: when target lies less than a stake's flight of one step
    // beyond the shot point along it (a monster attacking head-on), the
    // stake leaves from the ray's origin, behind the near plane, and flies
    // along the ray into what is under the finger.
    mv::GameObject* StakeShot(mv::Vec3 target, mv::Transform* parent,
                              const mv::Ray* view = nullptr);

    static void Describe(mv::ClassBuilder<StakeThrower>& c);
};

class Stake : public mv::Component {
public:
    bool b_StakeActive = true;     // flying; cleared when pinned
    float f_StartVelocity = 25.0f; // launch speed, units per second
    int32_t i_MaxRicochet = 2;     // bounces off level geometry before it sticks
    int32_t i_RicochetCount = 0;
    mv::RigidBody* m_PhysicsBody = nullptr;              // the stake's own when unset
    mv::Vec3 oldVelocity{};                              // at launch, then after each bounce
    bool b_StakeLoaded = false;                          // carries a body part, or stuck in a board
    int32_t i_StakeLoadedNum = 0;                        // body parts pinned onto it
    std::vector<StakeImpactTriger*> m_StakeImpactTriger; // the pin slots, in order
    mv::LayerSet lm_Land;                                // level geometry
    mv::LayerSet lm_Obstacle;                            // breakable props
    mv::LayerSet lm_Interaction;                         // interactive objects
    const mv::Template* m_RicochetFx = nullptr;
    // The faint trail of dust it draws in flight, so a stake seen from behind
    // still reads as moving; it stops when the stake sticks. Optional.
    mv::ParticleEmitter* m_Trail = nullptr;
    bool b_Hide = false;
    bool b_Velosity = true;  // the slow-or-fallen check is still armed
    float f_HideTime = 0.0f; // game time when shrinking starts
    mv::Vec3 v_Scale{};
    std::vector<enumSoundType> en_RicoshetSound;
    std::vector<enumSoundType> en_PinSound;

    // Stops and fixes the stake; an empty one shrinks away 2.5 s later.
    void SetPin();
    // Bounces: the last velocity reflected about normal (unit).
    void SetRicochet(mv::Vec3 normal);
    // The highest slot index that is still free, or -1.
    int GetLastFreeImpactTrigger() const;
    // The monsters it skewered alive: 2 is a double kill, 3 a triple.
    int32_t LivePins() const { return live_pins_; }
    // A slot's trigger met a collider (the slot calls it).
    void OnSlotEntered(StakeImpactTriger& slot, mv::Collider& other);

    static void Describe(mv::ClassBuilder<Stake>& c);
    // The level session's pin_stake: a monster a stake hit alive keeps it stuck.
    static void RegisterLevelHooks(level::Hooks& hooks);
    static bool Trace(mv::World& world, mv::TraceBlock& block);

protected:
    void OnStart() override;
    // once per fixed step, before the world steps: the nose follows the path
    void OnPhysicsStep() override;
    // once per fixed step, for each contact that began in it
    void OnCollisionEnter(const mv::Collision& collision) override;
    // once per frame: shrinking, and the check for a stake that stopped or fell
    void OnFrame() override;

private:
    void SpawnRicochetFx(const mv::Collision& collision) const;
    // level geometry (or an object of the interaction layer with nothing on
    // it to take the stake): bounce while bounces are left, else stick
    void HitWall(const mv::Collision& collision);
    bool started_ = false;
    mv::Vec3 flight_velocity_{}; // at the start of the last fixed step
    int32_t live_pins_ = 0;      // monsters pinned alive: the reward for the next one
    // the monsters (roots) the stake carries, one slot each; never dereferenced
    std::vector<mv::ObjectHandle> riders_;
};

class StakeImpactTriger : public mv::Component {
public:
    int32_t i_ListId = 0;                     // index in the stake's slots, set as the stake starts
    mv::BoxCollider* m_BoxCollider = nullptr; // the slot's trigger, its own when unset
    Stake* m_Stake = nullptr;                 // the owning stake, found on itself or above
    bool b_Enable = true;                     // still free

    static void Describe(mv::ClassBuilder<StakeImpactTriger>& c);

protected:
    void OnCreate() override;
    // once per fixed step, for each collider that entered the slot in it
    void OnTriggerEnter(mv::Collider& other) override;
};
