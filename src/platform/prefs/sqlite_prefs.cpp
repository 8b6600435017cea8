// Preferences kept in one SQLite file.
//
// Layout, version 1:
//   PRAGMA application_id = 0x4D565046 ("MVPF") marks the file as ours.
//   PRAGMA user_version = 1 names the layout below; a new layout bumps it.
//   CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value NOT NULL)
//     type 1, int:   value is an INTEGER within int32 range.
//     type 2, float: value is a REAL holding the 32-bit float widened to double. Every
//                    float is exactly a double, so narrowing gives back the same bits.
//     type 3, text:  value is TEXT, the bytes as they were set.
//   value has no declared type, so SQLite keeps the storage class each value was bound with.
// Nothing else lives in the file. Another table, another column list, an unknown type code
// or a value of the wrong storage class means the file is not a store: it moves, with its
// -wal/-shm/-journal, to the first free prefs.sqlite.bad-N (N from 1), and an empty store
// takes its place. An empty database (0 bytes, or no tables and no ids) is an empty store:
// it is what a first run killed before its first commit leaves.
//
// Journal: WAL with synchronous=FULL. A commit appends the changed pages to the -wal and
// syncs it once, and at FULL that commit is durable. A rollback journal syncs both the
// journal and the database on every commit, and in DELETE mode its commit point (the
// journal's unlink) is not synced below EXTRA. A save cut short leaves an incomplete WAL
// tail that the next open ignores, so the last finished save is what loads. Closing
// checkpoints the -wal into the file and removes it, so the store is one file at rest.

#include "platform/prefs/prefs_map.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cfloat>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <utility>

namespace mv {
namespace {

using prefs_internal::PrefValue;
using prefs_internal::QuoteForLog;

constexpr int64_t kApplicationId = 0x4D565046;
constexpr int64_t kLayoutVersion = 1;
constexpr char kCreateTable[] = "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, "
                                "type INTEGER NOT NULL, value NOT NULL)";
constexpr char kTableIndex[] = "sqlite_autoindex_prefs_1";
// Type codes on disk; a code once used keeps its meaning.
constexpr int64_t kTypeInt = 1;
constexpr int64_t kTypeFloat = 2;
constexpr int64_t kTypeText = 3;
// How long a save or an open waits for another process (the prefs tool) that is in the
// middle of a write, in milliseconds. A save of the whole profile takes a few milliseconds.
constexpr int kBusyTimeoutMs = 500;
// The side files SQLite keeps next to a database; they belong to it and move with it.
constexpr const char* kSideSuffixes[] = {"-wal", "-shm", "-journal"};

struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct StmtFinalizer {
    void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using DbPtr = std::unique_ptr<sqlite3, DbCloser>;
using StmtPtr = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

void SetError(std::string* error, std::string message) {
    if (error) {
        *error = std::move(message);
    }
}

int Prepare(sqlite3* db, const char* sql, StmtPtr* stmt) {
    sqlite3_stmt* raw = nullptr;
    const int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    stmt->reset(raw);
    return rc;
}

// For fixed statements only; anything with outside input is bound.
int Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

std::string ColumnText(sqlite3_stmt* stmt, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    const int bytes = sqlite3_column_bytes(stmt, column);
    return text ? std::string(text, static_cast<size_t>(bytes)) : std::string();
}

const char* StorageClassName(int storage_class) {
    switch (storage_class) {
    case SQLITE_INTEGER: return "an integer";
    case SQLITE_FLOAT: return "a real";
    case SQLITE_TEXT: return "text";
    case SQLITE_BLOB: return "a blob";
    default: return "null";
    }
}

enum class Verdict {
    Fresh,  // an empty database: nothing of ours yet, nothing of anyone else's
    Valid,  // our layout; rows holds every key
    Bad,    // not a store; detail says why
    Failed, // could not tell (locked, I/O error); detail says why
};

struct Inspection {
    Verdict verdict = Verdict::Failed;
    std::string detail;
    int rc = SQLITE_OK; // SQLite's code when it failed
    std::vector<std::pair<std::string, PrefValue>> rows;
};

Inspection Judged(Verdict verdict, std::string detail) {
    Inspection result;
    result.verdict = verdict;
    result.detail = std::move(detail);
    return result;
}

// SQLite's own word that the bytes are not a sound database means the file is bad; any
// other error (busy, I/O, out of memory) says nothing about the file and must not get a
// good store moved aside.
Inspection FromSqliteError(sqlite3* db, int rc, const char* doing) {
    const int primary = rc & 0xff;
    const bool damage = primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
    Inspection result = Judged(damage ? Verdict::Bad : Verdict::Failed,
                               std::string(doing) + ": " + sqlite3_errmsg(db));
    result.rc = rc;
    return result;
}

SaveProblem ProblemOf(int rc) {
    switch (rc & 0xff) {
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_CANTOPEN:
    case SQLITE_AUTH: return SaveProblem::ReadOnly;
    case SQLITE_FULL: return SaveProblem::DiskFull;
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return SaveProblem::Locked;
    default: return SaveProblem::Failed;
    }
}

// What a failed open or save says in plain words before SQLite's own.
std::string Plainly(int rc, const std::string& detail) {
    switch (ProblemOf(rc)) {
    case SaveProblem::DiskFull: return "the disk is full (" + detail + ")";
    case SaveProblem::ReadOnly: return "it may not be written (" + detail + ")";
    case SaveProblem::Locked: return "another program holds it locked (" + detail + ")";
    default: return detail;
    }
}

int QueryInt(sqlite3* db, const char* sql, int64_t* value) {
    StmtPtr stmt;
    int rc = Prepare(db, sql, &stmt);
    if (rc != SQLITE_OK) {
        return rc;
    }
    rc = sqlite3_step(stmt.get());
    if (rc != SQLITE_ROW) {
        return rc == SQLITE_DONE ? SQLITE_ERROR : rc;
    }
    *value = sqlite3_column_int64(stmt.get(), 0);
    return SQLITE_OK;
}

// Empty when sqlite_master holds exactly the prefs table and its key index, else what is
// wrong. *empty is set when it holds nothing at all.
int CheckSchema(sqlite3* db, std::string* problem, bool* empty) {
    StmtPtr stmt;
    int rc = Prepare(db, "SELECT type, name, sql FROM sqlite_master", &stmt);
    if (rc != SQLITE_OK) {
        return rc;
    }
    bool table = false;
    bool index = false;
    *empty = true;
    problem->clear();
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
        *empty = false;
        const std::string type = ColumnText(stmt.get(), 0);
        const std::string name = ColumnText(stmt.get(), 1);
        const bool has_sql = sqlite3_column_type(stmt.get(), 2) != SQLITE_NULL;
        if (type == "table" && name == "prefs") {
            table = true;
            if (ColumnText(stmt.get(), 2) != kCreateTable && problem->empty()) {
                *problem = "table prefs has other columns";
            }
        } else if (type == "index" && name == kTableIndex && !has_sql) {
            index = true;
        } else if (problem->empty()) {
            *problem = "unexpected " + type + " " + QuoteForLog(name);
        }
    }
    if (rc != SQLITE_DONE) {
        return rc;
    }
    if (problem->empty() && !table) {
        *problem = "no prefs table";
    } else if (problem->empty() && !index) {
        *problem = "table prefs has no key index";
    }
    return SQLITE_OK;
}

int QuickCheck(sqlite3* db, std::string* problem) {
    StmtPtr stmt;
    int rc = Prepare(db, "PRAGMA quick_check(1)", &stmt);
    if (rc != SQLITE_OK) {
        return rc;
    }
    problem->clear();
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
        const std::string line = ColumnText(stmt.get(), 0);
        if (line != "ok" && problem->empty()) {
            *problem = "integrity check: " + line;
        }
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Reads one row into a value, or says what is wrong with it.
std::string DecodeRow(sqlite3_stmt* stmt, std::string* key, PrefValue* value) {
    if (sqlite3_column_type(stmt, 0) != SQLITE_TEXT) {
        return std::string("a key is ") + StorageClassName(sqlite3_column_type(stmt, 0));
    }
    *key = ColumnText(stmt, 0);
    const std::string where = "key " + QuoteForLog(*key);
    if (sqlite3_column_type(stmt, 1) != SQLITE_INTEGER) {
        return where + ": type code is " + StorageClassName(sqlite3_column_type(stmt, 1));
    }
    const int64_t code = sqlite3_column_int64(stmt, 1);
    const int storage = sqlite3_column_type(stmt, 2);
    const char* type_name = nullptr;
    switch (code) {
    case kTypeInt:
        if (storage == SQLITE_INTEGER) {
            const int64_t i = sqlite3_column_int64(stmt, 2);
            if (i < std::numeric_limits<int32_t>::min() ||
                i > std::numeric_limits<int32_t>::max()) {
                return where + ": int value " + std::to_string(i) + " is outside int32";
            }
            *value = static_cast<int32_t>(i);
            return "";
        }
        type_name = "int";
        break;
    case kTypeFloat:
        if (storage == SQLITE_FLOAT) {
            const double d = sqlite3_column_double(stmt, 2);
            // Narrowing a finite double beyond FLT_MAX is undefined, so range first.
            const bool fits = std::isinf(d) || std::fabs(d) <= static_cast<double>(FLT_MAX);
            if (!fits || static_cast<double>(static_cast<float>(d)) != d) {
                return where + ": float value is not a 32-bit float";
            }
            *value = static_cast<float>(d);
            return "";
        }
        type_name = "float";
        break;
    case kTypeText:
        if (storage == SQLITE_TEXT) {
            *value = ColumnText(stmt, 2);
            return "";
        }
        type_name = "text";
        break;
    default: return where + ": unknown type code " + std::to_string(code);
    }
    return where + ": " + type_name + " value is " + StorageClassName(storage);
}

// Decides what the file is, and reads every row when it is ours. Runs inside a
// transaction so the checks and the rows come from one state of the file.
Inspection Inspect(sqlite3* db) {
    int64_t application_id = 0;
    int64_t version = 0;
    int rc = QueryInt(db, "PRAGMA application_id", &application_id);
    if (rc == SQLITE_OK) {
        rc = QueryInt(db, "PRAGMA user_version", &version);
    }
    std::string problem;
    bool empty = true;
    if (rc == SQLITE_OK) {
        rc = CheckSchema(db, &problem, &empty);
    }
    if (rc != SQLITE_OK) {
        return FromSqliteError(db, rc, "reading the schema");
    }
    if (application_id == 0 && version == 0 && empty) {
        return Judged(Verdict::Fresh, "");
    }
    if (application_id != kApplicationId) {
        char text[96];
        std::snprintf(text, sizeof text, "application_id is 0x%08" PRIx32 ", not 0x%08" PRIx32,
                      static_cast<uint32_t>(application_id), static_cast<uint32_t>(kApplicationId));
        return Judged(Verdict::Bad, text);
    }
    if (version != kLayoutVersion) {
        return Judged(Verdict::Bad, "layout version " + std::to_string(version) +
                                        "; this build reads version " +
                                        std::to_string(kLayoutVersion));
    }
    if (!problem.empty()) {
        return Judged(Verdict::Bad, problem);
    }
    rc = QuickCheck(db, &problem);
    if (rc != SQLITE_OK) {
        return FromSqliteError(db, rc, "checking integrity");
    }
    if (!problem.empty()) {
        return Judged(Verdict::Bad, problem);
    }

    StmtPtr stmt;
    rc = Prepare(db, "SELECT key, type, value FROM prefs", &stmt);
    if (rc != SQLITE_OK) {
        return FromSqliteError(db, rc, "reading keys");
    }
    Inspection result;
    result.verdict = Verdict::Valid;
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
        std::string key;
        PrefValue value;
        problem = DecodeRow(stmt.get(), &key, &value);
        if (!problem.empty()) {
            return Judged(Verdict::Bad, problem);
        }
        result.rows.emplace_back(std::move(key), std::move(value));
    }
    if (rc != SQLITE_DONE) {
        return FromSqliteError(db, rc, "reading keys");
    }
    return result;
}

int CreateLayout(sqlite3* db) {
    int rc = Exec(db, kCreateTable);
    if (rc == SQLITE_OK) {
        rc = Exec(db, ("PRAGMA application_id = " + std::to_string(kApplicationId)).c_str());
    }
    if (rc == SQLITE_OK) {
        rc = Exec(db, ("PRAGMA user_version = " + std::to_string(kLayoutVersion)).c_str());
    }
    return rc;
}

// Inspect in a read transaction, or with create_if_fresh in a write transaction that also
// lays out an empty file, so two processes creating the store at once cannot both do it.
Inspection InspectFile(sqlite3* db, bool create_if_fresh) {
    int rc = Exec(db, create_if_fresh ? "BEGIN IMMEDIATE" : "BEGIN");
    if (rc != SQLITE_OK) {
        return FromSqliteError(db, rc, "opening a transaction");
    }
    Inspection result = Inspect(db);
    if (create_if_fresh && result.verdict == Verdict::Fresh) {
        rc = CreateLayout(db);
        result = rc == SQLITE_OK ? Judged(Verdict::Valid, "")
                                 : FromSqliteError(db, rc, "creating the table");
    }
    if (result.verdict == Verdict::Valid || result.verdict == Verdict::Fresh) {
        rc = Exec(db, "COMMIT");
        if (rc != SQLITE_OK) {
            result = FromSqliteError(db, rc, "committing");
        }
    }
    if (!sqlite3_get_autocommit(db)) {
        Exec(db, "ROLLBACK");
    }
    return result;
}

enum class Header { Absent, Empty, Sqlite, NotSqlite, Error };

// Decides on the first bytes before SQLite sees the file: SQLite would roll a stale
// -journal into a file before noticing it is garbage, and the bad file must stay as found.
Header CheckHeader(const std::string& path, std::string* detail) {
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (status.type() == std::filesystem::file_type::not_found) {
        return Header::Absent;
    }
    if (ec) {
        *detail = ec.message();
        return Header::Error;
    }
    if (status.type() != std::filesystem::file_type::regular) {
        *detail = "not a regular file";
        return Header::Error;
    }
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) {
        *detail = ec.message();
        return Header::Error;
    }
    if (size == 0) {
        return Header::Empty;
    }
    static const char kMagic[] = "SQLite format 3"; // and its terminating NUL: 16 bytes
    char head[sizeof kMagic] = {};
    std::ifstream in(path, std::ios::binary);
    in.read(head, sizeof head);
    if (in.bad() || !in.is_open()) {
        *detail = "cannot read the file";
        return Header::Error;
    }
    if (in.gcount() != static_cast<std::streamsize>(sizeof head) ||
        std::memcmp(head, kMagic, sizeof head) != 0) {
        *detail = "not an SQLite database";
        return Header::NotSqlite;
    }
    return Header::Sqlite;
}

bool Exists(const std::string& path) {
    struct stat st;
    // Anything but a clear "no such file" counts as taken, so nothing is ever replaced.
    return ::lstat(path.c_str(), &st) == 0 || errno != ENOENT;
}

enum class Move { Moved, TargetExists, Failed };

Move MoveNoReplace(const std::string& from, const std::string& to, std::string* detail) {
    // link() refuses an existing target atomically, where rename() would replace it.
    if (::link(from.c_str(), to.c_str()) == 0) {
        if (::unlink(from.c_str()) == 0) {
            return Move::Moved;
        }
        *detail = "cannot unlink " + from + ": " + std::strerror(errno);
        ::unlink(to.c_str()); // only the link just made; the file stays at from
        return Move::Failed;
    }
    if (errno == EEXIST) {
        return Move::TargetExists;
    }
    if (errno == EPERM || errno == ENOTSUP || errno == EOPNOTSUPP || errno == ENOSYS) {
        // A filesystem without hard links: the gap between the check and the rename only
        // matters to another process moving a bad file in the same directory at once.
        if (Exists(to)) {
            return Move::TargetExists;
        }
        if (std::rename(from.c_str(), to.c_str()) == 0) {
            return Move::Moved;
        }
    }
    *detail = "cannot move " + from + " to " + to + ": " + std::strerror(errno);
    return Move::Failed;
}

// Moves path and its side files to the first path.bad-N (N from 1) where none of the four
// names is taken. Returns the new name, or "" with detail.
std::string MoveAside(const std::string& path, std::string* detail) {
    for (int n = 1; n <= 10000; ++n) {
        const std::string target = path + ".bad-" + std::to_string(n);
        bool taken = Exists(target);
        for (const char* suffix : kSideSuffixes) {
            taken = taken || Exists(target + suffix);
        }
        if (taken) {
            continue;
        }
        const Move moved = MoveNoReplace(path, target, detail);
        if (moved == Move::TargetExists) {
            continue;
        }
        if (moved == Move::Failed) {
            return "";
        }
        // A side file left behind would be taken for the new store's: a stale -journal
        // rolled into it, or a -wal deleted by SQLite as belonging to an empty file.
        for (const char* suffix : kSideSuffixes) {
            if (Exists(path + suffix) &&
                MoveNoReplace(path + suffix, target + suffix, detail) != Move::Moved) {
                *detail = "moved it to " + target + " but not its " + suffix + " file";
                return "";
            }
        }
        return target;
    }
    *detail = "every " + path + ".bad-N name is taken";
    return "";
}

// A path as a file: URI, with what URIs reserve percent-escaped.
std::string FileUri(const std::string& path) {
    std::string uri = "file:";
    for (const char c : path) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '?' || c == '#' || c == '%' || u < 0x20 || u >= 0x7f) {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", u);
            uri += escaped;
        } else {
            uri += c;
        }
    }
    return uri;
}

// Opens name with flags and inspects it in a read transaction. Returns the
// open's error code, or SQLITE_OK with *inspection filled.
int OpenAndInspect(const std::string& name, int flags, DbPtr* db, Inspection* inspection) {
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(name.c_str(), &raw, flags, nullptr);
    db->reset(raw);
    if (rc != SQLITE_OK) {
        return raw ? sqlite3_extended_errcode(raw) : rc;
    }
    sqlite3_extended_result_codes(raw, 1);
    sqlite3_busy_timeout(raw, kBusyTimeoutMs);
    // Until the file is known to be ours, closing must not checkpoint a -wal into it.
    sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, static_cast<int*>(nullptr));
    *inspection = InspectFile(raw, false);
    return SQLITE_OK;
}

class SqlitePrefs;

struct Opened {
    std::unique_ptr<SqlitePrefs> store;
    Verdict verdict = Verdict::Failed; // Bad or Failed when there is no store
    std::string detail;
    int rc = SQLITE_OK;
};

Opened TryOpen(const std::string& path, const PrefsErrorSink& log_error, bool read_only);

class SqlitePrefs final : public prefs_internal::PrefsMap {
public:
    // db is null for a read-only store whose file does not exist yet.
    SqlitePrefs(std::string path, PrefsErrorSink log_error, DbPtr db, StmtPtr upsert,
                std::vector<std::pair<std::string, PrefValue>> rows, bool read_only)
        : PrefsMap(std::move(log_error)), path_(std::move(path)), db_(std::move(db)),
          upsert_(std::move(upsert)), read_only_(read_only) {
        for (auto& [key, value] : rows) {
            LoadValue(std::move(key), std::move(value));
        }
    }

    // A store opened read-only because it could not be written; saves try to
    // reopen it for writing (the player may have freed the folder).
    void MarkWritableLater() { reopen_for_write_ = true; }

    bool Save() override {
        if (Pending().empty()) {
            return true;
        }
        if (read_only_ && !ReopenForWrite()) {
            return false;
        }
        sqlite3* db = db_.get();
        int rc = Exec(db, "BEGIN IMMEDIATE");
        for (auto it = Pending().begin(); rc == SQLITE_OK && it != Pending().end(); ++it) {
            rc = WriteKey(*it);
        }
        if (rc == SQLITE_OK) {
            rc = Exec(db, "COMMIT");
        }
        if (rc != SQLITE_OK) {
            const int code = sqlite3_extended_errcode(db);
            const std::string why = sqlite3_errmsg(db);
            if (!sqlite3_get_autocommit(db)) {
                Exec(db, "ROLLBACK");
            }
            LogError("prefs: saving " + path_ + " failed: " + Plainly(code, why));
            NoteSaveFailed(ProblemOf(code), why);
            return false;
        }
        ClearPending();
        NoteSaved();
        return true;
    }

    const std::string& Path() const override { return path_; }

private:
    bool ReopenForWrite() {
        std::string why = "opened read-only";
        int code = SQLITE_READONLY;
        if (reopen_for_write_) {
            Opened opened = TryOpen(path_, nullptr, false);
            if (opened.store) {
                db_ = std::move(opened.store->db_);
                upsert_ = std::move(opened.store->upsert_);
                read_only_ = false;
                return true;
            }
            why = opened.detail;
            code = opened.rc != SQLITE_OK ? opened.rc : SQLITE_READONLY;
        }
        LogError("prefs: saving " + path_ + " failed: " + Plainly(code, why));
        NoteSaveFailed(
            ProblemOf(code) == SaveProblem::Failed ? SaveProblem::ReadOnly : ProblemOf(code), why);
        return false;
    }

    int WriteKey(const std::string& key) {
        sqlite3_stmt* stmt = upsert_.get();
        const PrefValue* value = Find(key);
        if (!value) {
            return SQLITE_OK;
        }
        int rc = sqlite3_bind_text64(stmt, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
        if (const int32_t* i = std::get_if<int32_t>(value)) {
            rc = rc == SQLITE_OK ? sqlite3_bind_int64(stmt, 2, kTypeInt) : rc;
            rc = rc == SQLITE_OK ? sqlite3_bind_int64(stmt, 3, *i) : rc;
        } else if (const float* f = std::get_if<float>(value)) {
            rc = rc == SQLITE_OK ? sqlite3_bind_int64(stmt, 2, kTypeFloat) : rc;
            rc = rc == SQLITE_OK ? sqlite3_bind_double(stmt, 3, static_cast<double>(*f)) : rc;
        } else {
            const std::string& s = std::get<std::string>(*value);
            rc = rc == SQLITE_OK ? sqlite3_bind_int64(stmt, 2, kTypeText) : rc;
            rc = rc == SQLITE_OK
                     ? sqlite3_bind_text64(stmt, 3, s.data(), s.size(), SQLITE_STATIC, SQLITE_UTF8)
                     : rc;
        }
        if (rc == SQLITE_OK) {
            rc = sqlite3_step(stmt);
            rc = rc == SQLITE_DONE ? SQLITE_OK : rc;
        }
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        return rc;
    }

    std::string path_;
    DbPtr db_; // declared before upsert_ so the statement is finalized first
    StmtPtr upsert_;
    bool read_only_ = false;
    bool reopen_for_write_ = false;
};

Opened Refused(Verdict verdict, std::string detail, int rc = SQLITE_OK) {
    Opened opened;
    opened.verdict = verdict;
    opened.detail = std::move(detail);
    opened.rc = rc;
    return opened;
}

Opened TryOpen(const std::string& path, const PrefsErrorSink& log_error, bool read_only) {
    std::string detail;
    const Header header = CheckHeader(path, &detail);
    switch (header) {
    case Header::NotSqlite: return Refused(Verdict::Bad, detail);
    case Header::Error: return Refused(Verdict::Failed, detail);
    case Header::Absent:
    case Header::Empty:
    case Header::Sqlite: break;
    }
    if (read_only && header != Header::Sqlite) {
        // nothing to read, and nothing may be made
        Opened opened;
        opened.verdict = Verdict::Valid;
        opened.store =
            std::make_unique<SqlitePrefs>(path, log_error, nullptr, nullptr,
                                          std::vector<std::pair<std::string, PrefValue>>{}, true);
        return opened;
    }

    const int flags = read_only ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    DbPtr db;
    Inspection inspection;
    if (int rc = OpenAndInspect(path, flags, &db, &inspection); rc != SQLITE_OK) {
        return Refused(Verdict::Failed, db ? sqlite3_errmsg(db.get()) : sqlite3_errstr(rc), rc);
    }
    if (read_only && inspection.verdict == Verdict::Failed && !Exists(path + "-wal")) {
        // A WAL file at rest in a folder we may not write: SQLite cannot make
        // the -shm it reads through. With no -wal nobody is mid-write, and no
        // one can start (the folder is closed to them too), so the file is
        // read as it stands.
        if (int rc = OpenAndInspect(FileUri(path) + "?immutable=1", flags | SQLITE_OPEN_URI, &db,
                                    &inspection);
            rc != SQLITE_OK) {
            return Refused(Verdict::Failed, db ? sqlite3_errmsg(db.get()) : sqlite3_errstr(rc), rc);
        }
    }
    if (inspection.verdict == Verdict::Bad || inspection.verdict == Verdict::Failed) {
        return Refused(inspection.verdict, inspection.detail, inspection.rc);
    }
    if (read_only) {
        Opened opened;
        opened.verdict = Verdict::Valid;
        opened.store = std::make_unique<SqlitePrefs>(path, log_error, std::move(db), nullptr,
                                                     std::move(inspection.rows), true);
        return opened;
    }
    // journal_mode answers with the mode in force; anything but "wal" means it did not take.
    StmtPtr stmt;
    int rc = Prepare(db.get(), "PRAGMA journal_mode = WAL", &stmt);
    rc = rc == SQLITE_OK ? sqlite3_step(stmt.get()) : rc;
    if (rc != SQLITE_ROW) {
        return Refused(Verdict::Failed, std::string("setting WAL: ") + sqlite3_errmsg(db.get()),
                       sqlite3_extended_errcode(db.get()));
    }
    if (ColumnText(stmt.get(), 0) != "wal") {
        return Refused(Verdict::Failed,
                       "the file stays in " + ColumnText(stmt.get(), 0) + " journal mode, not wal",
                       SQLITE_READONLY);
    }
    stmt.reset();
    rc = Exec(db.get(), "PRAGMA synchronous = FULL");
    if (rc != SQLITE_OK) {
        return Refused(Verdict::Failed,
                       std::string("setting synchronous: ") + sqlite3_errmsg(db.get()),
                       sqlite3_extended_errcode(db.get()));
    }
    if (inspection.verdict == Verdict::Fresh) {
        inspection = InspectFile(db.get(), true);
        if (inspection.verdict != Verdict::Valid) {
            return Refused(inspection.verdict, inspection.detail, inspection.rc);
        }
    }
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, static_cast<int*>(nullptr));

    StmtPtr upsert;
    rc = Prepare(db.get(), "INSERT OR REPLACE INTO prefs(key, type, value) VALUES(?1, ?2, ?3)",
                 &upsert);
    if (rc != SQLITE_OK) {
        return Refused(Verdict::Failed, sqlite3_errmsg(db.get()),
                       sqlite3_extended_errcode(db.get()));
    }
    Opened opened;
    opened.verdict = Verdict::Valid;
    opened.store = std::make_unique<SqlitePrefs>(path, log_error, std::move(db), std::move(upsert),
                                                 std::move(inspection.rows), false);
    return opened;
}

// Whether path names a regular file or a free name in an existing folder (a
// read-only one included), rather than a path that can never hold a store.
bool InAFolder(const std::string& path) {
    std::error_code ec;
    const auto self = std::filesystem::status(path, ec).type();
    if (self == std::filesystem::file_type::regular) {
        return true;
    }
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    return self == std::filesystem::file_type::not_found &&
           std::filesystem::is_directory(parent.empty() ? "." : parent, ec);
}

} // namespace

std::unique_ptr<IEnginePrefs> OpenSqlitePrefs(const std::string& path, PrefsErrorSink log_error,
                                              std::string* error) {
    Opened opened = TryOpen(path, log_error, false);
    if (opened.store) {
        return std::move(opened.store);
    }
    if (opened.verdict != Verdict::Bad && ProblemOf(opened.rc) == SaveProblem::ReadOnly &&
        InAFolder(path)) {
        // Play on with what the file holds; saves say they fail until it may be written.
        Opened reading = TryOpen(path, log_error, true);
        if (reading.store) {
            reading.store->MarkWritableLater();
            if (log_error) {
                log_error("prefs: " + path + " may not be written (" + opened.detail +
                          "); read it, and progress will not be saved while that lasts");
            }
            return std::move(reading.store);
        }
    }
    if (opened.verdict != Verdict::Bad) {
        SetError(error,
                 "cannot open preferences " + path + ": " + Plainly(opened.rc, opened.detail));
        return nullptr;
    }
    std::string move_detail;
    const std::string moved_to = MoveAside(path, &move_detail);
    if (moved_to.empty()) {
        SetError(error, "preferences " + path + " are not a valid store (" + opened.detail +
                            ") and cannot be moved aside: " + move_detail);
        return nullptr;
    }
    if (log_error) {
        log_error("prefs: " + path + " is not a valid preferences store (" + opened.detail +
                  "); moved it to " + moved_to + " and started an empty store");
    }
    Opened fresh = TryOpen(path, log_error, false);
    if (fresh.store) {
        return std::move(fresh.store);
    }
    SetError(error, "cannot create preferences " + path + ": " + Plainly(fresh.rc, fresh.detail));
    return nullptr;
}

std::unique_ptr<IEnginePrefs> OpenSqlitePrefsReadOnly(const std::string& path, std::string* error) {
    Opened opened = TryOpen(path, nullptr, true);
    if (opened.store) {
        return std::move(opened.store);
    }
    if (opened.verdict == Verdict::Bad) {
        SetError(error, "preferences " + path + " are not a valid store (" + opened.detail + ")");
    } else {
        SetError(error, "cannot read preferences " + path + ": " + opened.detail);
    }
    return nullptr;
}

std::string MoveStoreAside(const std::string& path, std::string* detail) {
    return MoveAside(path, detail);
}

} // namespace mv
