/*
 * Switches a body between animated and limp, and later clears it out of the way. The handler lists
 * its bones and colliders once, and each operation then works on those that still exist.
 * SetRagdoll_State and SetRagdoll_Explosion make the bones limp; b_RagDollFree tells the hider
 * that it may take the body. Once the player is near enough, the hider has the handler freeze the
 * bones and then sinks its own object a little each frame.
 */
#include "game/enemies/ragdoll.h"

#include "game/enemies/npc_parts.h"
#include "game/level/game_parameter.h"
#include "game/level/session.h"
#include "platform/core/world.h"

namespace {

constexpr float kLimpDrag = 0.2f;
constexpr float kLimpMass = 0.3f;
constexpr float kPelvisPush = 1.1f; // the pelvis gets this much more of the velocity
constexpr float kBlastDrag = 0.1f;
constexpr float kBlastMass = 0.1f;
constexpr float kBlastForceScale = 8.0f;
constexpr float kBlastLiftScale = 4.0f;
constexpr float kHideReach = 2.2f;     // units from the player while the level is on
constexpr float kHideReachDone = 5.2f; // once the task is complete
constexpr float kSinkSpeed = 5.0f;     // units per second

// The bones and colliders of a list that still exist, in order.
template <class T> std::vector<T*> Live(const std::vector<mv::Handle<T>>& list) {
    std::vector<T*> out;
    out.reserve(list.size());
    for (const mv::Handle<T>& h : list) {
        if (T* t = h.Get()) {
            out.push_back(t);
        }
    }
    return out;
}

} // namespace

// ---- RagdollHandler

void RagdollHandler::Describe(mv::ClassBuilder<RagdollHandler>& c) {
    c.Field("PelvisPhysicsBody", &RagdollHandler::PelvisPhysicsBody)
        .Field("m_SoundEventCollider", &RagdollHandler::m_SoundEventCollider);
}

// Runs once, from OnCreate or from the first call that needs the bones, so a body can be made limp
// before its own OnCreate has run.
void RagdollHandler::Gather() {
    if (gathered_) {
        return;
    }
    // Set before the work starts because SetRagdoll_State below calls Gather again; setting it at
    // the end would recurse without limit.
    gathered_ = true;
    rigColliders.clear();
    rigPhysicsBodies.clear();
    for (mv::Collider* c : gameObject().GetComponentsInChildren<mv::Collider>()) {
        // Components disabled at this moment are left out for good, so a later explosion does not
        // switch on colliders that were off from the start.
        if (c->Enabled()) {
            rigColliders.push_back(c);
        }
    }
    for (mv::RigidBody* b : gameObject().GetComponentsInChildren<mv::RigidBody>()) {
        if (b->Enabled()) {
            rigPhysicsBodies.push_back(b);
            b->gameObject().SetTag("BodyParts");
        }
    }
    SetRagdoll_State(false, mv::Vec3{});
    m_Parent = transform().Parent() != nullptr ? &transform().Parent()->gameObject() : nullptr;
}

void RagdollHandler::OnCreate() { Gather(); }

// Sets every surviving bone's drag, mass and velocity in both directions, so returning to
// kinematic does not restore the earlier mass or drag.
void RagdollHandler::SetRagdoll_State(bool b_RegDol, mv::Vec3 v_Velosity) {
    Gather();
    for (mv::RigidBody* b : Live(rigPhysicsBodies)) {
        b->SetDrag(kLimpDrag);
        b->SetMass(kLimpMass);
        b->SetKinematic(!b_RegDol);
        b->SetVelocity(v_Velosity);
        if (PelvisPhysicsBody != nullptr) {
            // Written after the bone's own velocity in each pass, so the pelvis ends with the
            // larger value even when it is in the list itself: 10 units/s for the bones gives it
            // 11.
            PelvisPhysicsBody->SetVelocity(v_Velosity * kPelvisPush);
        }
    }
    if (m_SoundEventCollider != nullptr) {
        m_SoundEventCollider->SetEnabled(b_RegDol);
    }
}

// Bones return to their parents first, including one carried off by a stake, because the hider
// moves only its own object and they must hang below it to sink along. With the colliders off and
// the bones kinematic, neither collisions nor gravity disturb the sinking.
void RagdollHandler::Ragdoll_Hide() {
    for (mv::RigidBody* b : Live(rigPhysicsBodies)) {
        if (auto* part = b->gameObject().GetComponent<Npc_BodyParts>()) {
            part->ReturnParent();
        }
    }
    for (mv::Collider* c : Live(rigColliders)) {
        c->SetEnabled(false);
    }
    for (mv::RigidBody* b : Live(rigPhysicsBodies)) {
        b->SetKinematic(true);
    }
}

// Only stores the values. Call it before SetRagdoll_Explosion, which reads them; with the initial
// zeros the blast has no force.
void RagdollHandler::SetExplParam(mv::Vec3 v_ExplPosition, float f_ExplRadius, float f_ExplPower,
                                  float f_ExplUpPower) {
    v_ExplosionPosition = v_ExplPosition;
    f_ExplosionRadius = f_ExplRadius;
    f_ExplosionPower = f_ExplPower;
    f_ExplosionUpPower = f_ExplUpPower;
}

void RagdollHandler::SetRagdoll_Explosion() {
    Gather();
    b_RagDollFree = true;
    for (mv::Collider* c : Live(rigColliders)) {
        c->SetEnabled(true);
    }
    for (mv::RigidBody* b : Live(rigPhysicsBodies)) {
        b->SetDrag(kBlastDrag);
        b->SetMass(kBlastMass);
        b->SetKinematic(false);
    }
    // Only the pelvis receives the blast; the other bones are just made light and loose. A power
    // of 5 becomes an impulse of 40, and an upward power of 2 becomes 8.
    if (PelvisPhysicsBody != nullptr) {
        PelvisPhysicsBody->AddExplosionForce(
            f_ExplosionPower * kBlastForceScale, v_ExplosionPosition, f_ExplosionRadius,
            f_ExplosionUpPower * kBlastLiftScale, mv::ForceMode::Impulse);
    }
    if (m_SoundEventCollider != nullptr) {
        m_SoundEventCollider->SetEnabled(true);
    }
}

void RagdollHandler::ReturnParent() {
    if (mv::GameObject* parent = m_Parent.Get(); parent != nullptr && !parent->IsDestroyed()) {
        transform().SetParent(&parent->transform(), true);
    }
}

// Latches on the first contact with a "Land" collider; nothing here resets it.
void RagdollHandler::OnTriggerEnter(mv::Collider& other) {
    if (!b_Landing && other.gameObject().CompareTag("Land")) {
        b_Landing = true;
    }
}

// ---- RagdollHider

void RagdollHider::Describe(mv::ClassBuilder<RagdollHider>& c) {
    c.Field("m_RagdollHandler", &RagdollHider::m_RagdollHandler);
}

void RagdollHider::OnCreate() {
    if (m_RagdollHandler == nullptr) {
        m_RagdollHandler = gameObject().GetComponentInParent<RagdollHandler>();
    }
}

void RagdollHider::OnFrame() {
    if (m_RagdollHandler == nullptr || !m_RagdollHandler->b_RagDollFree) {
        return;
    }
    // Once set, b_Hide skips the distance test, so the body goes on sinking even if the player
    // walks away. A 0.02 s frame lowers it by 0.1 units.
    if (b_Hide) {
        transform().Translate(mv::Vec3{0.0f, -kSinkSpeed * world().DeltaTime(), 0.0f});
        return;
    }
    const mv::GameObject* player = level::Player();
    if (player == nullptr) {
        return;
    }
    v_CurrentTarget = player->transform().Position();
    v_CurrentPos = transform().Position();
    f_ToTargetDist = mv::Distance(v_CurrentTarget, v_CurrentPos);
    const GameParameter* g = GameParameter::instace;
    // The wider reach clears bodies earlier once the task is complete: one 4 units away stays
    // during play but is taken afterwards. Without game settings the shorter reach applies.
    const float reach = g != nullptr && g->bTaskComplite ? kHideReachDone : kHideReach;
    if (f_ToTargetDist < reach) {
        b_Hide = true;
        m_RagdollHandler->Ragdoll_Hide();
    }
}
