// A writer killed at arbitrary points while saving must leave a store that opens as it is,
// holding exactly one whole save: the last one it finished, or the one it was in.
#include "prefs_test_support.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <random>
#include <thread>

namespace mv::prefs_test {
namespace {

constexpr int kIntKeys = 128; // with the float and the text key, a full profile of 130

std::string IntKey(int k) { return "crash.int." + std::to_string(k); }

void WriteGeneration(IPrefs& prefs, int generation) {
    for (int k = 0; k < kIntKeys; ++k) {
        prefs.SetInt(IntKey(k), generation * 1000 + k);
    }
    prefs.SetFloat("crash.float", static_cast<float>(generation) + 0.25f);
    prefs.SetString("crash.text", "generation " + std::to_string(generation));
}

// Saves generation after generation, one byte down the pipe after each save returns.
[[noreturn]] void RunWriter(const std::string& path, int first_generation, int progress_fd) {
    auto prefs = OpenSqlitePrefs(path, nullptr, nullptr);
    if (!prefs) {
        _exit(3);
    }
    for (int generation = first_generation;; ++generation) {
        WriteGeneration(*prefs, generation);
        if (!prefs->Save()) {
            _exit(4);
        }
        const char done = 1;
        if (write(progress_fd, &done, 1) != 1) {
            _exit(5);
        }
    }
}

// The one generation every key holds; nullopt for an empty store. Fails the test on a mix.
std::optional<int> LoadedGeneration(const IEnginePrefs& prefs, bool* consistent) {
    *consistent = true;
    const size_t count = prefs.Entries().size();
    if (count == 0) {
        return std::nullopt;
    }
    EXPECT_EQ(count, static_cast<size_t>(kIntKeys + 2));
    const int generation = prefs.GetInt(IntKey(0)) / 1000;
    for (int k = 0; k < kIntKeys; ++k) {
        if (prefs.GetInt(IntKey(k)) != generation * 1000 + k) {
            ADD_FAILURE() << IntKey(k) << " = " << prefs.GetInt(IntKey(k)) << " in generation "
                          << generation;
            *consistent = false;
        }
    }
    EXPECT_EQ(prefs.GetFloat("crash.float"), static_cast<float>(generation) + 0.25f);
    EXPECT_EQ(prefs.GetString("crash.text"), "generation " + std::to_string(generation));
    *consistent = *consistent && count == static_cast<size_t>(kIntKeys + 2);
    return generation;
}

TEST(SqlitePrefsCrashTest, KilledWriterLeavesOneWholeSave) {
    TempDir dir;
    const std::string path = dir.File("prefs.sqlite");
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> saves_before_kill(0, 4);
    std::uniform_int_distribution<int> extra_wait_us(0, 3000);
    std::uniform_int_distribution<int> short_wait_us(0, 300);

    std::optional<int> last_loaded;
    int next_generation = 1;
    for (int round = 0; round < 16; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const int first_generation = next_generation;
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            RunWriter(path, first_generation, fds[1]);
        }
        close(fds[1]);

        // Let it finish a few saves, then kill it somewhere in the following ones.
        int finished = 0;
        const int wait_for = round % 4 == 0 ? 0 : saves_before_kill(random);
        char byte = 0;
        while (finished < wait_for && read(fds[0], &byte, 1) == 1) {
            ++finished;
        }
        // Every fourth round kills it early, while it opens or creates the file.
        const int wait_us = round % 4 == 0 ? short_wait_us(random) : extra_wait_us(random);
        std::this_thread::sleep_for(std::chrono::microseconds(wait_us));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "writer exited with " << WEXITSTATUS(status);
        while (read(fds[0], &byte, 1) == 1) {
            ++finished;
        }
        close(fds[0]);

        LogLines log;
        std::string error;
        auto prefs = OpenSqlitePrefs(path, log.Sink(), &error);
        ASSERT_NE(prefs, nullptr) << error;
        EXPECT_TRUE(log.lines.empty()) << (log.lines.empty() ? "" : log.lines.front());
        bool consistent = false;
        const std::optional<int> loaded = LoadedGeneration(*prefs, &consistent);
        ASSERT_TRUE(consistent);

        // Every save that returned is on disk; the one in flight may or may not be.
        if (loaded) {
            EXPECT_LE(*loaded, first_generation + finished);
        }
        if (finished > 0) {
            ASSERT_TRUE(loaded.has_value());
            EXPECT_GE(*loaded, first_generation + finished - 1);
        }
        if (last_loaded) {
            ASSERT_TRUE(loaded.has_value());
            EXPECT_GE(*loaded, *last_loaded);
        }
        if (loaded) {
            last_loaded = loaded;
        }
        next_generation = first_generation + finished + 1;
    }
    EXPECT_TRUE(last_loaded.has_value());
}

} // namespace
} // namespace mv::prefs_test
