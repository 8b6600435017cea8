/*
 * Checks the command words, resolves the data directory, opens the queue there for reading and
 * prints it as JSON lines. Each step that can fail returns before the next one starts, so out
 * receives nothing until the queue is open and every failure goes to err.
 */
#include "app/analytics_command.h"

#include "platform/analytics/analytics_system.h"
#include "platform/prefs/prefs.h"

#include <nlohmann/json.hpp>

namespace mv {
namespace {

constexpr char kUsage[] = "usage: marrowvale analytics dump [--data-dir DIR]\n"
                          "The queue is DIR/analytics.sqlite; without --data-dir DIR is "
                          "$XDG_DATA_HOME/marrowvale,\nelse $HOME/.local/share/marrowvale.\n";

} // namespace

int RunAnalyticsCommand(const std::vector<std::string>& args, std::ostream& out,
                        std::ostream& err) {
    std::string data_dir;
    if (args.empty() || args[0] != "dump") {
        err << kUsage;
        return 2;
    }
    for (size_t i = 1; i < args.size(); ++i) {
        // A --data-dir that comes last or is followed by an empty word falls to the else branch,
        // so "dump --data-dir" returns 2. If the option is given twice the later directory wins.
        if (args[i] == "--data-dir" && i + 1 < args.size() && !args[i + 1].empty()) {
            data_dir = args[++i];
        } else {
            err << "marrowvale analytics: unexpected \"" << args[i] << "\"\n" << kUsage;
            return 2;
        }
    }
    std::string error;
    const std::string dir = PrefsDirectoryPath(data_dir, &error); // creates nothing
    if (dir.empty()) {
        err << "marrowvale analytics: " << error << "\n";
        return 1;
    }
    const std::string path = analytics::AnalyticsQueuePath(dir);
    std::unique_ptr<analytics::EventQueue> queue =
        analytics::EventQueue::OpenForReading(path, &error);
    if (!queue) {
        err << "marrowvale analytics: " << error << "\n";
        return 1;
    }
    using Json = nlohmann::ordered_json;
    // ordered_json prints keys in the order they are written here, where plain json would sort
    // them.
    out << Json{{"queue", path},
                {"client_id", queue->ClientId()},
                {"queued", queue->Count()},
                {"dropped", queue->Dropped()}}
               .dump()
        << "\n";
    for (const analytics::StoredEvent& e : queue->All()) {
        // With exceptions off, a payload that does not parse comes back as a discarded value
        // instead of throwing. Its raw text is then printed as a JSON string, so params may be a
        // string.
        Json params = Json::parse(e.payload, nullptr, false);
        out << Json{{"seq", e.seq},
                    {"service", analytics::ServiceName(e.service)},
                    {"event_id", e.event_id},
                    {"time_us", e.time_us},
                    {"name", e.name},
                    {"params", params.is_discarded() ? Json(e.payload) : params}}
                   .dump()
            << "\n";
    }
    return 0;
}

} // namespace mv
