// Waits, in 5 ms naps, until `done` says yes or `limit` has passed; true when
// it said yes. For tests that watch a background thread or another process.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace mv::test {

inline bool WaitFor(const std::function<bool()>& done,
                    std::chrono::seconds limit = std::chrono::seconds(30)) {
    const auto t0 = std::chrono::steady_clock::now();
    while (!done()) {
        if (std::chrono::steady_clock::now() - t0 > limit) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

} // namespace mv::test
