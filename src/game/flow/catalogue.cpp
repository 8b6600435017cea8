/*
 * Turns level numbers into templates, sets up and tears down a level's navigation, and decides
 * which objects outlive a scene load. The level flow passes its wanted index through ValidIndex,
 * then asks GetPlayGround for the template and instantiates it. The new level builds its walkable
 * surface and hands its flashlight values to the player in OnStart. Before destroying the level,
 * the flow calls DeleteNavMeshSurface.
 */
#include "game/flow/catalogue.h"

#include "game/player/player_navmesh.h"
#include "game/player/waypoint.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/world.h"

PlayGroundHandler* PlayGroundHandler::instace = nullptr;
bool DontDestroyOnLoadThis::b_GlobalObject = false;

void PlayGroundHandler::Describe(mv::ClassBuilder<PlayGroundHandler>& c) {
    c.Field("m_PlayGroundList", &PlayGroundHandler::m_PlayGroundList);
}

void PlayGroundHandler::OnDestroy() {
    // If a newer handler has already taken the pointer in its OnCreate, the old one must leave it
    // alone.
    if (instace == this) {
        instace = nullptr;
    }
}

const mv::Template* PlayGroundHandler::GetPlayGround(int iPlayGroundId) const {
    if (iPlayGroundId < 0 || iPlayGroundId >= static_cast<int>(m_PlayGroundList.size())) {
        return nullptr;
    }
    return m_PlayGroundList[static_cast<size_t>(iPlayGroundId)];
}

int PlayGroundHandler::GetRandomPlayGroundId(bool /*b_Random*/) const {
    return mv::Rand().Range(static_cast<int>(m_PlayGroundList.size()));
}

int PlayGroundHandler::ValidIndex(int iPlayGroundId) const {
    const int n = static_cast<int>(m_PlayGroundList.size());
    if (n == 0) {
        return -1;
    }
    if (iPlayGroundId >= 0 && iPlayGroundId < n) {
        return iPlayGroundId;
    }
    // With one template the cycle below would have length 0, and the remainder would divide by
    // zero.
    if (n == 1) {
        return 0;
    }
    // 1 .. N-1, the cycle a won first level leads into
    const int cycle = n - 1;
    // The first remainder can be negative, so the cycle is added before the second. With 5
    // templates the cycle is 4: index 5 loads 1, 7 loads 3, and -1 gives -2, then 2, and loads 3.
    const int wrapped = ((iPlayGroundId - 1) % cycle + cycle) % cycle;
    return 1 + wrapped;
}

void PlayGround::Describe(mv::ClassBuilder<PlayGround>& c) {
    c.Field("f_FlashlightRange", &PlayGround::f_FlashlightRange)
        .Range(0, 1000)
        .Field("f_FlashlightIntensity", &PlayGround::f_FlashlightIntensity)
        .Field("n_Surface", &PlayGround::n_Surface)
        .Field("m_Player_NavMesh", &PlayGround::m_Player_NavMesh)
        .Field("m_Waypoint_Union", &PlayGround::m_Waypoint_Union)
        .Field("m_NpcList", &PlayGround::m_NpcList);
}

void PlayGround::OnStart() {
    if (n_Surface != nullptr) {
        // A failed build is only logged; the player still gets its flashlight values.
        if (mv::Status s = n_Surface->BuildNavMesh(); !s) {
            mv::LogError("PlayGround " + gameObject().Name() + ": " + s.message());
        }
    }
    if (m_Player_NavMesh != nullptr) {
        m_Player_NavMesh->SetFlashlightParam(f_FlashlightRange, f_FlashlightIntensity);
    }
}

void PlayGround::DeleteNavMeshSurface() {
    if (m_Player_NavMesh != nullptr) {
        m_Player_NavMesh->DesroyData();
    }
    if (n_Surface != nullptr) {
        n_Surface->RemoveData();
    }
}

void DontDestroy::OnCreate() { world().KeepOnLoad(&gameObject()); }

void DontDestroyOnLoadThis::OnCreate() {
    if (b_GlobalObject) {
        world().Destroy(&gameObject());
        return;
    }
    world().KeepOnLoad(&gameObject());
    b_GlobalObject = true;
}
