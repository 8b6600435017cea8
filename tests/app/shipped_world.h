// The shipped content in a game started the way the runner starts one (a
// store in memory), with no scene loaded until a test asks for one; error
// lines are kept.
#pragma once

#include "app/host.h"

#include <string>
#include <vector>

namespace mv {

class ShippedWorld {
public:
    std::vector<std::string> errors; // every error line since the start
    GameHost host;
    Status status = Start();
    World& world = host.GetWorld();

private:
    Status Start() {
        HostOptions options;
        options.first_scene = -1;
        options.language = "EN"; // whatever the machine's locale
        options.log_sink = [this](const LogLine& line) {
            if (line.level == LogLevel::Error) {
                errors.push_back(line.text);
            }
        };
        Status s = host.Start(options);
        // a player who answered the first start's consent questions (no to
        // both), so taps meet the game rather than the consent panel
        if (s.ok() && host.GetWorld().Prefs() != nullptr) {
            host.GetWorld().Prefs()->SetInt("Marrowvale_2_AdsConsent", 0);
            host.GetWorld().Prefs()->SetInt("Marrowvale_2_AnalyticsConsent", 0);
        }
        return s;
    }
};

} // namespace mv
