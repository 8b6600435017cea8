// The one way content JSON is read. Every loader (project, scenes, templates,
// materials, animation machines and clips, physics settings, string tables)
// parses through ParseJson and reads values through a JsonAt, so a typo in a
// hand-written file is one error line, "file: /json/path: what is wrong",
// and never a thrown exception, an infinity or a stack overflow.
//
// Limits, and how each fails:
//   - syntax errors and numbers beyond a double (1e400) stop the parse at the
//     path where they sit: "file: /states/2/speed: not valid JSON: ...";
//   - nesting deeper than JsonLimits::max_depth (objects and lists together)
//     stops the parse at the path that went too deep;
//   - a key given twice in one object is refused (the second would silently win);
//   - error messages quote at most a few dozen characters of any value and
//     never serialise a list or an object.
// Nothing here throws; a JsonAt's accessors only read values whose type they
// have checked.
#pragma once

#include "platform/core/status.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace mv {

using Json = nlohmann::json;

struct JsonLimits {
    // Lists and objects inside each other; the document itself is depth 1.
    int max_depth = 32;
};

// Parses text read from file (the name errors carry). On failure *out is
// left empty and the status is the one error line.
Status ParseJson(const std::string& file, std::string_view text, const JsonLimits& limits,
                 Json* out);

// A short description of a value for error messages: "text \"fast\"",
// "number 1.5", "bool true", "null", "a list of 2", "an object".
std::string DescribeJson(const Json& j);

// One JSON path component: a key with "~" and "/" escaped as JSON pointers do.
std::string JsonPointerKey(std::string_view key);

// "file: /path: what" (the root is "/").
Status JsonError(const std::string& file, const std::string& path, const std::string& what);

// A value inside a parsed document with the file and path it came from.
// Holds references: the document and the file name outlive it.
class JsonAt {
public:
    JsonAt(const std::string& file, std::string path, const Json& value)
        : file_(file), path_(std::move(path)), value_(value) {}

    const Json& Value() const { return value_; }
    const std::string& Path() const { return path_; }
    const std::string& File() const { return file_; }
    Status Error(const std::string& what) const { return JsonError(file_, path_, what); }

    bool IsObject() const { return value_.is_object(); }
    bool IsArray() const { return value_.is_array(); }
    bool IsNull() const { return value_.is_null(); }
    // Only for objects: whether key is there.
    bool Has(const char* key) const { return value_.is_object() && value_.contains(key); }
    // The member key (only after Has) or the list entry i (only below Size).
    JsonAt operator[](const char* key) const;
    JsonAt operator[](size_t i) const;
    // Entries of a list or members of an object; 0 for anything else.
    size_t Size() const { return value_.is_structured() ? value_.size() : 0; }

    // Type checks with the standard message: "expected an object, got text \"a\"".
    Status ExpectObject() const;
    Status ExpectArray() const;
    // An object whose keys are all among keys: "unknown key \"colour\"".
    Status ExpectKeys(std::initializer_list<std::string_view> keys) const;
    // The same for keys gathered at run time (a table's own names).
    Status ExpectKeys(std::span<const std::string_view> keys) const;

    Status Bool(bool* out) const;
    Status String(std::string* out) const;
    Status NonEmptyString(std::string* out) const;
    // A number inside [lo, hi]; the message carries the range.
    Status Float(double lo, double hi, float* out) const;
    Status Int(int64_t lo, int64_t hi, int32_t* out) const;
    // A list of count_lo to count_hi numbers, each inside [lo, hi], into out.
    Status Floats(size_t count_lo, size_t count_hi, double lo, double hi, float* out) const;

private:
    const std::string& file_;
    std::string path_;
    const Json& value_;
};

// "1.5", "-1e+06", "3.4e+38": a bound as errors show it.
std::string JsonNumberText(double d);

} // namespace mv
