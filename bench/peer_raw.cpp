// The peer_stress workload on Bullet and Detour alone, with no engine around
// them: the floor under any engine layer built on these two libraries. It
// makes the same world as peer_stress (a 40 x 40 floor, 12 walls, N awake
// 0.5-unit boxes from the same random stream, M kinematic capsule agents of
// radius 0.4 (lying along z one unit up, never turning) walking at 2 units/s to a goal that circles
// the floor, re-planned every second) and steps it as our world does: fixed 0.02 s physics steps as
// 1/60 s frames add up, then the crowd's update, whose positions the agents' capsules take. Bullet
// gets our settings (Bullet's defaults, friction 0.6, angular damping of angularDrag 0.05); the
// crowd the agent parameters ours gives (no separation, the avoidance level TYPE). Only the
// navigation mesh is made by our builder, before the timed frames, so both benches walk the same
// mesh. Prints peer_stress's line:
//   frames 600 bodies N agents M ms_per_frame X mean_agent_travel Y ...
//   peer_raw [--bodies=N] [--agents=M] [--frames=F] [--avoidance=none|low]
// "low" is the Low level of content/navigation.json's defaults: 5
// divisions, 2 rings, depth 1.
#include "peer_args.h"
#include "platform/core/random.h"
#include "platform/nav/nav_internal.h"
#include "platform/physics/collider.h"

#include <btBulletDynamicsCommon.h>

#include <DetourCrowd.h>
#include <DetourObstacleAvoidance.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using mv::Vec3;

// The twelve triangles of an axis-aligned box, for the navigation builder.
void AppendBox(mv::TriangleSoup& soup, Vec3 c, Vec3 size) {
    const Vec3 h = size * 0.5f;
    const auto base = static_cast<int32_t>(soup.vertices.size());
    for (int i = 0; i < 8; ++i) {
        soup.vertices.push_back({c.x + ((i & 1) != 0 ? h.x : -h.x),
                                 c.y + ((i & 2) != 0 ? h.y : -h.y),
                                 c.z + ((i & 4) != 0 ? h.z : -h.z)});
    }
    // Wound counter-clockwise seen from outside (the top face's normal is +y).
    const int faces[6][4] = {{2, 6, 7, 3}, {0, 1, 5, 4}, {0, 4, 6, 2},
                             {1, 3, 7, 5}, {0, 2, 3, 1}, {4, 5, 7, 6}};
    for (const auto& f : faces) {
        for (const int t : {f[0], f[1], f[2], f[0], f[2], f[3]}) {
            soup.indices.push_back(base + t);
        }
    }
}

struct Physics {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;

    Physics() {
        world.setGravity(btVector3(0, -9.81f, 0));
        world.setForceUpdateAllAabbs(false);
    }
    ~Physics() {
        for (auto& o : objects) {
            if (auto* rb = btRigidBody::upcast(o.get())) {
                world.removeRigidBody(rb);
            } else {
                world.removeCollisionObject(o.get());
            }
        }
    }
    void Static(Vec3 c, Vec3 size) {
        shapes.push_back(std::make_unique<btBoxShape>(btVector3(size.x, size.y, size.z) * 0.5f));
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(shapes.back().get());
        o->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(c.x, c.y, c.z)));
        o->setFriction(0.6f);
        o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        world.addCollisionObject(o.get());
        objects.push_back(std::move(o));
    }
    btRigidBody* Body(btCollisionShape* shape, Vec3 at, bool dynamic) {
        btVector3 inertia(0, 0, 0);
        if (dynamic) {
            shape->calculateLocalInertia(1.0f, inertia);
        }
        btRigidBody::btRigidBodyConstructionInfo info(dynamic ? 1.0f : 0.0f, nullptr, shape,
                                                      inertia);
        info.m_startWorldTransform.setOrigin(btVector3(at.x, at.y, at.z));
        auto rb = std::make_unique<btRigidBody>(info);
        rb->setFriction(0.6f);
        rb->setDamping(0.0f, 1.0f - std::exp(-0.05f));
        if (!dynamic) {
            rb->setCollisionFlags(rb->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        }
        rb->forceActivationState(DISABLE_DEACTIVATION); // the peer's boxes never sleep
        world.addRigidBody(rb.get());
        btRigidBody* out = rb.get();
        objects.push_back(std::move(rb));
        return out;
    }
};

} // namespace

int main(int argc, char** argv) {
    peer::Size run;
    if (!peer::ReadSize(argc, argv, "peer_raw", &run)) {
        return 2;
    }
    const int bodies = run.bodies;
    const int agents_n = run.agents;
    const int frames = run.frames;
    bool low = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--avoidance=low") == 0) {
            low = true;
        } else if (std::strcmp(argv[i], "--avoidance=none") != 0 &&
                   std::strncmp(argv[i], "--bodies=", 9) != 0 &&
                   std::strncmp(argv[i], "--agents=", 9) != 0 &&
                   std::strncmp(argv[i], "--frames=", 9) != 0) {
            std::fprintf(stderr, "peer_raw: unknown option %s\n", argv[i]);
            return 2;
        }
    }

    Physics physics;
    mv::TriangleSoup soup;
    const auto level = [&](Vec3 c, Vec3 size) {
        physics.Static(c, size);
        AppendBox(soup, c, size);
    };
    level({0, -0.5f, 0}, {40, 1, 40});
    for (int i = 0; i < 12; ++i) {
        level({-15.0f + static_cast<float>(i % 4) * 10.0f, 1,
               -12.0f + static_cast<float>(i / 4) * 12.0f},
              {6, 2, 0.5f});
    }
    mv::NavBuildInput in;
    in.agent_radius = 0.4f;
    in.cell_size = 0.2f;
    in.cell_height = 0.1f;
    std::string error;
    std::unique_ptr<mv::NavMeshData> nav = mv::BuildNavMeshData(in, soup, &error);
    if (!nav) {
        std::fprintf(stderr, "peer_raw: navmesh: %s\n", error.c_str());
        return 1;
    }
    dtCrowd& crowd = *nav->crowd;
    if (low) {
        dtObstacleAvoidanceParams p = *crowd.getObstacleAvoidanceParams(0);
        p.adaptiveDivs = 5;
        p.adaptiveRings = 2;
        p.adaptiveDepth = 1;
        crowd.setObstacleAvoidanceParams(0, &p);
    }

    mv::Random rng(1);
    btBoxShape box(btVector3(0.25f, 0.25f, 0.25f));
    for (int i = 0; i < bodies; ++i) {
        const Vec3 at{rng.Range(-18.0f, 18.0f), 2.0f + rng.Range(0.0f, 10.0f),
                      rng.Range(-18.0f, 18.0f)};
        physics.Body(&box, at, true);
    }
    btCapsuleShapeZ capsule(0.4f, 1.0f); // lying along z, one unit up, as the peer's
    std::vector<btRigidBody*> capsules;
    std::vector<int> index;
    std::vector<Vec3> starts;
    const float near[3] = {1.0f, 2.0f, 1.0f};
    for (int i = 0; i < agents_n; ++i) {
        const Vec3 at{rng.Range(-18.0f, 18.0f), 0.0f, rng.Range(-18.0f, 18.0f)};
        dtPolyRef ref = 0;
        float on[3] = {at.x, at.y, at.z};
        const float p[3] = {at.x, at.y, at.z};
        nav->query->findNearestPoly(p, near, &nav->filter, &ref, on);
        dtCrowdAgentParams ap{};
        ap.radius = 0.4f;
        ap.height = 2.0f;
        ap.maxAcceleration = 8.0f;
        ap.maxSpeed = 2.0f;
        ap.collisionQueryRange = ap.radius * 12.0f;
        ap.pathOptimizationRange = ap.radius * 30.0f;
        ap.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS |
                         DT_CROWD_OPTIMIZE_TOPO | (low ? DT_CROWD_OBSTACLE_AVOIDANCE : 0);
        index.push_back(crowd.addAgent(on, &ap));
        capsules.push_back(physics.Body(&capsule, {on[0], on[1] + 1.0f, on[2]}, false));
        starts.push_back(at);
    }

    constexpr float kFrame = 1.0f / 60.0f;
    constexpr float kStep = 0.02f;
    float repath = 0.0f;
    float pending = 0.0f;
    const auto t0 = std::chrono::steady_clock::now();
    for (int frame = 0; frame < frames; ++frame) {
        repath -= kFrame;
        if (repath <= 0.0f) {
            const float f = static_cast<float>(frame);
            const float goal[3] = {std::sin(f * 0.01f) * 15.0f, 0.0f, std::cos(f * 0.01f) * 15.0f};
            const float reach[3] = {10.0f, 10.0f, 10.0f};
            dtPolyRef ref = 0;
            float on[3];
            nav->query->findNearestPoly(goal, reach, &nav->filter, &ref, on);
            for (const int a : index) {
                crowd.requestMoveTarget(a, ref, on);
            }
            repath = 1.0f;
        }
        for (pending += kFrame; pending >= kStep; pending -= kStep) {
            physics.world.stepSimulation(kStep, 0, kStep);
        }
        crowd.update(kFrame, nullptr);
        for (size_t i = 0; i < index.size(); ++i) {
            const float* p = crowd.getAgent(index[i])->npos;
            btTransform t(btQuaternion::getIdentity(), btVector3(p[0], p[1] + 1.0f, p[2]));
            capsules[i]->setWorldTransform(t);
            physics.world.updateSingleAabb(capsules[i]);
        }
    }
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    double moved = 0.0;
    for (size_t i = 0; i < index.size(); ++i) {
        const float* p = crowd.getAgent(index[i])->npos;
        moved += static_cast<double>(mv::Distance({p[0], p[1], p[2]}, starts[i]));
    }
    std::printf("frames %d bodies %d agents %d ms_per_frame %.4f mean_agent_travel %.3f "
                "avoidance %s\n",
                frames, bodies, agents_n, ms / frames,
                moved / static_cast<double>(agents_n > 0 ? agents_n : 1), low ? "low" : "none");
    return 0;
}
