/*
 * Walks the player along the route, stops it for fights and ends the route in a win or a fall.
 * OnStart leaves the player waiting, and SetMove starts the walk. From then on OnFrame refreshes
 * the look target, runs the current state, and turns the thrower and the body. ArriveAtPoint
 * decides whether a reached point means a fight, more walking or the win. A fight is tied to its
 * monsters by i_NpcAroundCount: ArriveAtPoint sets it, the monster_left hook lowers it, and at
 * zero the walk resumes after a short delay.
 */
#include "game/player/player_navmesh.h"

#include "game/props/light_flicker.h"

#include "game/audio/sound_manager.h"
#include "game/enemies/npc_navmesh.h"
#include "game/level/game_parameter.h"
#include "game/level/heading.h"
#include "game/level/session.h"
#include "game/player/stake.h"
#include "game/player/waypoint.h"
#include "platform/core/world.h"

#include <algorithm>

Player_NavMesh* Player_NavMesh::instace = nullptr;

namespace {

constexpr float kResumeDelay = 0.75f;    // seconds after the last gathered monster dies
constexpr float kThrowerTurnRate = 6.0f; // per second
constexpr float kCameraDownRate = 2.5f;  // per second

// Gives null for a null object, a destroyed one and one without the component, so callers need a
// single test.
Npc_NavMesh* NpcOf(const mv::GameObject* o) {
    return o != nullptr && !o->IsDestroyed() ? o->GetComponent<Npc_NavMesh>() : nullptr;
}

// A monster that is gone counts as dead: it can no longer be fought.
bool IsDeadNpc(const mv::GameObject* o) {
    const Npc_NavMesh* npc = NpcOf(o);
    return npc == nullptr || npc->bDead;
}

} // namespace

const char* PlayerStateName(enum_PlayerNavMeshState state) {
    switch (state) {
    case PLAYER_NAVMESH_DEFAULT: return "PLAYER_NAVMESH_DEFAULT";
    case PLAYER_NAVMESH_WAIT: return "PLAYER_NAVMESH_WAIT";
    case PLAYER_NAVMESH_WALK: return "PLAYER_NAVMESH_WALK";
    case PLAYER_NAVMESH_STOP_BATTLE: return "PLAYER_NAVMESH_STOP_BATTLE";
    case PLAYER_NAVMESH_WIN: return "PLAYER_NAVMESH_WIN";
    case PLAYER_NAVMESH_LOSE: return "PLAYER_NAVMESH_LOSE";
    case PLAYER_NAVMESH_DEADH: return "PLAYER_NAVMESH_DEADH";
    case PLAYER_CAMERA_DOWN: return "PLAYER_CAMERA_DOWN";
    case PLAYER_NAVMESH_DISABLE: return "PLAYER_NAVMESH_DISABLE";
    }
    return "?";
}

void Player_NavMesh::Describe(mv::ClassBuilder<Player_NavMesh>& c) {
    c.Field("f_DefaultNpcRadiusAround", &Player_NavMesh::f_DefaultNpcRadiusAround)
        .Range(0, 1000)
        .Field("b_WaitStopForLookForTarget", &Player_NavMesh::b_WaitStopForLookForTarget)
        .Field("b_FocusOnWaypoint", &Player_NavMesh::b_FocusOnWaypoint)
        .Field("m_Camera", &Player_NavMesh::m_Camera)
        .Field("m_CameraDownPos", &Player_NavMesh::m_CameraDownPos)
        .Field("m_Flashlight", &Player_NavMesh::m_Flashlight)
        .Field("m_LightFlickerEffect", &Player_NavMesh::m_LightFlickerEffect)
        .Field("m_NavAgent", &Player_NavMesh::m_NavAgent)
        .Field("f_GetNpcRadiusAround", &Player_NavMesh::f_GetNpcRadiusAround)
        .Range(0, 1000)
        .Field("b_RotateToTarget", &Player_NavMesh::b_RotateToTarget)
        .Field("m_StakeThrower", &Player_NavMesh::m_StakeThrower)
        .Field("t_StakeThrower", &Player_NavMesh::t_StakeThrower)
        .Field("f_WalkSpeed", &Player_NavMesh::f_WalkSpeed)
        .Range(0, 100)
        .Field("fWayPointDistBreak", &Player_NavMesh::fWayPointDistBreak)
        .Field("f_RotToTargetSpeed", &Player_NavMesh::f_RotToTargetSpeed)
        .Range(0, 36000)
        .Field("m_Waypoint_Union", &Player_NavMesh::m_Waypoint_Union)
        .Field("m_VictorySfx", &Player_NavMesh::m_VictorySfx);
}

void Player_NavMesh::OnDestroy() {
    if (instace == this) {
        instace = nullptr;
    }
}

void Player_NavMesh::OnStart() {
    // A route set in content is kept; the search is only the fallback.
    if (m_Waypoint_Union == nullptr) {
        m_Waypoint_Union = world().FindComponent<Waypoint_Union>();
    }
    if (m_Waypoint_Union != nullptr) {
        // the list may still be empty when the route has not started yet
        if (m_Waypoint_Union->WayPointsList.empty()) {
            m_Waypoint_Union->RebuildList();
        }
        // The count is taken here and bounds iCurWayPoint from then on, so a list that changes
        // length later would need it taken again.
        iTotalWayPoint = static_cast<int32_t>(m_Waypoint_Union->WayPointsList.size());
    }
    if (m_NavAgent == nullptr) {
        m_NavAgent = gameObject().GetComponent<mv::NavMeshAgent>();
    }
    // ArriveAtPoint leaves the focus flag alone in this mode, so the player looks at route points
    // while walking and turns to monsters only during a fight.
    if (b_WaitStopForLookForTarget) {
        b_FocusOnWaypoint = true;
    }
    if (mv::Camera* gui = level::GuiCamera(); m_Camera != nullptr && gui != nullptr) {
        m_Camera->AppendOverlay(gui);
    }
    SpawnNpcNavMesh();
    if (t_StakeThrower == nullptr && m_StakeThrower != nullptr) {
        t_StakeThrower = &m_StakeThrower->transform();
    }
    if (t_StakeThrower != nullptr) {
        // The goal starts at the thrower's present rotation, so it does not swing before the first
        // aim.
        q_Thrower_Rot_To = t_StakeThrower->Rotation();
    }
}

void Player_NavMesh::SpawnNpcNavMesh() {
    en_PlayerNavMeshState = PLAYER_NAVMESH_WAIT;
    if (m_NavAgent != nullptr) {
        m_NavAgent->SetEnabled(true);
    }
}

// A bad index or a missing point gives the player's own position. The distance to such a goal
// starts at about 0, so with a positive fWayPointDistBreak the point counts as reached and the
// route goes on.
mv::Vec3 Player_NavMesh::PointPosition(int index) const {
    if (m_Waypoint_Union == nullptr || index < 0 ||
        static_cast<size_t>(index) >= m_Waypoint_Union->WayPointsList.size()) {
        return transform().Position();
    }
    const Waypoint_Node* node = m_Waypoint_Union->WayPointsList[static_cast<size_t>(index)];
    // a route child without a point cannot be walked to: the player stays
    return node != nullptr ? node->transform().Position() : transform().Position();
}

void Player_NavMesh::RegisterLevelHooks(level::Hooks& hooks) {
    // The hooks capture nothing and look up the instance on each call, so they can be registered
    // once and still reach a later level's player.
    hooks.player = []() -> mv::GameObject* {
        return instace != nullptr ? &instace->gameObject() : nullptr;
    };
    hooks.player_down = [] {
        // Only the first hit counts. Without the bDead test a second hit would bring the state
        // back from the camera's descent and run the fall again.
        if (instace != nullptr && !instace->bDead) {
            instace->bDead = true;
            instace->en_PlayerNavMeshState = PLAYER_NAVMESH_DEADH;
        }
    };
    hooks.monster_left = [] {
        if (instace != nullptr) {
            // The count may drop below zero when more reports come than monsters were counted,
            // which is why the fight's end is tested with <= 0.
            instace->i_NpcAroundCount -= 1;
        }
    };
    hooks.flicker = [] {
        if (instace != nullptr && instace->m_LightFlickerEffect != nullptr) {
            instace->m_LightFlickerEffect->Reset();
        }
    };
}

// Starts the walk and also resumes it after a fight. The monster list is gathered afresh each
// time, before the route test, so it is filled even when there is no route.
void Player_NavMesh::SetMove() {
    const std::vector<mv::GameObject*> tagged = world().FindWithTag("Npc");
    _AllNpc.assign(tagged.begin(), tagged.end());
    if (m_Waypoint_Union == nullptr) {
        return;
    }
    en_PlayerNavMeshState = PLAYER_NAVMESH_WALK;
    // Past the last point the walk starts over: with 5 points, index 5 becomes 0. OnFrame checks
    // for a finished route before it resumes, so a fight at the last point does not lead here.
    if (iCurWayPoint > iTotalWayPoint - 1) {
        iCurWayPoint = 0;
        iFirstWaypoint = 0;
    }
    vCurWayPoint = PointPosition(iCurWayPoint);
    if (m_NavAgent != nullptr) {
        // Releases the stop that ArriveAtPoint put on the agent for a fight; without it the new
        // destination would not get the player moving.
        m_NavAgent->SetStopped(false);
        m_NavAgent->SetSpeed(f_WalkSpeed);
    }
    MoveToward(vCurWayPoint);
}

void Player_NavMesh::TakeShot(mv::Vec3 target, const mv::Ray* view) {
    if (m_StakeThrower != nullptr) {
        m_StakeThrower->StakeShot(target, transform().Parent(), view);
    }
}

// Only sets the goal rotation; OnFrame turns the thrower toward it bit by bit. With b_StartPos the
// goal is the body's own rotation and target is ignored.
void Player_NavMesh::RotateStakeThrower(mv::Vec3 target, bool b_StartPos) {
    if (b_StartPos) {
        q_Thrower_Rot_To = transform().Rotation();
        return;
    }
    if (t_StakeThrower == nullptr) {
        return;
    }
    // The height is halved below: a target 4 ahead and 2 up is aimed at as if 1 up, about 14
    // degrees instead of 27.
    mv::Vec3 direction = target - t_StakeThrower->Position();
    // aiming up or down turns the thrower by half the height
    direction.y *= 0.5f;
    // A target at the thrower itself gives no direction, so the former goal stays.
    if (direction.Length() > 1e-6f) {
        q_Thrower_Rot_To = mv::Quat::LookRotation(direction);
    }
}

void Player_NavMesh::SetFlashlightParam(float f_Range, float f_Intensity) {
    if (m_Flashlight != nullptr) {
        m_Flashlight->SetRange(f_Range);
        m_Flashlight->SetIntensity(f_Intensity);
    }
}

// Removes the tag so that a later FindWithTag("Npc") does not pick up this level's monsters.
// Handles whose object is gone are passed over.
void Player_NavMesh::DesroyData() {
    for (const mv::ObjectHandle& h : _AllNpc) {
        if (mv::GameObject* npc = h.Get(); npc != nullptr && !npc->IsDestroyed()) {
            npc->SetTag("Untagged");
        }
    }
}

// Returns an index into _AllNpc, or -1 when no living monster is closer than radius. The
// comparison is strict, so a monster exactly at the radius is left out and the first of two equal
// ones wins: distances 5, 3, 3 with radius 10 give 1.
int Player_NavMesh::GetNearestNpc(float radius) const {
    float best = radius;
    int result = -1;
    const mv::Vec3 here = transform().Position();
    for (size_t i = 0; i < _AllNpc.size(); ++i) {
        const mv::GameObject* npc = _AllNpc[i].Get();
        // This test also covers a null handle, so npc can be used below without another check.
        if (IsDeadNpc(npc)) {
            continue;
        }
        const float d = (npc->transform().Position() - here).Length();
        if (d < best) {
            best = d;
            result = static_cast<int>(i);
        }
    }
    return result;
}

// Refills NpcList, which ArriveAtPoint then sends into the fight. It measures with
// f_GetNpcRadiusAround, so that field must be set beforehand, and it sees only monsters gathered
// by the last SetMove.
int Player_NavMesh::GetNpcAround() {
    NpcList.clear();
    const mv::Vec3 here = transform().Position();
    for (const mv::ObjectHandle& h : _AllNpc) {
        mv::GameObject* npc = h.Get();
        if (IsDeadNpc(npc)) {
            continue;
        }
        if ((npc->transform().Position() - here).Length() < f_GetNpcRadiusAround) {
            NpcList.push_back(npc);
        }
    }
    return static_cast<int>(NpcList.size());
}

void Player_NavMesh::MoveToward(mv::Vec3 position) {
    if (m_NavAgent != nullptr && m_NavAgent->IsActiveAndEnabled()) {
        m_NavAgent->SetDestination(position);
    }
}

void Player_NavMesh::RotateTowards(mv::Vec3 target) {
    // The speed is a share of the remaining turn per second, not degrees: 5 with a 0.02 s frame
    // turns a tenth of the way, and 50 or more turns it at once.
    TurnHeadingToward(transform(), target, world().DeltaTime(), f_RotToTargetSpeed);
}

void Player_NavMesh::CompliteDeath() {
    if (t_StakeThrower != nullptr) {
        t_StakeThrower->gameObject().SetActive(false);
    }
    sfx::Play(BODY_FALL_01);
    if (m_NavAgent != nullptr && m_NavAgent->IsActiveAndEnabled()) {
        m_NavAgent->SetStopped(true);
    }
}

void Player_NavMesh::SetDeath() {
    // Only marks the death; the fall itself happens when OnFrame next runs the DEADH state.
    bDead = true;
    en_PlayerNavMeshState = PLAYER_NAVMESH_DEADH;
}

// Halts or releases the agent alone. The state machine, the look target and the turning go on.
void Player_NavMesh::SetFreezeAgentState(bool frozen) {
    if (m_NavAgent != nullptr) {
        m_NavAgent->SetStopped(frozen);
    }
}

void Player_NavMesh::LookAtCurrentPoint() {
    if (m_Waypoint_Union == nullptr || iCurWayPoint < 0 || iCurWayPoint >= iTotalWayPoint) {
        return; // the route is finished: the target stays
    }
    // ArriveAtPoint has already advanced the index, so this is the point ahead, not the one just
    // reached. For a missing point the target is the player's own position, which causes no turn.
    v_CurrentTarget = PointPosition(iCurWayPoint);
    const Waypoint_Node* node =
        static_cast<size_t>(iCurWayPoint) < m_Waypoint_Union->WayPointsList.size()
            ? m_Waypoint_Union->WayPointsList[static_cast<size_t>(iCurWayPoint)]
            : nullptr;
    m_CurrentTarget = node != nullptr ? &node->gameObject() : nullptr;
}

void Player_NavMesh::UpdateLookTarget() {
    // A found monster is kept until it dies or disappears, even if another comes nearer or it
    // leaves the radius. In the frame it is lost the last position stays, and the search starts
    // again in the next one.
    if (_b_TargetDetected) {
        if (const mv::GameObject* target = m_CurrentTarget.Get(); IsDeadNpc(target)) {
            _b_TargetDetected = false;
        } else {
            v_CurrentTarget = target->transform().Position();
        }
        return;
    }
    _iCurrentTarget = -1;
    // During a fight the focus on the route is ignored, so the player can face the monsters.
    if (b_FocusOnWaypoint && en_PlayerNavMeshState != PLAYER_NAVMESH_STOP_BATTLE) {
        LookAtCurrentPoint();
        return;
    }
    _iCurrentTarget = GetNearestNpc(f_GetNpcRadiusAround);
    if (_iCurrentTarget >= 0) {
        _b_TargetDetected = true;
        m_CurrentTarget = _AllNpc[static_cast<size_t>(_iCurrentTarget)];
        if (const mv::GameObject* found = m_CurrentTarget.Get()) { // alive: just found
            v_CurrentTarget = found->transform().Position();
        }
    } else {
        LookAtCurrentPoint();
    }
}

// Needs a route and is called only while walking, just after OnFrame has set the fight count to 0.
// A count of 1 or more below can therefore come only from a waiting point.
void Player_NavMesh::ArriveAtPoint() {
    const std::vector<Waypoint_Node*>& points = m_Waypoint_Union->WayPointsList;
    const Waypoint_Node* reached = static_cast<size_t>(iCurWayPoint) < points.size()
                                       ? points[static_cast<size_t>(iCurWayPoint)]
                                       : nullptr;
    // A missing point counts as a plain walking point, so the route passes it without a fight.
    const enum_WayPointType kind = reached != nullptr ? reached->en_WayPointType : WAIPOINT_WALK;
    if (kind == WAIPOINT_WAITING) {
        // The point's own radius has to be in place before GetNpcAround measures with it.
        f_GetNpcRadiusAround = reached->f_GetNpcRadiusAround;
        i_NpcAroundCount = GetNpcAround();
    }
    if (reached != nullptr && reached->en_HorrorSound != HORROR_NONE) {
        sfx::PlayHorror(reached->en_HorrorSound);
    }
    // The index advances before any fight, so when SetMove resumes the walk it heads for the next
    // point and not for this one again.
    iCurWayPoint += 1;
    if (iCurWayPoint < iTotalWayPoint && !b_WaitStopForLookForTarget) {
        const Waypoint_Node* next = points[static_cast<size_t>(iCurWayPoint)];
        b_FocusOnWaypoint = next != nullptr && next->b_FocusOnWaypoint;
        // Drops a locked monster, because a lock would otherwise take precedence over the focus on
        // the route.
        if (b_FocusOnWaypoint) {
            _b_TargetDetected = false;
        }
    }
    if (i_NpcAroundCount >= 1) {
        if (m_NavAgent != nullptr) {
            m_NavAgent->SetStopped(true);
        }
        en_PlayerNavMeshState = PLAYER_NAVMESH_STOP_BATTLE;
        // NpcList holds exactly the monsters counted above, so those that start moving are the
        // ones the fight waits for.
        for (const mv::ObjectHandle& o : NpcList) {
            if (Npc_NavMesh* npc = NpcOf(o.Get())) {
                npc->b_InList = true;
                npc->SetMove();
            }
        }
        // Clearing the lock makes the next frame choose the nearest monster within the fight's
        // radius, and the zeroed timer gives this fight its full resume delay.
        _b_TargetDetected = false;
        f_TimeEvent = 0.0f;
    } else if (iCurWayPoint < iTotalWayPoint) {
        f_GetNpcRadiusAround = f_DefaultNpcRadiusAround;
        vCurWayPoint = PointPosition(iCurWayPoint);
        MoveToward(vCurWayPoint);
    } else {
        if (m_NavAgent != nullptr) {
            m_NavAgent->SetStopped(true);
        }
        en_PlayerNavMeshState = PLAYER_NAVMESH_WIN;
    }
    // Tested last so that it overrides the walk chosen above: an end point at index 2 of 5 wins at
    // once, and points 3 and 4 are not visited.
    if (kind == WAIPOINT_END) {
        if (m_NavAgent != nullptr) {
            m_NavAgent->SetStopped(true);
        }
        en_PlayerNavMeshState = PLAYER_NAVMESH_WIN;
    }
}

void Player_NavMesh::OnFrame() {
    // Comes first because the turn at the end of this method uses the target position it sets.
    UpdateLookTarget();
    const float dt = world().DeltaTime();
    switch (en_PlayerNavMeshState) {
    case PLAYER_NAVMESH_WALK:
        // Cleared on every walking frame, so late reports from an earlier fight do not lower the
        // next fight's count.
        i_NpcAroundCount = 0;
        fWayPointDist = (vCurWayPoint - transform().Position()).Length();
        if (fWayPointDist < fWayPointDistBreak && m_Waypoint_Union != nullptr) {
            ArriveAtPoint();
        }
        break;
    case PLAYER_NAVMESH_STOP_BATTLE:
        if (i_NpcAroundCount <= 0) {
            // The body holds its heading while the delay runs. The timer grows only once the count
            // is down to zero, and at 0.02 s a frame the walk resumes after about 38 frames.
            b_RotateToTarget = false;
            f_TimeEvent += dt;
            if (f_TimeEvent > kResumeDelay) {
                b_RotateToTarget = true;
                if (iCurWayPoint >= iTotalWayPoint) {
                    // the fight was at the last point: the route is complete,
                    // not walked again from its first point
                    en_PlayerNavMeshState = PLAYER_NAVMESH_WIN;
                } else {
                    SetMove();
                }
            }
        }
        break;
    case PLAYER_NAVMESH_WIN:
        // The state is left before reporting, so the win is reported once and not on every frame.
        en_PlayerNavMeshState = PLAYER_NAVMESH_DEFAULT;
        level::TaskComplete();
        break;
    case PLAYER_NAVMESH_DEADH:
        // Goes through all gathered monsters, not just those in the fight, and puts each living
        // one into its win state.
        for (const mv::ObjectHandle& o : _AllNpc) {
            if (Npc_NavMesh* npc = NpcOf(o.Get()); npc != nullptr && !npc->bDead) {
                npc->en_NpcNavMeshState = NPC_NAVMESH_WIN;
            }
        }
        CompliteDeath();
        // Moving on at once keeps the fall sound and the agent's stop to a single frame.
        en_PlayerNavMeshState = PLAYER_CAMERA_DOWN;
        break;
    case PLAYER_CAMERA_DOWN:
        if (m_Camera != nullptr && m_CameraDownPos != nullptr) {
            mv::Transform& cam = m_Camera->transform();
            const float t = std::clamp(dt * kCameraDownRate, 0.0f, 1.0f);
            // Both positions are local, so the camera ends at the marker only if the two share a
            // parent. A 0.02 s frame covers 5% of the remaining way.
            const mv::Vec3 from = cam.LocalPosition();
            cam.SetLocalPosition(from + (m_CameraDownPos->transform().LocalPosition() - from) * t);
        }
        break;
    case PLAYER_NAVMESH_DEFAULT:
    // Nothing happens in these states, but the thrower and the body still turn below, as that code
    // stands outside the switch.
    case PLAYER_NAVMESH_WAIT:
    case PLAYER_NAVMESH_LOSE:
    case PLAYER_NAVMESH_DISABLE: break;
    }
    if (t_StakeThrower != nullptr) {
        const float t = std::clamp(dt * kThrowerTurnRate, 0.0f, 1.0f);
        // Turns 12% of the remaining way in a 0.02 s frame, so a new aim is followed smoothly and
        // not in one jump.
        t_StakeThrower->SetRotation(mv::Nlerp(t_StakeThrower->Rotation(), q_Thrower_Rot_To, t));
    }
    if (b_RotateToTarget) {
        RotateTowards(v_CurrentTarget);
    }
}

bool Player_NavMesh::Trace(mv::World& /*world*/, mv::TraceBlock& block) {
    const Player_NavMesh* p = instace;
    // Without a player the block is left untouched and false is returned.
    if (p == nullptr) {
        return false;
    }
    block.Set("en_PlayerNavMeshState", PlayerStateName(p->en_PlayerNavMeshState));
    const mv::Vec3 at = p->transform().Position();
    mv::TraceBlock& pos = block.Child("position");
    pos.Set("x", at.x);
    pos.Set("y", at.y);
    pos.Set("z", at.z);
    block.Set("iCurWayPoint", p->iCurWayPoint);
    block.Set("i_NpcAroundCount", p->i_NpcAroundCount);
    block.Set("bDead", p->bDead);
    return true;
}
