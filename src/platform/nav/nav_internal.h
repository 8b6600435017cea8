// Private to the navigation kind: the Recast/Detour objects behind it.
#pragma once

#include "platform/nav/agent.h"
#include "platform/nav/nav.h"
#include "platform/nav/off_mesh_link.h"
#include "platform/nav/surface.h"

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace mv {

struct TriangleSoup;

// Polygon flags: what the query filter lets agents walk on.
constexpr unsigned short kNavWalk = 1;
constexpr unsigned short kNavLink = 2;

struct NavMeshDeleter {
    void operator()(dtNavMesh* m) const { dtFreeNavMesh(m); }
    void operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }
    void operator()(dtCrowd* c) const { dtFreeCrowd(c); }
};

struct NavLinkRecord {
    OffMeshLink* link = nullptr;
    dtPolyRef poly = 0;
};

struct NavMeshData {
    NavMeshSurface* surface = nullptr;
    std::unique_ptr<dtNavMesh, NavMeshDeleter> mesh;
    std::unique_ptr<dtNavMeshQuery, NavMeshDeleter> query;
    std::unique_ptr<dtCrowd, NavMeshDeleter> crowd;
    dtQueryFilter filter;
    std::vector<NavLinkRecord> links;
    int polygons = 0;
    // The polygon and point the last destination lay on: agents mostly
    // chase one point, and every one of them asks in the same frame. Good
    // until the polygons' flags change (ApplyLinkFlags forgets it).
    struct DestinationCache {
        bool valid = false;
        float asked[3]{};
        dtPolyRef ref = 0;
        float nearest[3]{};
    } destination;
    // findNearestPoly for a destination (10 units each way), through the cache.
    void NearestToDestination(const float p[3], dtPolyRef* ref, float nearest[3]);
};

struct NavBuildInput {
    float agent_radius = 0.5f;
    float agent_height = 2.0f;
    float agent_climb = 0.4f;
    float agent_slope = 45.0f;
    float cell_size = 0.2f;
    float cell_height = 0.1f;
    struct Link {
        OffMeshLink* link = nullptr;
        float a[3]{};
        float b[3]{};
        bool both_ways = true;
    };
    std::vector<Link> links;
};

// Builds a solo-tile mesh with its query and crowd. On failure *error says
// which step failed.
std::unique_ptr<NavMeshData> BuildNavMeshData(const NavBuildInput& input, const TriangleSoup& soup,
                                              std::string* error);
// Sets each link's polygon flags from its component's enabled state.
void ApplyLinkFlags(NavMeshData& data);

// The end of a partial path is reached within kPartialArrival units of it,
// or, for an agent within its neighbour range of the end (others standing
// there already), when it has come no kPartialProgress closer in
// kPartialStallTime seconds.
constexpr float kPartialArrival = 0.1f;
constexpr float kPartialProgress = 0.05f;
constexpr float kPartialStallTime = 1.0f;

// What the navigation kind reads of an agent beside its public face.
struct NavAgentAccess {
    // The agent's path status, given its crowd slot (null when it has none).
    static NavPathStatus PathStatus(const NavMeshAgent& a, const dtCrowdAgent* ag);
};

struct AgentEntry {
    NavMeshAgent* agent = nullptr;
    NavMeshData* data = nullptr;
    int index = -1;
    // Towards the end of a partial path: the nearest it has come since the
    // last request, and for how long it has come no nearer.
    float closest = std::numeric_limits<float>::max();
    float stalled = 0.0f;
};

struct NavSystem::Impl {
    Impl(World& w, const NavSettings& s) : world(w), settings(s) {}

    AgentEntry* Find(const NavMeshAgent* a);
    void AddAgent(NavMeshAgent* a);
    void RemoveAgent(NavMeshAgent* a);
    // Puts the agent into the crowd of the mesh it stands on, if any.
    void Attach(AgentEntry& e);
    void Detach(AgentEntry& e);
    // A surface's mesh is about to go; its agents leave it.
    void DataGoing(NavMeshData* data);
    // A surface has a new mesh; agents without one look again.
    void DataCame(NavMeshData* data);
    // Asks the crowd for the agent's destination (or a stop) afresh.
    void RequestMove(AgentEntry& e);
    // After a crowd update: an agent that has reached the end of a partial
    // path is told to stand still there.
    void HoldAtPartialEnd(AgentEntry& e, const dtCrowdAgent& ag, float dt);
    void LinkChanged(OffMeshLink* link, bool needs_rebuild);
    void Update(float dt);

    World& world;
    NavSettings settings;
    std::vector<AgentEntry> agents;
    std::vector<NavMeshData*> meshes;
    std::vector<NavMeshSurface*> rebuild;
};

NavSystem::Impl* NavImplOf(const World& world);
dtCrowdAgentParams AgentParams(const NavMeshAgent& a);

} // namespace mv
