// What the game asks of the network: the device's reachability status and
// the web probe, as one service the app provides (world.Service<IConnectivity>).
#pragma once

#include "platform/net/net.h"

#include <memory>
#include <optional>
#include <string>

namespace mv::net {

class IConnectivity {
public:
    virtual ~IConnectivity() = default;
    // The last status read off the main thread; never waits.
    virtual Reachability Status() const = 0;
    // Starts the probe to the address in the settings; false while one runs.
    virtual bool StartProbe() = 0;
    // The last finished probe's yes or no; empty while running or before any.
    virtual std::optional<bool> ProbeResult() const = 0;
};

// The real one: a ReachabilityMonitor and a WebProbe.
class Connectivity final : public IConnectivity {
public:
    Connectivity(std::string probe_url, double probe_timeout_seconds)
        : probe_url_(std::move(probe_url)), probe_timeout_(probe_timeout_seconds) {}
    Reachability Status() const override { return monitor_.Status(); }
    bool StartProbe() override { return probe_.Start(probe_url_, probe_timeout_); }
    std::optional<bool> ProbeResult() const override { return probe_.Result(); }

private:
    std::string probe_url_;
    double probe_timeout_;
    ReachabilityMonitor monitor_;
    WebProbe probe_;
};

} // namespace mv::net
