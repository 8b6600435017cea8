/*
 * Builds the analytics system and the connectivity probe from settings layered in order: built-in
 * defaults, the content directory's file, then the one beside the preferences file. The world
 * receives raw pointers while the returned struct owns both objects, so the caller must keep that
 * struct for as long as the world may use the services.
 */
#include "app/analytics_startup.h"

#include "platform/core/log.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace mv {
namespace {

// Applies one settings file over *settings when it exists; a bad one is one
// error line and changes nothing.
void ApplySettingsFile(const std::string& path, analytics::AnalyticsSettings* settings) {
    // The error_code overload keeps a failed lookup from throwing; it then counts as no file.
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        return;
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // Catches a file that exists but would not open, which sets failbit without eofbit.
    if (!in.good() && !in.eof()) {
        LogError("analytics settings " + path + ": cannot be read; reports stay on this device");
        return;
    }
    if (Status s = analytics::ParseAnalyticsSettings(text.str(), path, settings); !s) {
        LogError("analytics settings " + s.message() + "; reports stay on this device");
    }
}

} // namespace

AnalyticsServices StartAnalyticsServices(World& world, const std::string& prefs_file,
                                         const std::string& content_dir) {
    analytics::AnalyticsSettings settings;
    ApplySettingsFile(content_dir + "/analytics.json", &settings);
    std::string queue_path;
    if (!prefs_file.empty()) {
        // For a prefs_file of "/d/prefs.db" this is "/d", so the local settings are
        // "/d/analytics.json" and the queue sits in the same directory.
        const std::string dir = std::filesystem::path(prefs_file).parent_path().string();
        analytics::AnalyticsSettings local = settings;
        ApplySettingsFile(dir + "/analytics.json", &local);
        settings = local;
        queue_path = analytics::AnalyticsQueuePath(dir);
    }
    AnalyticsServices services;
    services.connectivity =
        std::make_unique<net::Connectivity>(settings.probe_url, settings.probe_timeout_seconds);
    services.analytics = std::make_unique<analytics::AnalyticsSystem>(world, settings, queue_path);
    world.SetService<analytics::IAnalytics>(services.analytics.get());
    world.SetService<net::IConnectivity>(services.connectivity.get());
    return services;
}

} // namespace mv
