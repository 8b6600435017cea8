/*
 * Answers whether the device is online, from the platform's connectivity service. OnCreate
 * publishes the component both as CheckWiFi and as ConnectivityCheck, and OnStart raises the flag
 * that makes the buttons ask it. CheckWiFiState reads the last known status at once, while
 * CheckInternetConnection waits across frames for a probe.
 */
#include "game/analytics/check_wifi.h"

#include "game/level/game_parameter.h"
#include "platform/core/world.h"
#include "platform/net/connectivity.h"

CheckWiFi* CheckWiFi::instace = nullptr;

namespace {
mv::net::IConnectivity* Net(const mv::World& world) {
    return world.Service<mv::net::IConnectivity>();
}
} // namespace

void CheckWiFi::OnCreate() {
    world().KeepOnLoad(&gameObject());
    instace = this; // a later copy takes the slot
    ConnectivityCheck::instace = this;
}

void CheckWiFi::OnStart() {
    if (GameParameter* g = GameParameter::instace) {
        g->b_CheckWiFiEnable = true;
    }
}

// A later copy may have taken either slot, so each is cleared only if it still points here.
void CheckWiFi::OnDestroy() {
    if (instace == this) {
        instace = nullptr;
    }
    if (ConnectivityCheck::instace == this) {
        ConnectivityCheck::instace = nullptr;
    }
}

bool CheckWiFi::CheckWiFiState() const {
    const mv::net::IConnectivity* net = Net(world());
    return net == nullptr || net->Status() != mv::net::Reachability::NotReachable;
}

mv::Routine CheckWiFi::CheckInternetConnection(std::function<void(bool)> action) {
    mv::net::IConnectivity* net = Net(world());
    if (net == nullptr) {
        action(false);
        co_return;
    }
    while (!net->StartProbe()) {
        co_await mv::NextFrame{}; // one probe at a time
    }
    // Waits a frame at a time, so the main loop keeps running; action is called once, after the
    // result is in.
    while (!net->ProbeResult().has_value()) {
        co_await mv::NextFrame{};
    }
    action(*net->ProbeResult());
}
