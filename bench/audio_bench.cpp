// Sound's cost: the main thread's share of a frame with 32 sources playing
// (goal: at most 0.1 ms; a real device mixes on OpenAL's own thread, here the
// loopback device mixes untimed between frames), the mix itself for
// comparison, and the memory the loaded clips hold (goal: at most 20 MB with
// every clip loaded; music streams and holds none).
#include "platform/audio/audio_system.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

#ifndef MV_CONTENT_DIR
#define MV_CONTENT_DIR "content"
#endif

namespace {

constexpr double kFrame = 1.0 / 60.0;

struct Scene {
    mv::World world;
    mv::ClipLibrary clips{MV_CONTENT_DIR};
    std::unique_ptr<mv::AudioSystem> audio;
    std::vector<mv::AudioSource*> sources;

    bool Start(int count) {
        if (!clips.LoadAll()) {
            return false;
        }
        mv::RegisterAudioClasses(world.Registry());
        mv::RegisterRenderClasses(world.Registry());
        std::string note;
        std::unique_ptr<mv::AudioDevice> device =
            mv::AudioSystem::OpenOutput(mv::AudioOutput::LOOPBACK, &note);
        if (!device) {
            return false;
        }
        audio = std::make_unique<mv::AudioSystem>(world, clips, std::move(device));
        mv::GameObject* cam = world.CreateObject("Camera");
        cam->SetTag("MainCamera");
        cam->AddComponent<mv::Camera>();
        // two music streams, two 2D effects, the rest moving 3D footsteps and growls
        const char* effects[] = {"step_01", "monster_growl_01", "body_hit_01", "stake_whoosh"};
        for (int i = 0; i < count; ++i) {
            auto* s = world.CreateObject("Source")->AddComponent<mv::AudioSource>();
            s->clip = i < 2 ? (i == 0 ? "level_theme_01" : "menu_theme") : effects[i % 4];
            s->bus = i < 2 ? mv::AudioBus::MUSIC : mv::AudioBus::EFFECTS;
            s->spatial = i >= 4;
            s->loop = true;
            s->SetVolume(0.3f);
            s->Play();
            sources.push_back(s);
        }
        return true;
    }
    ~Scene() {
        world.RemoveAllObjects();
        audio.reset();
    }
};

void AudioMainThreadFrame(benchmark::State& state) {
    Scene scene;
    if (!scene.Start(static_cast<int>(state.range(0)))) {
        state.SkipWithError("no loopback audio device or no clips");
        return;
    }
    double t = 0.0;
    for (auto _ : state) {
        t += kFrame;
        for (size_t i = 0; i < scene.sources.size(); ++i) {
            const double a = t + static_cast<double>(i);
            scene.sources[i]->transform().SetPosition({static_cast<float>(6.0 * std::cos(a)), 0.0f,
                                                       static_cast<float>(6.0 * std::sin(a))});
        }
        const auto start = std::chrono::steady_clock::now();
        scene.audio->Sync(kFrame);
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        scene.audio->RenderFrame(kFrame);
    }
    state.counters["voices"] = scene.audio->Device()->BusyVoices();
}
BENCHMARK(AudioMainThreadFrame)->Arg(32)->UseManualTime()->Unit(benchmark::kMicrosecond);

void AudioMixFrame(benchmark::State& state) {
    Scene scene;
    if (!scene.Start(32)) {
        state.SkipWithError("no loopback audio device or no clips");
        return;
    }
    for (auto _ : state) {
        scene.audio->Sync(kFrame);
        scene.audio->RenderFrame(kFrame);
    }
}
BENCHMARK(AudioMixFrame)->Unit(benchmark::kMicrosecond);

void ClipMemory(benchmark::State& state) {
    mv::ClipLibrary clips(MV_CONTENT_DIR);
    for (auto _ : state) {
        benchmark::DoNotOptimize(clips.LoadAll().ok());
    }
    size_t streamed = 0;
    (void)clips.LoadAll();
    state.counters["clips"] = static_cast<double>(clips.Count());
    state.counters["MB_held"] = static_cast<double>(clips.Bytes()) / (1024.0 * 1024.0);
    // OpenAL keeps its own copy of every effect it has played once
    state.counters["MB_with_device_copies"] =
        2.0 * static_cast<double>(clips.Bytes()) / (1024.0 * 1024.0);
    for (const char* name : {"menu_theme", "level_theme_01", "level_theme_02"}) {
        const mv::AudioClip* c = clips.Find(name);
        streamed += c != nullptr && c->streamed ? 1 : 0;
    }
    state.counters["streamed"] = static_cast<double>(streamed);
}
BENCHMARK(ClipMemory)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
BENCHMARK_MAIN();
