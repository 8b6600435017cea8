/*
 * Carries the settings and requests of agents and off-mesh links into the world's navigation
 * system and reads the Detour crowd's answers back. A setter stores its value on the component
 * first, then has the system repeat the request or parameters from those fields. The queries look
 * the crowd slot up afresh and fall back to zero, false or INVALID without one, since an enabled
 * agent has a slot only while it belongs to a mesh.
 */
#include "platform/nav/nav_internal.h"

#include "platform/core/object.h"
#include "platform/core/world.h"

#include <algorithm>
#include <cmath>

namespace mv {

dtCrowdAgentParams AgentParams(const NavMeshAgent& a) {
    dtCrowdAgentParams p{};
    // The floors keep a zero content value from reaching the crowd as zero size or acceleration;
    // speed alone may be zero. The two ranges below scale with the floored radius: 0.5 gives 6
    // units for neighbours and 15 for path shortcuts.
    p.radius = std::max(a.radius, 0.01f);
    p.height = std::max(a.height, 0.01f);
    p.maxAcceleration = std::max(a.acceleration, 0.01f);
    p.maxSpeed = std::max(a.speed, 0.0f);
    p.collisionQueryRange = p.radius * 12.0f;
    p.pathOptimizationRange = p.radius * 30.0f;
    // No separation steering: it pushes agents apart across the whole query
    // range (several units), so a chaser would stall short of a standing
    // target. Avoidance and the crowd's overlap resolution keep bodies apart.
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    // The crowd's parameter slots 0..3 hold the Low..High levels.
    const int quality = static_cast<int>(a.obstacleAvoidanceType);
    // NoObstacleAvoidance (0) fails this test and leaves the flag off; High (4) takes slot 3, so
    // the enum's order and the crowd's slots must agree.
    if (quality >= 1 && quality <= kAvoidanceQualityCount) {
        p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
        p.obstacleAvoidanceType = static_cast<unsigned char>(quality - 1);
    }
    p.separationWeight = 0.0f;
    p.queryFilterType = 0;
    return p;
}

namespace {

// Null when the world has no navigation system, the agent has no entry, or its entry has no mesh.
// The pointer leads into the crowd's own storage, so callers use it at once and do not keep it.
const dtCrowdAgent* CrowdAgent(const NavMeshAgent& a) {
    NavSystem::Impl* impl = NavImplOf(a.world());
    AgentEntry* e = impl != nullptr ? impl->Find(&a) : nullptr;
    if (e == nullptr || e->data == nullptr) {
        return nullptr;
    }
    return e->data->crowd->getAgent(e->index);
}

} // namespace

void NavMeshAgent::Describe(ClassBuilder<NavMeshAgent>& c) {
    // metres per second, degrees per second, metres: bounds past any monster we ship
    c.Field("speed", &NavMeshAgent::speed)
        .Range(0, 100)
        .Field("angularSpeed", &NavMeshAgent::angularSpeed)
        .Range(0, 36000)
        .Field("acceleration", &NavMeshAgent::acceleration)
        .Range(0, 1000)
        .Field("radius", &NavMeshAgent::radius)
        .Range(0, 100)
        .Field("height", &NavMeshAgent::height)
        .Range(0, 100)
        .Field("updateRotation", &NavMeshAgent::updateRotation)
        .Enum(
            "obstacleAvoidanceType", &NavMeshAgent::obstacleAvoidanceType,
            {{"NoObstacleAvoidance", ObstacleAvoidanceType::NoObstacleAvoidance},
             {"LowQualityObstacleAvoidance", ObstacleAvoidanceType::LowQualityObstacleAvoidance},
             {"MedQualityObstacleAvoidance", ObstacleAvoidanceType::MedQualityObstacleAvoidance},
             {"GoodQualityObstacleAvoidance", ObstacleAvoidanceType::GoodQualityObstacleAvoidance},
             {"HighQualityObstacleAvoidance", ObstacleAvoidanceType::HighQualityObstacleAvoidance}})
        .Range(0, 4);
}

void NavMeshAgent::OnEnable() {
    if (NavSystem::Impl* impl = NavImplOf(world())) {
        impl->AddAgent(this);
    }
}

void NavMeshAgent::OnDisable() {
    if (NavSystem::Impl* impl = NavImplOf(world())) {
        impl->RemoveAgent(this);
    }
}

bool NavMeshAgent::SetDestination(Vec3 destination) {
    NavSystem::Impl* impl = NavImplOf(world());
    AgentEntry* e = impl != nullptr ? impl->Find(this) : nullptr;
    if (e == nullptr || e->data == nullptr) {
        return false;
    }
    // Half-widths of the search box, 10 units each way. A miss returns before any field is
    // written, so an earlier destination stays in force.
    const float extents[3] = {10.0f, 10.0f, 10.0f};
    const float p[3] = {destination.x, destination.y, destination.z};
    dtPolyRef ref = 0;
    float nearest[3];
    e->data->query->findNearestPoly(p, extents, &e->data->filter, &ref, nearest);
    if (ref == 0) {
        return false;
    }
    // Keeps the point asked for, not the nearest mesh point, because PathStatus measures the gap
    // between it and the path's end.
    destination_ = destination;
    has_destination_ = true;
    reported_partial_ = false;
    impl->RequestMove(*e);
    return true;
}

void NavMeshAgent::ResetPath() {
    has_destination_ = false;
    if (NavSystem::Impl* impl = NavImplOf(world())) {
        if (AgentEntry* e = impl->Find(this)) {
            impl->RequestMove(*e);
        }
    }
}

void NavMeshAgent::SetStopped(bool stopped) {
    // Setting the same value again must not restart the move request.
    if (stopped == stopped_) {
        return;
    }
    stopped_ = stopped;
    if (NavSystem::Impl* impl = NavImplOf(world())) {
        if (AgentEntry* e = impl->Find(this)) {
            impl->RequestMove(*e);
        }
    }
}

void NavMeshAgent::SetSpeed(float units_per_second) {
    speed = std::max(units_per_second, 0.0f);
    PushParams();
}

void NavMeshAgent::SetObstacleAvoidanceType(ObstacleAvoidanceType type) {
    obstacleAvoidanceType = type;
    PushParams();
}

// Rebuilds the whole parameter set, so direct writes to radius, height or acceleration since the
// last push go along with it.
void NavMeshAgent::PushParams() {
    NavSystem::Impl* impl = NavImplOf(world());
    AgentEntry* e = impl != nullptr ? impl->Find(this) : nullptr;
    if (e != nullptr && e->data != nullptr) {
        const dtCrowdAgentParams p = AgentParams(*this);
        e->data->crowd->updateAgentParameters(e->index, &p);
    }
}

Vec3 NavMeshAgent::Velocity() const {
    const dtCrowdAgent* ag = CrowdAgent(*this);
    return ag != nullptr ? Vec3{ag->vel[0], ag->vel[1], ag->vel[2]} : Vec3{};
}

bool NavMeshAgent::IsOnNavMesh() const {
    const dtCrowdAgent* ag = CrowdAgent(*this);
    return ag != nullptr && ag->state != DT_CROWDAGENT_STATE_INVALID;
}

bool NavMeshAgent::IsOnOffMeshLink() const {
    const dtCrowdAgent* ag = CrowdAgent(*this);
    return ag != nullptr && ag->state == DT_CROWDAGENT_STATE_OFFMESH;
}

NavPathStatus NavAgentAccess::PathStatus(const NavMeshAgent& a, const dtCrowdAgent* ag) {
    // Tested before the crowd's target state, so an agent held at the end of a partial path goes
    // on reporting PARTIAL whatever that state says.
    if (ag != nullptr && a.has_destination_ && a.held_at_end_) {
        return NavPathStatus::PARTIAL;
    }
    if (ag == nullptr || !a.has_destination_ || ag->state == DT_CROWDAGENT_STATE_INVALID ||
        ag->targetState == DT_CROWDAGENT_TARGET_FAILED) {
        return NavPathStatus::INVALID;
    }
    if (ag->targetState != DT_CROWDAGENT_TARGET_VALID) {
        return NavPathStatus::COMPLETE; // still searching; stopped agents keep their target
    }
    if (ag->partial) {
        return NavPathStatus::PARTIAL;
    }
    // The destination may lie off the mesh (inside a wall, over a gap).
    const float* t = ag->corridor.getTarget();
    // Sideways and vertical gaps have separate limits. With radius 0.5, a target 0.3 off in x and
    // z gives 0.18 against 0.25 and passes; 0.4 off in both gives 0.32 and is PARTIAL.
    const float dx = t[0] - a.destination_.x;
    const float dz = t[2] - a.destination_.z;
    const float reach = std::max(a.radius, 0.25f);
    if (dx * dx + dz * dz > reach * reach || std::fabs(t[1] - a.destination_.y) > a.height) {
        return NavPathStatus::PARTIAL;
    }
    return NavPathStatus::COMPLETE;
}

NavPathStatus NavMeshAgent::PathStatus() const {
    return NavAgentAccess::PathStatus(*this, CrowdAgent(*this));
}

float NavMeshAgent::RemainingDistance() const {
    const dtCrowdAgent* ag = CrowdAgent(*this);
    if (ag != nullptr && has_destination_ && held_at_end_) {
        return Distance(end_, {ag->npos[0], ag->npos[1], ag->npos[2]});
    }
    // 0 also comes back while the search is still running, when PathStatus already says COMPLETE,
    // so 0 by itself is no proof of arrival.
    if (ag == nullptr || !has_destination_ || ag->targetState != DT_CROWDAGENT_TARGET_VALID) {
        return 0.0f;
    }
    const float* t = ag->corridor.getTarget();
    return Distance({t[0], t[1], t[2]}, {ag->npos[0], ag->npos[1], ag->npos[2]});
}

bool NavMeshAgent::Warp(Vec3 position) {
    NavSystem::Impl* impl = NavImplOf(world());
    AgentEntry* e = impl != nullptr ? impl->Find(this) : nullptr;
    if (e == nullptr) {
        return false;
    }
    // Leave, move, join, in this order: Attach picks the mesh from where the object stands. The
    // object stays at the new position even when no mesh takes it and the result is false.
    impl->Detach(*e);
    transform().SetPosition(position);
    impl->Attach(*e);
    return e->data != nullptr;
}

void OffMeshLink::Describe(ClassBuilder<OffMeshLink>& c) {
    c.Field("startTransform", &OffMeshLink::startTransform)
        .Field("endTransform", &OffMeshLink::endTransform)
        .Field("biDirectional", &OffMeshLink::biDirectional);
}

void OffMeshLink::OnEnable() {
    if (NavSystem::Impl* impl = NavImplOf(world())) {
        // No rebuild: switching a link on or off only concerns its polygon flags, while a new end
        // point, set below, changes the mesh itself.
        impl->LinkChanged(this, false);
    }
}

void OffMeshLink::OnDisable() {
    if (NavSystem::Impl* impl = NavImplOf(world())) {
        impl->LinkChanged(this, false);
    }
}

void OffMeshLink::SetStartTransform(Transform* start) {
    // Compares pointers, not positions: moving the same Transform reports nothing here.
    if (start != startTransform) {
        startTransform = start;
        if (NavSystem::Impl* impl = NavImplOf(world())) {
            impl->LinkChanged(this, true);
        }
    }
}

void OffMeshLink::SetEndTransform(Transform* end) {
    if (end != endTransform) {
        endTransform = end;
        if (NavSystem::Impl* impl = NavImplOf(world())) {
            impl->LinkChanged(this, true);
        }
    }
}

bool OffMeshLink::IsLive() const {
    if (!IsActiveAndEnabled() || endTransform == nullptr) {
        return false;
    }
    NavSystem::Impl* impl = NavImplOf(world());
    if (impl == nullptr) {
        return false;
    }
    for (NavMeshData* d : impl->meshes) {
        for (const NavLinkRecord& r : d->links) {
            // A record with poly 0 has no polygon in that mesh, so the search goes on; one record
            // with a polygon, in whichever mesh, is enough.
            if (r.link == this && r.poly != 0) {
                return true;
            }
        }
    }
    return false;
}

} // namespace mv
