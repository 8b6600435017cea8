/*
 * Turns log lines and frames into lines of a trace file, either within the call or on a background
 * thread. Items gather in recording_, which the main thread uses without a lock; Hand moves them
 * to handed_ under the mutex, and Run swaps the batch out, formats and writes it unlocked, then
 * returns the tapes to free_ for reuse. Without a successful Open, the write calls do nothing.
 */
#include "app/trace_writer.h"

#include "app/trace_tape.h"
#include "platform/core/world.h"

#include <cerrno>
#include <cstring>

namespace mv {
namespace {

// Frames the main loop may run ahead of the writer before it waits for it
// (a few megabytes of recorded values at most).
constexpr size_t kMostWaiting = 512;
// The file's own buffer: the writer hands the C library big pieces.
constexpr size_t kFileBuffer = size_t{1} << 20;

const char* LevelName(LogLevel level) {
    return level == LogLevel::Error ? "error" : level == LogLevel::Verbose ? "verbose" : "info";
}

} // namespace

TraceWriter::TraceWriter() = default;

// Destroying a thread that is still joinable ends the process, so Close has to join it first.
TraceWriter::~TraceWriter() { (void)Close(); }

Status TraceWriter::Open(const std::string& path, Mode mode) {
    file_ = std::fopen(path.c_str(), "w");
    if (file_ == nullptr) {
        return Status::Error("--trace: cannot write \"" + path + "\": " + std::strerror(errno));
    }
    // The buffer must be set before anything else is done with the stream.
    std::setvbuf(file_, nullptr, _IOFBF, kFileBuffer);
    mode_ = mode;
    if (mode_ == Mode::kBuffered) {
        // Started last, because Run uses file_ without taking the lock.
        thread_ = std::thread([this] { Run(); });
    }
    return Status::Ok();
}

// The reference holds only until the next item is added, as recording_ may move its items.
TraceWriter::Item& TraceWriter::NextItem() {
    Item& item = recording_.emplace_back();
    return item;
}

void TraceWriter::WriteLog(int64_t frame, const LogLine& line) {
    if (file_ == nullptr || closed_) {
        return;
    }
    Item& item = NextItem();
    item.frame = frame;
    item.level = line.level;
    item.text = line.text;
    // In buffered mode the line waits in recording_, with no lock taken, until the next WriteFrame
    // or Close hands it over.
    if (mode_ == Mode::kDirect) {
        Hand();
    }
}

void TraceWriter::WriteFrame(World& world) {
    if (file_ == nullptr || closed_) {
        return;
    }
    std::unique_ptr<TraceTape> tape;
    if (mode_ == Mode::kBuffered) {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (!free_.empty()) {
            tape = std::move(free_.back());
            free_.pop_back();
        }
    }
    // Direct mode always comes here: its tapes are freed with the items and never reach free_.
    if (tape == nullptr) {
        tape = std::make_unique<TraceTape>();
    }
    TapeBlock& line = tape->Begin();
    line.Set("frame", world.FrameCount());
    line.Set("time", world.GameTimeExact());
    line.Set("real_time", world.RealTimeExact());
    line.Set("scale", world.TimeScale());
    line.Set("physics_steps", world.PhysicsStepCount());
    line.Set("objects", static_cast<int64_t>(world.ObjectCount()));
    const Input& input = world.GetInput();
    TraceBlock& pointer = line.Child("pointer");
    pointer.Set("held", input.PointerHeld());
    pointer.Set("x", input.PointerPosition().x);
    pointer.Set("y", input.PointerPosition().y);
    for (const TraceSource& source : world.Registry().TraceSources()) {
        // The block is filled before it is known to be wanted. If the provider returns false it
        // stays unattached and does not appear in the output.
        TapeBlock& block = tape->NewBlock();
        if (source.provider(world, block)) {
            line.Attach(source.name, block);
        }
    }
    // Log lines recorded since the last frame are already in recording_, so they come before this
    // frame's line.
    Item& item = NextItem();
    item.tape = std::move(tape);
    Hand();
}

void TraceWriter::Format(const Item& item, std::string& out) const {
    if (item.tape != nullptr) {
        item.tape->Format(out);
    } else {
        out += "{\"frame\":";
        AppendJsonNumber(item.frame, out);
        out += ",\"log\":\"";
        out += LevelName(item.level);
        out += "\",\"text\":";
        AppendJsonString(item.text, out);
        out += '}';
    }
    out += '\n';
}

// Formats and writes the items; the writer thread's own failed_ flag.
void TraceWriter::Drain(std::vector<Item>& items, std::string& out) {
    out.clear();
    for (const Item& item : items) {
        Format(item, out);
    }
    // The batch goes out in one call. A short write is remembered while later batches are still
    // tried.
    if (!out.empty() && std::fwrite(out.data(), 1, out.size(), file_) != out.size()) {
        failed_ = true;
    }
}

void TraceWriter::Hand() {
    if (mode_ == Mode::kDirect) {
        Drain(recording_, direct_text_);
        recording_.clear();
        return;
    }
    std::unique_lock<std::mutex> lock(mutex_);
    // Holds the main loop back when the writer lags. The check comes before the batch is added, so
    // 511 waiting items and 4 new ones make 515.
    room_.wait(lock, [this] { return handed_.size() < kMostWaiting; });
    for (Item& item : recording_) {
        handed_.push_back(std::move(item));
    }
    recording_.clear();
    lock.unlock();
    wake_.notify_one();
}

void TraceWriter::Run() {
    std::vector<Item> items;
    std::string text;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !handed_.empty(); });
            // Stopping alone is not enough to leave: what was handed over before the stop is
            // written first.
            if (handed_.empty() && stopping_) {
                return;
            }
            // items is empty here, so the swap also leaves handed_ empty, and the lock is held
            // only briefly.
            items.swap(handed_);
        }
        room_.notify_all();
        Drain(items, text);
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            for (Item& item : items) {
                if (item.tape != nullptr) {
                    free_.push_back(std::move(item.tape));
                }
            }
        }
        items.clear();
    }
}

bool TraceWriter::Close() {
    if (closed_ || file_ == nullptr) {
        // A writer that was never opened reports success.
        return close_result_ && !failed_;
    }
    closed_ = true;
    if (mode_ == Mode::kBuffered) {
        if (!recording_.empty()) {
            Hand();
        }
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_one();
        // After the join this thread can read failed_ without a lock.
        thread_.join();
    } else if (!recording_.empty()) {
        Hand();
    }
    // fclose comes first in the condition so that the file is closed even after a failed write; it
    // also flushes the buffer, so a late write error shows up here.
    close_result_ = std::fclose(file_) == 0 && !failed_;
    file_ = nullptr;
    return close_result_;
}

} // namespace mv
