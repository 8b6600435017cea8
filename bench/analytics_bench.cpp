// What a report costs the main thread, and how fast the queue takes events.
//
// ReportLevelStartEvent: one primary report with the level start's three
// values, as the handler makes it (goal: at most 20 us on the main thread);
// the uploader thread commits behind it. QueueAppend: events per second the
// SQLite queue commits in batches of the given size (one durable commit
// each). ReportToDisk: reports made and committed end to end.
#include "platform/analytics/analytics_system.h"

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>

namespace {

using mv::analytics::AnalyticsSettings;
using mv::analytics::AnalyticsSystem;

// A fresh data directory for one benchmark, removed after it.
class ScratchDir {
public:
    ScratchDir() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "mv-analytics-bench-XXXXXX").string();
        path_ = mkdtemp(pattern.data());
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    std::string Queue() const { return mv::analytics::AnalyticsQueuePath(path_.string()); }

private:
    std::filesystem::path path_;
};

void ReportLevelStartEvent(benchmark::State& state) {
    ScratchDir dir;
    mv::World world;
    AnalyticsSettings settings;
    settings.queue_cap = 1000000;
    AnalyticsSystem system(world, settings, dir.Queue());
    system.SetConsent(true);
    int32_t level = 0;
    for (auto _ : state) {
        system.Primary().ReportEvent("start_level",
                                     {{"level_id", ++level}, {"random", false}, {"level", level}});
        system.Primary().Flush();
    }
    state.SetItemsProcessed(state.iterations());
    (void)system.WaitIdle(std::chrono::seconds(60));
}
BENCHMARK(ReportLevelStartEvent)->Unit(benchmark::kMicrosecond);

void QueueAppend(benchmark::State& state) {
    ScratchDir dir;
    std::string notice;
    std::string error;
    auto queue = mv::analytics::EventQueue::Open(dir.Queue(), 1 << 30, &notice, &error);
    const auto batch = static_cast<size_t>(state.range(0));
    for (auto _ : state) {
        std::vector<mv::analytics::StoredEvent> events(batch);
        for (auto& e : events) {
            e.name = "start_level";
            e.time_us = 1;
            e.payload = R"({"level_id":3,"random":false,"level":4})";
        }
        if (!queue->Append(&events).ok()) {
            state.SkipWithError("append failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(batch));
}
BENCHMARK(QueueAppend)->Arg(1)->Arg(25)->Arg(500)->UseRealTime()->Unit(benchmark::kMillisecond);

void ReportToDisk(benchmark::State& state) {
    const auto n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        ScratchDir dir;
        mv::World world;
        AnalyticsSettings settings;
        settings.queue_cap = 1000000;
        AnalyticsSystem system(world, settings, dir.Queue());
        system.SetConsent(true);
        (void)system.WaitIdle(std::chrono::seconds(10));
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < n; ++i) {
            system.Primary().ReportEvent("start_level", {{"level_id", i}});
        }
        while (system.Committed() < n) {
            (void)system.WaitIdle(std::chrono::seconds(60));
        }
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(ReportToDisk)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
