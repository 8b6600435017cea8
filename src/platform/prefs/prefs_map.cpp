/*
 * Keeps typed preference values in memory and tracks which keys still need saving. Setters go
 * through Put, which stores the value and notes the key as pending, while LoadValue stores without
 * noting it. Getters share Find and fall back to a default. The outcome of saves is reported in
 * through NoteSaved and NoteSaveFailed, and GetSaveState joins that record with the pending keys.
 */
#include "platform/prefs/prefs_map.h"

#include <cmath>

namespace mv {

const char* PrefTypeName(PrefType type) {
    switch (type) {
    case PrefType::Int: return "int";
    case PrefType::Float: return "float";
    case PrefType::Text: return "text";
    }
    return "?";
}

std::optional<PrefType> ParsePrefType(std::string_view name) {
    // Compares against PrefTypeName, so the two directions cannot drift apart. A new type must be
    // added to this list as well.
    for (PrefType type : {PrefType::Int, PrefType::Float, PrefType::Text}) {
        if (name == PrefTypeName(type)) {
            return type;
        }
    }
    return std::nullopt;
}

const char* SaveProblemName(SaveProblem problem) {
    switch (problem) {
    case SaveProblem::None: return "saved";
    case SaveProblem::ReadOnly: return "read-only";
    case SaveProblem::DiskFull: return "disk full";
    case SaveProblem::Locked: return "locked by another program";
    case SaveProblem::Failed: return "write error";
    }
    return "?";
}

namespace prefs_internal {

PrefType TypeOf(const PrefValue& value) {
    // Depends on the order of the alternatives in PrefValue: int first, float second, text last.
    // Reordering them would mislabel entries.
    switch (value.index()) {
    case 0: return PrefType::Int;
    case 1: return PrefType::Float;
    default: return PrefType::Text;
    }
}

std::string QuoteForLog(std::string_view key) {
    static const char kHex[] = "0123456789abcdef";
    std::string quoted = "\"";
    for (char c : key) {
        // Where char is signed, a byte of 0x80 or more would be negative and pass for a control
        // character. As unsigned it is copied unchanged, which keeps UTF-8 text whole.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (byte < 0x20 || byte == 0x7f) {
            quoted += "\\x";
            // One hex digit for each half of the byte: a newline (10) is written as \x0a, so a key
            // cannot break the log line.
            quoted += kHex[byte >> 4];
            quoted += kHex[byte & 0xf];
        } else {
            quoted += c;
        }
    }
    quoted += '"';
    return quoted;
}

PrefsMap::PrefsMap(PrefsErrorSink log_error) : log_error_(std::move(log_error)) {}

const PrefValue* PrefsMap::Find(std::string_view key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

bool PrefsMap::HasKey(std::string_view key) const { return Find(key) != nullptr; }

int32_t PrefsMap::GetInt(std::string_view key) const {
    const PrefValue* value = Find(key);
    // get_if gives null for another type, so a mistyped read ends in the same default as a missing
    // key.
    const int32_t* i = value ? std::get_if<int32_t>(value) : nullptr;
    return i ? *i : 0;
}

float PrefsMap::GetFloat(std::string_view key) const {
    const PrefValue* value = Find(key);
    const float* f = value ? std::get_if<float>(value) : nullptr;
    return f ? *f : 0.0f;
}

std::string PrefsMap::GetString(std::string_view key) const {
    const PrefValue* value = Find(key);
    const std::string* s = value ? std::get_if<std::string>(value) : nullptr;
    return s ? *s : std::string();
}

void PrefsMap::SetInt(std::string_view key, int32_t value) { Put(key, value); }

void PrefsMap::SetFloat(std::string_view key, float value) {
    // SQLite stores a NaN as NULL, which would read back as a broken row and get
    // the whole file moved aside; refusing it here keeps every store alike.
    if (std::isnan(value)) {
        LogError("prefs: ignored a NaN set on float key " + QuoteForLog(key));
        return;
    }
    Put(key, value);
}

void PrefsMap::SetString(std::string_view key, std::string_view value) {
    Put(key, std::string(value));
}

std::vector<PrefEntry> PrefsMap::Entries() const {
    std::vector<PrefEntry> entries;
    entries.reserve(values_.size());
    // Nothing is sorted here; the promised key order is the iteration order of values_.
    for (const auto& [key, value] : values_) {
        PrefEntry& entry = entries.emplace_back();
        entry.key = key;
        entry.type = TypeOf(value);
        if (const int32_t* i = std::get_if<int32_t>(&value)) {
            entry.i = *i;
        } else if (const float* f = std::get_if<float>(&value)) {
            entry.f = *f;
        } else {
            entry.s = std::get<std::string>(value);
        }
    }
    return entries;
}

// Leaves pending_ alone, so values read from a store do not count as unsaved.
void PrefsMap::LoadValue(std::string key, PrefValue value) {
    values_.insert_or_assign(std::move(key), std::move(value));
}

SaveState PrefsMap::GetSaveState() const {
    SaveState state = save_state_;
    // Worked out on each call, so a set made after a good save shows at once.
    state.unsaved = !pending_.empty();
    return state;
}

// Clears the problem, its detail and the failure count, but not pending_.
void PrefsMap::NoteSaved() { save_state_ = SaveState{}; }

void PrefsMap::NoteSaveFailed(SaveProblem problem, std::string detail) {
    save_state_.problem = problem;
    save_state_.detail = std::move(detail);
    // Counts failures in a row: three failed saves give 3, and the next NoteSaved returns it to 0.
    ++save_state_.failures;
}

void PrefsMap::LogError(const std::string& line) const {
    if (log_error_) {
        log_error_(line);
    }
}

void PrefsMap::Put(std::string_view key, PrefValue value) {
    // Looking up by view first means a key string is built only for a new key.
    auto it = values_.find(key);
    if (it == values_.end()) {
        it = values_.emplace(std::string(key), std::move(value)).first;
    } else {
        it->second = std::move(value);
    }
    // A key set several times is pending once, and setting it to the value it already has still
    // makes it pending.
    if (pending_.find(key) == pending_.end()) {
        pending_.emplace(key);
    }
}

} // namespace prefs_internal
} // namespace mv
