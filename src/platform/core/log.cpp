/*
 * Passes each log line to the sinks of the current logger, or to stderr while no logger is set.
 * The global pointer does not own the logger, so it must be cleared or replaced before that logger
 * is destroyed.
 */
#include "platform/core/log.h"

#include <algorithm>
#include <cstdio>

namespace mv {
namespace {
Logger* g_logger = nullptr;

void Emit(LogLevel level, std::string_view text) {
    if (g_logger != nullptr) {
        g_logger->Write(level, text);
        return;
    }
    if (level == LogLevel::Verbose) {
        return;
    }
    // The explicit length is needed because a string_view need not end in a null character.
    std::fprintf(stderr, "%s%.*s\n", level == LogLevel::Error ? "error: " : "",
                 static_cast<int>(text.size()), text.data());
}
} // namespace

void Log(std::string_view text) { Emit(LogLevel::Info, text); }
void LogError(std::string_view text) { Emit(LogLevel::Error, text); }
void LogVerbose(std::string_view text) { Emit(LogLevel::Verbose, text); }

int Logger::AddSink(Sink sink) {
    const int id = next_id_++;
    sinks_.push_back({id, std::move(sink)});
    return id;
}

void Logger::RemoveSink(int id) {
    std::erase_if(sinks_, [id](const Entry& e) { return e.id == id; });
}

void Logger::Write(LogLevel level, std::string_view text) {
    const LogLine line{level, std::string(text)};
    // A sink may add or remove sinks; walk a copy.
    const std::vector<Entry> sinks = sinks_;
    // A sink removed during this loop still gets this line; one added gets the next.
    for (const Entry& e : sinks) {
        e.sink(line);
    }
}

Logger* CurrentLogger() { return g_logger; }
void SetCurrentLogger(Logger* logger) { g_logger = logger; }

} // namespace mv
