// The network as the game sees it: HTTP requests made on a background thread
// (libcurl), the device's reachability status, and a one-shot web probe.
//
// Nothing here blocks the main thread: HttpSend is for background threads
// only (the analytics uploader, the probe's own thread); the reachability
// status is re-read by a thread of its own and read back as an atomic; the
// probe runs its request on its own thread and is polled.
#pragma once

#include "platform/core/status.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace mv::net {

// ---- HTTP

struct HttpRequest {
    std::string method = "POST"; // "GET" or "POST"
    std::string url;
    std::vector<std::string> headers; // "Name: value"
    std::string body;                 // sent with POST
    double timeout_seconds = 10.0;    // the whole exchange, connect included; > 0
    // When set and it turns true, the request ends at once with an error.
    const std::atomic<bool>* cancel = nullptr;
};

struct HttpResponse {
    long status = 0;   // the HTTP status; 0 when no answer came (error says why)
    std::string body;  // the first 64 KiB of the answer
    std::string error; // "" when an HTTP answer arrived, whatever its status
    bool Success() const { return error.empty() && status >= 200 && status < 300; }
    // "HTTP 500", or the transport error ("Connection refused", "Timeout ...").
    std::string Describe() const;
};

// Where an endpoint may point: https anywhere (the peer's certificate and
// host name are verified), plain http only to a loopback host (127.0.0.0/8,
// localhost, [::1]) for local collectors and tests. Ok, or an error naming
// the address and what is wrong with it.
Status CheckEndpoint(std::string_view url);

// One request, carried out before it returns; at most timeout_seconds. Call
// it only off the main thread. Never follows redirects; speaks only http and
// https; refuses any url CheckEndpoint refuses (error filled, nothing sent).
HttpResponse HttpSend(const HttpRequest& request);

// Whether the HTTP library speaks TLS (https).
bool TlsAvailable();

// ---- reachability

enum class Reachability {
    NotReachable = 0,
    ReachableViaCarrierDataNetwork = 1,
    ReachableViaLocalAreaNetwork = 2,
};

const char* ReachabilityName(Reachability r);

// One network interface as the system reports it.
struct InterfaceInfo {
    std::string name;
    bool up = false;          // administratively up and running
    bool loopback = false;    // the loopback device
    bool has_address = false; // holds an IPv4 address or a non-link-local IPv6 address
};

// What the interfaces and routes say: a non-loopback interface that is up,
// holds an address and carries a route is a network; a mobile-data modem
// (wwan*, rmnet*, ppp*, ccmni*) counts as carrier data, any other as a local
// network, which wins when both are there. route_interfaces are the device
// names of the routes the kernel holds (default or not).
Reachability ClassifyReachability(const std::vector<InterfaceInfo>& interfaces,
                                  const std::vector<std::string>& route_interfaces);

// This machine's interfaces (getifaddrs) and route devices (/proc/net/route
// and /proc/net/ipv6_route); a few tens of microseconds, but a system call
// that the main thread leaves to the monitor.
Reachability ReadSystemReachability();

// The status, re-read off the main thread every interval. The first reading
// is taken in the constructor (start-up, not a frame); Status() is an atomic
// load and never waits.
class ReachabilityMonitor {
public:
    using Reader = std::function<Reachability()>;
    explicit ReachabilityMonitor(std::chrono::milliseconds interval = std::chrono::seconds(2),
                                 Reader reader = ReadSystemReachability);
    ~ReachabilityMonitor();
    ReachabilityMonitor(const ReachabilityMonitor&) = delete;
    ReachabilityMonitor& operator=(const ReachabilityMonitor&) = delete;

    Reachability Status() const { return static_cast<Reachability>(status_.load()); }
    // How many readings the thread has taken (tests wait on it).
    int Readings() const { return readings_.load(); }

private:
    void Run();
    Reader reader_;
    std::chrono::milliseconds interval_;
    std::atomic<int> status_{0};
    std::atomic<int> readings_{0};
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    std::thread thread_;
};

// ---- the web probe

// One request to an https address; the answer is yes (an HTTP answer of any
// status arrived over a verified TLS connection) or no (anything else: no
// route, refused, timed out, a certificate that does not verify, a url that
// is not https). Start returns at once; the request runs on the probe's
// thread, which the destructor joins (so at most timeout_seconds later).
class WebProbe {
public:
    WebProbe() = default;
    ~WebProbe();
    WebProbe(const WebProbe&) = delete;
    WebProbe& operator=(const WebProbe&) = delete;

    // False (and no request) while an earlier probe is still running.
    bool Start(const std::string& url, double timeout_seconds);
    bool Running() const { return state_.load() == kRunning; }
    // The last finished probe's answer; empty while running or before any.
    std::optional<bool> Result() const;

private:
    static constexpr int kIdle = 0, kRunning = 1, kYes = 2, kNo = 3;
    std::atomic<int> state_{kIdle};
    std::thread thread_;
};

} // namespace mv::net
