// The widget toolkit's per-frame cost: a press hit-tested through a menu-sized
// panel, and a frame of running tweens.
#include "platform/core/world.h"
#include "platform/ui/tween.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/widget.h"

#include <benchmark/benchmark.h>

namespace {

// A root with `panels` panels of `per_panel` buttons each, three levels deep.
mv::GameObject* BuildPanels(mv::World& world, int panels, int per_panel) {
    mv::GameObject* root = world.CreateObject("Canvas");
    root->AddComponent<mv::UiRoot>();
    for (int p = 0; p < panels; ++p) {
        mv::GameObject* panel = world.CreateObject("Panel", root);
        auto* pw = panel->AddComponent<mv::Widget>();
        pw->anchor_min = {0, 0};
        pw->anchor_max = {1, 1};
        pw->size = {0, 0};
        for (int b = 0; b < per_panel; ++b) {
            mv::GameObject* button = world.CreateObject("Button", panel);
            // Ten buttons to a row, 120 apart, with rows 90 apart: button 37 sits at x = 240, y =
            // 270. At 100 x 80 they do not overlap within a panel, but each panel repeats the same
            // layout and the same depths.
            button->transform().SetLocalPosition({static_cast<float>(b % 10) * 120.0f - 600.0f,
                                                  static_cast<float>(b / 10) * 90.0f, 0});
            auto* w = button->AddComponent<mv::Widget>();
            w->size = {100, 80};
            w->events = true;
            w->depth = b;
        }
    }
    return root;
}

void HitTestMenu(benchmark::State& state) {
    mv::World world;
    mv::UiSystem ui(world);
    BuildPanels(world, 4, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // With 4 panels the arguments 25 and 100 mean 100 and 400 buttons to test. DoNotOptimize
        // keeps the unused result from being dropped.
        benchmark::DoNotOptimize(ui.HitTest({640, 360}));
    }
}
BENCHMARK(HitTestMenu)->Arg(25)->Arg(100)->Unit(benchmark::kMicrosecond);

void RunningTweens(benchmark::State& state) {
    mv::World world;
    mv::UiSystem ui(world);
    mv::GameObject* root = BuildPanels(world, 1, static_cast<int>(state.range(0)));
    // The root's first child is the only panel built here, so this walks its buttons.
    for (mv::GameObject* button : root->Children()[0]->Children()) {
        auto* t = button->AddComponent<mv::TweenScale>();
        t->to = {1.2f, 1.2f, 1.0f};
        // A tween that played once would end and leave later frames with nothing to measure; going
        // back and forth keeps all of them busy.
        t->style = mv::TweenStyle::PingPong;
    }
    // The tweens' first frame runs outside the timing.
    world.Frame(1.0f / 60.0f);
    for (auto _ : state) {
        world.Frame(1.0f / 60.0f);
    }
}
BENCHMARK(RunningTweens)->Arg(100)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
