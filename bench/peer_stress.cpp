// The Godot stress peer's workload (../shared/peers/godot-stress) through our
// engine, so the two can be run in turn on one machine: a 40 x 40 floor with
// 12 walls, N awake 0.5-unit boxes falling and settling (physics at 50 Hz),
// M capsule agents (radius 0.4, 2 units/s) walking to a goal that circles the
// floor, re-planned every second, for FRAMES frames at a fixed 60 fps. The
// navigation mesh is built before the timed frames. Prints the peer's line:
//   frames 600 bodies N agents M ms_per_frame X mean_agent_travel Y ...
//   peer_stress [--bodies=N] [--agents=M] [--frames=F] [--avoidance=TYPE]
//               [--let-boxes-sleep]
// The peer's boxes are made with can_sleep = false, so ours are woken every
// frame too unless --let-boxes-sleep. The peer's agents follow their paths
// with no steering round each other, and by default ours do not steer either
// (the crowd still keeps them from overlapping); --avoidance=TYPE makes them
// steer at an avoidance level (an agent's obstacleAvoidanceType, tuned by
// content/navigation.json). bench/peer_raw runs this workload on Bullet and
// Detour alone.
#include "peer_args.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/nav/agent.h"
#include "platform/nav/avoidance.h"
#include "platform/nav/nav.h"
#include "platform/nav/surface.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigid_body.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#ifndef MV_CONTENT_DIR
#define MV_CONTENT_DIR "content"
#endif

namespace {

using mv::Vec3;

mv::GameObject* Block(mv::World& world, mv::GameObject* parent, Vec3 centre, Vec3 size) {
    mv::GameObject* o = world.CreateObject("Block", parent);
    o->transform().SetPosition(centre);
    o->AddComponent<mv::BoxCollider>()->size = size;
    return o;
}

bool Flag(int argc, char** argv, const char* name) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], name) == 0) {
            return true;
        }
    }
    return false;
}

// The avoidance level named by --avoidance=, or false for an unknown name.
bool Avoidance(int argc, char** argv, mv::ObstacleAvoidanceType* out) {
    const char* prefix = "--avoidance=";
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], prefix, std::strlen(prefix)) == 0) {
            const std::string name = argv[i] + std::strlen(prefix);
            for (int t = 0; t <= mv::kAvoidanceQualityCount; ++t) {
                const auto type = static_cast<mv::ObstacleAvoidanceType>(t);
                if (mv::AvoidanceTypeName(type) == name) {
                    *out = type;
                    return true;
                }
            }
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    peer::Size run;
    if (!peer::ReadSize(argc, argv, "peer_stress", &run)) {
        return 2;
    }
    const int bodies = run.bodies;
    const int agents_n = run.agents;
    const int frames = run.frames;
    const bool let_sleep = Flag(argc, argv, "--let-boxes-sleep");
    auto avoidance = mv::ObstacleAvoidanceType::NoObstacleAvoidance;
    if (!Avoidance(argc, argv, &avoidance)) {
        std::fprintf(stderr, "peer_stress: --avoidance takes NoObstacleAvoidance, "
                             "LowQualityObstacleAvoidance ... HighQualityObstacleAvoidance\n");
        return 2;
    }
    mv::NavSettings nav_settings;
    if (mv::Status s = mv::LoadNavSettings(MV_CONTENT_DIR "/navigation.json", "navigation.json",
                                           &nav_settings);
        !s) {
        std::fprintf(stderr, "peer_stress: %s\n", s.message().c_str());
        return 1;
    }

    mv::World world;
    mv::PhysicsSystem physics(world);
    mv::NavSystem nav(world, nav_settings);
    mv::GameObject* level = world.CreateObject("Level");
    auto* surface = level->AddComponent<mv::NavMeshSurface>();
    surface->agentRadius = 0.4f;
    surface->cellSize = 0.2f;
    surface->cellHeight = 0.1f;
    Block(world, level, {0, -0.5f, 0}, {40, 1, 40});
    for (int i = 0; i < 12; ++i) {
        const float x = -15.0f + static_cast<float>(i % 4) * 10.0f;
        const float z = -12.0f + static_cast<float>(i / 4) * 12.0f;
        Block(world, level, {x, 1, z}, {6, 2, 0.5f});
    }
    const auto tb = std::chrono::steady_clock::now();
    if (mv::Status s = surface->BuildNavMesh(); !s) {
        std::fprintf(stderr, "peer_stress: navmesh: %s\n", s.message().c_str());
        return 1;
    }
    std::printf(
        "navmesh ms %.3f polygons %d\n",
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - tb).count(),
        surface->PolygonCount());

    mv::Random rng(1);
    std::vector<mv::RigidBody*> boxes;
    for (int i = 0; i < bodies; ++i) {
        mv::GameObject* b = Block(
            world, nullptr,
            {rng.Range(-18.0f, 18.0f), 2.0f + rng.Range(0.0f, 10.0f), rng.Range(-18.0f, 18.0f)},
            {0.5f, 0.5f, 0.5f});
        boxes.push_back(b->AddComponent<mv::RigidBody>());
    }
    std::vector<mv::NavMeshAgent*> agents;
    std::vector<Vec3> starts;
    for (int i = 0; i < agents_n; ++i) {
        mv::GameObject* o = world.CreateObject("Agent");
        const Vec3 at{rng.Range(-18.0f, 18.0f), 0.0f, rng.Range(-18.0f, 18.0f)};
        o->transform().SetPosition(at);
        // The peer's capsule: Godot's lies along z, and its body stands one
        // unit above the floor, so it brushes only boxes that lie on others.
        auto* capsule = o->AddComponent<mv::CapsuleCollider>();
        capsule->radius = 0.4f;
        capsule->height = 1.8f;
        capsule->direction = mv::CapsuleAxis::Z;
        capsule->center = {0.0f, 1.0f, 0.0f};
        o->AddComponent<mv::RigidBody>()->isKinematic = true;
        auto* agent = o->AddComponent<mv::NavMeshAgent>();
        // It joined the crowd as it was added: the setters hand the crowd
        // the new size, speed and avoidance (plain field writes would not).
        agent->radius = 0.4f;
        agent->updateRotation = false; // the peer's bodies slide without turning
        agent->SetSpeed(2.0f);
        agent->SetObstacleAvoidanceType(avoidance);
        agents.push_back(agent);
        starts.push_back(at);
    }

    constexpr float kFrame = 1.0f / 60.0f;
    float repath = 0.0f;
    const auto t0 = std::chrono::steady_clock::now();
    for (int frame = 0; frame < frames; ++frame) {
        repath -= kFrame;
        if (repath <= 0.0f) {
            const float f = static_cast<float>(frame);
            const Vec3 goal{std::sin(f * 0.01f) * 15.0f, 0.0f, std::cos(f * 0.01f) * 15.0f};
            for (mv::NavMeshAgent* a : agents) {
                a->SetDestination(goal);
            }
            repath = 1.0f;
        }
        if (!let_sleep) {
            for (mv::RigidBody* b : boxes) {
                b->WakeUp();
            }
        }
        world.Frame(kFrame);
    }
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    double moved = 0.0;
    for (size_t i = 0; i < agents.size(); ++i) {
        moved += static_cast<double>(mv::Distance(agents[i]->transform().Position(), starts[i]));
    }
    // How many boxes are still awake at the end (all of them, unless they may sleep).
    int awake = 0;
    for (const mv::RigidBody* b : boxes) {
        awake += b->IsSleeping() ? 0 : 1;
    }
    std::printf("frames %d bodies %d agents %d ms_per_frame %.4f mean_agent_travel %.3f awake %d "
                "avoidance %s\n",
                frames, bodies, agents_n, ms / frames,
                moved / static_cast<double>(agents_n > 0 ? agents_n : 1), awake,
                std::string(mv::AvoidanceTypeName(avoidance)).c_str());
    world.RemoveAllObjects();
    return 0;
}
