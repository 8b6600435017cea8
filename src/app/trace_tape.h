// One trace line held as the values the trace providers gave it, cheap to
// record on the main thread and turned into JSON later (on the trace
// writer's own thread).
//
// The text is what nlohmann::ordered_json's dump wrote for the same calls,
// byte for byte, so a trace reads the same whoever formats it: within a
// block the plain values come first in the order first set (setting a key
// again replaces its value in place), then nested blocks in the order first
// asked for, then lists in the order first appended to; a key used for two
// of these keeps its first place and takes the later kind. Numbers are
// written as the shortest text that reads back to the same double ("1.0",
// "0.01666666753590107", "null" for NaN and infinities), strings as UTF-8
// with JSON's escapes, an invalid byte as U+FFFD.
#pragma once

#include "platform/core/trace.h"

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace mv {

class TraceTape;

// A block of a tape; what a trace provider writes into.
class TapeBlock final : public TraceBlock {
public:
    void Set(std::string_view key, bool value) override;
    void Set(std::string_view key, int64_t value) override;
    void Set(std::string_view key, double value) override;
    void Set(std::string_view key, std::string_view value) override;
    using TraceBlock::Set;
    TraceBlock& Child(std::string_view key) override;
    TraceBlock& Append(std::string_view list_key) override;
    // The top line's blocks: replaces a block already under key (the later
    // source wins, as a JSON object's key does).
    void Attach(std::string_view key, TapeBlock& block);

private:
    friend class TraceTape;
    // text kept in the tape's arena, by offset (the arena grows)
    struct Text {
        uint32_t at = 0;
        uint32_t size = 0;
    };
    enum class Kind : uint8_t { kBool, kInt, kDouble, kString };
    struct Value {
        Text key;
        Kind kind;
        bool b = false;
        int64_t i = 0;
        double d = 0.0;
        Text s;
    };
    struct Nested {
        Text key;
        TapeBlock* block;
    };
    Value& Slot(std::string_view key);
    void Reset(TraceTape* tape);

    TraceTape* tape_ = nullptr;
    std::vector<Value> values_;
    std::vector<Nested> children_;
    std::vector<Nested> lists_;
};

class TraceTape {
public:
    TraceTape() = default;
    TraceTape(const TraceTape&) = delete;
    TraceTape& operator=(const TraceTape&) = delete;

    // Empties the tape, keeping its memory for the next line; returns the
    // line's top block.
    TapeBlock& Begin();
    // A fresh block that belongs to nothing yet (a source's block, attached
    // once it says it is present).
    TapeBlock& NewBlock();
    // Appends the line's JSON (no newline) to out.
    void Format(std::string& out) const;

private:
    friend class TapeBlock;
    TapeBlock::Text Keep(std::string_view text);
    std::string_view View(TapeBlock::Text text) const {
        return std::string_view(arena_).substr(text.at, text.size);
    }
    void FormatBlock(const TapeBlock& block, std::string& out) const;

    std::deque<TapeBlock> blocks_; // stable addresses; the first is the top
    size_t used_ = 0;
    std::string arena_;
};

// JSON text for plain values, as nlohmann's dump writes them.
void AppendJsonString(std::string_view text, std::string& out);
void AppendJsonNumber(double value, std::string& out);
void AppendJsonNumber(int64_t value, std::string& out);

} // namespace mv
