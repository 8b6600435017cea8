// Whether the device has a network, for the rewarded-ad buttons: the
// reachability status the platform re-reads off the main thread (carrier data
// or a local network is yes), and a web probe nothing in the game starts.
// Lives on an object kept across scene loads; sets
// GameParameter.b_CheckWiFiEnable when it starts, from when on the buttons ask
// it (as ConnectivityCheck::instace) before requesting an ad.
#pragma once

#include "game/rewarded/reward_exchange.h"
#include "platform/core/class_info.h"
#include "platform/core/routine.h"

#include <functional>

class CheckWiFi : public mv::Component, public ConnectivityCheck {
public:
    static CheckWiFi* instace;

    // An atomic read of the last status; never waits. Without a network
    // service (a bare test world) the answer is yes, so buttons go on to the
    // ad request as they do without this component.
    bool CheckWiFiState() const override;
    // A routine the caller starts: sends the probe to the settings' https
    // address and calls action(true) when an answer came, action(false) on no
    // answer within the probe's timeout, a failed certificate, or no network
    // service. A probe already running is waited for.
    mv::Routine CheckInternetConnection(std::function<void(bool)> action);

    static void Describe(mv::ClassBuilder<CheckWiFi>& /*c*/) {}
    static void ResetStatics() { instace = nullptr; }

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;
};
