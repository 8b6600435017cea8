/*
 * Turns triangles and links into a NavMeshData ready for path finding. Recast voxelises the
 * geometry, filters and shrinks the walkable area and outlines it as polygons; Detour then packs
 * these into a one-tile mesh with a query and a crowd on top. Each stage feeds on the one before,
 * and a failure sets the error text and returns null. A link's index in the input serves as its
 * Detour user id, which leads back to its polygon, so that ApplyLinkFlags can open or close it
 * later without a rebuild.
 */
#include "platform/nav/nav_internal.h"

#include "platform/physics/collider.h"

#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <cmath>
#include <cstring>

namespace mv {
namespace {

// One deleter with an overload for each Recast type, so every early return in the build releases
// the intermediates through Recast's own free functions.
struct RecastFree {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};
template <class T> using RcPtr = std::unique_ptr<T, RecastFree>;

// The limit holds for each mesh's crowd: the 129th agent gets no slot, and Attach logs that the
// crowd is full.
constexpr int kMaxAgents = 128;
// Detour sizes the crowd's neighbour grid and placement search from this radius.
constexpr float kMaxAgentRadius = 2.0f;

} // namespace

// Touches neither agents nor the navigation system, so a failed build has nothing to undo. The
// caller publishes the result, and error must not be null.
std::unique_ptr<NavMeshData> BuildNavMeshData(const NavBuildInput& in, const TriangleSoup& soup,
                                              std::string* error) {
    if (soup.indices.size() < 3) {
        *error = "no walkable geometry (no enabled colliders under the surface)";
        return nullptr;
    }
    // The negated comparisons also turn away NaN, which a test for <= 0 would let through. The
    // cell sizes are divisors below.
    if (!(in.cell_size > 0.0f) || !(in.cell_height > 0.0f) || !(in.agent_radius > 0.0f) ||
        !(in.agent_height > 0.0f) || in.agent_climb < 0.0f) {
        *error = "cellSize, cellHeight, agentRadius and agentHeight must be > 0, "
                 "agentMaxClimb >= 0";
        return nullptr;
    }
    const int nverts = static_cast<int>(soup.vertices.size());
    const int ntris = static_cast<int>(soup.indices.size() / 3);
    std::vector<float> verts;
    verts.reserve(soup.vertices.size() * 3);
    for (const Vec3& v : soup.vertices) {
        verts.insert(verts.end(), {v.x, v.y, v.z});
    }

    rcConfig cfg{};
    cfg.cs = in.cell_size;
    cfg.ch = in.cell_height;
    cfg.walkableSlopeAngle = Clamp(in.agent_slope, 0.0f, 89.0f);
    // Recast wants whole cells, and the rounding favours clearance: height and radius go up, climb
    // goes down. A radius of 0.5 with cells of 0.2 is 2.5 cells and becomes 3, so walls are kept
    // 0.6 away.
    cfg.walkableHeight = static_cast<int>(std::ceil(in.agent_height / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(in.agent_climb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(in.agent_radius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    // Region areas count cells, not units: with cells of 0.2, 64 cells cover 2.56 square units.
    // Smaller isolated regions are dropped, and regions below the merge size are joined to
    // neighbours where possible.
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    // Detour's own limit for a polygon; dtCreateNavMeshData refuses more.
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = 6.0f * cfg.cs;
    cfg.detailSampleMaxError = 1.0f * cfg.ch;
    rcCalcBounds(verts.data(), nverts, cfg.bmin, cfg.bmax);
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    // Widened before multiplying, since 50000 by 50000 cells would overflow an int. With cells of
    // 0.2 the limit is reached at 800 by 800 units.
    if (static_cast<long long>(cfg.width) * cfg.height > 4000LL * 4000LL) {
        *error = "the level is too large for cellSize " + std::to_string(cfg.cs);
        return nullptr;
    }

    rcContext ctx(false);
    RcPtr<rcHeightfield> solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax,
                                       cfg.cs, cfg.ch)) {
        *error = "cannot make the height field";
        return nullptr;
    }
    // Areas start as not walkable, and only triangles within the slope limit are marked. Steep
    // ones are still rasterised, so they block the way.
    std::vector<unsigned char> areas(static_cast<size_t>(ntris), 0);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts.data(), nverts, soup.indices.data(),
                            ntris, areas.data());
    if (!rcRasterizeTriangles(&ctx, verts.data(), nverts, soup.indices.data(), areas.data(), ntris,
                              *solid, cfg.walkableClimb)) {
        *error = "cannot rasterise the geometry";
        return nullptr;
    }
    // This filter can make spans walkable, while the next two only take walkable spans away. Run
    // last, it could bring back ledges and low gaps they had removed.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    RcPtr<rcCompactHeightfield> chf(rcAllocCompactHeightfield());
    // The chain stops at the first failure, and its order matters: erosion must come before the
    // distance field, which the regions are grown from. Eroding by the radius lets paths treat the
    // agent as a point.
    if (!chf ||
        !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf) ||
        !rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf) || !rcBuildDistanceField(&ctx, *chf) ||
        !rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
        *error = "cannot partition the walkable area";
        return nullptr;
    }
    RcPtr<rcContourSet> contours(rcAllocContourSet());
    if (!contours ||
        !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours)) {
        *error = "cannot trace the walkable outlines";
        return nullptr;
    }
    RcPtr<rcPolyMesh> pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *pmesh)) {
        *error = "cannot make the polygons";
        return nullptr;
    }
    RcPtr<rcPolyMeshDetail> dmesh(rcAllocPolyMeshDetail());
    if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist,
                                         cfg.detailSampleMaxError, *dmesh)) {
        *error = "cannot make the height detail";
        return nullptr;
    }
    // Recast can succeed with no polygons at all, for example when erosion eats a narrow floor.
    // Detour would refuse such a mesh, so it gets a message of its own here.
    if (pmesh->npolys == 0) {
        *error = "nothing is walkable for an agent of this size";
        return nullptr;
    }
    // Recast leaves the flags at zero, and Detour's filter rejects a polygon that shares no flag
    // with its include mask.
    for (int i = 0; i < pmesh->npolys; ++i) {
        if (pmesh->areas[i] == RC_WALKABLE_AREA) {
            pmesh->flags[i] = kNavWalk;
        }
    }

    std::vector<float> con_verts;
    std::vector<float> con_rad;
    std::vector<unsigned short> con_flags;
    std::vector<unsigned char> con_areas;
    std::vector<unsigned char> con_dir;
    std::vector<unsigned int> con_id;
    // Detour reads these as parallel arrays: entry i of each describes link i, with six floats per
    // link in con_verts.
    for (size_t i = 0; i < in.links.size(); ++i) {
        const NavBuildInput::Link& l = in.links[i];
        con_verts.insert(con_verts.end(), {l.a[0], l.a[1], l.a[2], l.b[0], l.b[1], l.b[2]});
        con_rad.push_back(in.agent_radius);
        con_flags.push_back(kNavLink);
        con_areas.push_back(RC_WALKABLE_AREA);
        con_dir.push_back(l.both_ways ? DT_OFFMESH_CON_BIDIR : 0);
        con_id.push_back(static_cast<unsigned int>(i));
    }

    dtNavMeshCreateParams params{};
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = pmesh->flags;
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
    params.offMeshConVerts = con_verts.data();
    params.offMeshConRad = con_rad.data();
    params.offMeshConFlags = con_flags.data();
    params.offMeshConAreas = con_areas.data();
    params.offMeshConDir = con_dir.data();
    params.offMeshConUserID = con_id.data();
    params.offMeshConCount = static_cast<int>(in.links.size());
    // These three are in world units, unlike the cell counts in cfg.
    params.walkableHeight = in.agent_height;
    params.walkableRadius = in.agent_radius;
    params.walkableClimb = in.agent_climb;
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;

    unsigned char* nav_data = nullptr;
    int nav_size = 0;
    if (!dtCreateNavMeshData(&params, &nav_data, &nav_size)) {
        *error = "cannot pack the navigation mesh (too many polygons?)";
        return nullptr;
    }
    auto data = std::make_unique<NavMeshData>();
    data->mesh.reset(dtAllocNavMesh());
    // The flag makes the mesh free nav_data, but it takes ownership only when init succeeds; on
    // failure the buffer is still ours to release.
    if (!data->mesh || dtStatusFailed(data->mesh->init(nav_data, nav_size, DT_TILE_FREE_DATA))) {
        dtFree(nav_data);
        *error = "cannot load the navigation mesh";
        return nullptr;
    }
    data->query.reset(dtAllocNavMeshQuery());
    data->crowd.reset(dtAllocCrowd());
    if (!data->query || dtStatusFailed(data->query->init(data->mesh.get(), 2048)) || !data->crowd ||
        !data->crowd->init(kMaxAgents, kMaxAgentRadius, data->mesh.get())) {
        *error = "cannot set up path finding";
        return nullptr;
    }
    // Both filters need the same mask, or the crowd would plan over other polygons than those the
    // lookups find.
    data->filter.setIncludeFlags(kNavWalk | kNavLink);
    data->crowd->getEditableFilter(0)->setIncludeFlags(kNavWalk | kNavLink);
    data->polygons = pmesh->npolys;

    // Find each link's polygon so it can be switched on and off.
    const dtNavMesh& mesh = *data->mesh;
    const dtMeshTile* tile = mesh.getTile(0);
    data->links.resize(in.links.size());
    for (size_t i = 0; i < in.links.size(); ++i) {
        data->links[i].link = in.links[i].link;
    }
    if (tile != nullptr && tile->header != nullptr) {
        // Detour stores only links that start within the tile, so stored positions can differ from
        // input positions. The user id gives the right record, and the tile's base combined with
        // the polygon index gives the full reference.
        for (int i = 0; i < tile->header->offMeshConCount; ++i) {
            const dtOffMeshConnection& con = tile->offMeshCons[i];
            if (con.userId < data->links.size()) {
                data->links[con.userId].poly =
                    mesh.getPolyRefBase(tile) | static_cast<dtPolyRef>(con.poly);
            }
        }
    }
    ApplyLinkFlags(*data);
    return data;
}

// Keeps the last lookup, so many agents sent to one point on this mesh cost a single query. A miss
// is remembered too, as ref 0 with nearest equal to the asked point.
void NavMeshData::NearestToDestination(const float p[3], dtPolyRef* ref, float nearest[3]) {
    // Compared bit for bit, so the answer is the query's for exactly this point.
    if (!destination.valid || std::memcmp(destination.asked, p, sizeof destination.asked) != 0) {
        const float extents[3] = {10.0f, 10.0f, 10.0f};
        destination.ref = 0;
        std::memcpy(destination.nearest, p, sizeof destination.nearest);
        query->findNearestPoly(p, extents, &filter, &destination.ref, destination.nearest);
        std::memcpy(destination.asked, p, sizeof destination.asked);
        destination.valid = true;
    }
    *ref = destination.ref;
    std::memcpy(nearest, destination.nearest, sizeof destination.nearest);
}

void ApplyLinkFlags(NavMeshData& data) {
    // The remembered answer was found under the old flags.
    data.destination.valid = false;
    for (const NavLinkRecord& r : data.links) {
        if (r.poly != 0) {
            const bool on = r.link != nullptr && r.link->IsActiveAndEnabled() &&
                            !r.link->IsDestroyed() && r.link->endTransform != nullptr;
            // With no flags the polygon fails the filters, so paths cannot use the link although
            // it stays in the mesh.
            data.mesh->setPolyFlags(r.poly, on ? kNavLink : 0);
        }
    }
}

} // namespace mv
