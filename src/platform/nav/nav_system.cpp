/*
 * Moves a world's agents over the meshes its surfaces build, with one Detour crowd per mesh. A
 * surface hands over its mesh through DataCame and withdraws it through DataGoing; Attach puts an
 * agent on the nearest mesh, and RequestMove turns its destination and stop state into a crowd
 * request. At frame end Update steps the crowds and copies the results to the transforms, while
 * surfaces queued by LinkChanged are rebuilt at the next frame start. Surfaces find the system by
 * world, so it must exist before a surface builds for agents to use that mesh.
 */
#include "platform/nav/nav_internal.h"

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace mv {
namespace {

std::vector<NavSystem*>& LiveSystems() {
    static std::vector<NavSystem*> systems;
    return systems;
}

std::string Format(const float* p) {
    char text[96];
    std::snprintf(text, sizeof text, "(%.2f, %.2f, %.2f)", static_cast<double>(p[0]),
                  static_cast<double>(p[1]), static_cast<double>(p[2]));
    return text;
}

const char* StatusName(NavPathStatus s) {
    switch (s) {
    case NavPathStatus::COMPLETE: return "complete";
    case NavPathStatus::PARTIAL: return "partial";
    case NavPathStatus::INVALID: return "invalid";
    }
    return "invalid";
}

} // namespace

// Gives null for a world without a navigation system, so callers test the result first.
NavSystem::Impl* NavImplOf(const World& world) {
    NavSystem* s = NavSystem::For(world);
    return s != nullptr ? &s->GetImpl() : nullptr;
}

// The pointer looks into the agents list: do not keep it across AddAgent or RemoveAgent.
AgentEntry* NavSystem::Impl::Find(const NavMeshAgent* a) {
    for (AgentEntry& e : agents) {
        if (e.agent == a) {
            return &e;
        }
    }
    return nullptr;
}

// Adding an agent twice changes nothing. The entry stays listed even when Attach finds no mesh,
// and DataCame tries it again.
void NavSystem::Impl::AddAgent(NavMeshAgent* a) {
    if (Find(a) != nullptr) {
        return;
    }
    agents.push_back({a, nullptr, -1});
    Attach(agents.back());
}

void NavSystem::Impl::RemoveAgent(NavMeshAgent* a) {
    if (AgentEntry* e = Find(a)) {
        // The crowd slot is freed while the entry still knows its mesh and index.
        Detach(*e);
        std::erase_if(agents, [a](const AgentEntry& x) { return x.agent == a; });
    }
}

void NavSystem::Impl::Attach(AgentEntry& e) {
    if (e.data != nullptr) {
        return;
    }
    const Vec3 pos = e.agent->transform().Position();
    const float p[3] = {pos.x, pos.y, pos.z};
    // Half sizes of the search box: a radius of 0.8 reaches 1.6 sideways, while 0.3 is raised to
    // 1.0.
    const float reach = std::max(e.agent->radius * 2.0f, 1.0f);
    const float extents[3] = {reach, std::max(e.agent->height, 2.0f), reach};
    NavMeshData* best = nullptr;
    float best_d = 0.0f;
    float best_p[3] = {0, 0, 0};
    for (NavMeshData* d : meshes) {
        dtPolyRef ref = 0;
        float at[3];
        d->query->findNearestPoly(p, extents, &d->filter, &ref, at);
        // Nothing found leaves no usable point in at, so this test comes before the distance.
        if (ref == 0) {
            continue;
        }
        const float dist = Distance({at[0], at[1], at[2]}, pos);
        // With meshes at distances 0.8, 0.3 and 0.3 the second wins, as a tie keeps the earlier
        // one.
        if (best == nullptr || dist < best_d) {
            best = d;
            best_d = dist;
            std::copy(at, at + 3, best_p);
        }
    }
    if (best == nullptr) {
        return;
    }
    const dtCrowdAgentParams params = AgentParams(*e.agent);
    const int index = best->crowd->addAgent(best_p, &params);
    if (index < 0) {
        LogError("nav: " + e.agent->gameObject().Name() + ": the crowd is full");
        return;
    }
    e.data = best;
    e.index = index;
    // A fresh crowd agent has no target, so a destination set before it had a mesh is passed on
    // now.
    RequestMove(e);
}

void NavSystem::Impl::Detach(AgentEntry& e) {
    if (e.data != nullptr) {
        e.data->crowd->removeAgent(e.index);
    }
    e.data = nullptr;
    e.index = -1;
}

// Must run while data is still alive, since Detach uses its crowd. The agents stay listed without
// a mesh, and a queued rebuild of the surface is dropped.
void NavSystem::Impl::DataGoing(NavMeshData* data) {
    for (AgentEntry& e : agents) {
        if (e.data == data) {
            Detach(e);
        }
    }
    std::erase(meshes, data);
    std::erase(rebuild, data->surface);
}

void NavSystem::Impl::DataCame(NavMeshData* data) {
    meshes.push_back(data);
    // Avoidance profiles belong to a crowd, so each new mesh gets them, slot i holding quality i.
    // The grid and adaptive counts are narrowed to a byte and must lie in 0 to 255: 260 would
    // become 4.
    for (int i = 0; i < kAvoidanceQualityCount; ++i) {
        const AvoidanceQuality& q = settings.quality[static_cast<size_t>(i)];
        dtObstacleAvoidanceParams p{};
        p.velBias = q.velocity_bias;
        p.weightDesVel = q.weight_desired_velocity;
        p.weightCurVel = q.weight_current_velocity;
        p.weightSide = q.weight_side;
        p.weightToi = q.weight_time_of_impact;
        p.horizTime = q.horizon_time;
        p.gridSize = static_cast<unsigned char>(q.grid_size);
        p.adaptiveDivs = static_cast<unsigned char>(q.adaptive_divisions);
        p.adaptiveRings = static_cast<unsigned char>(q.adaptive_rings);
        p.adaptiveDepth = static_cast<unsigned char>(q.adaptive_depth);
        data->crowd->setObstacleAvoidanceParams(i, &p);
    }
    ApplyLinkFlags(*data);
    // Agents already on a mesh return at once from Attach; only those without one are tried.
    for (AgentEntry& e : agents) {
        Attach(e);
    }
}

void NavSystem::Impl::RequestMove(AgentEntry& e) {
    if (e.data == nullptr) {
        return;
    }
    NavMeshAgent& a = *e.agent;
    dtCrowd& crowd = *e.data->crowd;
    a.held_at_end_ = false;
    // The largest float makes the next measured distance count as progress, so the stall clock
    // starts afresh with each request.
    e.closest = std::numeric_limits<float>::max();
    e.stalled = 0.0f;
    if (!a.has_destination_) {
        crowd.resetMoveTarget(e.index);
        return;
    }
    if (a.stopped_) {
        // A zero velocity request replaces the path target but keeps the agent in the crowd, where
        // others still steer around it.
        const float zero[3] = {0, 0, 0};
        crowd.requestMoveVelocity(e.index, zero);
        return;
    }
    const float p[3] = {a.destination_.x, a.destination_.y, a.destination_.z};
    dtPolyRef ref = 0;
    float nearest[3];
    e.data->NearestToDestination(p, &ref, nearest);
    if (ref == 0) {
        crowd.resetMoveTarget(e.index);
        return;
    }
    crowd.requestMoveTarget(e.index, ref, nearest);
}

void NavSystem::Impl::LinkChanged(OffMeshLink* link, bool needs_rebuild) {
    for (NavMeshData* d : meshes) {
        const bool has = std::any_of(d->links.begin(), d->links.end(),
                                     [link](const NavLinkRecord& r) { return r.link == link; });
        if (!needs_rebuild && has) {
            ApplyLinkFlags(*d);
            // A way may have opened or closed: agents held at the end of a
            // partial path on this mesh look again.
            for (AgentEntry& e : agents) {
                if (e.data == d && e.agent->held_at_end_) {
                    RequestMove(e);
                }
            }
        }
    }
    if (needs_rebuild) {
        NavMeshSurface* s = link->gameObject().GetComponentInParent<NavMeshSurface>();
        // Only a surface that has a mesh is queued, and only once, so changing both ends of a link
        // in one frame costs one rebuild.
        if (s != nullptr && s->HasData() &&
            std::find(rebuild.begin(), rebuild.end(), s) == rebuild.end()) {
            rebuild.push_back(s);
        }
    }
}

void NavSystem::Impl::HoldAtPartialEnd(AgentEntry& e, const dtCrowdAgent& ag, float dt) {
    NavMeshAgent& a = *e.agent;
    if (a.held_at_end_ || !a.has_destination_ || a.stopped_ ||
        ag.state != DT_CROWDAGENT_STATE_WALKING || ag.targetState != DT_CROWDAGENT_TARGET_VALID ||
        a.PathStatus() != NavPathStatus::PARTIAL) {
        return;
    }
    // Left alone, Detour keeps re-planning the same short path and the agent
    // circles its end for ever; others crowding the same end push at each
    // other. It has arrived within kPartialArrival of the end, or when, near
    // the end and free to move, it has come no closer for kPartialStallTime.
    const float* end = ag.corridor.getTarget();
    const float dx = end[0] - ag.npos[0];
    const float dz = end[2] - ag.npos[2];
    const float left = std::sqrt(dx * dx + dz * dz);
    // A gain counts only when it beats the best distance by more than kPartialProgress, so small
    // jostling does not restart the clock. Farther out than collisionQueryRange, or with a
    // maxSpeed of zero, the clock stands still.
    if (left < e.closest - kPartialProgress) {
        e.closest = left;
        e.stalled = 0.0f;
    } else if (left <= ag.params.collisionQueryRange && ag.params.maxSpeed > 0.0f) {
        e.stalled += dt;
    }
    if (left > kPartialArrival && e.stalled < kPartialStallTime) {
        return;
    }
    // The flag makes later calls return early until RequestMove clears it.
    a.held_at_end_ = true;
    a.end_ = {end[0], end[1], end[2]};
    const float zero[3] = {0, 0, 0};
    e.data->crowd->requestMoveVelocity(e.index, zero);
}

void NavSystem::Impl::Update(float dt) {
    if (dt <= 0.0f) {
        return;
    }
    // All crowds step first, because the loop below reads the positions and velocities they
    // compute.
    for (NavMeshData* d : meshes) {
        d->crowd->update(dt, nullptr);
    }
    for (AgentEntry& e : agents) {
        if (e.data == nullptr) {
            continue;
        }
        const dtCrowdAgent* ag = e.data->crowd->getAgent(e.index);
        if (ag == nullptr || !ag->active || ag->state == DT_CROWDAGENT_STATE_INVALID) {
            continue;
        }
        NavMeshAgent& a = *e.agent;
        if (a.IsDestroyed()) {
            continue; // leaves the crowd when it is removed, at the end of the frame
        }
        Transform& t = a.transform();
        t.SetPosition({ag->npos[0], ag->npos[1], ag->npos[2]});
        // Height is dropped so that agents stay upright on slopes. The test on the squared length
        // ignores speeds up to 0.01, whose direction says little.
        const Vec3 flat{ag->vel[0], 0.0f, ag->vel[2]};
        if (a.updateRotation && flat.SqrLength() > 1e-4f) {
            const Quat want = Quat::LookRotation(flat);
            const float angle = Angle(t.Rotation(), want);
            const float step = std::max(a.angularSpeed, 0.0f) * dt;
            // With angularSpeed 120 and dt 0.05 the step is 6, so a turn of 30 goes a fifth of the
            // way. Snapping when the angle is within the step also keeps a zero angle out of the
            // division.
            t.SetRotation(angle <= step ? want : Slerp(t.Rotation(), want, step / angle));
        }
        HoldAtPartialEnd(e, *ag, dt);
        if (!a.reported_partial_ && a.has_destination_ && !a.stopped_ &&
            NavAgentAccess::PathStatus(a, ag) == NavPathStatus::PARTIAL) {
            a.reported_partial_ = true;
            const float wanted[3] = {a.destination_.x, a.destination_.y, a.destination_.z};
            Log("nav: " + a.gameObject().Name() + ": destination " + Format(wanted) +
                " is out of reach; going as near as it can, to " +
                Format(ag->corridor.getTarget()));
        }
    }
}

NavSystem::NavSystem(World& world, NavSettings settings)
    : impl_(std::make_unique<Impl>(world, settings)) {
    LiveSystems().push_back(this);
    world.AddSystem(this);
    // Picks up agents that were enabled before the system existed.
    for (NavMeshAgent* a : world.FindComponents<NavMeshAgent>()) {
        if (a->IsActiveAndEnabled()) {
            impl_->AddAgent(a);
        }
    }
}

NavSystem::~NavSystem() {
    impl_->world.RemoveSystem(this);
    // The meshes belong to the surfaces and may outlive the system, so the agents give back their
    // crowd slots here.
    for (AgentEntry& e : impl_->agents) {
        impl_->Detach(e);
    }
    std::erase(LiveSystems(), this);
}

NavSystem* NavSystem::For(const World& world) {
    for (NavSystem* s : LiveSystems()) {
        if (&s->impl_->world == &world) {
            return s;
        }
    }
    return nullptr;
}

void NavSystem::FrameStart() {
    std::vector<NavMeshSurface*> due;
    // The list is taken first because BuildNavMesh can reach DataGoing, which erases from rebuild
    // and would upset a loop over it. A failed build is logged and not retried until the surface
    // is queued again.
    due.swap(impl_->rebuild);
    for (NavMeshSurface* s : due) {
        if (Status st = s->BuildNavMesh(); !st) {
            LogError(st.message());
        }
    }
}

void NavSystem::FrameEnd() { impl_->Update(impl_->world.DeltaTime()); }
void NavSystem::UpdateAgents(float dt) { impl_->Update(dt); }
int NavSystem::AgentCount() const { return static_cast<int>(impl_->agents.size()); }
const NavSettings& NavSystem::Settings() const { return impl_->settings; }

void RegisterNavClasses(ComponentRegistry& registry) {
    registry.Register<NavMeshSurface>("NavMeshSurface");
    registry.Register<NavMeshAgent>("NavMeshAgent");
    registry.Register<OffMeshLink>("OffMeshLink");
    // Yields true only when at least one agent was written. Agents without a mesh are listed too.
    registry.AddTraceSource("nav", [](World& world, TraceBlock& block) {
        NavSystem::Impl* impl = NavImplOf(world);
        if (impl == nullptr || impl->agents.empty()) {
            return false;
        }
        for (const AgentEntry& e : impl->agents) {
            const NavMeshAgent& a = *e.agent;
            TraceBlock& b = block.Append("agents");
            b.Set("name", a.gameObject().Name());
            const Vec3 p = a.transform().Position();
            b.Set("x", p.x);
            b.Set("y", p.y);
            b.Set("z", p.z);
            b.Set("path", a.HasDestination() ? StatusName(a.PathStatus()) : "none");
            b.Set("stopped", a.IsStopped());
            b.Set("on_link", a.IsOnOffMeshLink());
        }
        return true;
    });
}

} // namespace mv
