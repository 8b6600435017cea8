/*
 * Turns JSON text into a document tree and reads typed values out of it, with failures that name
 * the file, the place and the value found. ParseJson feeds parser events to CheckedSax, which
 * builds the tree on a stack of open lists and objects and refuses repeated keys and too deep
 * nesting. The readers then walk the tree through JsonAt: indexing extends the path by one step,
 * and each typed read checks kind and range before it writes its output. Indexing itself returns
 * no status, so the shape is to be checked first with ExpectObject or ExpectArray.
 */
#include "platform/json/json_reader.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

namespace mv {
namespace {

// Errors quote this much of any text at most.
constexpr size_t kQuoteLimit = 40;
// The parser's own message can carry the last token read, which may be a
// whole (broken) string of megabytes.
constexpr size_t kDetailLimit = 160;

// Cuts text to at most limit bytes without splitting a UTF-8 sequence.
std::string Cut(std::string_view text, size_t limit) {
    if (text.size() <= limit) {
        return std::string(text);
    }
    size_t end = limit;
    // text[end] is the first byte dropped; while it is a continuation byte (10xxxxxx) the cut
    // would fall inside a character. With limit 40 and a three-byte character starting at byte 39,
    // end steps back to 39 and the whole character goes. The "..." comes on top of the limit.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0u) == 0x80u) {
        --end;
    }
    return std::string(text.substr(0, end)) + "...";
}

// Builds the document while counting depth and keeping the path of the value
// being read, so a failure can say where it is. Returning false stops the parse.
class CheckedSax {
public:
    CheckedSax(Json& root, int max_depth) : root_(root), max_depth_(max_depth) {}

    bool null() { return Put(Json(nullptr)) != nullptr; }
    bool boolean(bool v) { return Put(Json(v)) != nullptr; }
    bool number_integer(Json::number_integer_t v) { return Put(Json(v)) != nullptr; }
    bool number_unsigned(Json::number_unsigned_t v) { return Put(Json(v)) != nullptr; }
    bool number_float(Json::number_float_t v, const Json::string_t& /*text*/) {
        return Put(Json(v)) != nullptr;
    }
    bool string(Json::string_t& v) { return Put(Json(std::move(v))) != nullptr; }
    bool binary(Json::binary_t& /*v*/) { return Fail("binary values are not JSON"); }
    bool start_object(size_t /*elements*/) { return Open(Json::object()); }
    bool key(Json::string_t& k) {
        Level& top = stack_.back();
        // Looked up before k is moved away, and before Put creates the member.
        const bool twice = top.value->contains(k);
        top.key = std::move(k);
        // Set before the failure below, so the reported path ends in the repeated key itself.
        top.in_member = true;
        if (twice) {
            return Fail("key \"" + Cut(top.key, kQuoteLimit) + "\" is given twice");
        }
        return true;
    }
    bool end_object() { return Close(); }
    bool start_array(size_t /*elements*/) { return Open(Json::array()); }
    bool end_array() { return Close(); }
    template <class Exception>
    bool parse_error(size_t /*position*/, const std::string& /*token*/, const Exception& e) {
        // e.what() says where the syntax breaks (line and column), or which
        // number overflows
        return Fail("not valid JSON: " + Cut(e.what(), kDetailLimit));
    }

    const std::string& Error() const { return error_; }
    const std::string& ErrorPath() const { return error_path_; }

private:
    struct Level {
        // Points into the document. It stays valid because a list gets no new entries while one of
        // its own entries is still open.
        Json* value;
        std::string key;        // objects: the key last read
        bool in_member = false; // objects: between a key and the end of its value
        size_t index = 0;       // lists: entries read so far
    };

    // Where the value being read sits.
    std::string PathHere() const {
        std::string path;
        for (const Level& l : stack_) {
            if (l.value->is_array()) {
                path += "/" + std::to_string(l.index);
            } else if (l.in_member) {
                path += "/" + JsonPointerKey(l.key);
            }
        }
        return path;
    }

    bool Fail(std::string what) {
        // The first failure wins, and its path is taken at once, while the stack still shows where
        // the parser stood.
        if (error_.empty()) {
            error_ = std::move(what);
            error_path_ = PathHere();
        }
        return false;
    }

    // Places a finished scalar or an empty container in the innermost open container, or as the
    // root, and returns its address in the document. Null is never returned, so the scalar events
    // always let the parse go on.
    Json* Put(Json v) {
        if (stack_.empty()) {
            root_ = std::move(v);
            return &root_;
        }
        Level& top = stack_.back();
        if (top.value->is_array()) {
            top.value->push_back(std::move(v));
            ++top.index;
            return &top.value->back();
        }
        Json& slot = (*top.value)[top.key];
        slot = std::move(v);
        top.in_member = slot.is_structured(); // a list or object stays open
        return &slot;
    }

    bool Open(Json empty) {
        // Only open lists and objects count: with max_depth 2, "[[1]]" passes and "[[[" fails at
        // the third bracket. Checked before Put, so the path names the value that was refused.
        if (static_cast<int>(stack_.size()) >= max_depth_) {
            return Fail("nested deeper than " + std::to_string(max_depth_) + " levels");
        }
        Json* at = Put(std::move(empty));
        // Put has already counted the new entry, and the stack's top is still its parent here.
        // Without the step back, an error inside the second entry of a list would be reported
        // under /2 instead of /1; Close counts the entry again.
        if (!stack_.empty() && stack_.back().value->is_array()) {
            // the entry is counted once it is complete
            --stack_.back().index;
        }
        stack_.push_back({at, {}, 0});
        return true;
    }

    bool Close() {
        stack_.pop_back();
        if (!stack_.empty()) {
            Level& top = stack_.back();
            if (top.value->is_array()) {
                ++top.index;
            } else {
                top.in_member = false;
            }
        }
        return true;
    }

    Json& root_;
    int max_depth_;
    std::vector<Level> stack_;
    std::string error_;
    std::string error_path_;
};

} // namespace

std::string JsonNumberText(double d) {
    // Nine significant digits tell any two floats apart while 0.1 still prints as "0.1"; the
    // longest result, with sign and exponent, fits well within 32 bytes.
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.9g", d);
    return buffer;
}

// Escapes a key as a JSON Pointer step: "a/b~c" becomes "a~1b~0c". The cut comes before the
// escaping, so an escape pair is never split.
std::string JsonPointerKey(std::string_view key) {
    std::string out;
    for (char c : Cut(key, kQuoteLimit)) {
        if (c == '~') {
            out += "~0";
        } else if (c == '/') {
            out += "~1";
        } else {
            out += c;
        }
    }
    return out;
}

Status JsonError(const std::string& file, const std::string& path, const std::string& what) {
    return Status::Error(file + ": " + (path.empty() ? "/" : path) + ": " + what);
}

Status ParseJson(const std::string& file, std::string_view text, const JsonLimits& limits,
                 Json* out) {
    // Built aside, so a failed parse hands back a null value and not a half-filled tree.
    Json doc;
    CheckedSax sax(doc, limits.max_depth);
    // Strict makes anything but whitespace after the first value an error.
    const bool ok = Json::sax_parse(text.begin(), text.end(), &sax, Json::input_format_t::json,
                                    /*strict=*/true, /*ignore_comments=*/false);
    if (!ok) {
        *out = Json();
        const std::string what = sax.Error().empty() ? "not valid JSON" : sax.Error();
        return JsonError(file, sax.ErrorPath(), what);
    }
    *out = std::move(doc);
    return Status::Ok();
}

std::string DescribeJson(const Json& j) {
    switch (j.type()) {
    case Json::value_t::string:
        // Dumping the cut text as JSON adds quotes and escapes control characters; the replace
        // handler keeps invalid UTF-8 from throwing.
        return "text " + Json(Cut(j.get_ref<const std::string&>(), kQuoteLimit))
                             .dump(-1, ' ', false, Json::error_handler_t::replace);
    case Json::value_t::boolean: return j.get<bool>() ? "bool true" : "bool false";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float: return "number " + j.dump();
    case Json::value_t::array: return "a list of " + std::to_string(j.size());
    case Json::value_t::object: return "an object";
    case Json::value_t::null: return "null";
    default: return "a value of another kind";
    }
}

JsonAt JsonAt::operator[](const char* key) const {
    // at() throws when the value is not an object or lacks the key, so presence must be known
    // before this call.
    return {file_, path_ + "/" + JsonPointerKey(key), value_.at(key)};
}

JsonAt JsonAt::operator[](size_t i) const {
    return {file_, path_ + "/" + std::to_string(i), value_.at(i)};
}

Status JsonAt::ExpectObject() const {
    if (!value_.is_object()) {
        return Error("expected an object, got " + DescribeJson(value_));
    }
    return Status::Ok();
}

Status JsonAt::ExpectArray() const {
    if (!value_.is_array()) {
        return Error("expected a list, got " + DescribeJson(value_));
    }
    return Status::Ok();
}

Status JsonAt::ExpectKeys(std::initializer_list<std::string_view> keys) const {
    return ExpectKeys(std::span<const std::string_view>(keys.begin(), keys.size()));
}

// Refuses keys outside the list but does not ask for the listed ones: an empty object passes.
Status JsonAt::ExpectKeys(std::span<const std::string_view> keys) const {
    if (Status s = ExpectObject(); !s) {
        return s;
    }
    for (const auto& [key, value] : value_.items()) {
        bool known = false;
        for (std::string_view k : keys) {
            known = known || k == key;
        }
        if (!known) {
            return Error("unknown key \"" + Cut(key, kQuoteLimit) + "\"");
        }
    }
    return Status::Ok();
}

Status JsonAt::Bool(bool* out) const {
    if (!value_.is_boolean()) {
        return Error("expected a bool, got " + DescribeJson(value_));
    }
    *out = value_.get<bool>();
    return Status::Ok();
}

Status JsonAt::String(std::string* out) const {
    if (!value_.is_string()) {
        return Error("expected text, got " + DescribeJson(value_));
    }
    *out = value_.get<std::string>();
    return Status::Ok();
}

Status JsonAt::NonEmptyString(std::string* out) const {
    // The kind is tested first because get_ref throws on a value that is not a string.
    if (!value_.is_string() || value_.get_ref<const std::string&>().empty()) {
        return Error("expected a name, got " + DescribeJson(value_));
    }
    *out = value_.get<std::string>();
    return Status::Ok();
}

Status JsonAt::Float(double lo, double hi, float* out) const {
    if (!value_.is_number()) {
        return Error("expected a number, got " + DescribeJson(value_));
    }
    const double d = value_.get<double>();
    constexpr auto kFloatMax = static_cast<double>(std::numeric_limits<float>::max());
    // NaN would slip through both comparisons, hence isfinite; the kFloatMax test keeps the cast
    // to float defined even when the caller's bounds are wider.
    if (!std::isfinite(d) || d < lo || d > hi || std::fabs(d) > kFloatMax) {
        if (lo <= -kFloatMax && hi >= kFloatMax) {
            return Error("number " + JsonNumberText(d) + " is out of range");
        }
        return Error("number " + JsonNumberText(d) + " is out of range (" + JsonNumberText(lo) +
                     " to " + JsonNumberText(hi) + ")");
    }
    *out = static_cast<float>(d);
    return Status::Ok();
}

Status JsonAt::Int(int64_t lo, int64_t hi, int32_t* out) const {
    // True for signed and unsigned integers alike, but not for 3.0, which parses as a float.
    if (!value_.is_number_integer()) {
        return Error("expected an int, got " + DescribeJson(value_));
    }
    // Above INT64_MAX the conversion would wrap: 18446744073709551615 would read as -1 and could
    // pass the range check.
    const bool big =
        value_.is_number_unsigned() && value_.get<uint64_t>() > static_cast<uint64_t>(INT64_MAX);
    const int64_t v = big ? INT64_MAX : value_.get<int64_t>();
    // Narrowing the bounds to int32 makes the final cast lossless; a caller's 0 to INT64_MAX is
    // checked, and reported, as 0 to 2147483647.
    lo = std::max<int64_t>(lo, INT32_MIN);
    hi = std::min<int64_t>(hi, INT32_MAX);
    if (big || v < lo || v > hi) {
        if (lo == INT32_MIN && hi == INT32_MAX) {
            return Error("int " + value_.dump() + " is out of range");
        }
        return Error("int " + value_.dump() + " is out of range (" + std::to_string(lo) + " to " +
                     std::to_string(hi) + ")");
    }
    *out = static_cast<int32_t>(v);
    return Status::Ok();
}

// The caller's array needs room for count_hi floats, and learns from the list's size how many were
// written.
Status JsonAt::Floats(size_t count_lo, size_t count_hi, double lo, double hi, float* out) const {
    if (!value_.is_array() || value_.size() < count_lo || value_.size() > count_hi) {
        std::string want = "a list of " + std::to_string(count_lo);
        if (count_hi != count_lo) {
            want += " or " + std::to_string(count_hi);
        }
        return Error("expected " + want + " numbers, got " + DescribeJson(value_));
    }
    for (size_t i = 0; i < value_.size(); ++i) {
        // Indexing puts the entry's number in the error path. Entries before a bad one have
        // already been written to out by then.
        if (Status s = (*this)[i].Float(lo, hi, &out[i]); !s) {
            return s;
        }
    }
    return Status::Ok();
}

} // namespace mv
