// The analytics system: reports handed over on the main thread, committed
// and uploaded by one worker thread, the second service's check on another.

#include "platform/analytics/analytics_system.h"

#include "platform/core/log.h"
#include "platform/net/net.h"

#include <algorithm>
#include <sstream>

namespace mv::analytics {
namespace {

// Takes analytics reports on the main thread, turns them into JSON and leaves them in a list that
// one worker thread commits to the queue and uploads. Each pass of the worker deletes first if
// consent was withdrawn, then commits new reports, then uploads per service, and sleeps when
// nothing is left to do. One mutex guards what both sides touch, and it is released during queue
// and network work so the main thread does not wait for them. The threads do not log themselves:
// their lines wait for FrameEnd, which also finishes the social service's start. The destructor
// has the worker commit what was handed over before it ends.
constexpr std::chrono::seconds kQuitGrace{1};

// Wall-clock time, since it is stored with the event and may be sent in a later run. Retry times
// use the steady clock instead, which does not jump when the system time is changed.
int64_t NowMicros() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// JSON text of a string, escaped by RFC 8259; written by hand because it is
// on the main thread's report path.
void AppendQuoted(std::string* out, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    out->push_back('"');
    for (const char ch : text) {
        // Plain char may be signed, and then the bytes of non-ASCII UTF-8 text would be negative
        // and pass for control characters below.
        const auto c = static_cast<unsigned char>(ch);
        switch (ch) {
        case '"': out->append("\\\""); break;
        case '\\': out->append("\\\\"); break;
        case '\n': out->append("\\n"); break;
        case '\r': out->append("\\r"); break;
        case '\t': out->append("\\t"); break;
        default:
            if (c < 0x20) {
                out->append("\\u00");
                out->push_back(kHex[c >> 4]);
                out->push_back(kHex[c & 0x0F]);
            } else {
                out->push_back(ch);
            }
        }
    }
    out->push_back('"');
}

std::string ParamsJson(const Params& params) {
    std::string out = "{";
    for (const Param& p : params) {
        // More than the opening brace means a value was already written, so a comma is due.
        // Parameters a = 1 and b = true give {"a":1,"b":true}, and an empty list gives {}.
        if (out.size() > 1) {
            out.push_back(',');
        }
        AppendQuoted(&out, p.name);
        out.push_back(':');
        if (const auto* i = std::get_if<int32_t>(&p.value)) {
            out += std::to_string(*i);
        } else if (const auto* b = std::get_if<bool>(&p.value)) {
            out += *b ? "true" : "false";
        } else {
            AppendQuoted(&out, std::get<std::string>(p.value));
        }
    }
    out.push_back('}');
    return out;
}

std::string SecondsText(double s) {
    std::ostringstream out;
    // The stream's default form drops trailing zeros; std::to_string would write 0.050000.
    out << s; // 0.05, 1, 300
    return out.str();
}

} // namespace

AnalyticsSystem::AnalyticsSystem(World& world, AnalyticsSettings settings, std::string queue_path)
    : world_(world), settings_(std::move(settings)),
      queue_path_(queue_path.empty() ? ":memory:" : std::move(queue_path)) {
    world_.AddSystem(this);
    // Started in the constructor's body, when all members exist, because Run uses them straight
    // away.
    worker_ = std::thread([this] { Run(); });
}

AnalyticsSystem::~AnalyticsSystem() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Set under the mutex so that a thread between testing its condition and falling asleep
        // cannot miss the wake-up.
        stop_ = true;
    }
    // All waiters are woken, as the check thread may be waiting on the same condition variable as
    // the worker.
    wake_.notify_all();
    if (check_.joinable()) {
        check_.join();
    }
    {
        // an upload under way may finish; one that hangs is cut off
        std::unique_lock<std::mutex> lock(mutex_);
        // Waits up to kQuitGrace for the worker to commit and finish. After that cancel_, which
        // the request under way was given, is set to end it, so the join below is not held up by a
        // dead connection.
        if (!idle_.wait_for(lock, kQuitGrace, [this] { return worker_done_; })) {
            cancel_ = true;
        }
    }
    worker_.join();
    world_.RemoveSystem(this);
    FrameEnd(); // the last lines the threads left
}

// Callable from any of the threads; the line is logged at the next FrameEnd.
void AnalyticsSystem::Note(bool error, std::string line) {
    std::lock_guard<std::mutex> lock(mutex_);
    notes_.emplace_back(error, std::move(line));
}

void AnalyticsSystem::FrameEnd() {
    std::vector<std::pair<bool, std::string>> notes;
    bool queue_ok = false;
    bool opened = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Swapped out so that logging happens without the lock and the threads can go on adding
        // lines.
        notes.swap(notes_);
        queue_ok = queue_ok_;
        opened = queue_opened_;
    }
    for (const auto& [error, line] : notes) {
        if (error) {
            LogError(line);
        } else {
            Log(line);
        }
    }
    // Waits until the worker has tried to open the queue, so the answer to Init may come some
    // frames later. The stop_ test keeps the callback from running in the destructor's last call.
    if (social_init_due_ && opened && !stop_) {
        social_init_due_ = false;
        // Consent may have been withdrawn since Init. The callback still runs then, with
        // IsInitialized giving false.
        social_ready_ = queue_ok && consent_.load();
        if (on_social_init_) {
            on_social_init_();
        }
    }
}

// Copied under the lock because the worker fills it in; before the queue has opened there is no id
// to return.
std::string AnalyticsSystem::ClientId() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return client_id_;
}

void AnalyticsSystem::SetConsent(bool granted) {
    // Stored first, so reports made from now on are dropped before the lists are emptied.
    consent_.store(granted);
    if (!granted) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            pending_.clear();
            // What is already in the queue is the worker's to delete. Granting consent again does
            // not take this request back: older events still go, while reports made after the new
            // grant are appended after the clearing.
            clear_requested_ = true;
        }
        wake_.notify_all();
    }
}

// The last step of every report. The time is taken here, so an event that waits for hours in the
// queue keeps the moment it was made.
void AnalyticsSystem::Hand(Service service, std::string name, std::string payload) {
    if (!consent_.load()) {
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        pending_.push_back({service, NowMicros(), std::move(name), std::move(payload)});
    }
    wake_.notify_one();
}

void AnalyticsSystem::ReportEvent(std::string_view name, Params params) {
    // Hand tests consent too; testing here saves building JSON that would be thrown away.
    if (!consent_.load()) {
        return;
    }
    Hand(Service::Primary, std::string(name), ParamsJson(params));
}

void AnalyticsSystem::Flush() { wake_.notify_one(); }

void AnalyticsSystem::LogEvent(std::string_view name, std::vector<IntParam> params) {
    // An unfinished check gives an empty result, which is unequal to Available, so events logged
    // before the outcome is known are dropped and not held back.
    if (!consent_.load() || CheckResult() != CheckStatus::Available) {
        return;
    }
    std::string out = "{";
    for (const IntParam& p : params) {
        if (out.size() > 1) {
            out.push_back(',');
        }
        AppendQuoted(&out, p.name);
        out.push_back(':');
        out += std::to_string(p.value);
    }
    out.push_back('}');
    Hand(Service::Second, std::string(name), std::move(out));
}

void AnalyticsSystem::BeginPeriod() {
    in_period_ = true;
    period_hit_sent_ = false;
}

void AnalyticsSystem::SendHit(std::string_view category, std::string_view action,
                              std::string_view label, int64_t value) {
    if (!consent_.load()) {
        return;
    }
    std::string out = "{\"e_c\":";
    AppendQuoted(&out, category);
    out += ",\"e_a\":";
    AppendQuoted(&out, action);
    out += ",\"e_n\":";
    AppendQuoted(&out, label);
    out += ",\"e_v\":" + std::to_string(value);
    // Of three hits in one period, only the first carries new_visit. A hit refused for lack of
    // consent returns above and does not use up the mark.
    if (in_period_ && !period_hit_sent_) {
        out += ",\"new_visit\":true";
    }
    out.push_back('}');
    // A hit outside a period leaves the flag as it was.
    period_hit_sent_ = period_hit_sent_ || in_period_;
    Hand(Service::Hits, std::string(action), std::move(out));
}

void AnalyticsSystem::EndPeriod() { in_period_ = false; }

void AnalyticsSystem::Init(std::function<void()> on_init, std::function<void(bool)> on_visibility) {
    if (!consent_.load()) {
        return;
    }
    // The callbacks are kept for later, and FrameEnd makes the call to on_init. A second Init
    // before then replaces the first one's callbacks.
    on_social_init_ = std::move(on_init);
    on_visibility_ = std::move(on_visibility);
    social_init_due_ = true;
}

void AnalyticsSystem::ActivateApp() {
    // An activation before FrameEnd has finished the start is dropped, not kept for later.
    if (social_ready_) {
        Hand(Service::Social, "activate_app", "{}");
    }
}

std::optional<CheckStatus> AnalyticsSystem::CheckResult() const {
    const int s = check_status_.load();
    // A negative number stands for no outcome yet; the others are the values of CheckStatus.
    if (s < 0) {
        return std::nullopt;
    }
    return static_cast<CheckStatus>(s);
}

void AnalyticsSystem::StartCheck() {
    if (!consent_.load() || check_running_.load()) {
        return;
    }
    // A finished thread stays joinable, and assigning a new one over it would end the program. The
    // join is short, since clearing check_running_ was that thread's last step.
    if (check_.joinable()) {
        check_.join();
    }
    // Set before the thread starts, otherwise a quick check could clear the flag first and leave
    // it stuck at true.
    check_running_ = true;
    check_ = std::thread([this] {
        // The result is stored before the flag is cleared, so whoever sees the check as over also
        // finds its outcome. During a repeated check the previous outcome stays readable.
        check_status_.store(static_cast<int>(RunCheck()));
        check_running_ = false;
    });
}

CheckStatus AnalyticsSystem::RunCheck() {
    bool queue_ok = false;
    {
        std::unique_lock<std::mutex> lock(mutex_);
        // The queue is opened on the worker, perhaps later than this check starts. A stop also
        // ends the wait; with the queue not yet open, the result is then UnavailableOther.
        wake_.wait(lock, [this] { return queue_opened_ || stop_; });
        queue_ok = queue_ok_;
    }
    if (!queue_ok) {
        return CheckStatus::UnavailableOther;
    }
    if (!settings_.second_enabled) {
        return CheckStatus::UnavailableDisabled;
    }
    const std::string& endpoint = settings_.endpoints[static_cast<size_t>(Service::Second)];
    if (endpoint.empty()) {
        return CheckStatus::Available; // kept locally
    }
    if (!net::CheckEndpoint(endpoint)) {
        return CheckStatus::UnavailableInvalid;
    }
    // Comes after the endpoint test, so a malformed https address is reported as invalid, not as
    // missing TLS.
    if (endpoint.rfind("https://", 0) == 0 && !net::TlsAvailable()) {
        return CheckStatus::UnavailableMissing;
    }
    return CheckStatus::Available;
}

// False when the time runs out first. Idle does not mean sent: events without an endpoint or
// waiting for a retry stay in the queue.
bool AnalyticsSystem::WaitIdle(std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(mutex_);
    wake_.notify_all();
    // The idle flag alone is not enough, as it stays true from the moment a report is handed over
    // until the worker wakes and clears it.
    return idle_.wait_for(lock, timeout,
                          [this] { return idle_now_ && pending_.empty() && !clear_requested_; });
}

void AnalyticsSystem::Run() {
    std::string notice;
    std::string error;
    std::unique_ptr<EventQueue> queue =
        EventQueue::Open(queue_path_, settings_.queue_cap, &notice, &error);
    if (!notice.empty()) {
        Note(true, notice);
    }
    // Without a queue the loop still runs: it takes reports and drops them, so pending_ does not
    // grow, and it still answers a stop.
    if (!queue) {
        Note(true, error + "; analytics reports are not kept this run");
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Set after a failed opening too. It means the attempt is over; queue_ok_ tells how it
        // went.
        queue_opened_ = true;
        queue_ok_ = queue != nullptr;
        if (queue) {
            client_id_ = queue->ClientId();
            queued_ = queue->Count();
        }
    }
    // Lets a check that started before the queue was open go on.
    wake_.notify_all();

    bool append_failing = false;
    std::unique_lock<std::mutex> lock(mutex_);
    while (true) {
        // Comes before the pending reports: those still in the list were made after consent was
        // given again and must outlive the clearing. A batch already taken when consent is
        // withdrawn is appended first and then deleted here.
        if (clear_requested_) {
            clear_requested_ = false;
            lock.unlock();
            if (queue) {
                if (Status s = queue->Clear(); !s) {
                    Note(true, s.message());
                }
                queued_ = queue->Count();
            }
            lock.lock();
            // The lock was released meanwhile, so all conditions are looked at afresh.
            continue;
        }
        if (!pending_.empty()) {
            std::vector<Pending> batch;
            // Takes the whole list at once, so the main thread waits for a swap and not for the
            // queue's write.
            batch.swap(pending_);
            lock.unlock();
            if (queue) {
                std::vector<StoredEvent> events;
                events.reserve(batch.size());
                for (Pending& p : batch) {
                    StoredEvent e;
                    e.service = p.service;
                    e.time_us = p.time_us;
                    e.name = std::move(p.name);
                    e.payload = std::move(p.payload);
                    events.push_back(std::move(e));
                }
                if (Status s = queue->Append(&events); !s) {
                    // One line per run of failures; a successful append arms the message again.
                    if (!append_failing) {
                        Note(true, s.message() + "; these reports are lost");
                    }
                    append_failing = true;
                } else {
                    append_failing = false;
                    committed_ += static_cast<int64_t>(events.size());
                }
                queued_ = queue->Count();
            }
            lock.lock();
            continue;
        }
        // Tested after clearing and appending, so reports made before quitting are in the queue
        // when the loop ends.
        if (stop_) {
            break;
        }
        std::optional<std::chrono::steady_clock::time_point> next_retry;
        if (queue) {
            lock.unlock();
            const auto now = std::chrono::steady_clock::now();
            // The stop test on each round keeps a quitting program from starting another request.
            for (int i = 0; i < kServiceCount && !stop_; ++i) {
                const auto s = static_cast<Service>(i);
                const std::string& endpoint = settings_.endpoints[static_cast<size_t>(i)];
                // No endpoint means the events stay in the local queue.
                if (endpoint.empty()) {
                    continue;
                }
                // A service in back-off is passed over without holding up the others. The earliest
                // retry time is remembered for the sleep below: with retries due in 40 and 15
                // seconds, the worker sleeps 15.
                if (failing_[static_cast<size_t>(i)] && now < retry_at_[static_cast<size_t>(i)]) {
                    if (!next_retry || retry_at_[static_cast<size_t>(i)] < *next_retry) {
                        next_retry = retry_at_[static_cast<size_t>(i)];
                    }
                    continue;
                }
                // With 250 events waiting and a batch size of 100, successful uploads take 100,
                // 100 and 50; the fourth call comes back empty and moves on to the next service.
                std::vector<StoredEvent> batch = queue->Oldest(s, settings_.batch_size);
                if (batch.empty()) {
                    continue;
                }
                const UploadBody body =
                    BuildUploadBody(s, batch, queue->ClientId(), settings_.hits_site_id);
                net::HttpRequest request;
                request.url = endpoint;
                request.body = body.body;
                request.headers = {"Content-Type: " + body.content_type};
                request.timeout_seconds = settings_.request_timeout_seconds;
                request.cancel = &cancel_;
                const net::HttpResponse response = net::HttpSend(request);
                const auto k = static_cast<size_t>(i);
                if (response.Success()) {
                    // Events leave the queue after the service has accepted them. If the program
                    // dies in between, they are sent again in the next run, so a double is
                    // possible but not a loss.
                    std::vector<int64_t> seqs;
                    seqs.reserve(batch.size());
                    for (const StoredEvent& e : batch) {
                        seqs.push_back(e.seq);
                    }
                    if (Status st = queue->Remove(seqs); !st) {
                        Note(true, st.message());
                    }
                    sent_ += static_cast<int64_t>(batch.size());
                    queued_ = queue->Count();
                    failing_[k] = false;
                    // The recovery line waits until the last failing service is back, matching the
                    // single line written when the outage began.
                    if (any_failing_ &&
                        std::none_of(failing_.begin(), failing_.end(), [](bool f) { return f; })) {
                        any_failing_ = false;
                        Note(false, "analytics: uploads go through again");
                    }
                    backoff_[k] = 0.0;
                    // Cancels the loop's own increment.
                    --i; // the same service again, while it has more
                    continue;
                }
                // A request cut off by quitting is no sign of a bad service, so it causes no
                // back-off and no message.
                if (stop_) {
                    break;
                }
                // Doubles after each failure up to the limit. With a minimum of 5 and a maximum of
                // 60, the waits are 5, 10, 20, 40, 60 and then 60 again; one success returns to
                // the start.
                backoff_[k] = backoff_[k] <= 0.0
                                  ? settings_.retry_min_seconds
                                  : std::min(settings_.retry_max_seconds, backoff_[k] * 2.0);
                // Counted from the end of the failed request, not from the start of the pass, so a
                // long timeout does not eat up the wait.
                retry_at_[k] = std::chrono::steady_clock::now() +
                               std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                   std::chrono::duration<double>(backoff_[k]));
                if (!any_failing_) {
                    // one line for an outage, whichever services it hits
                    any_failing_ = true;
                    Note(false, std::string("analytics: ") + ServiceName(s) + " upload to " +
                                    endpoint + " failed (" + response.Describe() + "); " +
                                    std::to_string(queue->Count()) +
                                    " events kept, retrying from " + SecondsText(backoff_[k]) +
                                    " s up to " + SecondsText(settings_.retry_max_seconds) +
                                    " s apart");
                }
                failing_[k] = true;
                if (!next_retry || retry_at_[k] < *next_retry) {
                    next_retry = retry_at_[k];
                }
            }
            lock.lock();
        }
        // Reports may have arrived while the lock was released for the uploads; they are committed
        // before any sleep.
        if (!pending_.empty() || clear_requested_) {
            continue;
        }
        if (stop_) {
            break;
        }
        // Set while the lock is held, and the wait releases it, so WaitIdle sees the flag only
        // when the worker has nothing to do.
        idle_now_ = true;
        idle_.notify_all();
        auto woken = [this] { return stop_ || !pending_.empty() || clear_requested_; };
        // With a retry due, the sleep ends at that time even without news. Otherwise it lasts
        // until a report, a clearing or a stop comes in.
        if (next_retry) {
            wake_.wait_until(lock, *next_retry, woken);
        } else {
            wake_.wait(lock, woken);
        }
        idle_now_ = false;
    }
    // Ends the destructor's grace wait early when the worker is through in time.
    worker_done_ = true;
    idle_.notify_all();
}

} // namespace mv::analytics
