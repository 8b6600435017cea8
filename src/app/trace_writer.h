// Writes the JSON Lines trace of a headless run (docs/trace.md).
//
// The main loop calls WriteLog for each log line and WriteFrame after each
// frame. Each call only records values (the trace providers run then, on the
// main thread, as they must: they read the world); turning them into text
// and writing the file happen on the writer's own thread, in the order
// recorded. Buffered or direct (everything on the calling thread), the file
// is the same byte for byte.
//
// Close joins the thread after everything recorded is written and closes
// the file; the main loop calls it on every way out (the end of the run, a
// quit signal, the bot giving up) and the destructor calls it too.
#pragma once

#include "platform/core/log.h"
#include "platform/core/status.h"

#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace mv {

class World;
class TraceTape;

class TraceWriter {
public:
    enum class Mode {
        kBuffered, // formatted and written on the writer's thread
        kDirect,   // formatted and written by the call (tests compare the two)
    };
    TraceWriter();
    ~TraceWriter();
    TraceWriter(const TraceWriter&) = delete;
    TraceWriter& operator=(const TraceWriter&) = delete;

    Status Open(const std::string& path, Mode mode = Mode::kBuffered);
    bool IsOpen() const { return file_ != nullptr; }
    // One line per log line, stamped with the frame it was written in.
    void WriteLog(int64_t frame, const LogLine& line);
    // One line per frame, after the frame: the clocks and every family's block.
    void WriteFrame(World& world);
    // Writes what is still waiting, then closes; false when a write failed
    // on the way. Later calls do nothing (and return the same answer).
    bool Close();

private:
    // One line waiting: a frame's tape, or a log line.
    struct Item {
        std::unique_ptr<TraceTape> tape; // null for a log line
        int64_t frame = 0;
        LogLevel level = LogLevel::Info;
        std::string text;
    };
    Item& NextItem();
    void Hand(); // gives the items recorded so far to the writer
    void Format(const Item& item, std::string& out) const;
    void Drain(std::vector<Item>& items, std::string& out);
    void Run();

    std::FILE* file_ = nullptr;
    Mode mode_ = Mode::kBuffered;
    bool failed_ = false; // written by the writer thread until it is joined
    bool closed_ = false;
    bool close_result_ = true;

    std::vector<Item> recording_; // main thread
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable room_;
    std::vector<Item> handed_;                     // under mutex_
    std::vector<std::unique_ptr<TraceTape>> free_; // under mutex_: tapes to record into again
    bool stopping_ = false;                        // under mutex_
    std::thread thread_;
    std::string direct_text_;
};

} // namespace mv
