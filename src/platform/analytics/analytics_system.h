// What the app's start-up, the analytics tool, tests and benchmarks call:
// the settings file, the durable queue, and the system that implements
// IAnalytics with its uploader thread.
#pragma once

#include "platform/analytics/analytics.h"
#include "platform/core/status.h"
#include "platform/core/world.h"

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace mv::analytics {

enum class Service { Primary = 0, Second = 1, Hits = 2, Social = 3 };
constexpr int kServiceCount = 4;
// "primary", "second", "hits", "social": the settings' keys and the dump's.
const char* ServiceName(Service service);

struct AnalyticsSettings {
    // Where each service uploads; "" keeps its reports in the queue only.
    std::array<std::string, kServiceCount> endpoints;
    bool second_enabled = true; // false: the second service's check fails (UnavailableDisabled)
    int hits_site_id = 1;       // the tracker's idsite
    std::string probe_url = "https://example.com/";
    double probe_timeout_seconds = 5.0;
    int batch_size = 25;            // events per request, 1 to 1000
    double retry_min_seconds = 1.0; // first wait after a failed upload
    double retry_max_seconds = 300.0;
    double request_timeout_seconds = 10.0;
    int queue_cap = 10000; // events kept at most; the oldest go first, counted
};

// Parses the settings file's text. Every key is optional; an unknown key, a
// wrong type, a value out of range or an endpoint that CheckEndpoint refuses
// fails with one message naming file and JSON path; *out is untouched then.
Status ParseAnalyticsSettings(const std::string& text, const std::string& file,
                              AnalyticsSettings* out);

// "analytics.sqlite" in the data directory.
std::string AnalyticsQueuePath(const std::string& data_dir);

// One queued report as stored.
struct StoredEvent {
    int64_t seq = 0; // order of arrival, unique
    Service service = Service::Primary;
    std::string event_id; // a random UUID, sent with the event for de-duplication
    int64_t time_us = 0;  // when it was reported, microseconds since the Unix epoch
    std::string name;     // event name, or the hit's action
    std::string payload;  // JSON object: the parameters in order (docs/analytics.md)
};

// The queue file. Used from one thread at a time (the uploader, or the
// analytics tool). Layout and journal: docs/analytics.md.
class EventQueue {
public:
    // Opens path (":memory:" for a queue that lives in memory), creating it
    // when missing. A file that is not a queue is renamed aside to the first
    // free path.bad-N and a new queue made; *notice then holds the one line to
    // log. Null only when no queue can be opened (error filled).
    static std::unique_ptr<EventQueue> Open(const std::string& path, int cap, std::string* notice,
                                            std::string* error);
    // Opens an existing queue to read it, never creating or moving anything.
    static std::unique_ptr<EventQueue> OpenForReading(const std::string& path, std::string* error);
    virtual ~EventQueue() = default;

    // One transaction: the events get seq, event_id (when empty) and are
    // durable against a crash of the game when it returns ok. Beyond the cap
    // the oldest events go and the dropped count grows by as many.
    virtual Status Append(std::vector<StoredEvent>* events) = 0;
    virtual std::vector<StoredEvent> Oldest(Service service, int limit) = 0;
    virtual std::vector<StoredEvent> All() = 0;
    virtual Status Remove(const std::vector<int64_t>& seqs) = 0;
    virtual Status Clear() = 0; // every event, and the dropped count
    virtual int64_t Count() = 0;
    virtual int64_t Dropped() = 0;
    // A random UUID made with the queue, kept for the install's life.
    virtual const std::string& ClientId() const = 0;
};

// The request body of one batch, by the service's protocol.
struct UploadBody {
    std::string content_type;
    std::string body;
};
UploadBody BuildUploadBody(Service service, const std::vector<StoredEvent>& batch,
                           const std::string& client_id, int hits_site_id);

// IAnalytics over the queue and one uploader thread. Made by the app after
// the world, added to it as an engine system; its FrameEnd (main thread)
// writes the log lines the background threads left and runs the social
// service's callbacks. Destroying it stops the threads: reports already
// handed over are committed first; a request in flight gets a second to
// finish (so its answer is not lost to a resend) and is then cancelled.
class AnalyticsSystem final : public IEngineSystem,
                              public IAnalytics,
                              private IPrimaryEvents,
                              private ISecondEvents,
                              private IHitTracker,
                              private ISocial {
public:
    // queue_path "" keeps the queue in memory.
    AnalyticsSystem(World& world, AnalyticsSettings settings, std::string queue_path);
    ~AnalyticsSystem() override;
    AnalyticsSystem(const AnalyticsSystem&) = delete;
    AnalyticsSystem& operator=(const AnalyticsSystem&) = delete;

    const AnalyticsSettings& Settings() const { return settings_; }

    // IEngineSystem
    void FrameEnd() override;

    // IAnalytics
    IPrimaryEvents& Primary() override { return *this; }
    ISecondEvents& Second() override { return *this; }
    IHitTracker& Hits() override { return *this; }
    ISocial& Social() override { return *this; }
    void SetConsent(bool granted) override;
    bool Consent() const override { return consent_.load(); }

    // Tests and benchmarks: waits until every report handed over is
    // committed and every service with an endpoint has either sent all it
    // holds or is waiting out a back-off. False on timeout.
    bool WaitIdle(std::chrono::milliseconds timeout);
    int64_t Committed() const { return committed_.load(); }
    int64_t Sent() const { return sent_.load(); }
    int64_t Queued() const { return queued_.load(); }
    std::string ClientId() const;

private:
    // IPrimaryEvents
    void ReportEvent(std::string_view name, Params params) override;
    void Flush() override;
    // ISecondEvents
    void StartCheck() override;
    std::optional<CheckStatus> CheckResult() const override;
    void LogEvent(std::string_view name, std::vector<IntParam> params) override;
    // IHitTracker
    void BeginPeriod() override;
    void SendHit(std::string_view category, std::string_view action, std::string_view label,
                 int64_t value) override;
    void EndPeriod() override;
    // ISocial
    bool IsInitialized() const override { return social_ready_; }
    void Init(std::function<void()> on_init, std::function<void(bool)> on_visibility) override;
    void ActivateApp() override;

    struct Pending {
        Service service;
        int64_t time_us;
        std::string name;
        std::string payload;
    };
    void Hand(Service service, std::string name, std::string payload);
    void Run();
    void UploadDue(std::unique_lock<std::mutex>& lock);
    void Note(bool error, std::string line); // from any thread, written in FrameEnd
    CheckStatus RunCheck();

    World& world_;
    const AnalyticsSettings settings_;
    const std::string queue_path_;

    std::atomic<bool> consent_{false};
    std::atomic<int64_t> committed_{0};
    std::atomic<int64_t> sent_{0};
    std::atomic<int64_t> queued_{0};
    std::atomic<int> check_status_{-1};
    std::atomic<bool> stop_{false};
    std::atomic<bool> cancel_{false}; // a request in flight ends at once
    bool worker_done_ = false;        // under mutex_
    bool any_failing_ = false;        // worker only: some service is in an outage

    // main thread only
    bool in_period_ = false;
    bool period_hit_sent_ = false;
    bool social_ready_ = false;
    bool social_init_due_ = false;
    std::function<void()> on_social_init_;
    std::function<void(bool)> on_visibility_;

    mutable std::mutex mutex_; // everything below
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::vector<Pending> pending_;
    bool clear_requested_ = false;
    bool queue_opened_ = false; // the open has been tried
    bool queue_ok_ = false;
    bool idle_now_ = false;
    std::string client_id_;
    std::array<std::chrono::steady_clock::time_point, kServiceCount> retry_at_{};
    std::array<double, kServiceCount> backoff_{};
    std::array<bool, kServiceCount> failing_{};
    std::vector<std::pair<bool, std::string>> notes_;
    std::thread worker_;
    std::thread check_;
    std::atomic<bool> check_running_{false};
};

} // namespace mv::analytics
