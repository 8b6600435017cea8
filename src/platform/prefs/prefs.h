// The persistent key-value preferences store the saved profile lives in.
//
// IPrefs is what game code calls; IEnginePrefs is what the app's start-up and
// the prefs tool call. Keys are case-sensitive text; each key holds exactly
// one typed value (32-bit int, 32-bit float or text). Setting a key with
// another type replaces it. A store is used from one thread at a time.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mv {

enum class PrefType { Int, Float, Text };

// "int", "float" or "text".
const char* PrefTypeName(PrefType type);
std::optional<PrefType> ParsePrefType(std::string_view name);

// One key a saved format uses, with the type it is read as (the profile's
// layout, for the prefs tool).
struct PrefKeySpec {
    std::string key;
    PrefType type = PrefType::Int;
};

class IPrefs {
public:
    virtual ~IPrefs() = default;

    virtual bool HasKey(std::string_view key) const = 0;
    // A get on a missing key, or on a key of another type, returns 0, 0.0f or "".
    virtual int32_t GetInt(std::string_view key) const = 0;
    virtual float GetFloat(std::string_view key) const = 0;
    virtual std::string GetString(std::string_view key) const = 0;
    // Sets are held in memory until Save. A NaN is not a storable value:
    // SetFloat with a NaN leaves the key as it was (the SQLite store logs it).
    virtual void SetInt(std::string_view key, int32_t value) = 0;
    virtual void SetFloat(std::string_view key, float value) = 0;
    virtual void SetString(std::string_view key, std::string_view value) = 0;
    // Commits every set since the last save in one transaction; durable on disk
    // when it returns. Returns false (and logs one error line) when the disk
    // write failed; the values stay in memory and the next save tries again.
    // With nothing set since the last save it returns true without touching
    // the disk. Destroying a store does not save.
    virtual bool Save() = 0;
};

struct PrefEntry {
    std::string key;
    PrefType type = PrefType::Int;
    int32_t i = 0;
    float f = 0.0f;
    std::string s;
};

// Why the last save failed, in the words a player is told.
enum class SaveProblem {
    None,     // the last save went to disk (or nothing was ever saved)
    ReadOnly, // the store or its folder may not be written
    DiskFull, // no space left on the disk
    Locked,   // another process holds the store's write lock
    Failed,   // any other write error (I/O, the file vanished)
};

// "read-only", "disk full", "locked by another program", "write error".
const char* SaveProblemName(SaveProblem problem);

struct SaveState {
    SaveProblem problem = SaveProblem::None;
    // Failed saves in a row since the last one that went to disk.
    int failures = 0;
    // Whether values set since the last save that went to disk are only in memory.
    bool unsaved = false;
    std::string detail; // the store's own words for the last failure
};

class IEnginePrefs : public IPrefs {
public:
    // How saving has gone, for the main loop (it tells the player and sets
    // the exit code). Memory stores always save.
    virtual SaveState GetSaveState() const = 0;
    // Every key, sorted by key, as the store holds them in memory now.
    virtual std::vector<PrefEntry> Entries() const = 0;
    // Path of the database file; empty for an in-memory store.
    virtual const std::string& Path() const = 0;
};

// The directory the store lives in: data_dir_override (--data-dir DIR) when
// not empty, else $XDG_DATA_HOME/marrowvale when XDG_DATA_HOME is absolute,
// else $HOME/.local/share/marrowvale. The directory and its parents are
// created when missing. Returns "" and fills error (may be null) when no
// directory can be found or made.
std::string PrefsDirectory(const std::string& data_dir_override, std::string* error);
// The directory PrefsDirectory would give, without creating anything; "" and
// error filled when neither an override nor XDG_DATA_HOME nor HOME gives one.
std::string PrefsDirectoryPath(const std::string& data_dir_override, std::string* error);
// directory + "/prefs.sqlite".
std::string PrefsFilePath(const std::string& directory);

// Opens (or creates) the store at path and loads every key. A file that is not
// a valid store (garbage, truncated, another schema, a row of the wrong type)
// is renamed aside to the first free path + ".bad-N" (N = 1, 2, ...) together
// with its -wal/-shm/-journal files, one error line is logged through
// log_error, and an empty store is created in its place; the bad file is never
// overwritten or deleted. An empty (0-byte) file is an empty store.
// Returns null only when no store can be opened or created (error filled,
// nothing logged). log_error may be empty; error may be null. A save that has
// to wait for another process's write gives up after about half a second.
using PrefsErrorSink = std::function<void(const std::string& line)>;
//
// A store that exists but may not be written (a read-only or immutable file
// or folder) opens read-only with its keys loaded and one line logged; every
// save then tries to reopen it for writing first and fails with
// SaveProblem::ReadOnly while it cannot. A full disk at open fails with
// "the disk is full" in the error.
std::unique_ptr<IEnginePrefs> OpenSqlitePrefs(const std::string& path, PrefsErrorSink log_error,
                                              std::string* error);

// Opens the store at path only to read it (the prefs tool's dump): never
// creates, converts or moves a file, works in a read-only folder, and a
// missing file is an empty store. A file that is not a valid store fails with
// error filled. Saves on it fail with SaveProblem::ReadOnly.
std::unique_ptr<IEnginePrefs> OpenSqlitePrefsReadOnly(const std::string& path, std::string* error);
// Moves an SQLite file that is not what it should be, with its -wal, -shm
// and -journal files, to the first free path.bad-N (N = 1, 2, ...), never
// overwriting anything. Returns the new path, or "" with detail filled. The
// analytics queue moves its bad files aside the same way.
std::string MoveStoreAside(const std::string& path, std::string* detail);

// A store that lives only in memory (tests, and runs that must not touch disk).
std::unique_ptr<IEnginePrefs> MakeMemoryPrefs();

} // namespace mv
