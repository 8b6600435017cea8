// The durable queue: one SQLite file of its own beside the profile's store.
//
// Layout, version 1:
//   PRAGMA application_id = 0x4D564151 ("MVAQ"); PRAGMA user_version = 1.
//   events(seq INTEGER PRIMARY KEY AUTOINCREMENT, service INTEGER, event_id TEXT UNIQUE,
//          time_us INTEGER, name TEXT, payload TEXT)
//   meta(key TEXT PRIMARY KEY, value NOT NULL): "client_id" (text), "dropped" (integer).
// Journal: WAL with synchronous=FULL, so an appended batch is on disk when Append
// returns, and a removal after a 2xx answer likewise.

#include "platform/analytics/analytics_system.h"
#include "platform/prefs/prefs.h"

#include <sqlite3.h>

#include <filesystem>
#include <random>

namespace mv::analytics {
namespace {

// Setup stamps this into the file and Inspect compares it. With another value, existing queues
// would count as Foreign and Open would move them aside.
constexpr int64_t kApplicationId = 0x4D564151;
// How long SQLite keeps retrying a lock held by another connection before a call fails with
// SQLITE_BUSY.
constexpr int kBusyTimeoutMs = 500;

// The v2 close tolerates statements that are still open: the connection is then freed when the
// last of them is finalized, so the order of destruction does no harm.
struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct StmtFinalizer {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using DbPtr = std::unique_ptr<sqlite3, DbCloser>;
using StmtPtr = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

// Null when the SQL does not compile, for instance because a table is missing. The reason stays on
// the connection for sqlite3_errmsg.
StmtPtr Prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* raw = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    return StmtPtr(raw);
}

// Runs several statements separated by semicolons and stops at the first that fails. Statements
// before it keep their effect, so a BEGIN in the same string can leave a transaction open for the
// caller to roll back.
bool Exec(sqlite3* db, const char* sql, std::string* error) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        if (error != nullptr) {
            *error = message != nullptr ? message : sqlite3_errmsg(db);
        }
        // The message is SQLite's allocation and has to go back through sqlite3_free, after the
        // copy above is made. Null is allowed.
        sqlite3_free(message);
        return false;
    }
    return true;
}

// A single integer from a query, or fallback.
int64_t QueryInt(sqlite3* db, const char* sql, int64_t fallback, int* rc_out = nullptr) {
    StmtPtr stmt = Prepare(db, sql);
    int rc = stmt ? sqlite3_step(stmt.get()) : sqlite3_errcode(db);
    // Lets the caller tell a real value from the fallback: SQLITE_ROW means that the query
    // delivered one.
    if (rc_out != nullptr) {
        *rc_out = rc;
    }
    if (rc == SQLITE_ROW) {
        return sqlite3_column_int64(stmt.get(), 0);
    }
    return fallback;
}

// SQL NULL becomes an empty string, since building a std::string from a null pointer is undefined.
std::string Text(sqlite3_stmt* s, int col) {
    const unsigned char* t = sqlite3_column_text(s, col);
    return t != nullptr ? reinterpret_cast<const char*>(t) : ""; // NOLINT: SQLite's text is bytes
}

class RandomIds {
public:
    RandomIds() : engine_(std::random_device{}()) {}
    // A version 4 UUID in its usual text form.
    std::string Uuid() {
        const uint64_t hi = engine_();
        const uint64_t lo = engine_();
        unsigned char b[16];
        // Spreads the two 64-bit draws over the 16 bytes, lowest byte first; the cast keeps the
        // low 8 bits of each shift.
        for (int i = 0; i < 8; ++i) {
            b[i] = static_cast<unsigned char>(hi >> (8 * i));
            b[8 + i] = static_cast<unsigned char>(lo >> (8 * i));
        }
        // Version and variant bits: the high half of byte 6 becomes 4, and the top two bits of
        // byte 8 become 10. A random E7 turns into 47 in the first place and A7 in the second.
        b[6] = static_cast<unsigned char>((b[6] & 0x0F) | 0x40);
        b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80);
        static constexpr char kHex[] = "0123456789abcdef";
        std::string out;
        for (int i = 0; i < 16; ++i) {
            // Dashes before bytes 4, 6, 8 and 10 give the groups of 8-4-4-4-12 digits.
            if (i == 4 || i == 6 || i == 8 || i == 10) {
                out += '-';
            }
            out += kHex[b[i] >> 4];
            out += kHex[b[i] & 0x0F];
        }
        return out;
    }

private:
    std::mt19937_64 engine_;
};

// Keeps the event count and the dropped count in memory beside the file, so Count and Dropped need
// no query. Setup loads them, and the writing methods change them after a successful COMMIT, so a
// rolled-back transaction leaves them right. Changes made through another connection do not show
// up in them.
class SqliteQueue final : public EventQueue {
public:
    SqliteQueue(DbPtr db, int cap) : db_(std::move(db)), cap_(cap) {}

    // Has to succeed before the queue is used: it loads the client id and both counts. Open passes
    // create for a Fresh file, which gets the application id and the tables first.
    Status Setup(bool create) {
        std::string error;
        if (create) {
            const std::string sql =
                "PRAGMA application_id = " + std::to_string(kApplicationId) +
                "; PRAGMA user_version = 1;"
                "CREATE TABLE IF NOT EXISTS events(seq INTEGER PRIMARY KEY AUTOINCREMENT, "
                "service INTEGER NOT NULL, event_id TEXT NOT NULL UNIQUE, time_us INTEGER NOT "
                "NULL, name TEXT NOT NULL, payload TEXT NOT NULL);"
                "CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY NOT NULL, value NOT NULL);";
            if (!Exec(db_.get(), sql.c_str(), &error)) {
                return Status::Error(error);
            }
        }
        StmtPtr get = Prepare(db_.get(), "SELECT value FROM meta WHERE key = 'client_id'");
        if (!get) {
            return Status::Error(sqlite3_errmsg(db_.get()));
        }
        if (sqlite3_step(get.get()) == SQLITE_ROW) {
            client_id_ = Text(get.get(), 0);
        }
        // A new queue has no client_id row yet, so one is made and stored here. Later opens read
        // the same id back.
        if (client_id_.empty()) {
            client_id_ = ids_.Uuid();
            StmtPtr put = Prepare(db_.get(),
                                  "INSERT OR REPLACE INTO meta(key, value) VALUES('client_id', ?)");
            sqlite3_bind_text(put.get(), 1, client_id_.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(put.get()) != SQLITE_DONE) {
                return Status::Error(sqlite3_errmsg(db_.get()));
            }
        }
        // The dropped row is first written when the cap is exceeded, so until then the fallback 0
        // applies.
        count_ = QueryInt(db_.get(), "SELECT COUNT(*) FROM events", 0);
        dropped_ = QueryInt(db_.get(), "SELECT value FROM meta WHERE key = 'dropped'", 0);
        return Status::Ok();
    }

    // All or nothing: one failing insert, such as an event_id already in the table, rolls back the
    // whole batch. Trimming to the cap and the new dropped count belong to the same transaction,
    // so the file cannot hold one without the other.
    Status Append(std::vector<StoredEvent>* events) override {
        if (events->empty()) {
            return Status::Ok();
        }
        std::string error;
        // IMMEDIATE takes the write lock at once. A lock held elsewhere fails here, before
        // anything needs rolling back, and not halfway through the inserts.
        if (!Exec(db_.get(), "BEGIN IMMEDIATE", &error)) {
            return Status::Error("analytics queue: " + error);
        }
        StmtPtr insert =
            Prepare(db_.get(), "INSERT INTO events(service, event_id, time_us, name, payload) "
                               "VALUES(?, ?, ?, ?, ?)");
        bool ok = insert != nullptr;
        for (StoredEvent& e : *events) {
            if (!ok) {
                break;
            }
            // The id is written back to the caller's event, so handing the same vector in again
            // after a failure keeps it.
            if (e.event_id.empty()) {
                e.event_id = ids_.Uuid();
            }
            // A statement that has been stepped must be reset before it takes new bindings.
            sqlite3_reset(insert.get());
            sqlite3_bind_int(insert.get(), 1, static_cast<int>(e.service));
            // SQLITE_STATIC makes SQLite use the string without copying it. That holds because the
            // events outlive the step and are not changed before it.
            sqlite3_bind_text(insert.get(), 2, e.event_id.c_str(), -1, SQLITE_STATIC);
            sqlite3_bind_int64(insert.get(), 3, e.time_us);
            sqlite3_bind_text(insert.get(), 4, e.name.c_str(), -1, SQLITE_STATIC);
            sqlite3_bind_text(insert.get(), 5, e.payload.c_str(), -1, SQLITE_STATIC);
            ok = sqlite3_step(insert.get()) == SQLITE_DONE;
            e.seq = sqlite3_last_insert_rowid(db_.get());
        }
        // Worked out in locals, so the members still match the file if a later step fails.
        int64_t count = count_ + static_cast<int64_t>(events->size());
        int64_t dropped = dropped_;
        if (ok && count > cap_) {
            // With a cap of 10000, 9990 events stored and 25 appended, count is 10015 and over is
            // 15: the 15 lowest seqs go, count returns to 10000 and dropped grows by 15. The new
            // rows are already in the table, so a batch larger than the cap loses its own first
            // events too.
            const int64_t over = count - cap_;
            StmtPtr trim = Prepare(
                db_.get(), "DELETE FROM events WHERE seq IN (SELECT seq FROM events ORDER BY seq "
                           "LIMIT ?)");
            sqlite3_bind_int64(trim.get(), 1, over);
            ok = trim && sqlite3_step(trim.get()) == SQLITE_DONE;
            count -= over;
            dropped += over;
            StmtPtr put =
                Prepare(db_.get(), "INSERT OR REPLACE INTO meta(key, value) VALUES('dropped', ?)");
            sqlite3_bind_int64(put.get(), 1, dropped);
            ok = ok && put && sqlite3_step(put.get()) == SQLITE_DONE;
        }
        if (!ok) {
            // Read before the ROLLBACK, which would replace the connection's error message with
            // its own result.
            const std::string why = sqlite3_errmsg(db_.get());
            Exec(db_.get(), "ROLLBACK", nullptr);
            return Status::Error("analytics queue: " + why);
        }
        if (!Exec(db_.get(), "COMMIT", &error)) {
            // A COMMIT that fails, for instance on a busy file, can leave the transaction open,
            // and the next BEGIN would then be refused.
            Exec(db_.get(), "ROLLBACK", nullptr);
            return Status::Error("analytics queue: " + error);
        }
        count_ = count;
        dropped_ = dropped;
        return Status::Ok();
    }

    // The SQL must select the six columns in the order read below. A negative service means that
    // the statement has no parameters, as in All; otherwise the service and the limit are bound in
    // that order. A statement that does not prepare gives an empty list.
    std::vector<StoredEvent> Select(const char* sql, int service, int limit) {
        std::vector<StoredEvent> out;
        StmtPtr s = Prepare(db_.get(), sql);
        if (!s) {
            return out;
        }
        if (service >= 0) {
            sqlite3_bind_int(s.get(), 1, service);
            sqlite3_bind_int(s.get(), 2, limit);
        }
        while (sqlite3_step(s.get()) == SQLITE_ROW) {
            StoredEvent e;
            e.seq = sqlite3_column_int64(s.get(), 0);
            e.service = static_cast<Service>(sqlite3_column_int(s.get(), 1));
            e.event_id = Text(s.get(), 2);
            e.time_us = sqlite3_column_int64(s.get(), 3);
            e.name = Text(s.get(), 4);
            e.payload = Text(s.get(), 5);
            out.push_back(std::move(e));
        }
        return out;
    }

    // Reads without removing: the events stay queued until Remove gets their seqs, so a batch
    // whose upload fails is found again by the next call.
    std::vector<StoredEvent> Oldest(Service service, int limit) override {
        return Select("SELECT seq, service, event_id, time_us, name, payload FROM events WHERE "
                      "service = ? ORDER BY seq LIMIT ?",
                      static_cast<int>(service), limit);
    }
    std::vector<StoredEvent> All() override {
        return Select("SELECT seq, service, event_id, time_us, name, payload FROM events ORDER "
                      "BY seq",
                      -1, 0);
    }

    // One transaction for the whole list, so a failure leaves all of these events queued.
    Status Remove(const std::vector<int64_t>& seqs) override {
        std::string error;
        if (!Exec(db_.get(), "BEGIN IMMEDIATE", &error)) {
            return Status::Error("analytics queue: " + error);
        }
        StmtPtr del = Prepare(db_.get(), "DELETE FROM events WHERE seq = ?");
        int64_t removed = 0;
        for (const int64_t seq : seqs) {
            sqlite3_reset(del.get());
            sqlite3_bind_int64(del.get(), 1, seq);
            if (sqlite3_step(del.get()) != SQLITE_DONE) {
                const std::string why = sqlite3_errmsg(db_.get());
                Exec(db_.get(), "ROLLBACK", nullptr);
                return Status::Error("analytics queue: " + why);
            }
            // Counts the rows really deleted. A seq that is gone already, perhaps trimmed by the
            // cap, adds 0: three seqs of which one is missing lower count_ by 2.
            removed += sqlite3_changes(db_.get());
        }
        if (!Exec(db_.get(), "COMMIT", &error)) {
            Exec(db_.get(), "ROLLBACK", nullptr);
            return Status::Error("analytics queue: " + error);
        }
        count_ -= removed;
        return Status::Ok();
    }

    // The client_id row stays, so the install keeps its identity. AUTOINCREMENT also remembers the
    // highest seq given out, so new events do not reuse old numbers.
    Status Clear() override {
        std::string error;
        if (!Exec(db_.get(),
                  "BEGIN IMMEDIATE; DELETE FROM events; DELETE FROM meta WHERE key = 'dropped'; "
                  "COMMIT;",
                  &error)) {
            // Exec may have stopped between BEGIN and COMMIT. If BEGIN itself failed there is
            // nothing to roll back, and the error of this call is ignored.
            Exec(db_.get(), "ROLLBACK", nullptr);
            return Status::Error("analytics queue: " + error);
        }
        count_ = 0;
        dropped_ = 0;
        return Status::Ok();
    }

    int64_t Count() override { return count_; }
    int64_t Dropped() override { return dropped_; }
    const std::string& ClientId() const override { return client_id_; }

private:
    DbPtr db_;
    int cap_;
    int64_t count_ = 0;
    int64_t dropped_ = 0;
    std::string client_id_;
    RandomIds ids_;
};

// Decides what an opener does: Open creates the tables in a Fresh file, uses Ours as it is and
// moves Foreign aside, while OpenForReading accepts Ours alone.
enum class Shape { Fresh, Ours, Foreign };

// What the open file holds: nothing yet, our queue, or something else
// (another schema, or no database at all).
Shape Inspect(sqlite3* db) {
    int rc = 0;
    const int64_t app = QueryInt(db, "PRAGMA application_id", -1, &rc);
    // sqlite3_open_v2 does not check the file's content, so a file that is no database first shows
    // up as a query that fails.
    if (rc != SQLITE_ROW) {
        return Shape::Foreign;
    }
    const int64_t tables = QueryInt(db, "SELECT COUNT(*) FROM sqlite_master", -1, &rc);
    if (rc != SQLITE_ROW) {
        return Shape::Foreign;
    }
    // 0 is SQLite's default application id. Together with an empty schema it means a new or
    // zero-length file; 0 with tables present is some other program's database.
    if (app == 0 && tables == 0) {
        return Shape::Fresh;
    }
    if (app != kApplicationId) {
        return Shape::Foreign;
    }
    // Asks for the two tables by name because the schema holds more than them: AUTOINCREMENT adds
    // sqlite_sequence, and the UNIQUE column an index of its own.
    const int64_t ours = QueryInt(db,
                                  "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND "
                                  "name IN ('events', 'meta')",
                                  -1, &rc);
    return ours == 2 ? Shape::Ours : Shape::Foreign;
}

DbPtr OpenDb(const std::string& path, int flags, std::string* error) {
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &raw, flags, nullptr);
    // Owned before rc is looked at, because SQLite usually hands out a connection even when the
    // open fails, and that one must be closed too. The error text is read from it while db still
    // holds it.
    DbPtr db(raw);
    if (rc != SQLITE_OK) {
        if (error != nullptr) {
            *error = "cannot open analytics queue " + path + ": " +
                     (raw != nullptr ? sqlite3_errmsg(raw) : sqlite3_errstr(rc));
        }
        return nullptr;
    }
    sqlite3_busy_timeout(raw, kBusyTimeoutMs);
    return db;
}

} // namespace

std::string AnalyticsQueuePath(const std::string& data_dir) {
    return data_dir + "/analytics.sqlite";
}

std::unique_ptr<EventQueue> EventQueue::Open(const std::string& path, int cap, std::string* notice,
                                             std::string* error) {
    const bool memory = path == ":memory:";
    // Two passes at most: the first may find a Foreign file and move it away, the second then
    // creates a queue at the free path. Any other outcome returns from within the loop.
    for (int attempt = 0; attempt < 2; ++attempt) {
        DbPtr db = OpenDb(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, error);
        if (!db) {
            return nullptr;
        }
        const Shape shape = Inspect(db.get());
        if (shape != Shape::Foreign) {
            if (!memory) {
                // Set before Setup writes anything. WAL mode is remembered in the file, but
                // synchronous belongs to the connection and has to be set at each open. A memory
                // database has no WAL.
                Exec(db.get(), "PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL", nullptr);
            }
            auto queue = std::make_unique<SqliteQueue>(std::move(db), cap);
            if (Status s = queue->Setup(shape == Shape::Fresh); !s) {
                if (error != nullptr) {
                    *error = "analytics queue " + path + ": " + s.message();
                }
                return nullptr;
            }
            return queue;
        }
        // The connection must be closed before the file is renamed: Windows would refuse to move
        // an open file, and elsewhere SQLite would go on using the moved one.
        db.reset();
        std::string detail;
        const std::string moved = MoveStoreAside(path, &detail);
        if (moved.empty()) {
            if (error != nullptr) {
                *error =
                    "analytics queue " + path + " is not a queue and cannot be moved: " + detail;
            }
            return nullptr;
        }
        if (notice != nullptr) {
            *notice = "analytics queue " + path + " was not a queue; moved it to " + moved +
                      " and started an empty one";
        }
    }
    // Reached when the second pass found a Foreign file as well.
    if (error != nullptr) {
        *error = "analytics queue " + path + ": cannot start an empty one";
    }
    return nullptr;
}

std::unique_ptr<EventQueue> EventQueue::OpenForReading(const std::string& path,
                                                       std::string* error) {
    if (!std::filesystem::exists(path)) {
        if (error != nullptr) {
            *error = "no analytics queue at " + path;
        }
        return nullptr;
    }
    // Without SQLITE_OPEN_CREATE, a file that vanishes after the check above gives an error and
    // not a new, empty database.
    DbPtr db = OpenDb(path, SQLITE_OPEN_READWRITE, error);
    if (!db) {
        return nullptr;
    }
    // Fresh is refused as well, so an empty file is reported and does not get tables.
    if (Inspect(db.get()) != Shape::Ours) {
        if (error != nullptr) {
            *error = path + " is not an analytics queue";
        }
        return nullptr;
    }
    // The cap of 1 << 30, about a thousand million events, keeps this opener from imposing a
    // trimming limit of its own.
    auto queue = std::make_unique<SqliteQueue>(std::move(db), 1 << 30);
    if (Status s = queue->Setup(false); !s) {
        if (error != nullptr) {
            *error = path + ": " + s.message();
        }
        return nullptr;
    }
    return queue;
}

} // namespace mv::analytics
