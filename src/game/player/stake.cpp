#include "game/player/stake.h"

#include "game/profile/profile.h"

#include "game/enemies/npc_navmesh.h"
#include "game/enemies/npc_parts.h"
#include "game/level/game_parameter.h"
#include "game/level/session.h"
#include "game/props/destroyable.h"
#include "game/props/interaction.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/physics/collision.h"

#include <algorithm>

namespace {

constexpr float kEmptyStakeLinger = 2.5f; // seconds an empty stuck stake stays before shrinking
constexpr float kShrinkRate = 1.5f;       // per second of fixed steps
constexpr float kGoneScale = 0.05f;       // x scale under which a shrinking stake is removed
constexpr float kRestSpeed = 0.2f;        // units per second: a stake this slow has stopped
constexpr float kFallenHeight = -50.0f;   // local height: a stake this low fell out of the level
constexpr int32_t kCoinsPerPin = 10;
// Units a target must lie beyond the shot point, along the view, for a
// stake launched there to fly into it: about one fixed step of flight.
constexpr float kHeadOnClearance = 0.5f;

} // namespace

// ---- StakeThrower

void StakeThrower::Describe(mv::ClassBuilder<StakeThrower>& c) {
    c.Field("m_StakePref", &StakeThrower::m_StakePref)
        .Field("t_ShotPoint", &StakeThrower::t_ShotPoint)
        .Field("m_GunSkins", &StakeThrower::m_GunSkins)
        .Field("s_SkinPart", &StakeThrower::s_SkinPart);
}

mv::GameObject* StakeThrower::StakeShot(mv::Vec3 target, mv::Transform* parent,
                                        const mv::Ray* view) {
    if (m_StakePref == nullptr || t_ShotPoint == nullptr) {
        return nullptr;
    }
    mv::Vec3 from = t_ShotPoint->Position();
    mv::Quat rotation = t_ShotPoint->Rotation();
    if (view != nullptr && mv::Dot(target - from, view->direction) < kHeadOnClearance) {
        from = view->origin;
        rotation = mv::Quat::LookRotation(target - from);
    }
    const mv::Vec3 direction = (target - from).Normalized();
    mv::GameObject* stake = world().Instantiate(
        *m_StakePref, from, rotation, parent != nullptr ? &parent->gameObject() : nullptr);
    if (stake == nullptr) {
        return nullptr;
    }
    // the selected weapon's look
    const int32_t gun = ProFile::str_PlayerData.i_CurentGun;
    if (gun >= 0 && gun < static_cast<int32_t>(m_GunSkins.size()) &&
        m_GunSkins[static_cast<size_t>(gun)] != nullptr) {
        for (mv::GameObject* part : stake->Children()) {
            if (part->Name() != s_SkinPart) {
                continue;
            }
            if (auto* look = part->GetComponent<mv::MeshRenderer>()) {
                look->SetMaterial(m_GunSkins[static_cast<size_t>(gun)]);
            }
        }
    }
    const Stake* s = stake->GetComponent<Stake>();
    mv::RigidBody* body = stake->GetComponent<mv::RigidBody>();
    if (body != nullptr) {
        body->SetVelocity(direction * (s != nullptr ? s->f_StartVelocity : 25.0f));
    }
    return stake;
}

// ---- Stake

void Stake::Describe(mv::ClassBuilder<Stake>& c) {
    c.Field("f_StartVelocity", &Stake::f_StartVelocity)
        .Field("i_MaxRicochet", &Stake::i_MaxRicochet)
        .Field("m_PhysicsBody", &Stake::m_PhysicsBody)
        .Field("m_StakeImpactTriger", &Stake::m_StakeImpactTriger)
        .Field("lm_Land", &Stake::lm_Land)
        .Field("lm_Obstacle", &Stake::lm_Obstacle)
        .Field("lm_Interaction", &Stake::lm_Interaction)
        .Field("m_RicochetFx", &Stake::m_RicochetFx)
        .Field("m_Trail", &Stake::m_Trail)
        .Enum("en_RicoshetSound", &Stake::en_RicoshetSound, {MV_SOUND_TYPE_NAMES})
        .Enum("en_PinSound", &Stake::en_PinSound, {MV_SOUND_TYPE_NAMES});
}

void Stake::OnStart() {
    if (m_PhysicsBody == nullptr) {
        m_PhysicsBody = gameObject().GetComponent<mv::RigidBody>();
    }
    for (size_t i = 0; i < m_StakeImpactTriger.size(); ++i) {
        if (StakeImpactTriger* slot = m_StakeImpactTriger[i]) {
            // Each slot's id is its list index, which OnSlotEntered compares with
            // GetLastFreeImpactTrigger to keep the filling order.
            slot->i_ListId = static_cast<int32_t>(i);
        }
    }
    if (m_PhysicsBody != nullptr) {
        // The first bounce reflects this value, so the launch velocity has to be set before this
        // runs.
        oldVelocity = m_PhysicsBody->Velocity();
    }
    started_ = true;
}

void Stake::OnPhysicsStep() {
    if (!b_StakeActive || m_PhysicsBody == nullptr || m_PhysicsBody->IsKinematic()) {
        return;
    }
    const mv::Vec3 v = m_PhysicsBody->Velocity();
    flight_velocity_ = v;
    if (v.SqrLength() > 0.0f) {
        m_PhysicsBody->SetRotation(mv::Quat::LookRotation(v));
        m_PhysicsBody->SetAngularVelocity({});
    }
}

void Stake::SetPin() {
    if (m_PhysicsBody != nullptr) {
        m_PhysicsBody->SetVelocity({});
        m_PhysicsBody->SetKinematic(true);
    }
    b_StakeActive = false;
    if (m_Trail != nullptr) {
        m_Trail->Stop(); // what it drew fades where it hangs
    }
    sfx::PlayOneOf(en_PinSound, 1.0f);
    if (!b_StakeLoaded) {
        f_HideTime = world().GameTime() + kEmptyStakeLinger;
        b_Hide = true;
    }
}

void Stake::SetRicochet(mv::Vec3 normal) {
    // Reflects the velocity kept from launch or the last bounce, not the body's current one, which
    // the contact may already have changed. For (3, -4, 0) on a floor with normal (0, 1, 0) the
    // result is (3, 4, 0), at the same speed.
    const mv::Vec3 v = mv::Reflect(oldVelocity, normal);
    if (m_PhysicsBody != nullptr) {
        m_PhysicsBody->SetVelocity(v);
    }
    oldVelocity = v;
    sfx::PlayOneOf(en_RicoshetSound);
}

int Stake::GetLastFreeImpactTrigger() const {
    // The test comes before the decrement takes effect, so three slots are visited as 2, 1, 0 and
    // an empty list is skipped without the unsigned index wrapping.
    for (size_t i = m_StakeImpactTriger.size(); i-- > 0;) {
        const StakeImpactTriger* slot = m_StakeImpactTriger[i];
        if (slot != nullptr && slot->b_Enable) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void Stake::SpawnRicochetFx(const mv::Collision& collision) const {
    if (m_RicochetFx == nullptr || collision.contacts.empty()) {
        return;
    }
    const mv::ContactPoint& contact = collision.contacts.front();
    world().Instantiate(*m_RicochetFx, contact.point, mv::Quat::LookRotation(contact.normal),
                        nullptr);
}

void Stake::HitWall(const mv::Collision& collision) {
    if (b_StakeLoaded) {
        SpawnRicochetFx(collision);
        SetPin();
        return;
    }
    // a pinned stake no longer bounces: its later contacts are the same wall
    // it sticks in
    if (b_StakeActive) {
        if (i_RicochetCount < i_MaxRicochet) {
            ++i_RicochetCount;
            SetRicochet(collision.contacts.front().normal);
        } else {
            SetPin();
        }
    }
    SpawnRicochetFx(collision);
}

void Stake::OnCollisionEnter(const mv::Collision& collision) {
    if (collision.game_object == nullptr) {
        return;
    }
    mv::GameObject& other = *collision.game_object;
    const int layer = other.Layer();
    if (lm_Land.Has(layer)) {
        HitWall(collision);
    }
    if (lm_Obstacle.Has(layer)) {
        if (Destroyable* prop = other.GetComponent<Destroyable>()) {
            prop->SetDestroy();
            // Breaking it costs the stake nothing: the prop's solid took the
            // speed of this step, which the stake gets back, and flies on.
            if (b_StakeActive && m_PhysicsBody != nullptr && !m_PhysicsBody->IsKinematic()) {
                m_PhysicsBody->SetVelocity(flight_velocity_);
            }
        }
    }
    if (lm_Interaction.Has(layer)) {
        Interaction* board = other.GetComponent<Interaction>();
        if (board == nullptr) {
            // nothing there to take the stake: it is only a wall
            HitWall(collision);
            return;
        }
        if (b_StakeLoaded) {
            SetPin();
            if (board != nullptr) {
                board->SetActivate(true);
                transform().SetParent(&other.transform(), true);
            }
        } else {
            if (board != nullptr) {
                board->SetActivate(false);
            }
            SetPin();
            transform().SetParent(&other.transform(), true);
            // stuck in the board, the stake carries it: it stays
            b_StakeLoaded = true;
            b_Hide = false;
        }
    }
}

void Stake::OnSlotEntered(StakeImpactTriger& slot, mv::Collider& other) {
    mv::GameObject& part_object = other.gameObject();
    mv::LogVerbose("StakeImpactTriger: " + part_object.Tag());
    if (!slot.b_Enable || !part_object.CompareTag("BodyParts") || !b_StakeActive) {
        return;
    }
    Npc_BodyParts* part = part_object.GetComponent<Npc_BodyParts>();
    if (part == nullptr || part->GetCurentNpc() == nullptr) {
        return; // a captive child's bone carries the tag but no monster
    }
    // One slot per monster: the other bones of a monster the stake already
    // carries hang from it and must not fill the slots meant for the ones
    // behind it.
    const mv::GameObject* monster = part->GetCurentNpc();
    if (std::find(riders_.begin(), riders_.end(), monster) != riders_.end()) {
        return;
    }
    // slots fill from the last one backward; a boss takes any free slot
    if (slot.i_ListId != GetLastFreeImpactTrigger() && !part->GetNpcBossState()) {
        return;
    }
    riders_.push_back(monster);
    slot.b_Enable = false;
    if (slot.m_BoxCollider != nullptr) {
        slot.m_BoxCollider->SetEnabled(false);
    }
    b_StakeLoaded = true;
    ++i_StakeLoadedNum;
    if (!part->GetNpcDeadState()) {
        // the reward grows with the live monsters on this stake; parts of
        // the dead ride along for nothing and do not count
        ++live_pins_;
        if (GameParameter::instace != nullptr) {
            level::EarnCoins(kCoinsPerPin);
            if (live_pins_ > 1) {
                level::ShowKillNotice(live_pins_ - 1);
                level::EarnCoins((live_pins_ - 1) * kCoinsPerPin);
            }
        }
    }
    part->SetStake(&gameObject(), &part_object, 100.0f);
}

void Stake::OnFrame() {
    if (b_Hide && f_HideTime < world().GameTime()) {
        const mv::Vec3 scale = transform().LocalScale();
        // The share is the same for each frame, whatever its length: a fixed step of 0.02 takes 3
        // percent of the current scale.
        const float t = std::clamp(world().FixedDeltaTime() * kShrinkRate, 0.0f, 1.0f);
        v_Scale = scale + (mv::Vec3{} - scale) * t;
        transform().SetLocalScale(v_Scale);
        // Shrinking by a share never quite reaches zero, so a small threshold ends it.
        if (v_Scale.x < kGoneScale) {
            world().Destroy(&gameObject());
            return;
        }
    }
    // Catches empty stakes that never pinned: one that came to rest or fell out of the level.
    // Kinematic bodies do not count as slow, since a pinned stake stands still and has its own
    // removal time.
    if (b_Velosity && !b_StakeLoaded && started_ && m_PhysicsBody != nullptr) {
        const bool slow =
            !m_PhysicsBody->IsKinematic() && m_PhysicsBody->Velocity().Length() < kRestSpeed;
        if (slow || transform().LocalPosition().y < kFallenHeight) {
            b_Hide = true;
            b_Velosity = false;
        }
    }
}

bool Stake::Trace(mv::World& world, mv::TraceBlock& block) {
    const std::vector<Stake*> stakes = world.FindComponents<Stake>();
    if (stakes.empty()) {
        return false;
    }
    block.Set("count", static_cast<int>(stakes.size()));
    for (const Stake* s : stakes) {
        mv::TraceBlock& entry = block.Append("stakes");
        entry.Set("state", s->b_StakeActive ? "flying" : (s->b_StakeLoaded ? "loaded" : "pinned"));
        entry.Set("i_RicochetCount", s->i_RicochetCount);
        entry.Set("i_StakeLoadedNum", s->i_StakeLoadedNum);
        entry.Set("live_pins", s->live_pins_);
        entry.Set("speed",
                  s->m_PhysicsBody != nullptr ? s->m_PhysicsBody->Velocity().Length() : 0.0f);
        entry.Set("scale", s->transform().LocalScale().x);
    }
    return true;
}

void Stake::RegisterLevelHooks(level::Hooks& hooks) {
    hooks.pin_stake = [](mv::GameObject* stake) {
        if (Stake* s = stake->GetComponent<Stake>()) {
            s->SetPin();
        }
    };
}

// ---- StakeImpactTriger

void StakeImpactTriger::Describe(mv::ClassBuilder<StakeImpactTriger>& c) {
    c.Field("m_BoxCollider", &StakeImpactTriger::m_BoxCollider);
}

void StakeImpactTriger::OnCreate() {
    if (m_BoxCollider == nullptr) {
        m_BoxCollider = gameObject().GetComponent<mv::BoxCollider>();
    }
    m_Stake = gameObject().GetComponentInParent<Stake>();
}

void StakeImpactTriger::OnTriggerEnter(mv::Collider& other) {
    if (m_Stake != nullptr) {
        // The slot only passes the touch on; the stake decides, because acceptance depends on
        // which other slots are free.
        m_Stake->OnSlotEntered(*this, other);
    }
}
