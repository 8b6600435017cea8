// The game's log: ordinary lines and error lines. Game code calls Log and
// LogError; the app decides where lines go (stderr, the trace, a test).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace mv {

enum class LogLevel { Info, Error };

struct LogLine {
    LogLevel level = LogLevel::Info;
    std::string text;
};

void Log(std::string_view text);
void LogError(std::string_view text);

// What the main loop and tests call.
class Logger {
public:
    using Sink = std::function<void(const LogLine&)>;

    // Returns an id for RemoveSink.
    int AddSink(Sink sink);
    void RemoveSink(int id);
    void Write(LogLevel level, std::string_view text);

private:
    struct Entry {
        int id;
        Sink sink;
    };
    std::vector<Entry> sinks_;
    int next_id_ = 1;
};

// The logger Log and LogError write to; lines go to stderr when no world is up.
Logger* CurrentLogger();
void SetCurrentLogger(Logger* logger);

} // namespace mv
