// Ctrl-C and SIGTERM end the real game, headless and drawing offscreen,
// within a second, through its quit path: exit code 0, the line that says
// why, the trace closed whole and the profile in the store.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

struct SignalCase {
    const char* name;
    int signal_number;
    bool offscreen; // a windowed run under SDL's offscreen driver
};

class QuitSignalTest : public ::testing::TestWithParam<SignalCase> {};

std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST_P(QuitSignalTest, EndsTheRunThroughTheQuitPath) {
    const SignalCase& c = GetParam();
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() /
        ("mv_quit_signal_" + std::string(c.name) + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string out_file = (dir / "out.txt").string();
    const std::string data = (dir / "data").string();
    const std::string trace = (dir / "trace.jsonl").string();

    std::vector<std::string> args = {MV_GAME_BINARY, "--data-dir", data, "--trace", trace};
    if (!c.offscreen) {
        args.emplace_back("--headless");
    }
    std::vector<char*> argv;
    for (std::string& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    std::vector<std::string> env_text;
    for (char** e = environ; *e != nullptr; ++e) {
        if (std::string(*e).rfind("SDL_VIDEODRIVER=", 0) != 0) {
            env_text.emplace_back(*e);
        }
    }
    if (c.offscreen) {
        env_text.emplace_back("SDL_VIDEODRIVER=offscreen");
    }
    std::vector<char*> envp;
    for (std::string& e : env_text) {
        envp.push_back(e.data());
    }
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);

    // Wait until the game has frames behind it (the trace has lines), so
    // the signal lands in the frame loop and not in start-up.
    const auto started = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - started < std::chrono::seconds(10) &&
           ReadAll(trace).find("\"time\"") == std::string::npos) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_EQ(::kill(pid, c.signal_number), 0);
    const auto sent = std::chrono::steady_clock::now();
    int status = 0;
    pid_t done = 0;
    while ((done = ::waitpid(pid, &status, WNOHANG)) == 0 &&
           std::chrono::steady_clock::now() - sent < std::chrono::seconds(5)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const double took =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - sent).count();
    if (done == 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        FAIL() << "still running 5 s after the signal";
    }
    EXPECT_LT(took, 1.0);
    ASSERT_TRUE(WIFEXITED(status)) << "died of the signal instead of quitting";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const std::string out = ReadAll(out_file);
    const std::string name = c.signal_number == SIGINT ? "SIGINT" : "SIGTERM";
    EXPECT_NE(out.find("marrowvale: " + name + ": quitting"), std::string::npos) << out;
    // The trace was closed after the quit path: every line is whole JSON,
    // every frame run is in it, and its last line says where the signal
    // landed (nothing the writer still held was lost).
    std::ifstream in(trace);
    int lines = 0;
    int64_t frames = 0;
    nlohmann::json last;
    for (std::string line; std::getline(in, line); ++lines) {
        ASSERT_TRUE(nlohmann::json::accept(line)) << line;
        last = nlohmann::json::parse(line);
        if (!last.contains("log")) {
            EXPECT_EQ(last["frame"], ++frames) << "a frame line is missing";
        }
    }
    EXPECT_GT(frames, 0);
    EXPECT_EQ(last.value("text", ""), name + ": quitting after frame " + std::to_string(frames));
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(data) / "prefs.sqlite"));
    std::filesystem::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Runs, QuitSignalTest,
                         ::testing::Values(SignalCase{"HeadlessInt", SIGINT, false},
                                           SignalCase{"HeadlessTerm", SIGTERM, false},
                                           SignalCase{"OffscreenInt", SIGINT, true},
                                           SignalCase{"OffscreenTerm", SIGTERM, true}),
                         [](const auto& test) { return std::string(test.param.name); });

} // namespace
