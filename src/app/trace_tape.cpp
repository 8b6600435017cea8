/*
 * Records one trace line as a tree of reusable blocks, then turns the tree into JSON text. Keys
 * and strings go into one shared arena and nested blocks come from the tape's pool, so a tape that
 * has grown once records with few allocations. Begin has to come first for each line: it rewinds
 * the pool and the arena, after which blocks and text from the line before must not be used.
 * Formatting only reads the tape, so it can run on another thread once recording has ended.
 */
#include "app/trace_tape.h"

#include <array>
#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

namespace mv {

// ---- plain values

void AppendJsonString(std::string_view text, std::string& out) {
    // Printable ASCII without a quote or backslash is copied as it stands. An empty string stays
    // plain and gives a pair of quotes.
    bool plain = true;
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c >= 0x7F || c == '"' || c == '\\') {
            plain = false;
            break;
        }
    }
    if (plain) {
        out += '"';
        out += text;
        out += '"';
        return;
    }
    // escapes, UTF-8 and bad bytes are rare here: the library that wrote
    // the trace before writes them as it always did
    out += nlohmann::ordered_json(std::string(text))
               .dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void AppendJsonNumber(double value, std::string& out) {
    // JSON has no NaN or infinity, and the conversion below needs a finite value.
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    // The conversion writes no terminating zero, so the length comes from the end pointer it
    // returns.
    std::array<char, 64> buffer{};
    char* end = ::nlohmann::detail::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    out.append(buffer.data(), end);
}

void AppendJsonNumber(int64_t value, std::string& out) {
    // The longest value, -9223372036854775808, takes 20 characters, so the buffer always suffices
    // and the error code needs no check.
    std::array<char, 24> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    out.append(buffer.data(), result.ptr);
}

// ---- recording

void TapeBlock::Reset(TraceTape* tape) {
    tape_ = tape;
    // Clearing keeps each vector's capacity for the block's next use.
    values_.clear();
    children_.clear();
    lists_.clear();
}

// Finds the key's entry or adds one at the end, which keeps the first-set order that FormatBlock
// writes. The caller must set kind and its matching field, and use the reference before another
// key is added, since values_ may move.
TapeBlock::Value& TapeBlock::Slot(std::string_view key) {
    for (Value& v : values_) {
        if (tape_->View(v.key) == key) {
            return v;
        }
    }
    Value& v = values_.emplace_back();
    v.key = tape_->Keep(key);
    return v;
}

void TapeBlock::Set(std::string_view key, bool value) {
    Value& v = Slot(key);
    v.kind = Kind::kBool;
    v.b = value;
}

void TapeBlock::Set(std::string_view key, int64_t value) {
    Value& v = Slot(key);
    v.kind = Kind::kInt;
    v.i = value;
}

void TapeBlock::Set(std::string_view key, double value) {
    Value& v = Slot(key);
    v.kind = Kind::kDouble;
    v.d = value;
}

void TapeBlock::Set(std::string_view key, std::string_view value) {
    // Replacing a string leaves its old bytes in the arena until the next Begin; only the offset
    // and size change.
    const Text kept = tape_->Keep(value);
    Value& v = Slot(key);
    v.kind = Kind::kString;
    v.s = kept;
}

// Asking again for a key returns the same block, so callers can add to it in several steps. The
// pointer kept here stays good because a deque does not move its elements when it grows at the
// end.
TraceBlock& TapeBlock::Child(std::string_view key) {
    for (const Nested& n : children_) {
        if (tape_->View(n.key) == key) {
            return *n.block;
        }
    }
    const Text kept = tape_->Keep(key);
    TapeBlock& block = tape_->NewBlock();
    children_.push_back({kept, &block});
    return block;
}

// Each call adds an entry, even for a key already used: two calls with "items" store two entries,
// which FormatBlock gathers into one array of two objects.
TraceBlock& TapeBlock::Append(std::string_view list_key) {
    const Text kept = tape_->Keep(list_key);
    TapeBlock& block = tape_->NewBlock();
    lists_.push_back({kept, &block});
    return block;
}

void TapeBlock::Attach(std::string_view key, TapeBlock& block) {
    for (Nested& n : children_) {
        if (tape_->View(n.key) == key) {
            // Only the pointer changes, so the key keeps its place. The old block stays in the
            // pool, unwritten, until the tape is reused.
            n.block = &block;
            return;
        }
    }
    children_.push_back({tape_->Keep(key), &block});
}

// On an empty arena "frame" gives offset 0, size 5, and "time" after it gives offset 5, size 4.
// The 32-bit offsets limit one line's text to 4 GiB.
TapeBlock::Text TraceTape::Keep(std::string_view text) {
    const TapeBlock::Text kept{static_cast<uint32_t>(arena_.size()),
                               static_cast<uint32_t>(text.size())};
    arena_ += text;
    return kept;
}

TapeBlock& TraceTape::Begin() {
    // Blocks are not destroyed here; NewBlock resets each one as it hands it out again.
    used_ = 0;
    arena_.clear();
    return NewBlock();
}

TapeBlock& TraceTape::NewBlock() {
    if (used_ == blocks_.size()) {
        blocks_.emplace_back();
    }
    TapeBlock& block = blocks_[used_++];
    block.Reset(this);
    return block;
}

// ---- formatting

void TraceTape::Format(std::string& out) const {
    // Before the first Begin there is no top block, and nothing is appended.
    if (used_ > 0) {
        FormatBlock(blocks_.front(), out);
    }
}

void TraceTape::FormatBlock(const TapeBlock& block, std::string& out) const {
    // The members in the order the JSON object takes them: values, then
    // nested blocks, then lists; a key seen again keeps its first place.
    struct Member {
        std::string_view key;
        const TapeBlock::Value* value = nullptr;
        const TapeBlock* child = nullptr;
        std::vector<const TapeBlock*> list;
        bool is_list = false;
    };
    std::vector<Member> members;
    members.reserve(block.values_.size() + block.children_.size() + 2);
    const auto find = [&members](std::string_view key) -> Member* {
        for (Member& m : members) {
            if (m.key == key) {
                return &m;
            }
        }
        return nullptr;
    };
    // values are unique by key already (Set replaces in place)
    for (const TapeBlock::Value& v : block.values_) {
        members.push_back({View(v.key), &v, nullptr, {}, false});
    }
    for (const TapeBlock::Nested& n : block.children_) {
        const std::string_view key = View(n.key);
        // Child and Attach keep nested keys unique, so a nested block can only clash with a plain
        // value; without values the search is skipped.
        Member* m = block.values_.empty() ? nullptr : find(key);
        if (m == nullptr) {
            members.push_back({key, nullptr, n.block, {}, false});
        } else {
            *m = {key, nullptr, n.block, {}, false};
        }
    }
    for (const TapeBlock::Nested& n : block.lists_) {
        const std::string_view key = View(n.key);
        Member* m = find(key);
        if (m == nullptr) {
            m = &members.emplace_back();
            m->key = key;
        }
        // Turns a value or nested block under this key into an empty list, in place. Setting a to
        // 1 and b to 2, then appending an empty block to a, gives {"a":[{}],"b":2}.
        if (!m->is_list) {
            *m = {key, nullptr, nullptr, {}, true};
        }
        m->list.push_back(n.block);
    }

    out += '{';
    bool first = true;
    for (const Member& m : members) {
        if (!first) {
            out += ',';
        }
        first = false;
        AppendJsonString(m.key, out);
        out += ':';
        if (m.is_list) {
            out += '[';
            for (size_t i = 0; i < m.list.size(); ++i) {
                if (i > 0) {
                    out += ',';
                }
                FormatBlock(*m.list[i], out);
            }
            out += ']';
        } else if (m.child != nullptr) {
            FormatBlock(*m.child, out);
        } else {
            const TapeBlock::Value& v = *m.value;
            switch (v.kind) {
            case TapeBlock::Kind::kBool: out += v.b ? "true" : "false"; break;
            case TapeBlock::Kind::kInt: AppendJsonNumber(v.i, out); break;
            case TapeBlock::Kind::kDouble: AppendJsonNumber(v.d, out); break;
            case TapeBlock::Kind::kString: AppendJsonString(View(v.s), out); break;
            }
        }
    }
    out += '}';
}

} // namespace mv
