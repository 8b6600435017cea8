// How many times faster than real time the bot plays the shipped catalogue
// headless, with and without a trace: the whole run as `marrowvale
// --headless --autoplay` does it (start-up, every level from a new profile,
// shut-down), in this process, runs with and without a trace taking turns.
//   bot_speed [--runs N] [--seed S] [--fps F]
// Prints one line per kind: the game seconds played, the median wall time
// and process CPU time, and their ratios to real time.
#include "app/options.h"
#include "app/runner.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// Frame lines of a trace (its log lines carry "log").
int64_t FrameLines(const std::string& file) {
    std::ifstream in(file);
    int64_t frames = 0;
    for (std::string line; std::getline(in, line);) {
        frames += line.find("\"log\":") == std::string::npos ? 1 : 0;
    }
    return frames;
}

} // namespace

int main(int argc, char** argv) {
    int runs = 5;
    mv::RunOptions options;
    options.headless = true;
    options.autoplay = true;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string arg = argv[i];
        if (arg == "--runs") {
            runs = std::max(1, std::atoi(argv[i + 1]));
        } else if (arg == "--seed") {
            options.seed = static_cast<uint64_t>(std::atoll(argv[i + 1]));
        } else if (arg == "--fps") {
            options.fps = std::max(1, std::atoi(argv[i + 1]));
        } else {
            std::fprintf(stderr, "usage: bot_speed [--runs N] [--seed S] [--fps F]\n");
            return 2;
        }
    }
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "mv_bot_speed";
    const std::string trace_file = (dir / "run.trace.jsonl").string();
    std::vector<double> wall[2];
    std::vector<double> cpu[2];
    int64_t frames = 0;
    for (int r = 0; r < runs; ++r) {
        for (int traced = 0; traced < 2; ++traced) {
            std::filesystem::remove_all(dir);
            std::filesystem::create_directories(dir);
            options.data_dir = (dir / "data").string();
            options.trace = traced != 0 ? trace_file : "";
            std::ostringstream out;
            std::ostringstream err;
            const double cpu0 = CpuSeconds();
            const auto wall0 = std::chrono::steady_clock::now();
            const int code = mv::RunGame(options, out, err);
            wall[traced].push_back(
                std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count());
            cpu[traced].push_back(CpuSeconds() - cpu0);
            if (code != 0) {
                std::fprintf(stderr, "bot_speed: the bot's run ended with %d: %s\n", code,
                             err.str().c_str());
                return 1;
            }
            if (traced != 0) {
                frames = FrameLines(trace_file);
            }
        }
    }
    std::filesystem::remove_all(dir);
    const double game_seconds = static_cast<double>(frames) / options.fps;
    for (int traced = 0; traced < 2; ++traced) {
        const double w = Median(wall[traced]);
        const double c = Median(cpu[traced]);
        std::printf("%-10s %lld frames, %.1f game s; median of %d: wall %.3f s (%.0fx real time), "
                    "cpu %.3f s (%.0fx)\n",
                    traced != 0 ? "trace" : "no trace", static_cast<long long>(frames),
                    game_seconds, runs, w, game_seconds / w, c, game_seconds / c);
    }
    return 0;
}
