/*
 * Checks how network reachability is derived, cached and probed. Made-up interfaces and route
 * names go through ClassifyReachability as a table; ReachabilityMonitor then runs with an injected
 * slow reader and again with its default one, polled with a ten-second cap so that a thread that
 * stops reading fails the test instead of hanging it. Last, a forked child enters an empty network
 * namespace, reads the real state, runs a WebProbe and passes three characters back over a pipe,
 * because assertions made in the child would be lost with its process.
 */
#include "platform/net/net.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace mv::net {
namespace {

// One row: the interfaces, the names of those that have a route, and the state they must give
// together. The text in what appears only when the row fails.
struct ReachCase {
    const char* what;
    std::vector<InterfaceInfo> interfaces;
    std::vector<std::string> routes;
    Reachability expected;
};

class ClassifyTest : public ::testing::TestWithParam<ReachCase> {};

TEST_P(ClassifyTest, NeedsAnUpInterfaceWithAnAddressAndARoute) {
    const ReachCase& c = GetParam();
    EXPECT_EQ(ClassifyReachability(c.interfaces, c.routes), c.expected) << c.what;
}

// After the name the flags are up, loopback and has an address; the rows below clear the first for
// "down" and the third for "without an address".
const InterfaceInfo kLo{"lo", true, true, true};
const InterfaceInfo kEth{"eth0", true, false, true};
const InterfaceInfo kWwan{"wwan0", true, false, true};

// Loopback never counts, though it is up, addressed and routed. A route must name the usable
// interface itself: eth0 with a route on lo is not reachable. With mobile data and wifi both
// usable the local network wins, although wwan0 is listed first.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClassifyTest,
    ::testing::Values(
        ReachCase{"only loopback", {kLo}, {"lo"}, Reachability::NotReachable},
        ReachCase{"nothing at all", {}, {}, Reachability::NotReachable},
        ReachCase{"ethernet with a route",
                  {kLo, kEth},
                  {"eth0"},
                  Reachability::ReachableViaLocalAreaNetwork},
        ReachCase{"ethernet without a route", {kLo, kEth}, {"lo"}, Reachability::NotReachable},
        ReachCase{"ethernet down",
                  {kLo, {"eth0", false, false, true}},
                  {"eth0"},
                  Reachability::NotReachable},
        ReachCase{"ethernet without an address",
                  {kLo, {"eth0", true, false, false}},
                  {"eth0"},
                  Reachability::NotReachable},
        ReachCase{"mobile data only",
                  {kLo, kWwan},
                  {"wwan0"},
                  Reachability::ReachableViaCarrierDataNetwork},
        ReachCase{"mobile data and wifi",
                  {kWwan, {"wlan0", true, false, true}},
                  {"wwan0", "wlan0"},
                  Reachability::ReachableViaLocalAreaNetwork}));

TEST(ReachabilityMonitor, ReReadsOffTheCallersThreadAndNeverMakesItWait) {
    // Declared before the monitor and so destroyed after it: the reader captures both by reference
    // and may still be running on the monitor's thread when the test ends.
    std::atomic<int> calls{0};
    std::atomic<bool> up{false};
    // a slow reader: the first call is the constructor's, the rest the thread's
    ReachabilityMonitor monitor(std::chrono::milliseconds(10), [&] {
        // fetch_add returns the old count, so the constructor's call sees 0 and answers at once,
        // while later calls sleep for 50 ms.
        if (calls.fetch_add(1) > 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return up.load() ? Reachability::ReachableViaLocalAreaNetwork : Reachability::NotReachable;
    });
    EXPECT_EQ(monitor.Status(), Reachability::NotReachable);
    up = true;
    const auto t0 = std::chrono::steady_clock::now();
    while (monitor.Status() == Reachability::NotReachable &&
           std::chrono::steady_clock::now() - t0 < std::chrono::seconds(10)) {
        // each read is an atomic load while the reader sleeps on its own thread
        const auto a = std::chrono::steady_clock::now();
        (void)monitor.Status();
        // The bound lies below the reader's 50 ms sleep, so a Status() that sat through a reading
        // would fail here.
        EXPECT_LT(std::chrono::steady_clock::now() - a, std::chrono::milliseconds(20));
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The loop also ends when ten seconds run out; this check tells the two endings apart.
    EXPECT_EQ(monitor.Status(), Reachability::ReachableViaLocalAreaNetwork);
}

TEST(ReachabilityMonitor, ReadsThisMachine) {
    // whatever the sandbox has, the reading is one of the three and is repeated
    ReachabilityMonitor monitor(std::chrono::milliseconds(5));
    const auto t0 = std::chrono::steady_clock::now();
    while (monitor.Readings() < 2 &&
           std::chrono::steady_clock::now() - t0 < std::chrono::seconds(10)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_GE(monitor.Readings(), 2);
    EXPECT_STRNE(ReachabilityName(monitor.Status()), "?");
}

} // namespace
} // namespace mv::net

namespace mv::net {
namespace {

// In a network namespace of its own (a forked child, root only) there is no
// network: loopback is down and nothing else exists. The status says so,
// and the probe says no at once, sending nothing anywhere.
TEST(NetworkDown, NotReachableAndTheProbeSaysNoWithinItsTimeout) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        char answer[3] = {'s', 's', 's'}; // skipped: no namespace to be had
        // unshare moves just the child into the new namespace, so the test process keeps its
        // network. If it is refused, the three 's' marks go back unchanged and the parent skips.
        if (unshare(CLONE_NEWNET) == 0) {
            // The state travels as one digit; the parent expects '0', so NotReachable must keep
            // the value 0.
            answer[0] = static_cast<char>('0' + static_cast<int>(ReadSystemReachability()));
            WebProbe probe;
            const auto t0 = std::chrono::steady_clock::now();
            probe.Start("https://example.com/", 2.0);
            while (probe.Running()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            const bool in_time = std::chrono::steady_clock::now() - t0 < std::chrono::seconds(8);
            // Only a result that is present and false gives 'n'; an empty one counts as a failure,
            // like true.
            answer[1] = probe.Result() == std::optional<bool>(false) ? 'n' : 'y';
            answer[2] = in_time ? 't' : 'l';
        }
        (void)!write(fds[1], answer, sizeof answer);
        // _exit skips exit handlers and stream flushing, so the child neither prints copies of
        // buffered test output nor goes on to run the remaining tests.
        _exit(0);
    }
    // With the parent's write end closed, read returns 0 instead of blocking if the child dies
    // before it answers.
    close(fds[1]);
    char answer[3] = {};
    const ssize_t got = read(fds[0], answer, sizeof answer);
    close(fds[0]);
    waitpid(child, nullptr, 0);
    ASSERT_EQ(got, 3);
    if (answer[0] == 's') {
        GTEST_SKIP() << "no network namespace here (needs root)";
    }
    EXPECT_EQ(answer[0], '0') << "the status in a namespace without a network";
    EXPECT_EQ(answer[1], 'n') << "the probe";
    EXPECT_EQ(answer[2], 't') << "the probe outlived its timeout";
}

} // namespace
} // namespace mv::net
