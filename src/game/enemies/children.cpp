/*
 * Runs a caged child and the trap that holds it. The trap watches the level's task flag, opens
 * once, lifts its cage a little each frame and, when the cage is high enough, calls the child's
 * Children_Free. That call just sets a state; the child's own OnFrame then fires the victory
 * animation and goes idle. Cries are separate: they come from the child's trigger, whatever its
 * state.
 */
#include "game/enemies/children.h"

#include "game/enemies/ghost_doll.h"
#include "game/enemies/npc_parts.h"
#include "game/level/game_parameter.h"
#include "platform/audio/audio_source.h"
#include "platform/core/object.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/nav/agent.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"

namespace {
constexpr float kCageRise = 2.0f;             // units per second
constexpr float kFreeHeight = 2.0f;           // the child is free once the cage is this high
constexpr float kStopHeight = 10.0f;          // and the trap rests above this
constexpr float kOpenVolume = 2.0f;           // the cage's sound, loud (capped at full volume)
constexpr float kPitchSpread = 0.1f;          // a cry's pitch varies this much either way
constexpr const char* kCowerBool = "b_Cower"; // the machine's crouch while caged
} // namespace

// ---- the child

void Npc_Children::Describe(mv::ClassBuilder<Npc_Children>& c) {
    c.Field("m_AnimationHandler", &Npc_Children::m_AnimationHandler)
        .Field("m_NavAgent", &Npc_Children::m_NavAgent)
        .Field("m_RagdollHandler", &Npc_Children::m_RagdollHandler)
        .Field("f_LifePoint", &Npc_Children::f_LifePoint)
        .Range(0.0, 100000.0)
        .Field("s_VictoryAnimList", &Npc_Children::s_VictoryAnimList)
        .Field("f_WalkSpeed", &Npc_Children::f_WalkSpeed)
        .Range(0.0, 100.0)
        .Enum("en_\u0421rySound", &Npc_Children::en_CrySound, {MV_SOUND_TYPE_NAMES})
        .Field("i_JoyRandom", &Npc_Children::i_JoyRandom)
        .Range(1.0, 1000.0)
        .Enum("en_JoySound", &Npc_Children::en_JoySound, {MV_SOUND_TYPE_NAMES})
        .Field("a_SfxCrySound", &Npc_Children::a_SfxCrySound);
}

// Fills just the links the level data left unset, then starts the child as captive. The agent is
// switched off because nothing here walks the child.
void Npc_Children::OnStart() {
    if (m_NavAgent == nullptr) {
        m_NavAgent = gameObject().GetComponent<mv::NavMeshAgent>();
    }
    if (m_AnimationHandler == nullptr) {
        m_AnimationHandler = gameObject().GetComponentInChildren<AnimationHandler>();
    }
    if (a_SfxCrySound == nullptr) {
        a_SfxCrySound = gameObject().GetComponentInChildren<mv::AudioSource>();
    }
    en_NpcChildrenState = NPC_CHILDREN_SCARY;
    if (m_NavAgent != nullptr) {
        m_NavAgent->SetEnabled(false);
    }
}

// FREE and JOY each last a single frame: they start their animation and drop to DISABLE, so a
// trigger is not fired again on later frames. The state moves on even when there is no animation
// handler or no victory animation to play.
void Npc_Children::OnFrame() {
    switch (en_NpcChildrenState) {
    case NPC_CHILDREN_FREE:
        if (m_AnimationHandler != nullptr && !s_VictoryAnimList.empty()) {
            const int pick = mv::Rand().Range(static_cast<int>(s_VictoryAnimList.size()));
            m_AnimationHandler->SetAnimationTrigger(s_VictoryAnimList[static_cast<size_t>(pick)]);
        }
        en_NpcChildrenState = NPC_CHILDREN_DISABLE;
        break;
    case NPC_CHILDREN_JOY:
        if (m_AnimationHandler != nullptr) {
            m_AnimationHandler->SetAnimationBool("b_Dance", true);
        }
        en_NpcChildrenState = NPC_CHILDREN_DISABLE;
        break;
    default: break;
    }
}

void Npc_Children::OnTriggerEnter(mv::Collider& other) {
    const mv::RigidBody* body = other.AttachedRigidBody();
    // The tag may sit on the collider's own object or on the body it is attached to, so a hit from
    // an untagged child collider of the player still counts.
    const bool player = other.gameObject().CompareTag("Player") ||
                        (body != nullptr && body->gameObject().CompareTag("Player"));
    if (!player) {
        return;
    }
    // still caged, it shrinks down from whoever comes
    if (en_NpcChildrenState == NPC_CHILDREN_SCARY && m_AnimationHandler != nullptr) {
        m_AnimationHandler->SetAnimationBool(kCowerBool, true);
    }
    // Checked after the cower, so a child without a voice or cries still crouches.
    if (en_CrySound.empty() || a_SfxCrySound == nullptr) {
        return;
    }
    const int pick = mv::Rand().Range(static_cast<int>(en_CrySound.size()));
    const SoundManager* sounds = SoundManager::instance;
    const GameParameter* g = GameParameter::instace;
    // Cuts off a cry still playing before volume, clip and pitch change for the new one.
    a_SfxCrySound->Stop();
    a_SfxCrySound->SetVolume(g != nullptr ? g->fSoundVolume : 1.0f);
    if (sounds != nullptr) {
        a_SfxCrySound->SetClip(sounds->GetClip(en_CrySound[static_cast<size_t>(pick)]));
    }
    // Gives a pitch between 0.9 and 1.1, so repeated cries differ.
    a_SfxCrySound->SetPitch(1.0f + mv::Rand().Range(-kPitchSpread, kPitchSpread));
    a_SfxCrySound->Play();
}

// Expects to be called once per child: each call adds to the tally and restarts the victory
// animation. The trap's bChildrenFree keeps to that.
void Npc_Children::Children_Free() {
    en_NpcChildrenState = NPC_CHILDREN_FREE;
    ++ScaresTally::children_freed;
    // A draw of 0 plays the cheer: i_JoyRandom 1 cheers each time, 4 about one time in four.
    // Describe keeps the value at 1 or more.
    if (!en_JoySound.empty() && mv::Rand().Range(i_JoyRandom) == 0) {
        sfx::PlayOneOf(en_JoySound, 1.0f);
    }
}

// ---- the trap

void ChildrenTrap::Describe(mv::ClassBuilder<ChildrenTrap>& c) {
    c.Field("m_ChildrenTrap", &ChildrenTrap::m_ChildrenTrap)
        .Required() // a trap without its cage never opens
        .Field("m_Npc_Children", &ChildrenTrap::m_Npc_Children)
        .Enum("en_OpenTrapSound", &ChildrenTrap::en_OpenTrapSound, {MV_SOUND_TYPE_NAMES})
        .Field("b_TrapOpen", &ChildrenTrap::b_TrapOpen)
        .Field("m_Light", &ChildrenTrap::m_Light);
}

void ChildrenTrap::OnStart() {
    if (m_Npc_Children == nullptr) {
        m_Npc_Children = gameObject().GetComponentInChildren<Npc_Children>();
    }
}

void ChildrenTrap::ChildrenTrap_Open() {
    b_TrapOpen = true;
    // the design asks twice full volume; the sound manager plays at most full
    sfx::PlayOneOf(en_OpenTrapSound, kOpenVolume);
    if (m_Light != nullptr) {
        m_Light->SetActive(true);
    }
}

void ChildrenTrap::OnFrame() {
    if (!b_TrapActive) {
        return;
    }
    const GameParameter* g = GameParameter::instace;
    // Testing b_TrapOpen keeps the sound and light to one opening. A trap whose data already has
    // b_TrapOpen set skips both and simply starts rising.
    if (g != nullptr && g->bTaskComplite && !b_TrapOpen) {
        ChildrenTrap_Open();
    }
    if (!b_TrapOpen || m_ChildrenTrap == nullptr) {
        return;
    }
    mv::Transform& cage = m_ChildrenTrap->transform();
    // Heights are local, measured from the cage's parent. From 0, at 2 units per second, the cage
    // frees the child after about one second and comes to rest after about five.
    mv::Vec3 p = cage.LocalPosition();
    p.y += kCageRise * world().DeltaTime();
    cage.SetLocalPosition(p);
    if (p.y > kStopHeight) {
        // Ends the trap's work from the next frame; this frame still goes on to the test below, so
        // one long step past both heights frees the child too.
        b_TrapActive = false;
    }
    if (p.y > kFreeHeight && !bChildrenFree) {
        bChildrenFree = true;
        if (m_Npc_Children != nullptr) {
            m_Npc_Children->Children_Free();
        }
    }
}
