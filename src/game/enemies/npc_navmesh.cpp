/*
 * Runs a monster as a state machine that OnFrame steps once per frame, while SetMove, SetStake and
 * EnableRagDollForDead change its state or speed between frames. The usual path is WAIT, WALK,
 * ATTACK; WIN leads through WALK_BACK to DISABLE, and both death states end in DISABLE after one
 * frame. Walk and WalkBack share the speed, turning and footstep helpers. f_TimeEvent serves
 * whichever state is current, and b_InList records whether the monster still counts in the
 * player's fight, so both death and removal go through LeaveCount.
 */
#include "game/enemies/npc_navmesh.h"

#include "game/enemies/npc_parts.h"
#include "game/enemies/ragdoll.h"
#include "game/level/game_parameter.h"
#include "game/level/heading.h"
#include "game/level/session.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"

#include <algorithm>

namespace {

constexpr float kWaitTick = 0.05f;    // seconds between a waiting monster's ticks
constexpr float kAttackTime = 1.5f;   // seconds from the start of an attack to the kill
constexpr float kBossRecovery = 2.0f; // a boss regains its speed this many times as fast

} // namespace

// There is no default case, so a compiler can warn when an enumerator is added without a name
// here. A value outside the enum falls out of the switch and gives "?".
const char* NpcStateName(enum_NpcNavMeshState state) {
    switch (state) {
    case NPC_NAVMESH_DEFAULT: return "NPC_NAVMESH_DEFAULT";
    case NPC_NAVMESH_WAIT: return "NPC_NAVMESH_WAIT";
    case NPC_NAVMESH_WALK: return "NPC_NAVMESH_WALK";
    case NPC_NAVMESH_ATTACK: return "NPC_NAVMESH_ATTACK";
    case NPC_NAVMESH_GET_DEMAGE: return "NPC_NAVMESH_GET_DEMAGE";
    case NPC_NAVMESH_WIN: return "NPC_NAVMESH_WIN";
    case NPC_NAVMESH_DEADH: return "NPC_NAVMESH_DEADH";
    case NPC_NAVMESH_DEADH_RAGDOLL: return "NPC_NAVMESH_DEADH_RAGDOLL";
    case NPC_NAVMESH_WALK_BACK: return "NPC_NAVMESH_WALK_BACK";
    case NPC_NAVMESH_DISABLE: return "NPC_NAVMESH_DISABLE";
    }
    return "?";
}

// Registers the tunable fields and component links. Running state such as bDead,
// en_NpcNavMeshState, f_TimeEvent and b_InList is not registered here.
void Npc_NavMesh::Describe(mv::ClassBuilder<Npc_NavMesh>& c) {
    c.Field("b_Boss", &Npc_NavMesh::b_Boss)
        .Field("f_LifePoint", &Npc_NavMesh::f_LifePoint)
        .Field("b_WalkType_2", &Npc_NavMesh::b_WalkType_2)
        .Field("m_AnimationHandler", &Npc_NavMesh::m_AnimationHandler)
        .Field("m_NavAgent", &Npc_NavMesh::m_NavAgent)
        .Field("m_RagdollHandler", &Npc_NavMesh::m_RagdollHandler)
        .Field("f_WalkSpeed", &Npc_NavMesh::f_WalkSpeed)
        .Range(0, 100)
        .Field("f_TargetDistBreak", &Npc_NavMesh::f_TargetDistBreak)
        .Field("f_RotToTargetSpeed", &Npc_NavMesh::f_RotToTargetSpeed)
        .Range(0, 36000)
        .Enum("en_StakeHitSound", &Npc_NavMesh::en_StakeHitSound, {MV_SOUND_TYPE_NAMES})
        .Field("m_HitFx", &Npc_NavMesh::m_HitFx)
        .Field("m_NpcSoundHandler", &Npc_NavMesh::m_NpcSoundHandler)
        .Field("b_PlayStepSound", &Npc_NavMesh::b_PlayStepSound)
        .Field("f_WalkFootStepsTime", &Npc_NavMesh::f_WalkFootStepsTime)
        .Range(0, 60)
        .Field("b_PlayAngrySound", &Npc_NavMesh::b_PlayAngrySound)
        .Field("f_AngrySoundRadius", &Npc_NavMesh::f_AngrySoundRadius)
        .Range(0, 1000);
}

float Npc_NavMesh::GetDistanceFromTo(mv::Vec3 v_PositionFrom, mv::Vec3 v_PositionTo) {
    return mv::Distance(v_PositionFrom, v_PositionTo);
}

// Each link is looked up only when it is still null, so one assigned beforehand wins over the
// search. Any of them may remain null afterwards, which is why the other methods test them before
// use.
void Npc_NavMesh::OnStart() {
    if (m_NavAgent == nullptr) {
        m_NavAgent = gameObject().GetComponent<mv::NavMeshAgent>();
    }
    if (m_AnimationHandler == nullptr) {
        m_AnimationHandler = gameObject().GetComponentInChildren<AnimationHandler>();
    }
    if (m_RagdollHandler == nullptr) {
        // The link holds the ragdoll's object rather than the component, since the plain death
        // switches that whole object off. Code that needs the component fetches it again from the
        // object.
        if (RagdollHandler* r = gameObject().GetComponentInChildren<RagdollHandler>()) {
            m_RagdollHandler = &r->gameObject();
        }
    }
    if (m_NpcSoundHandler == nullptr) {
        m_NpcSoundHandler = gameObject().GetComponentInChildren<NpcSoundHandler>();
    }
    if (level::Root() != nullptr) {
        if (mv::GameObject* player = level::Player()) {
            m_PlayerObj = player;
        }
    }
    en_NpcNavMeshState = NPC_NAVMESH_WAIT;
    if (m_NavAgent != nullptr) {
        m_NavAgent->SetEnabled(true);
    }
    // Home is wherever the monster stands at start. WIN sends the agent here and WalkBack measures
    // its arrival against it.
    v_SatrtPosition = transform().Position();
}

// Prefers the level's current player, then the one remembered in OnStart. With neither, it gives
// the monster's own position, so a distance measured to the result is 0.
mv::Vec3 Npc_NavMesh::PlayerPosition() const {
    if (const mv::GameObject* p = level::Player()) {
        return p->transform().Position();
    }
    const mv::GameObject* player = m_PlayerObj.Get();
    return player != nullptr ? player->transform().Position() : transform().Position();
}

// Starts the chase whatever the current state is, and does not test bDead.
void Npc_NavMesh::SetMove() {
    // Remembers whose fight this is. OnDestroy compares it with the current player before taking
    // the monster off the count.
    fight_player_ = level::Player();
    const float now = world().GameTime();
    // The first step falls at a random point in the second half of the interval: with 0.6 s it
    // comes 0.3 to 0.6 s from now. Monsters woken in the same frame therefore do not all step in
    // unison.
    f_CurentFootStepsTime =
        now + f_WalkFootStepsTime - mv::Rand().Range(0.0f, f_WalkFootStepsTime * 0.5f);
    if (m_AnimationHandler != nullptr) {
        m_AnimationHandler->SetAnimationTrigger(b_WalkType_2 ? "t_SetWalk_02" : "t_SetWalk_01");
    }
    if (m_NavAgent != nullptr) {
        m_NavAgent->SetStopped(false);
        m_NavAgent->SetSpeed(f_WalkSpeed);
    }
    v_CurrentTarget = PlayerPosition();
    // The destination is given once, here. Walk follows the player's live position for turning and
    // for the reach test, but does not send the agent a new destination.
    if (m_NavAgent != nullptr && m_NavAgent->IsActiveAndEnabled()) {
        m_NavAgent->SetDestination(v_CurrentTarget);
    }
    en_NpcNavMeshState = NPC_NAVMESH_WALK;
}

void Npc_NavMesh::RotateTowards(mv::Vec3 v_Target) {
    TurnHeadingToward(transform(), v_Target, world().DeltaTime(), f_RotToTargetSpeed);
}

// The next step is timed from now, not from the moment the last one was due, so a long frame gives
// one late step instead of a burst of them.
void Npc_NavMesh::FootStepTick() {
    const float now = world().GameTime();
    if (f_CurentFootStepsTime < now) {
        f_CurentFootStepsTime = now + f_WalkFootStepsTime;
        if (m_NpcSoundHandler != nullptr) {
            m_NpcSoundHandler->UpdateFootSteps();
        }
    }
}

// Growls once: the flag drops the first time the player is closer than f_AngrySoundRadius, even if
// there is no sound handler to play it. The growl in OnTriggerEnter neither reads nor clears this
// flag.
void Npc_NavMesh::AngryGrowl() {
    if (b_PlayAngrySound &&
        mv::Distance(PlayerPosition(), transform().Position()) < f_AngrySoundRadius) {
        b_PlayAngrySound = false;
        if (m_NpcSoundHandler != nullptr) {
            m_NpcSoundHandler->PlayAngrySound();
        }
    }
}

// Closes a fraction of the gap to f_WalkSpeed, so the speed rises quickly at first and then levels
// off. From 0 toward 1.0 with t = 0.02 it becomes 0.02, then 0.0396. A boss passes t = 0.04 for
// the same frame. Without the clamp, a frame longer than a second would overshoot the walking
// speed.
void Npc_NavMesh::RecoverSpeed(float t) {
    if (m_NavAgent != nullptr) {
        const float speed = m_NavAgent->Speed();
        m_NavAgent->SetSpeed(speed + (f_WalkSpeed - speed) * std::min(t, 1.0f));
    }
}

// Halts the agent and also zeroes its speed. SetMove or WIN must lift the stop before the agent
// walks again; WIN leaves the speed at 0 for WalkBack to build up.
void Npc_NavMesh::StandStill() {
    if (m_NavAgent != nullptr) {
        m_NavAgent->SetStopped(true);
        m_NavAgent->SetSpeed(0.0f);
    }
}

// Clearing b_InList makes later calls do nothing, so a monster that dies and is then removed is
// taken off the count once.
void Npc_NavMesh::LeaveCount() {
    if (b_InList) {
        level::MonsterLeftFight();
        b_InList = false;
    }
}

void Npc_NavMesh::OnDestroy() {
    // only the player that gathered it: a newly loaded level's player may
    // already be the instance when the old level's monsters go
    const mv::GameObject* p = level::Player();
    if (b_InList && p != nullptr && fight_player_ == p) {
        LeaveCount();
    }
}

void Npc_NavMesh::Walk() {
    const float now = world().GameTime();
    const float dt = world().DeltaTime();
    v_CurrentTarget = PlayerPosition();
    f_ToTargetDist = mv::Distance(v_CurrentTarget, transform().Position());
    // The reach is inclusive: at the default 0.1, a distance of exactly 0.1 starts the attack.
    if (f_ToTargetDist <= f_TargetDistBreak) {
        en_NpcNavMeshState = NPC_NAVMESH_ATTACK;
        StandStill();
        if (m_AnimationHandler != nullptr) {
            m_AnimationHandler->SetAnimationTrigger(mv::Rand().Range(2) == 1 ? "t_Attack_01"
                                                                             : "t_Attack_02");
        }
        // An attack begun at game time 10.0 kills on the first frame later than 11.5.
        f_TimeEvent = now + kAttackTime;
    }
    RecoverSpeed(dt * (b_Boss ? kBossRecovery : 1.0f));
    RotateTowards(v_CurrentTarget);
    if (b_PlayStepSound) {
        FootStepTick();
    }
    AngryGrowl();
}

// The walk home mirrors Walk with the start position as target, but without the boss's faster
// recovery, the growl or an attack. Arriving within f_TargetDistBreak leaves the monster idle in
// DISABLE.
void Npc_NavMesh::WalkBack() {
    RecoverSpeed(world().DeltaTime());
    RotateTowards(v_SatrtPosition);
    if (b_PlayStepSound) {
        FootStepTick();
    }
    f_ToTargetDist = mv::Distance(v_SatrtPosition, transform().Position());
    if (f_ToTargetDist <= f_TargetDistBreak) {
        en_NpcNavMeshState = NPC_NAVMESH_DISABLE;
        StandStill();
        if (m_AnimationHandler != nullptr) {
            m_AnimationHandler->SetAnimationTrigger("t_Idle_01");
        }
    }
}

void Npc_NavMesh::OnFrame() {
    const float now = world().GameTime();
    switch (en_NpcNavMeshState) {
    case NPC_NAVMESH_WAIT:
        if (f_TimeEvent < now) {
            f_TimeEvent = now + kWaitTick;
        }
        break;
    case NPC_NAVMESH_WALK: Walk(); break;
    case NPC_NAVMESH_ATTACK:
        // This branch leaves the state and the timer alone, so the call repeats each frame for as
        // long as the monster stays in ATTACK.
        if (f_TimeEvent < now) {
            level::PlayerDown();
        }
        break;
    case NPC_NAVMESH_WIN:
        // A monster that was attacking had its agent stopped by StandStill, so the stop is lifted
        // before the way home is set.
        if (m_NavAgent != nullptr) {
            m_NavAgent->SetStopped(false);
            if (m_NavAgent->IsActiveAndEnabled()) {
                m_NavAgent->SetDestination(v_SatrtPosition);
            }
        }
        en_NpcNavMeshState = NPC_NAVMESH_WALK_BACK;
        if (m_AnimationHandler != nullptr) {
            m_AnimationHandler->SetAnimationTrigger("t_SetWalk_01");
        }
        AngryGrowl();
        break;
    // Death without a limp body: the agent is destroyed and the ragdoll's object is switched off,
    // so the body disappears.
    case NPC_NAVMESH_DEADH:
        CompliteDeath();
        en_NpcNavMeshState = NPC_NAVMESH_DISABLE;
        if (m_RagdollHandler != nullptr) {
            m_RagdollHandler->SetActive(false);
        }
        break;
    // EnableRagDollForDead has already stopped the agent and released the body. All that is left
    // for the next frame is to disable the agent.
    case NPC_NAVMESH_DEADH_RAGDOLL:
        if (m_NavAgent != nullptr) {
            m_NavAgent->SetEnabled(false);
        }
        en_NpcNavMeshState = NPC_NAVMESH_DISABLE;
        break;
    case NPC_NAVMESH_WALK_BACK: WalkBack(); break;
    case NPC_NAVMESH_DEFAULT:
    case NPC_NAVMESH_GET_DEMAGE:
    case NPC_NAVMESH_DISABLE: break;
    }
}

void Npc_NavMesh::OnTriggerEnter(mv::Collider& other) {
    if (other.gameObject().CompareTag("Player") && m_NpcSoundHandler != nullptr) {
        m_NpcSoundHandler->PlayAngrySound();
    }
}

// A hit that the monster survives changes neither its state nor f_TimeEvent, so an attack already
// under way keeps its timer. Sound and blood come before the bDead test, so a corpse still reacts
// to stakes but loses no more life.
void Npc_NavMesh::SetStake(mv::GameObject* StakeObj, mv::GameObject* m_HitObject,
                           float f_DamagePoint) {
    sfx::PlayOneOf(en_StakeHitSound, 1.0f);
    SpawnHitFx(StakeObj, m_HitObject);
    if (bDead) {
        return;
    }
    f_LifePoint -= f_DamagePoint;
    // Zero is still alive: with 100 points, two hits of 50 leave 0 and the monster walks on until
    // a further hit takes it below.
    if (f_LifePoint < 0.0f) {
        // This must come before the bone is pinned. It makes every bone non-kinematic and moves
        // the pelvis under the level root, which would undo the kinematic flag and, for a struck
        // pelvis, the parenting to the stake.
        EnableRagDollForDead();
        if (m_HitObject != nullptr) {
            if (auto* bone = m_HitObject->GetComponent<mv::RigidBody>()) {
                bone->SetKinematic(true);
            }
            if (StakeObj != nullptr) {
                // the struck bone travels with the stake; the limp body hangs from it
                m_HitObject->transform().SetParent(&StakeObj->transform(), true);
            }
        }
        if (m_RagdollHandler != nullptr && StakeObj != nullptr) {
            if (auto* ragdoll = m_RagdollHandler->GetComponent<RagdollHandler>()) {
                ragdoll->m_Stake = StakeObj;
            }
        }
        return;
    }
    if (StakeObj != nullptr) {
        level::PinStake(StakeObj);
        if (m_HitObject != nullptr) {
            // the stake stays stuck in the moving body
            StakeObj->transform().SetParent(&m_HitObject->transform(), true);
        }
    }
    // The hit staggers the monster: its speed drops to 0, and Walk or WalkBack builds it up again
    // over the following frames.
    if (m_NavAgent != nullptr) {
        m_NavAgent->SetSpeed(0.0f);
    }
    if (b_WalkType_2 && m_AnimationHandler != nullptr) {
        m_AnimationHandler->SetAnimationTrigger(mv::Rand().Range(2) == 1 ? "t_Hit_01" : "t_Hit_02");
    }
}

// The body bleeds where the stake went in, the dead too.
void Npc_NavMesh::SpawnHitFx(const mv::GameObject* stake, const mv::GameObject* bone) {
    if (m_HitFx == nullptr) {
        return;
    }
    // Without a struck bone the effect appears at the monster's root, and without a stake the
    // monster's own facing stands in for the flight direction.
    const mv::GameObject* at = bone != nullptr ? bone : &gameObject();
    const mv::Vec3 flight = stake != nullptr ? stake->transform().Forward() : transform().Forward();
    // it spurts back out of the wound, towards the thrower
    world().Instantiate(*m_HitFx, at->transform().Position(),
                        mv::Quat::LookRotation(flight * -1.0f), level::Root());
}

// Setting bDead first makes a second call return at once, so the limp body is not reset and the
// count is not touched again.
void Npc_NavMesh::EnableRagDollForDead() {
    if (bDead) {
        return;
    }
    bDead = true;
    en_NpcNavMeshState = NPC_NAVMESH_DEADH_RAGDOLL;
    if (m_NavAgent != nullptr) {
        m_NavAgent->SetStopped(true);
    }
    if (m_AnimationHandler != nullptr) {
        // The animator is switched off before the bones go limp, so that it does not go on posing
        // them against the physics.
        m_AnimationHandler->StopAnimation(true);
    }
    // Done before the ragdoll is looked up, because a monster without one returns early and must
    // still leave the fight.
    LeaveCount();
    RagdollHandler* ragdoll =
        m_RagdollHandler != nullptr ? m_RagdollHandler->GetComponent<RagdollHandler>() : nullptr;
    if (ragdoll == nullptr) {
        return;
    }
    ragdoll->SetRagdoll_State(true, mv::Vec3{});
    ragdoll->b_RagDollFree = true;
    if (mv::RigidBody* pelvis = ragdoll->PelvisPhysicsBody.Get()) {
        // the body no longer follows the monster's root
        mv::GameObject* root = level::Root();
        pelvis->transform().SetParent(root != nullptr ? &root->transform() : nullptr, true);
    }
}

void Npc_NavMesh::SetDeath() {
    if (bDead) {
        return;
    }
    LeaveCount();
    bDead = true;
    en_NpcNavMeshState = NPC_NAVMESH_DEADH;
}

// The pointer is cleared along with the agent, since the null tests elsewhere are what keep later
// calls off the destroyed component.
void Npc_NavMesh::CompliteDeath() {
    if (m_NavAgent == nullptr) {
        return;
    }
    if (m_NavAgent->IsActiveAndEnabled()) {
        m_NavAgent->SetStopped(true);
        m_NavAgent->SetEnabled(false);
    }
    world().Destroy(m_NavAgent);
    m_NavAgent = nullptr;
}

// Returns false and writes nothing when the world holds no monsters. "alive" counts by bDead
// alone, so a monster that has walked home and sits in DISABLE is still included.
bool Npc_NavMesh::Trace(mv::World& world, mv::TraceBlock& block) {
    const std::vector<Npc_NavMesh*> npcs = world.FindComponents<Npc_NavMesh>();
    if (npcs.empty()) {
        return false;
    }
    int alive = 0;
    for (const Npc_NavMesh* n : npcs) {
        alive += n->bDead ? 0 : 1;
        mv::TraceBlock& entry = block.Append("monsters");
        entry.Set("name", n->gameObject().Name());
        entry.Set("state", NpcStateName(n->en_NpcNavMeshState));
        entry.Set("f_LifePoint", n->f_LifePoint);
        entry.Set("bDead", n->bDead);
    }
    block.Set("alive", alive);
    return true;
}
