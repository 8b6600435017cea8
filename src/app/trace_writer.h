// Writes the JSON Lines trace of a headless run (docs/trace.md).
#pragma once

#include "platform/core/log.h"
#include "platform/core/status.h"

#include <cstdio>
#include <memory>
#include <string>

namespace mv {

class World;

class TraceWriter {
public:
    TraceWriter() = default;
    ~TraceWriter();
    TraceWriter(const TraceWriter&) = delete;
    TraceWriter& operator=(const TraceWriter&) = delete;

    Status Open(const std::string& path);
    bool IsOpen() const { return file_ != nullptr; }
    // One line per log line, stamped with the frame it was written in.
    void WriteLog(int64_t frame, const LogLine& line);
    // One line per frame, after the frame: the clocks and every family's block.
    void WriteFrame(World& world);
    // Flushes and closes; false when a write failed on the way.
    bool Close();

private:
    void WriteLine(const std::string& text);
    std::FILE* file_ = nullptr;
    bool failed_ = false;
};

} // namespace mv
