// The analytics services as the game calls them: the primary event service,
// the second event service with its start-up check, the hit tracker and the
// social service's activation, behind one IAnalytics the app provides.
//
// Every call here is made on the main thread and returns at once: a report
// is handed to the uploader's thread, which writes it to the durable queue
// in the data directory before anything is sent (docs/analytics.md has the
// queue, the wire protocols and the settings). While the player has not
// consented, nothing is accepted: reports are dropped where they are made,
// the services do not start, and withdrawing consent empties the queue.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace mv::analytics {

// A report's named value: integer, boolean or text, sent as that JSON type.
using Value = std::variant<int32_t, bool, std::string>;
struct Param {
    std::string name;
    Value value;
};
// In the order they are sent.
using Params = std::vector<Param>;

struct IntParam {
    std::string name;
    int64_t value = 0;
};

// Every report goes here, as a name with optional named values.
class IPrimaryEvents {
public:
    virtual ~IPrimaryEvents() = default;
    virtual void ReportEvent(std::string_view name, Params params = {}) = 0;
    // Asks for the buffered reports to go out now (the uploader wakes; a
    // service in back-off after a failure keeps waiting its turn).
    virtual void Flush() = 0;
};

// The outcome of the second service's start-up check.
enum class CheckStatus {
    Available = 0,
    UnavailableDisabled = 1, // switched off in the settings
    UnavailableInvalid = 2,  // its endpoint in the settings is not one it may use
    UnavailableMissing = 3,  // https wanted, but the HTTP library has no TLS
    UnavailableOther = 4,    // the queue could not be opened
};
const char* CheckStatusName(CheckStatus status);

// A few reports go here too, with integer parameters only, and only after
// its start-up check said Available.
class ISecondEvents {
public:
    virtual ~ISecondEvents() = default;
    // Starts the check on a thread of its own (once consent is given; a call
    // while one runs is ignored). Its outcome is read with CheckResult.
    virtual void StartCheck() = 0;
    // The check's outcome once it has finished; empty before. An atomic load,
    // safe to poll every frame.
    virtual std::optional<CheckStatus> CheckResult() const = 0;
    virtual void LogEvent(std::string_view name, std::vector<IntParam> params = {}) = 0;
};

// One hit is category, action, label and value. A hit sent inside a
// tracking period (between BeginPeriod and EndPeriod) starts a new visit on
// the tracker's side when it is the period's first.
class IHitTracker {
public:
    virtual ~IHitTracker() = default;
    virtual void BeginPeriod() = 0;
    virtual void SendHit(std::string_view category, std::string_view action, std::string_view label,
                         int64_t value) = 0;
    virtual void EndPeriod() = 0;
};

// The social service: initialised once, then records that the app was
// activated. The callbacks run on the main thread, from the analytics
// system's end-of-frame step.
class ISocial {
public:
    virtual ~ISocial() = default;
    virtual bool IsInitialized() const = 0;
    // on_init runs once initialisation has finished (IsInitialized then
    // tells whether it worked); on_visibility(shown) when the service's own
    // screens uncover (true) or cover (false) the game. No-op without consent.
    virtual void Init(std::function<void()> on_init, std::function<void(bool)> on_visibility) = 0;
    virtual void ActivateApp() = 0;
};

class IAnalytics {
public:
    virtual ~IAnalytics() = default;
    virtual IPrimaryEvents& Primary() = 0;
    virtual ISecondEvents& Second() = 0;
    virtual IHitTracker& Hits() = 0;
    virtual ISocial& Social() = 0;
    // The player's answer. false (the start value): nothing is accepted and
    // everything queued is deleted; true: reports are queued and sent.
    virtual void SetConsent(bool granted) = 0;
    virtual bool Consent() const = 0;
};

} // namespace mv::analytics
