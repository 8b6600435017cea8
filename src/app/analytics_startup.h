// The analytics and network services a running game gets: made by GameHost
// after its world, handed to the world as services, torn down before it.
#pragma once

#include "platform/analytics/analytics_system.h"
#include "platform/net/connectivity.h"

#include <memory>
#include <string>

namespace mv {

struct AnalyticsServices {
    std::unique_ptr<analytics::AnalyticsSystem> analytics;
    std::unique_ptr<net::Connectivity> connectivity;
};

// Settings come from content_dir/analytics.json, and a data directory's own
// analytics.json replaces them (where a player or a test points the game at
// a collector). A malformed file logs one error line and the defaults hold:
// every report is kept locally. prefs_file "" (a store in memory) keeps the
// queue in memory too; otherwise it is analytics.sqlite beside the store.
AnalyticsServices StartAnalyticsServices(World& world, const std::string& prefs_file,
                                         const std::string& content_dir);

} // namespace mv
