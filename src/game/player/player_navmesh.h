// The player character of a level: walks the level's route by itself on the
// navigation mesh, stops at waiting points to fight the monsters gathered
// there, keeps turning toward the nearest live monster (or the point it
// walks to), turns its stake thrower toward the aim point and throws on
// request; at the end of the route the level's task is complete. When an
// attack lands it dies: the monsters celebrate and the camera sinks.
#pragma once

#include "game/level/session.h"
#include "platform/core/class_info.h"
#include "platform/core/math.h"
#include "platform/nav/agent.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"

#include <vector>

class LightFlickerEffect;
class StakeThrower;
class Waypoint_Union;

enum enum_PlayerNavMeshState : int32_t {
    PLAYER_NAVMESH_DEFAULT = 0,     // after the win
    PLAYER_NAVMESH_WAIT = 1,        // at the start of the route until the level starts
    PLAYER_NAVMESH_WALK = 2,        // walking to the current route point
    PLAYER_NAVMESH_STOP_BATTLE = 3, // at a waiting point while gathered monsters live
    PLAYER_NAVMESH_WIN = 4,         // route complete (one frame)
    PLAYER_NAVMESH_LOSE = 5,
    PLAYER_NAVMESH_DEADH = 6, // killed (one frame)
    PLAYER_CAMERA_DOWN = 7,   // the camera sinks to the low viewpoint
    PLAYER_NAVMESH_DISABLE = 8,
};

const char* PlayerStateName(enum_PlayerNavMeshState state);

class Player_NavMesh : public mv::Component {
public:
    static Player_NavMesh* instace;

    float f_DefaultNpcRadiusAround = 20.0f;    // units: monsters looked for between points
    bool b_WaitStopForLookForTarget = false;   // look at route points from the start
    bool b_FocusOnWaypoint = false;            // look at the point, not at monsters
    mv::Camera* m_Camera = nullptr;            // the level camera, a child of the player
    mv::GameObject* m_CameraDownPos = nullptr; // local position: the low viewpoint after death
    mv::Light* m_Flashlight = nullptr;
    LightFlickerEffect* m_LightFlickerEffect = nullptr; // restarted by some horror stings
    enum_PlayerNavMeshState en_PlayerNavMeshState = PLAYER_NAVMESH_DEFAULT;
    mv::NavMeshAgent* m_NavAgent = nullptr; // the player's own agent when unset
    bool bDead = false;
    float f_GetNpcRadiusAround = 12.0f;    // units: the current search radius
    std::vector<mv::ObjectHandle> NpcList; // monsters gathered at the last waiting point
    std::vector<mv::ObjectHandle> _AllNpc; // every "Npc"-tagged object, as walking starts
    int32_t i_NpcAroundCount = 0;          // gathered monsters still alive
    bool _b_TargetDetected = false;        // a live monster is the look target
    int32_t _iCurrentTarget = -1;          // index in _AllNpc of the last search's pick
    bool b_RotateToTarget = true;
    StakeThrower* m_StakeThrower = nullptr;
    mv::Transform* t_StakeThrower = nullptr;
    mv::Quat q_Thrower_Rot_To{};
    float f_WalkSpeed = 1.0f;        // agent speed while walking, units per second
    float fWayPointDistBreak = 0.1f; // units: a point nearer than this is reached
    float fWayPointDist = 0.0f;
    mv::Vec3 vCurWayPoint{};
    int32_t iCurWayPoint = 0;
    float f_TimeEvent = 1.0f;         // seconds since the gathered monsters died
    float f_RotToTargetSpeed = 5.0f;  // body turn rate factor, per second
    mv::ObjectHandle m_CurrentTarget; // the live monster or the route point looked at
    mv::Vec3 v_CurrentTarget{};
    Waypoint_Union* m_Waypoint_Union = nullptr; // found in the scene when unset
    int32_t iFirstWaypoint = 0;
    int32_t iTotalWayPoint = 0;
    mv::GameObject* m_VictorySfx = nullptr; // where the level flow puts the victory effect

    // The level flow at LEVEL_START, and this class after a fight: gather
    // the monsters and walk to the current point.
    void SetMove();
    // The level flow on a release: throws a stake at target (world point);
    // view is the ray through the finger that found it (StakeThrower::StakeShot).
    void TakeShot(mv::Vec3 target, const mv::Ray* view = nullptr);
    // The level flow each frame of play: the thrower turns toward target, or
    // back to the body's heading with b_StartPos.
    void RotateStakeThrower(mv::Vec3 target, bool b_StartPos);
    // The level object on its first frame.
    void SetFlashlightParam(float f_Range, float f_Intensity);
    // The level object before it is destroyed: untags the monsters.
    void DesroyData();
    // Index in _AllNpc of the nearest live monster strictly nearer than
    // radius (units), the earlier one on a tie; -1 for none.
    int GetNearestNpc(float radius) const;
    // Fills NpcList with the live monsters strictly within f_GetNpcRadiusAround.
    int GetNpcAround();
    void MoveToward(mv::Vec3 position);
    void RotateTowards(mv::Vec3 target);
    void CompliteDeath();
    void SetDeath();
    void SetFreezeAgentState(bool frozen);
    void SpawnNpcNavMesh();
    void SetFire(bool /*on*/) {}
    void SetVictorySfx() {}

    static void Describe(mv::ClassBuilder<Player_NavMesh>& c);
    // The level session's player, player_down, monster_left and flicker.
    static void RegisterLevelHooks(level::Hooks& hooks);
    static void ResetStatics() { instace = nullptr; }
    static bool Trace(mv::World& world, mv::TraceBlock& block);

protected:
    void OnCreate() override { instace = this; }
    void OnStart() override;
    // once per frame: the look target, then the state's step, then the turns
    void OnFrame() override;
    void OnDestroy() override;

private:
    void UpdateLookTarget();
    void LookAtCurrentPoint();
    void ArriveAtPoint();
    mv::Vec3 PointPosition(int index) const;
};
