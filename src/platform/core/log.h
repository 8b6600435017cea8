// The game's log: ordinary lines, error lines and detail lines. Game code
// calls Log, LogError and LogVerbose; the app decides where lines go (the
// console, the trace, a test). Ordinary lines are what a player or a designer
// wants to read (a level won, a warning); detail lines are per contact, per
// pulse or per panel step, printed only when asked for (--verbose) but kept
// in the trace.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace mv {

enum class LogLevel { Info, Error, Verbose };

struct LogLine {
    LogLevel level = LogLevel::Info;
    std::string text;
};

void Log(std::string_view text);
void LogError(std::string_view text);
void LogVerbose(std::string_view text);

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

// The logger the Log functions write to; with no world up, ordinary and error
// lines go to stderr and detail lines nowhere.
Logger* CurrentLogger();
void SetCurrentLogger(Logger* logger);

} // namespace mv
