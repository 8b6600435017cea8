// The pieces a monster is made of besides its root: the hit zone on each
// bone, the wrapper over its animation machine, and its footsteps and growls.
#pragma once

#include "game/audio/sound_manager.h"
#include "platform/anim/anim.h"
#include "platform/audio/audio_source.h"
#include "platform/core/class_info.h"

#include <string>
#include <string_view>
#include <vector>

class Npc_NavMesh;
class Stake;

enum enum_BodyParts : int32_t { BODY_LIMBS = 0, BODY_BODY = 1, BODY_HEAD = 2 };

// On every bone a stake can hit: forwards hits to its monster.
class Npc_BodyParts : public mv::Component {
public:
    enum_BodyParts en_BodyParts = BODY_LIMBS;
    // The bone may leave its monster's tree (a stake carries it away), and
    // either may be removed first: both are handles.
    mv::ObjectHandle t_Parent;            // the object the bone hung from at start
    mv::Handle<Npc_NavMesh> _Npc_NavMesh; // the nearest on the bone or above; empty for a child

    void SetStake(mv::GameObject* StakeObj, mv::GameObject* m_HitObject, float f_DamagePoint);
    void EnableRagDollForDead();
    // The monster's object, or null when the bone belongs to none.
    mv::GameObject* GetCurentNpc() const;
    bool GetNpcDeadState() const;
    bool GetNpcBossState() const;
    // Back under t_Parent, keeping the world pose.
    void ReturnParent();

    static void Describe(mv::ClassBuilder<Npc_BodyParts>& c);

protected:
    void OnCreate() override;
};

// A thin wrapper over a character's animation machine.
class AnimationHandler : public mv::Component {
public:
    mv::Animator* m_AnimStateMachine = nullptr; // the object's own when unset

    void SetAnimation(const mv::AnimMachine* override_set);
    void SetAnimationBool(std::string_view s_name, bool b_value);
    void SetAnimationTrigger(std::string_view s_name);
    // The animation runs exactly when b_value is false.
    void StopAnimation(bool b_value);

    static void Describe(mv::ClassBuilder<AnimationHandler>& c);

protected:
    void OnCreate() override;
};

// Footsteps and angry growls on the monster's own audio sources.
class NpcSoundHandler : public mv::Component {
public:
    mv::AudioSource* a_SfxStepSound = nullptr;
    std::vector<enumSoundType> en_StepClip; // footstep candidates
    mv::AudioSource* a_NpcSfxSound = nullptr;
    std::vector<std::string> a_AngryClip; // growl clips, by sound file

    void UpdateFootSteps();
    void PlayAngrySound();

    static void Describe(mv::ClassBuilder<NpcSoundHandler>& c);
};
