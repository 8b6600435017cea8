// Physics and navigation costs on this machine's budget: a step with 200
// awake bodies, a ray, building a 40 x 40 level's mesh, and the crowd.
#include "platform/core/world.h"
#include "platform/nav/agent.h"
#include "platform/nav/nav.h"
#include "platform/nav/surface.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigid_body.h"

#include <benchmark/benchmark.h>

#include <string>

#ifndef MV_CONTENT_DIR
#define MV_CONTENT_DIR "content"
#endif

namespace {

using mv::Vec3;

// The block gets a collider but no rigid body, so it stays fixed scenery unless the caller adds
// one, as the physics step does for its 200 boxes. The centre is a world position even when a
// parent is given.
mv::GameObject* Block(mv::World& world, mv::GameObject* parent, Vec3 centre, Vec3 size) {
    mv::GameObject* o = world.CreateObject("Block", parent);
    o->transform().SetPosition(centre);
    o->AddComponent<mv::BoxCollider>()->size = size;
    return o;
}

// One fixed step with 200 dynamic boxes tumbling in a walled pit, kept awake
// by being dropped again whenever they come to rest.
void PhysicsStep200Bodies(benchmark::State& state) {
    mv::World world;
    // Declared after the world it is built on, so it is destroyed before it.
    mv::PhysicsSystem physics(world);
    Block(world, nullptr, {0, -0.5f, 0}, {20, 1, 20});
    // Even sides are the walls across x and odd sides those across z; the first two take the
    // positive end. Side 1 stands at z = 10, side 2 at x = -10.
    for (int side = 0; side < 4; ++side) {
        const float s = side < 2 ? 1.0f : -1.0f;
        Block(world, nullptr, side % 2 == 0 ? Vec3{10 * s, 2, 0} : Vec3{0, 2, 10 * s},
              side % 2 == 0 ? Vec3{1, 4, 20} : Vec3{20, 4, 1});
    }
    std::vector<mv::RigidBody*> bodies;
    // Two layers of 10 x 10 boxes: i % 10 picks x, (i / 10) % 10 picks z and i / 100 the layer.
    // Box 137 starts at x = 3.5, y = 2.2, z = -2.5. A spacing of 1.5 between 0.8 wide boxes keeps
    // them from overlapping at the start.
    for (int i = 0; i < 200; ++i) {
        mv::GameObject* o = Block(world, nullptr,
                                  {static_cast<float>(i % 10) * 1.5f - 7.0f,
                                   1.0f + static_cast<float>(i / 100) * 1.2f,
                                   static_cast<float>((i / 10) % 10) * 1.5f - 7.0f},
                                  {0.8f, 0.8f, 0.8f});
        bodies.push_back(o->AddComponent<mv::RigidBody>());
    }
    // 20 frames of 0.02 s let the boxes start falling before anything is timed.
    for (int i = 0; i < 20; ++i) {
        world.Frame(0.02f);
    }
    int n = 0;
    for (auto _ : state) {
        // One body per step is thrown upwards, in turn and whether it rests or not, so a given box
        // is kicked every 200 steps, or 4 s of simulated time.
        mv::RigidBody* b = bodies[static_cast<size_t>(n++ % 200)];
        b->SetVelocity({0, 6, 0});
        world.Frame(0.02f);
    }
    // Counted once after the loop: the counter tells how many bodies were awake at the end, not an
    // average over the run.
    int awake = 0;
    for (mv::RigidBody* b : bodies) {
        awake += b->IsSleeping() ? 0 : 1;
    }
    state.counters["awake"] = awake;
}
BENCHMARK(PhysicsStep200Bodies)->Unit(benchmark::kMillisecond);

void RaycastAcrossALevel(benchmark::State& state) {
    mv::World world;
    mv::PhysicsSystem physics(world);
    // 20 columns by 10 rows of unit cubes, 2 apart: cube 57 stands at x = 34, z = 4.
    for (int i = 0; i < 200; ++i) {
        Block(world, nullptr,
              {static_cast<float>(i % 20) * 2.0f, 0, static_cast<float>(i / 20) * 2.0f}, {1, 1, 1});
    }
    mv::RaycastHit hit;
    // One cast before the loop keeps any set-up done by the first query out of the timing.
    physics.Raycast({{-5, 0, 5}, {1, 0, 0}}, -1, mv::kAllLayers, &hit);
    for (auto _ : state) {
        // The ray starts at z = 5, midway between the rows at 4 and 6, and drifts by 0.01 per unit
        // of x. At the last column, x = 38, it is at z = 5.43, still short of the cubes that begin
        // at 5.5, so it passes the whole grid without a hit.
        benchmark::DoNotOptimize(
            physics.Raycast({{-5, 0, 5}, {1, 0, 0.01f}}, -1, mv::kAllLayers, &hit));
    }
}
BENCHMARK(RaycastAcrossALevel)->Unit(benchmark::kMicrosecond);

// A 40 x 40 floor with a grid of walls: about what a level holds.
mv::NavMeshSurface* WalledLevel(mv::World& world) {
    // Only sets the level up; the caller builds the mesh, so that the build can be timed alone or
    // done ahead of the timing.
    mv::GameObject* level = world.CreateObject("Level");
    auto* surface = level->AddComponent<mv::NavMeshSurface>();
    Block(world, level, {0, -0.5f, 0}, {40, 1, 40});
    for (int i = 0; i < 8; ++i) {
        for (int k = 0; k < 4; ++k) {
            const float x = static_cast<float>(i) * 5.0f - 17.5f;
            // Odd columns are shifted by 3 so that the walls do not line up, and neighbours
            // alternate between lying along x and along z. For i = 3, k = 2 the wall is at x =
            // -2.5, z = 8 and runs along z.
            const float z = static_cast<float>(k) * 10.0f - 15.0f + ((i % 2) != 0 ? 3.0f : 0.0f);
            Block(world, level, {x, 1, z}, (i + k) % 2 == 0 ? Vec3{3, 2, 0.4f} : Vec3{0.4f, 2, 3});
        }
    }
    return surface;
}

void NavMeshBuild40x40(benchmark::State& state) {
    mv::World world;
    mv::NavSystem nav(world);
    mv::NavMeshSurface* surface = WalledLevel(world);
    surface->cellSize = static_cast<float>(state.range(0)) / 100.0f;
    for (auto _ : state) {
        if (!surface->BuildNavMesh()) {
            // After SkipWithError the loop has to be left by hand.
            state.SkipWithError("build failed");
            break;
        }
    }
    state.counters["polygons"] = surface->PolygonCount();
}
// The argument is the cell size in hundredths of a unit (20: the default).
BENCHMARK(NavMeshBuild40x40)->Arg(20)->Arg(30)->Unit(benchmark::kMillisecond);

// One crowd update of 50 walking agents; "per_agent" divides it by 50. The
// first argument is the agents' obstacleAvoidanceType (0 none, 1 low ... 4
// high), tuned as content/navigation.json ships it; before the levels could
// be tuned every agent ran what is now High (Detour's own 75 samples). The
// second: 0, each walks its own lane; 1, all make for one point and meet
// there (as the peer bench's agents and a fight's monsters do).
void CrowdUpdate50Agents(benchmark::State& state) {
    mv::NavSettings settings;
    if (mv::Status s =
            mv::LoadNavSettings(MV_CONTENT_DIR "/navigation.json", "navigation.json", &settings);
        !s) {
        state.SkipWithError(s.message().c_str());
        return;
    }
    const auto type = static_cast<mv::ObstacleAvoidanceType>(state.range(0));
    const bool one_point = state.range(1) != 0;
    mv::World world;
    mv::NavSystem nav(world, settings);
    mv::NavMeshSurface* surface = WalledLevel(world);
    if (!surface->BuildNavMesh()) {
        state.SkipWithError("build failed");
        return;
    }
    std::vector<mv::NavMeshAgent*> agents;
    for (int i = 0; i < 50; ++i) {
        mv::GameObject* o = world.CreateObject("Npc");
        o->transform().SetPosition({static_cast<float>(i % 10) * 3.0f - 15.0f, 0,
                                    static_cast<float>(i / 10) * 3.0f - 19.0f});
        agents.push_back(o->AddComponent<mv::NavMeshAgent>());
        agents.back()->SetObstacleAvoidanceType(type);
    }
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (n++ % 120 == 0) { // fresh, far destinations keep them walking
            for (size_t i = 0; i < agents.size(); ++i) {
                const float side = (n / 120) % 2 == 0 ? 1.0f : -1.0f;
                const float x = one_point ? 0.0f : static_cast<float>(i % 10) * 3.0f - 15.0f;
                agents[i]->SetDestination({x, 0, 18.0f * side});
            }
        }
        state.ResumeTiming();
        nav.UpdateAgents(1.0f / 60.0f);
    }
    state.counters["per_agent"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * 50.0,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetLabel(std::string(mv::AvoidanceTypeName(type)) +
                   (one_point ? ", one point" : ", lanes"));
}
BENCHMARK(CrowdUpdate50Agents)
    ->ArgsProduct({{0, 1, 2, 3, 4}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
