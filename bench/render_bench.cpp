// Drawing the busiest shipped level (the most mesh renderers) at 1280x720
// under SDL's offscreen driver (Mesa's llvmpipe here):
//   BuildAndSubmit  the CPU time to gather, sort, batch and submit a frame's
//                   draw work (the renderer's own clock), draw calls counted
//   FullFrame       a whole frame until the GPU is done with it
//   Particles*      the same level with 500 live particles in view (five
//                   emitters of 100: blood, splinters, dust, sparks, glints):
//                   their CPU simulation per frame alone, and the frame's
//                   build-and-submit time with them (particle_ms of it)
// Run as bench/render_bench; it sets SDL_VIDEODRIVER=offscreen itself.
#include "app/host.h"
#include "app/runner.h"
#include "game/flow/catalogue.h"
#include "game/flow/level_handler.h"
#include "game/level/game_parameter.h"
#include "platform/core/world.h"
#include "platform/particles/particles.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"
#include "platform/window/window.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>

namespace {

// Times drawing and particle work against one game scene that is built once and shared by four
// benchmarks. Setting up the scene starts the game, loads each level in turn and stays on the one
// with the most mesh renderers. No timed loop advances the world: the drawing loops redraw it as
// it stands, and the simulation loop steps its emitters by hand. The particle benchmarks add a
// Cloud of emitters to the shared world and take it out again when they return.
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kWidth = 1280;
constexpr int kHeight = 720;

[[noreturn]] void Die(const std::string& why) {
    std::fprintf(stderr, "render_bench: %s\n", why.c_str());
    std::exit(1);
}

// Members are destroyed in reverse order, host first and window last, so the window outlives the
// renderer made after it.
struct Scene {
    std::unique_ptr<mv::Window> window;
    std::unique_ptr<mv::Renderer> renderer;
    mv::GameHost host;

    Scene() {
        // The final 1 replaces any value already in the environment, and it must be set before the
        // window opens.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        mv::WindowOptions w;
        w.width = kWidth;
        w.height = kHeight;
        // With vsync on, waiting for the display could count towards the frame times.
        w.vsync = false;
        std::string error;
        window = mv::Window::Open(w, &error);
        if (!window) {
            Die(error);
        }
        renderer = mv::Renderer::Create(false, mv::DefaultContentDir(), &error);
        if (!renderer) {
            Die(error);
        }
        mv::HostOptions options;
        options.width = kWidth;
        options.height = kHeight;
        if (mv::Status s = host.Start(options); !s) {
            Die(s.message());
        }
        // Gives the game up to 600 frames, ten seconds of its own time, to bring up a playground,
        // and stops as soon as one is there.
        for (int i = 0; i < 600 && (LevelHandler::instace == nullptr ||
                                    LevelHandler::instace->m_PlayGround == nullptr);
             ++i) {
            host.Frame(kFrame);
        }
        if (LevelHandler::instace == nullptr || GameParameter::instace == nullptr) {
            Die("the level scene did not start");
        }
        const int count = static_cast<int>(PlayGroundHandler::instace->m_PlayGroundList.size());
        int best = 0;
        size_t most = 0;
        // The strict comparison keeps the first level on a tie: counts of 40, 70 and 70 pick index
        // 1. The loop ends with the last level loaded, so the winner has to be loaded again
        // afterwards.
        for (int i = 0; i < count; ++i) {
            Load(i);
            const size_t n = host.GetWorld().FindComponents<mv::MeshRenderer>().size();
            if (n > most) {
                most = n;
                best = i;
            }
        }
        Load(best);
    }
    // LoadPlayGround takes no argument, so the index goes in through GameParameter first. Two
    // frames run before the caller counts or draws anything.
    void Load(int index) {
        GameParameter::instace->i_CurentLevel = index;
        LevelHandler::instace->LoadPlayGround();
        host.Frame(kFrame);
        host.Frame(kFrame);
    }
};

// Built on the first call, which each benchmark makes before its loop, so the start-up cost stays
// out of the timings.
Scene& Shared() {
    static Scene scene;
    return scene;
}

// These are the figures of the last frame drawn, not averages over the run.
void Report(benchmark::State& state, const mv::DrawStats& s) {
    state.counters["draw_calls"] = s.draw_calls;
    state.counters["shapes"] = s.shapes;
    state.counters["lights"] = s.lights;
    state.counters["gather_ms"] = s.gather_ms;
    state.counters["particles"] = s.particles;
    state.counters["particle_ms"] = s.particle_ms;
    state.counters["depth_copies"] = s.depth_copies;
}

void BuildAndSubmit(benchmark::State& state) {
    Scene& scene = Shared();
    for (auto _ : state) {
        scene.renderer->DrawFrame(scene.host.GetWorld(), kWidth, kHeight);
        // SetIterationTime wants seconds: a build_ms of 2.5 goes in as 0.0025.
        state.SetIterationTime(scene.renderer->LastStats().build_ms / 1000.0);
        // Manual time already leaves Finish out; the pause keeps it out of the CPU column too.
        state.PauseTiming();
        scene.renderer->Finish(); // the GPU's part is FullFrame's
        state.ResumeTiming();
    }
    Report(state, scene.renderer->LastStats());
}
BENCHMARK(BuildAndSubmit)->UseManualTime()->Unit(benchmark::kMillisecond);

// Uses the library's own clock, with Finish inside the timed part. Read the wall time here: the
// CPU column counts the main thread alone and misses work done on rasteriser threads.
void FullFrame(benchmark::State& state) {
    Scene& scene = Shared();
    for (auto _ : state) {
        scene.renderer->DrawFrame(scene.host.GetWorld(), kWidth, kHeight);
        scene.renderer->Finish();
    }
    Report(state, scene.renderer->LastStats());
}
BENCHMARK(FullFrame)->Unit(benchmark::kMillisecond);

// Five looping emitters of about 100 live particles each, in front of the
// level's camera, run long enough that each holds its steady count.
struct Cloud {
    std::vector<mv::ParticleEmitter*> emitters;
    mv::World& world;

    explicit Cloud(mv::World& w) : world(w) {
        const mv::Camera* eye = mv::Camera::Main(world);
        if (eye == nullptr) {
            Die("the level has no main camera");
        }
        const mv::Vec3 ahead = eye->transform().Position() + eye->transform().Forward() * 4.0f;
        // Both tables are indexed by emitter, so entry 1 of each makes the alpha-blended shards.
        const mv::ParticleBlend blends[5] = {mv::ParticleBlend::ALPHA, mv::ParticleBlend::ALPHA,
                                             mv::ParticleBlend::ALPHA, mv::ParticleBlend::ADDITIVE,
                                             mv::ParticleBlend::ADDITIVE};
        const mv::ParticleSprite sprites[5] = {mv::ParticleSprite::ROUND, mv::ParticleSprite::SHARD,
                                               mv::ParticleSprite::SOFT, mv::ParticleSprite::ROUND,
                                               mv::ParticleSprite::ROUND};
        for (int i = 0; i < 5; ++i) {
            mv::World::BuildBatch batch(world);
            mv::GameObject* o = world.CreateObject("BenchFx");
            // Offsets run from -2 to 2, which puts the third emitter straight ahead.
            o->transform().SetPosition(ahead + eye->transform().Right() * (float(i) - 2.0f));
            auto* e = o->AddComponent<mv::ParticleEmitter>();
            e->looping = true;
            e->rateOverTime = 100;
            // A fixed one-second life at 100 a second holds about 100 particles alive.
            e->lifetime = {1.0f, 1.0f};
            e->speed = {0.5f, 2.0f};
            e->size = {0.05f, 0.15f};
            e->sizeOverLife = {1.0f, 0.5f};
            e->colorOverLife = {{1, 1, 1, 1}, {1, 0.6f, 0.3f, 0}};
            e->gravity = 3.0f;
            e->drag = 0.5f;
            e->spinSpeed = 360.0f;
            e->stretch = i == 3 ? 0.3f : 0.0f;
            e->softness = i == 2 ? 0.3f : 0.0f; // the puffs are soft, as the shipped smoke

            e->lit = i < 3;
            e->blend = blends[i];
            e->sprite = sprites[i];
            emitters.push_back(e);
        }
        // 75 frames are 1.25 seconds, longer than one lifetime, so particles are already dying as
        // fast as they appear.
        for (int f = 0; f < 75; ++f) {
            world.Frame(kFrame);
        }
    }
    // The library may call a benchmark function several times to settle its iteration count.
    // Emitters left behind would add up, giving about 1000 particles on the second call.
    ~Cloud() {
        for (mv::ParticleEmitter* e : emitters) {
            world.Destroy(&e->gameObject());
        }
        world.Frame(kFrame);
    }
    int Live() const {
        int n = 0;
        for (const mv::ParticleEmitter* e : emitters) {
            n += e->ParticleCount();
        }
        return n;
    }
};

// CPU time of the calling thread alone, so being preempted or work on other threads does not
// count. 2 s and 500000 ns give 2000.5.
double ThreadMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

void ParticlesSimulate(benchmark::State& state) {
    Scene& scene = Shared();
    Cloud cloud(scene.host.GetWorld());
    for (auto _ : state) {
        const double start = ThreadMs();
        for (mv::ParticleEmitter* e : cloud.emitters) {
            // Stepping the emitters directly keeps the rest of the level's frame out of the time.
            e->Step(kFrame);
        }
        state.SetIterationTime((ThreadMs() - start) / 1000.0);
    }
    state.counters["live"] = cloud.Live();
}
BENCHMARK(ParticlesSimulate)->UseManualTime()->Unit(benchmark::kMillisecond);

// Nothing here steps the emitters between draws; compare with BuildAndSubmit for the cost the
// particles add.
void ParticlesBuildAndSubmit(benchmark::State& state) {
    Scene& scene = Shared();
    Cloud cloud(scene.host.GetWorld());
    for (auto _ : state) {
        scene.renderer->DrawFrame(scene.host.GetWorld(), kWidth, kHeight);
        state.SetIterationTime(scene.renderer->LastStats().build_ms / 1000.0);
        state.PauseTiming();
        scene.renderer->Finish();
        state.ResumeTiming();
    }
    Report(state, scene.renderer->LastStats());
    state.counters["live"] = cloud.Live();
}
BENCHMARK(ParticlesBuildAndSubmit)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
