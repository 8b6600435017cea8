/*
 * Breaks a prop in one call to SetDestroy, which replaces it and then removes it. The effect, the
 * debris and the sound come first, then the optional blast, and the prop's own object is destroyed
 * last because the steps before it still read its transform and parent. The tally shared with the
 * other props is raised once per prop.
 */
#include "game/props/destroyable.h"

#include "game/props/breakables.h"

#include "game/enemies/npc_parts.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigid_body.h"

#include <string>

namespace {
constexpr float kFxRaise = 1.0f;   // units above the prop where the effect appears
constexpr float kBlastLift = 3.0f; // upward modifier of the explosion
} // namespace

void Destroyable::Describe(mv::ClassBuilder<Destroyable>& c) {
    c.Field("m_ExplosionFx", &Destroyable::m_ExplosionFx)
        .Field("m_DebrisPref", &Destroyable::m_DebrisPref)
        .Field("b_PhysicExplosion", &Destroyable::b_PhysicExplosion)
        .Field("b_KilAll", &Destroyable::b_KilAll)
        .Field("fExplosionRadius", &Destroyable::fExplosionRadius)
        .Field("fExplosionForce", &Destroyable::fExplosionForce)
        .Enum("en_DestroySound", &Destroyable::en_DestroySound, {MV_SOUND_TYPE_NAMES});
}

void Destroyable::SetDestroy() {
    // several stakes (or contacts) in one step break the prop once
    if (destroyed_) {
        return;
    }
    destroyed_ = true;
    ++PropsTally::broken;
    PropsTally::exploded += b_PhysicExplosion ? 1 : 0;
    const mv::Vec3 at = transform().Position();
    if (m_ExplosionFx != nullptr) {
        world().Instantiate(*m_ExplosionFx, at + mv::Vec3{0.0f, kFxRaise, 0.0f},
                            mv::Quat::Identity(), nullptr);
    }
    if (m_DebrisPref != nullptr) {
        if (mv::GameObject* debris = world().Instantiate(*m_DebrisPref, at, mv::Quat::Identity(),
                                                         gameObject().Parent())) {
            // Debris and prop have the same parent, so copying the local scale gives them the same
            // size. The prop's rotation is not carried over.
            debris->transform().SetLocalScale(transform().LocalScale());
        }
    }
    if (!en_DestroySound.empty()) {
        // Only the first entry's value and the number of entries matter: with three entries r is
        // 0, 1 or 2 and is added to the first identifier. The list must therefore stand for
        // consecutive sounds.
        const int r = mv::Rand().Range(static_cast<int>(en_DestroySound.size()));
        sfx::Play(en_DestroySound.front() + r, 1.0f);
    }
    if (b_PhysicExplosion) {
        for (mv::Collider* c : mv::physics::OverlapSphere(world(), at, fExplosionRadius)) {
            mv::RigidBody* body = c->AttachedRigidBody();
            if (body == nullptr) {
                continue;
            }
            // b_KilAll has an effect only on explosive props. The kill comes before the impulse,
            // so the push reaches a body whose ragdoll call has already run.
            if (b_KilAll) {
                if (auto* part = body->gameObject().GetComponent<Npc_BodyParts>()) {
                    part->EnableRagDollForDead();
                }
            }
            mv::LogVerbose("Distance " +
                           std::to_string(mv::Distance(at, c->transform().Position())));
            body->AddExplosionForce(fExplosionForce, at, fExplosionRadius, kBlastLift,
                                    mv::ForceMode::Impulse);
        }
    }
    world().Destroy(&gameObject());
}
