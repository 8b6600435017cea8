// The CPU cost of drawing the busiest panel set the game shows: the play HUD
// under the level-complete panel with its coins flying, the boost dial
// swinging and a kill notice running. Goal: at most 0.3 ms a frame and at
// most 4 draw calls for the panels.
//
// BuildQuads is the quad list alone (no GPU); DrawOverlay is the whole
// overlay drawer with a GL context under SDL's offscreen driver (the list,
// the vertex upload and the draw call; llvmpipe rasterises on its own
// threads). Counters: quads and draw calls of the frame.
#include "app/host.h"
#include "game/level/game_parameter.h"
#include "game/screens/game_bar_manager.h"
#include "platform/render/renderer.h"
#include "platform/render/ui_gl.h"
#include "platform/ui/ui_system.h"
#include "platform/window/window.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// The shipped game with the level-complete panel opened over the HUD, the
// payout under way and a kill notice showing.
struct BusyPanels {
    mv::GameHost host;
    mv::UiArt art;
    bool ok = false;

    BusyPanels() {
        mv::HostOptions options;
        if (!host.Start(options).ok()) {
            return;
        }
        for (int i = 0; i < 90; ++i) {
            host.Frame(kFrame);
        }
        mv::World& world = host.GetWorld();
        world.GetInput().Push({mv::PointerAction::Press, {640, 360}});
        world.GetInput().Push({mv::PointerAction::Release, {640, 360}});
        for (int i = 0; i < 60; ++i) {
            host.Frame(kFrame);
        }
        if (GameParameter::instace == nullptr || GameBarManager::instance == nullptr) {
            return;
        }
        GameParameter::instace->i_EarnCoin += 120;
        GameParameter::instace->bTaskComplite = true;
        for (int i = 0; i < 60 * 2 + 10; ++i) {
            host.Frame(kFrame);
        }
        GameBarManager::instance->SetKillNotify(3);
        host.Frame(kFrame);
        ok = art.Load(MV_CONTENT_DIR, &mv::UiSystem::Current()->Strings()).ok();
    }
};

void BuildQuads(benchmark::State& state) {
    BusyPanels busy;
    if (!busy.ok) {
        state.SkipWithError("the busy panel set did not come up");
        return;
    }
    mv::UiQuadBuilder builder(busy.art);
    mv::UiQuadList quads;
    for (auto _ : state) {
        builder.Build(busy.host.GetWorld(), 1280, 720, &quads);
        benchmark::DoNotOptimize(quads.Quads().data());
    }
    state.counters["quads"] = static_cast<double>(quads.Size());
}
BENCHMARK(BuildQuads)->Unit(benchmark::kMicrosecond);

void DrawOverlay(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    BusyPanels busy;
    std::string error;
    mv::WindowOptions o;
    o.vsync = false;
    const std::unique_ptr<mv::Window> window = busy.ok ? mv::Window::Open(o, &error) : nullptr;
    if (!window) {
        state.SkipWithError(("no GL context: " + error).c_str());
        return;
    }
    mv::UiPanelDrawer drawer(busy.host.GetWorld(), busy.art);
    drawer.DrawOverlay(window->Width(), window->Height()); // the atlas goes up once
    for (auto _ : state) {
        drawer.DrawOverlay(window->Width(), window->Height());
    }
    state.counters["quads"] = static_cast<double>(drawer.LastQuadCount());
    state.counters["draw_calls"] = drawer.LastDrawCalls();
}
BENCHMARK(DrawOverlay)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
