/*
 * Links a monster's bones, animator and audio sources to the code that drives them. A bone finds
 * its monster once at creation and passes hits and questions on to it through a handle, so a bone
 * that has lost its monster does nothing or answers null or false. The animation and sound
 * handlers turn the monster's requests into animator triggers and randomly chosen clips, and
 * ignore requests when the animator or audio source is missing.
 */
#include "game/enemies/npc_parts.h"

#include "game/enemies/npc_navmesh.h"
#include "game/level/game_parameter.h"
#include "platform/core/random.h"
#include "platform/core/world.h"

// ---- Npc_BodyParts

void Npc_BodyParts::Describe(mv::ClassBuilder<Npc_BodyParts>& c) {
    c.Enum("en_BodyParts", &Npc_BodyParts::en_BodyParts,
           {{"BODY_LIMBS", BODY_LIMBS}, {"BODY_BODY", BODY_BODY}, {"BODY_HEAD", BODY_HEAD}});
}

// Both links are taken at creation, while the bone still hangs in its skeleton. After a stake has
// carried it off, its current parent would no longer lead to the monster, and ReturnParent would
// have no place to put it back.
void Npc_BodyParts::OnCreate() {
    t_Parent = transform().Parent() != nullptr ? &transform().Parent()->gameObject() : nullptr;
    _Npc_NavMesh = gameObject().GetComponentInParent<Npc_NavMesh>();
}

void Npc_BodyParts::SetStake(mv::GameObject* StakeObj, mv::GameObject* m_HitObject,
                             float f_DamagePoint) {
    if (Npc_NavMesh* npc = _Npc_NavMesh.Get()) {
        npc->SetStake(StakeObj, m_HitObject, f_DamagePoint);
    }
}

void Npc_BodyParts::EnableRagDollForDead() {
    if (Npc_NavMesh* npc = _Npc_NavMesh.Get()) {
        npc->EnableRagDollForDead();
    }
}

// The handle may still resolve to a monster already marked destroyed, so that case is also
// reported as null.
mv::GameObject* Npc_BodyParts::GetCurentNpc() const {
    const Npc_NavMesh* npc = _Npc_NavMesh.Get();
    return npc != nullptr && !npc->IsDestroyed() ? &npc->gameObject() : nullptr;
}

// False also covers a bone without a monster, so it does not prove that something is alive;
// GetCurentNpc tells the two apart.
bool Npc_BodyParts::GetNpcDeadState() const {
    const Npc_NavMesh* npc = _Npc_NavMesh.Get();
    return npc != nullptr && npc->bDead;
}

bool Npc_BodyParts::GetNpcBossState() const {
    const Npc_NavMesh* npc = _Npc_NavMesh.Get();
    return npc != nullptr && npc->b_Boss;
}

// If the old parent is gone, the bone stays where it is. Ragdoll_Hide relies on this to gather the
// body again.
void Npc_BodyParts::ReturnParent() {
    if (mv::GameObject* parent = t_Parent.Get(); parent != nullptr && !parent->IsDestroyed()) {
        transform().SetParent(&parent->transform(), true);
    }
}

// ---- AnimationHandler

void AnimationHandler::Describe(mv::ClassBuilder<AnimationHandler>& c) {
    c.Field("m_AnimStateMachine", &AnimationHandler::m_AnimStateMachine);
}

void AnimationHandler::OnCreate() {
    if (m_AnimStateMachine == nullptr) {
        m_AnimStateMachine = gameObject().GetComponent<mv::Animator>();
    }
}

// A null set is ignored, so the current machine keeps running.
void AnimationHandler::SetAnimation(const mv::AnimMachine* override_set) {
    if (m_AnimStateMachine != nullptr && override_set != nullptr) {
        m_AnimStateMachine->SetMachine(override_set);
    }
}

void AnimationHandler::SetAnimationBool(std::string_view s_name, bool b_value) {
    if (m_AnimStateMachine != nullptr) {
        m_AnimStateMachine->SetBool(s_name, b_value);
    }
}

void AnimationHandler::SetAnimationTrigger(std::string_view s_name) {
    if (m_AnimStateMachine != nullptr) {
        m_AnimStateMachine->SetTrigger(s_name);
    }
}

// The flag is inverted: true switches the animator off, and triggers sent afterwards do not switch
// it back on.
void AnimationHandler::StopAnimation(bool b_value) {
    if (m_AnimStateMachine != nullptr) {
        m_AnimStateMachine->SetEnabled(!b_value);
    }
}

// ---- NpcSoundHandler

void NpcSoundHandler::Describe(mv::ClassBuilder<NpcSoundHandler>& c) {
    c.Field("a_SfxStepSound", &NpcSoundHandler::a_SfxStepSound)
        .Enum("en_StepClip", &NpcSoundHandler::en_StepClip, {MV_SOUND_TYPE_NAMES})
        .Field("a_NpcSfxSound", &NpcSoundHandler::a_NpcSfxSound)
        .Field("a_AngryClip", &NpcSoundHandler::a_AngryClip)
        .Names("sound clip");
}

namespace {

// The volume comes from the game settings when they exist, otherwise from the source itself. The
// last argument varies between 0.9 and 1.1, so repeated clips do not sound identical.
void PlayOnSource(mv::AudioSource* source, const char* kind, int32_t id, const std::string& clip) {
    if (source == nullptr) {
        return;
    }
    const GameParameter* g = GameParameter::instace;
    sfx::PlayOn(source, kind, id, clip, g != nullptr ? g->fSoundVolume : source->volume,
                1.0f + mv::Rand().Range(-0.1f, 0.1f));
}

} // namespace

void NpcSoundHandler::UpdateFootSteps() {
    // Must precede the draw below, which needs at least one entry: three clips give an index of 0,
    // 1 or 2.
    if (en_StepClip.empty()) {
        return;
    }
    const enumSoundType step =
        en_StepClip[static_cast<size_t>(mv::Rand().Range(static_cast<int>(en_StepClip.size())))];
    const SoundManager* sounds = SoundManager::instance;
    // Without a sound manager the clip name is empty, but the step is still passed on with its id.
    PlayOnSource(a_SfxStepSound, "step", step,
                 sounds != nullptr ? sounds->GetClip(step) : std::string());
}

void NpcSoundHandler::PlayAngrySound() {
    if (a_AngryClip.empty()) {
        return;
    }
    // Growls are listed by file name and have no enumSoundType, so -1 is passed as the id.
    PlayOnSource(
        a_NpcSfxSound, "growl", -1,
        a_AngryClip[static_cast<size_t>(mv::Rand().Range(static_cast<int>(a_AngryClip.size())))]);
}
