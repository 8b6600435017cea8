// The in-memory side every store shares: typed values by key, plus the keys
// set since the last save so a save writes only what changed.
#pragma once

#include "platform/prefs/prefs.h"

#include <map>
#include <set>
#include <variant>

namespace mv::prefs_internal {

// Alternative order matches PrefType.
using PrefValue = std::variant<int32_t, float, std::string>;

PrefType TypeOf(const PrefValue& value);

// key in double quotes with control characters escaped, so a log line stays one line.
std::string QuoteForLog(std::string_view key);

class PrefsMap : public IEnginePrefs {
public:
    bool HasKey(std::string_view key) const override;
    int32_t GetInt(std::string_view key) const override;
    float GetFloat(std::string_view key) const override;
    std::string GetString(std::string_view key) const override;
    void SetInt(std::string_view key, int32_t value) override;
    void SetFloat(std::string_view key, float value) override;
    void SetString(std::string_view key, std::string_view value) override;
    std::vector<PrefEntry> Entries() const override;
    SaveState GetSaveState() const override;

protected:
    using KeySet = std::set<std::string, std::less<>>;

    explicit PrefsMap(PrefsErrorSink log_error);

    // A value read from disk: it is already saved, so not pending.
    void LoadValue(std::string key, PrefValue value);
    const PrefValue* Find(std::string_view key) const;
    const KeySet& Pending() const { return pending_; }
    void ClearPending() { pending_.clear(); }
    void LogError(const std::string& line) const;
    // What a store's Save reports: NoteSaved after a save that went to disk
    // (or had nothing to write), NoteSaveFailed after one that did not.
    void NoteSaved();
    void NoteSaveFailed(SaveProblem problem, std::string detail);

private:
    void Put(std::string_view key, PrefValue value);

    std::map<std::string, PrefValue, std::less<>> values_;
    KeySet pending_;
    SaveState save_state_;
    PrefsErrorSink log_error_;
};

} // namespace mv::prefs_internal
