// The walking monster: stands at its spawn point until the player, halted
// at a waiting point, wakes it; walks to where the player stood, turns to
// face it, and attacks once within reach. An attack nobody interrupts for
// 1.5 s kills the player. Stakes cost it life points; the hit that takes it
// below zero hands the body to its ragdoll, the struck bone on the stake.
// When the player dies, every living monster walks back home.
#pragma once

#include "game/audio/sound_manager.h"
#include "platform/core/class_info.h"
#include "platform/core/math.h"
#include "platform/nav/agent.h"

#include <vector>

class AnimationHandler;
class NpcSoundHandler;

enum enum_NpcNavMeshState : int32_t {
    NPC_NAVMESH_DEFAULT = 0, // before start
    NPC_NAVMESH_WAIT = 1,    // at the spawn point, not yet woken
    NPC_NAVMESH_WALK = 2,    // woken, walking to the player
    NPC_NAVMESH_ATTACK = 3,  // within reach, attack under way
    NPC_NAVMESH_GET_DEMAGE = 4,
    NPC_NAVMESH_WIN = 5,           // the player died; turn back (one frame)
    NPC_NAVMESH_DEADH = 6,         // dead without ragdoll (one frame)
    NPC_NAVMESH_DEADH_RAGDOLL = 7, // dead, body handed to the ragdoll (one frame)
    NPC_NAVMESH_WALK_BACK = 8,     // walking back to the spawn point
    NPC_NAVMESH_DISABLE = 9,       // inert: dead, or home after the player died
};

const char* NpcStateName(enum_NpcNavMeshState state);

class Npc_NavMesh : public mv::Component {
public:
    bool b_Boss = false; // recovers speed twice as fast; a stake may take it in any slot
    float f_LifePoint = 100.0f;
    bool b_WalkType_2 = false; // second walk style, with hit reactions
    enum_NpcNavMeshState en_NpcNavMeshState = NPC_NAVMESH_DEFAULT;
    AnimationHandler* m_AnimationHandler = nullptr; // found below when unset
    mv::NavMeshAgent* m_NavAgent = nullptr;         // the root's own when unset
    mv::GameObject* m_RagdollHandler = nullptr;     // the first RagdollHandler's object below
    mv::ObjectHandle m_PlayerObj;
    bool bDead = false;
    float f_WalkSpeed = 1.0f;       // cruising speed, units per second
    float f_TargetDistBreak = 0.1f; // units: reach of the attack, and what counts as home
    float f_ToTargetDist = 0.0f;
    float f_TimeEvent = 1.0f;        // game time: the wait tick and the attack timer
    float f_RotToTargetSpeed = 5.0f; // turn rate factor, per second
    mv::Vec3 v_CurrentTarget{};
    std::vector<enumSoundType> en_StakeHitSound;
    // Blood where a stake goes in (template, optional): made at the struck
    // bone, spurting back against the stake's flight, under the level's root so it
    // goes with the level; it removes itself.
    const mv::Template* m_HitFx = nullptr;
    NpcSoundHandler* m_NpcSoundHandler = nullptr; // found below when unset
    bool b_PlayStepSound = true;
    float f_CurentFootStepsTime = 0.0f; // game time of the next footstep
    float f_WalkFootStepsTime = 0.6f;   // seconds between footsteps
    bool b_PlayAngrySound = true;       // the approach growl is still due
    float f_AngrySoundRadius = 5.0f;    // units
    mv::Vec3 v_SatrtPosition{};
    bool b_InList = false; // counted in the player's i_NpcAroundCount
    mv::ObjectHandle m_CurrentTarget;
    bool _b_TargetDetected = false;
    int32_t i_StepRandom = 1;

    // The player at a waiting point, after it set b_InList: the chase starts.
    void SetMove();
    // A stake (StakeObj) struck the bone m_HitObject for f_DamagePoint (>= 0).
    void SetStake(mv::GameObject* StakeObj, mv::GameObject* m_HitObject, float f_DamagePoint);
    // Kills at once and hands the body to the ragdoll.
    void EnableRagDollForDead();
    static float GetDistanceFromTo(mv::Vec3 v_PositionFrom, mv::Vec3 v_PositionTo);

    static void Describe(mv::ClassBuilder<Npc_NavMesh>& c);
    static bool Trace(mv::World& world, mv::TraceBlock& block);

protected:
    void OnStart() override;
    // once per frame, by state
    void OnFrame() override;
    // a collider entered the monster's trigger: a "Player" one makes it growl
    void OnTriggerEnter(mv::Collider& other) override;
    // removed while counted in its player's fight (a level reloaded under
    // it, a developer tool): it leaves that fight as a death would, so the
    // player does not wait for it forever
    void OnDestroy() override;

private:
    void SetDeath();
    void CompliteDeath();
    void SpawnHitFx(const mv::GameObject* stake, const mv::GameObject* bone);
    void RotateTowards(mv::Vec3 v_Target);
    void FootStepTick();
    void AngryGrowl();
    void Walk();
    void WalkBack();
    // Agent speed toward f_WalkSpeed by the fraction t (clamped to 1).
    void RecoverSpeed(float t);
    void StandStill();
    // A counted monster takes itself off the player's battle count, once.
    void LeaveCount();
    mv::Vec3 PlayerPosition() const;
    mv::ObjectHandle fight_player_; // the player whose fight counts this monster
};
