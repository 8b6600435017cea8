/*
 * Gathers the colliders and links under a surface's object, has them built into a mesh, and
 * answers position and path questions on it. The surface owns the mesh, while the world's
 * navigation system keeps plain pointers to it for the agents. The order is therefore fixed:
 * DataGoing runs before a mesh is destroyed or replaced, and DataCame after the new one is in
 * place. Queries need no navigation system, only a built mesh.
 */
#include "platform/nav/nav_internal.h"

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"

#include <algorithm>
#include <cmath>

namespace mv {

void NavMeshSurface::Describe(ClassBuilder<NavMeshSurface>& c) {
    c.Field("agentRadius", &NavMeshSurface::agentRadius)
        .Field("agentHeight", &NavMeshSurface::agentHeight)
        .Field("agentMaxClimb", &NavMeshSurface::agentMaxClimb)
        .Field("agentMaxSlope", &NavMeshSurface::agentMaxSlope)
        .Field("cellSize", &NavMeshSurface::cellSize)
        .Field("cellHeight", &NavMeshSurface::cellHeight)
        .Field("layerMask", &NavMeshSurface::layerMask);
}

NavMeshSurface::NavMeshSurface() = default;

NavMeshSurface::~NavMeshSurface() {
    // Uses the world remembered at build time. NavImplOf only compares its address with those of
    // live systems, and the mesh itself is freed after this body.
    if (data_ && built_in_ != nullptr) {
        if (NavSystem::Impl* impl = NavImplOf(*built_in_)) {
            impl->DataGoing(data_.get());
        }
    }
}

// Enabling again does not bring the mesh back; BuildNavMesh has to be called.
void NavMeshSurface::OnDisable() { RemoveData(); }

Status NavMeshSurface::BuildNavMesh() {
    TriangleSoup soup;
    for (Collider* c : gameObject().GetComponentsInChildren<Collider>()) {
        if (c->IsActiveAndEnabled() && !c->isTrigger && layerMask.Has(c->gameObject().Layer())) {
            c->AppendTriangles(soup);
        }
    }
    NavBuildInput in;
    in.agent_radius = agentRadius;
    in.agent_height = agentHeight;
    in.agent_climb = agentMaxClimb;
    in.agent_slope = agentMaxSlope;
    in.cell_size = cellSize;
    in.cell_height = cellHeight;
    // Unlike the colliders, links are not tested for being enabled: a disabled one gets a polygon
    // too, so it can be switched on later without a rebuild.
    for (OffMeshLink* l : gameObject().GetComponentsInChildren<OffMeshLink>(true)) {
        if (l->endTransform == nullptr) {
            continue;
        }
        const Transform& start = l->startTransform != nullptr ? *l->startTransform : l->transform();
        const Vec3 a = start.Position();
        const Vec3 b = l->endTransform->Position();
        NavBuildInput::Link link;
        link.link = l;
        link.a[0] = a.x;
        link.a[1] = a.y;
        link.a[2] = a.z;
        link.b[0] = b.x;
        link.b[1] = b.y;
        link.b[2] = b.z;
        link.both_ways = l->biDirectional;
        in.links.push_back(link);
    }
    std::string error;
    std::unique_ptr<NavMeshData> data = BuildNavMeshData(in, soup, &error);
    // Returns before anything is replaced, so agents keep walking on the old mesh.
    if (!data) {
        return Status::Error("navigation mesh of \"" + gameObject().Name() + "\": " + error);
    }
    data->surface = this;
    NavSystem::Impl* impl = NavImplOf(world());
    // Agents must leave the old crowd before the assignment below destroys it.
    if (data_ && impl != nullptr) {
        impl->DataGoing(data_.get());
    }
    data_ = std::move(data);
    built_in_ = &world();
    if (impl != nullptr) {
        impl->DataCame(data_.get());
    }
    return Status::Ok();
}

void NavMeshSurface::RemoveData() {
    if (!data_) {
        return;
    }
    if (NavSystem::Impl* impl = NavImplOf(world())) {
        impl->DataGoing(data_.get());
    }
    data_.reset();
}

bool NavMeshSurface::HasData() const { return data_ != nullptr; }
int NavMeshSurface::PolygonCount() const { return data_ ? data_->polygons : 0; }
// Counts links that got a polygon, whether or not they are switched on now.
int NavMeshSurface::OffMeshLinkCount() const {
    int n = 0;
    if (data_) {
        for (const NavLinkRecord& r : data_->links) {
            n += r.poly != 0 ? 1 : 0;
        }
    }
    return n;
}

bool NavMeshSurface::SamplePosition(Vec3 position, float max_distance, Vec3* nearest) const {
    if (!data_) {
        return false;
    }
    const float extents[3] = {max_distance, max_distance, max_distance};
    const float p[3] = {position.x, position.y, position.z};
    dtPolyRef ref = 0;
    float out[3];
    if (dtStatusFailed(data_->query->findNearestPoly(p, extents, &data_->filter, &ref, out)) ||
        ref == 0) {
        return false;
    }
    const Vec3 found{out[0], out[1], out[2]};
    // The search box reaches farther at its corners than the limit: with max_distance 1, a point
    // off by 0.9 on both x and z lies about 1.27 away.
    if (Distance(found, position) > max_distance) {
        return false;
    }
    if (nearest != nullptr) {
        *nearest = found;
    }
    return true;
}

// Finds the polygons from start to end, then pulls a straight line through them for the corners.
// When it returns false, corners and complete are left untouched.
bool NavMeshSurface::CalculatePath(Vec3 from, Vec3 to, std::vector<Vec3>* corners,
                                   bool* complete) const {
    if (!data_) {
        return false;
    }
    constexpr int kMaxPolys = 256;
    const float extents[3] = {2.0f, 4.0f, 2.0f};
    const float a[3] = {from.x, from.y, from.z};
    const float b[3] = {to.x, to.y, to.z};
    dtPolyRef start = 0;
    dtPolyRef end = 0;
    float sa[3];
    float sb[3];
    dtNavMeshQuery& q = *data_->query;
    q.findNearestPoly(a, extents, &data_->filter, &start, sa);
    q.findNearestPoly(b, extents, &data_->filter, &end, sb);
    // Both ends need a polygon within 2 units sideways and 4 up or down.
    if (start == 0 || end == 0) {
        return false;
    }
    dtPolyRef path[kMaxPolys];
    int count = 0;
    const dtStatus st = q.findPath(start, end, sa, sb, &data_->filter, path, &count, kMaxPolys);
    if (dtStatusFailed(st) || count == 0) {
        return false;
    }
    float target[3] = {sb[0], sb[1], sb[2]};
    // A path that is blocked, or longer than kMaxPolys polygons, ends on some other polygon.
    const bool reached = path[count - 1] == end;
    if (!reached) {
        // The goal is moved onto the last polygon reached, so that the corners end there.
        q.closestPointOnPoly(path[count - 1], sb, target, nullptr);
    }
    float straight[kMaxPolys * 3];
    int n = 0;
    q.findStraightPath(sa, target, path, count, straight, nullptr, nullptr, &n, kMaxPolys);
    if (corners != nullptr) {
        corners->clear();
        for (int i = 0; i < n; ++i) {
            corners->push_back({straight[3 * i], straight[3 * i + 1], straight[3 * i + 2]});
        }
    }
    if (complete != nullptr) {
        // The nearest mesh point may itself be far from an off-mesh goal.
        const float dx = target[0] - to.x;
        const float dz = target[2] - to.z;
        // With agentRadius 0.5 and agentHeight 2, the path's end may be 0.5 away sideways and 2 in
        // height and still count as complete.
        const float reach = std::max(agentRadius, 0.25f);
        *complete = reached && !dtStatusDetail(st, DT_PARTIAL_RESULT) &&
                    dx * dx + dz * dz <= reach * reach &&
                    std::fabs(target[1] - to.y) <= agentHeight;
    }
    return true;
}

} // namespace mv
