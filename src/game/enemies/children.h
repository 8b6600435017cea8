// Captive children: a child locked in a cage cowers and cries when the
// player comes near; when the level's task is complete the cage opens with a
// sound and a light, rises, and the child, free, cheers and plays its
// victory animation. Children neither move nor take part in the fight.
#pragma once

#include "game/audio/sound_manager.h"
#include "platform/core/class_info.h"
#include "platform/core/component.h"

#include <string>
#include <vector>

namespace mv {
class AudioSource;
class NavMeshAgent;
} // namespace mv
class AnimationHandler;

enum enum_NpcChildrenState : int32_t {
    NPC_CHILDREN_DEFAULT = 0,
    NPC_CHILDREN_SCARY = 1,
    NPC_CHILDREN_FREE = 2,
    NPC_CHILDREN_JOY = 3,
    NPC_CHILDREN_DEAD = 4,
    NPC_CHILDREN_DISABLE = 5,
};

class Npc_Children : public mv::Component {
public:
    enum_NpcChildrenState en_NpcChildrenState = NPC_CHILDREN_DEFAULT;
    AnimationHandler* m_AnimationHandler = nullptr; // found below at start when unset
    mv::NavMeshAgent* m_NavAgent = nullptr;         // the child's own; kept disabled
    mv::GameObject* m_RagdollHandler = nullptr;
    float f_LifePoint = 100.0f;
    bool bDead = false;
    std::vector<std::string> s_VictoryAnimList; // victory triggers, one at random
    float f_WalkSpeed = 1.0f;
    std::vector<enumSoundType> en_CrySound; // the design's name spells its C in Cyrillic
    int32_t i_JoyRandom = 1;                // the cheer plays one freeing in i_JoyRandom
    std::vector<enumSoundType> en_JoySound;
    mv::AudioSource* a_SfxCrySound = nullptr; // the child's voice; the first below when unset

    static void Describe(mv::ClassBuilder<Npc_Children>& c);
    // Called by its trap once the cage has risen.
    void Children_Free();

protected:
    void OnStart() override;
    void OnFrame() override;
    // the player near: a cry, and while caged the machine's "b_Cower"
    void OnTriggerEnter(mv::Collider& other) override;
};

class ChildrenTrap : public mv::Component {
public:
    mv::GameObject* m_ChildrenTrap = nullptr; // the cage that rises
    Npc_Children* m_Npc_Children = nullptr;   // the first below when unset
    std::vector<enumSoundType> en_OpenTrapSound;
    bool b_TrapOpen = false;
    bool b_TrapActive = true;
    mv::GameObject* m_Light = nullptr; // switched on as the trap opens
    bool bChildrenFree = false;

    static void Describe(mv::ClassBuilder<ChildrenTrap>& c);
    void ChildrenTrap_Open();

protected:
    void OnStart() override;
    void OnFrame() override;
};
