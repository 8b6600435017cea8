// Drawing the busiest shipped level (the most mesh renderers) at 1280x720
// under SDL's offscreen driver (Mesa's llvmpipe here):
//   BuildAndSubmit  the CPU time to gather, sort, batch and submit a frame's
//                   draw work (the renderer's own clock), draw calls counted
//   FullFrame       a whole frame until the GPU is done with it
// Run as bench/render_bench; it sets SDL_VIDEODRIVER=offscreen itself.
#include "app/host.h"
#include "app/runner.h"
#include "game/flow/catalogue.h"
#include "game/flow/level_handler.h"
#include "game/level/game_parameter.h"
#include "platform/core/world.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"
#include "platform/window/window.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kWidth = 1280;
constexpr int kHeight = 720;

[[noreturn]] void Die(const std::string& why) {
    std::fprintf(stderr, "render_bench: %s\n", why.c_str());
    std::exit(1);
}

struct Scene {
    std::unique_ptr<mv::Window> window;
    std::unique_ptr<mv::Renderer> renderer;
    mv::GameHost host;

    Scene() {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        mv::WindowOptions w;
        w.width = kWidth;
        w.height = kHeight;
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
    void Load(int index) {
        GameParameter::instace->i_CurentLevel = index;
        LevelHandler::instace->LoadPlayGround();
        host.Frame(kFrame);
        host.Frame(kFrame);
    }
};

Scene& Shared() {
    static Scene scene;
    return scene;
}

void Report(benchmark::State& state, const mv::DrawStats& s) {
    state.counters["draw_calls"] = s.draw_calls;
    state.counters["shapes"] = s.shapes;
    state.counters["lights"] = s.lights;
    state.counters["gather_ms"] = s.gather_ms;
}

void BuildAndSubmit(benchmark::State& state) {
    Scene& scene = Shared();
    for (auto _ : state) {
        scene.renderer->DrawFrame(scene.host.GetWorld(), kWidth, kHeight);
        state.SetIterationTime(scene.renderer->LastStats().build_ms / 1000.0);
        state.PauseTiming();
        scene.renderer->Finish(); // the GPU's part is FullFrame's
        state.ResumeTiming();
    }
    Report(state, scene.renderer->LastStats());
}
BENCHMARK(BuildAndSubmit)->UseManualTime()->Unit(benchmark::kMillisecond);

void FullFrame(benchmark::State& state) {
    Scene& scene = Shared();
    for (auto _ : state) {
        scene.renderer->DrawFrame(scene.host.GetWorld(), kWidth, kHeight);
        scene.renderer->Finish();
    }
    Report(state, scene.renderer->LastStats());
}
BENCHMARK(FullFrame)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
