// The SQLite store on disk: what survives a reopen, what a save writes, and what happens
// to files that are not stores.
#include "prefs_test_support.h"

#include <bit>
#include <cfloat>
#include <functional>
#include <limits>
#include <random>

namespace mv::prefs_test {
namespace {

// Exercises the SQLite store through real files: values are saved, the handle is dropped, and a
// second open shows what lasted. Raw connections play the other process, holding locks or editing
// tables behind the store's back. Files that are not valid stores must be renamed with their bytes
// intact, reported in one log line and replaced by an empty store, whereas a locked or unreachable
// path must fail and move nothing. Open logs into log_, so the number of lines there counts the
// complaints across all opens in a test.
class SqlitePrefsTest : public ::testing::Test {
protected:
    std::unique_ptr<IEnginePrefs> Open() {
        std::string error;
        auto prefs = OpenSqlitePrefs(path_, log_.Sink(), &error);
        EXPECT_NE(prefs, nullptr) << error;
        return prefs;
    }

    TempDir dir_;
    // Initialized from dir_, so it has to stay below it.
    const std::string path_ = dir_.File("prefs.sqlite");
    LogLines log_;
};

// All value fields are compared whatever the type, so fields an entry does not use must match too.
// Floats are compared by bits. The fatal assertion leaves this helper but not the calling test.
void ExpectSameEntries(const std::vector<PrefEntry>& actual,
                       const std::vector<PrefEntry>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) {
        SCOPED_TRACE(expected[i].key);
        EXPECT_EQ(actual[i].key, expected[i].key);
        EXPECT_EQ(actual[i].type, expected[i].type);
        EXPECT_EQ(actual[i].i, expected[i].i);
        EXPECT_EQ(std::bit_cast<uint32_t>(actual[i].f), std::bit_cast<uint32_t>(expected[i].f));
        EXPECT_EQ(actual[i].s, expected[i].s);
    }
}

TEST_F(SqlitePrefsTest, EveryKindOfValueSurvivesReopen) {
    std::vector<PrefEntry> saved;
    {
        auto prefs = Open();
        ASSERT_NE(prefs, nullptr);
        EXPECT_EQ(prefs->Path(), path_);
        prefs->SetInt("int.min", std::numeric_limits<int32_t>::min());
        prefs->SetInt("int.max", std::numeric_limits<int32_t>::max());
        prefs->SetFloat("float", -12.75f);
        prefs->SetString("text.empty", "");
        // The length of 8 counts the NUL and the bytes after it. 0xff and 0xfe are not valid
        // UTF-8, so text has to survive as raw bytes.
        prefs->SetString("text.bytes", std::string("a\0b\xff\xfe\n\t\\", 8));
        prefs->SetString("text.long", std::string(100000, 'x'));
        prefs->SetString(std::string("key\0with nul", 12), "v");
        // This key changes type while it is still unsaved; the next one does so between two saves,
        // when its row already exists on disk.
        prefs->SetInt("replaced.before.save", 1);
        prefs->SetString("replaced.before.save", "now text");
        prefs->SetInt("replaced.after.save", 1);
        ASSERT_TRUE(prefs->Save());
        prefs->SetFloat("replaced.after.save", 0.5f);
        ASSERT_TRUE(prefs->Save());
        // The expected list is taken from memory before the store closes, then compared with what
        // the reopened file yields.
        saved = prefs->Entries();
    }
    auto reopened = Open();
    ASSERT_NE(reopened, nullptr);
    ExpectSameEntries(reopened->Entries(), saved);
    EXPECT_TRUE(log_.lines.empty());
}

// The values include ones a decimal or rounding step could damage: both zeros, subnormals, the
// extremes and the infinities. 16777217 needs 25 bits, so the literal is already rounded to
// 16777216, and that is the value that must return. The store keeps infinities even though the set
// command refuses them.
TEST_F(SqlitePrefsTest, FloatsKeepTheirExactBits) {
    const float values[] = {
        0.3f,
        1.333f,
        0.1f,
        1.0f / 3.0f,
        3.14159265f,
        16777217.0f,
        -0.0f,
        0.0f,
        std::numeric_limits<float>::denorm_min(),
        1e-40f,
        FLT_MIN,
        FLT_MAX,
        std::numeric_limits<float>::lowest(),
        std::numeric_limits<float>::infinity(),
        -std::numeric_limits<float>::infinity(),
    };
    {
        auto prefs = Open();
        ASSERT_NE(prefs, nullptr);
        for (size_t i = 0; i < std::size(values); ++i) {
            prefs->SetFloat("f" + std::to_string(i), values[i]);
        }
        ASSERT_TRUE(prefs->Save());
    }
    auto prefs = Open();
    ASSERT_NE(prefs, nullptr);
    for (size_t i = 0; i < std::size(values); ++i) {
        EXPECT_EQ(std::bit_cast<uint32_t>(prefs->GetFloat("f" + std::to_string(i))),
                  std::bit_cast<uint32_t>(values[i]))
            << "value " << i << " = " << values[i];
    }
    EXPECT_TRUE(log_.lines.empty());
}

// Closing a store does not save it: the 2 set after the save is dropped, and the reopened store
// reads 1 again.
TEST_F(SqlitePrefsTest, SetsAfterTheLastSaveAreLostOnReopen) {
    {
        auto prefs = Open();
        ASSERT_NE(prefs, nullptr);
        prefs->SetInt("kept", 1);
        ASSERT_TRUE(prefs->Save());
        prefs->SetInt("kept", 2);
        prefs->SetInt("unsaved", 3);
    }
    auto prefs = Open();
    ASSERT_NE(prefs, nullptr);
    EXPECT_EQ(prefs->GetInt("kept"), 1);
    EXPECT_FALSE(prefs->HasKey("unsaved"));
}

// The game and the prefs tool can both have the store open; each save must write only its
// own changes, not its stale copy of everything.
TEST_F(SqlitePrefsTest, SaveWritesOnlyWhatWasSetSinceTheLastSave) {
    auto game = Open();
    ASSERT_NE(game, nullptr);
    game->SetInt("volume", 5);
    game->SetInt("brightness", 7);
    ASSERT_TRUE(game->Save());
    {
        auto tool = Open();
        ASSERT_NE(tool, nullptr);
        tool->SetInt("volume", 9);
        ASSERT_TRUE(tool->Save());
    }
    // This handle still remembers volume as 5, from before the tool wrote 9. Only brightness has
    // changed since its last save, so writing every key here would put the 5 back.
    game->SetInt("brightness", 8);
    ASSERT_TRUE(game->Save());
    game.reset();

    auto prefs = Open();
    ASSERT_NE(prefs, nullptr);
    EXPECT_EQ(prefs->GetInt("volume"), 9);
    EXPECT_EQ(prefs->GetInt("brightness"), 8);
}

TEST_F(SqlitePrefsTest, SaveWithNothingPendingTouchesNoFile) {
    auto prefs = Open();
    ASSERT_NE(prefs, nullptr);
    prefs->SetInt("a", 1);
    ASSERT_TRUE(prefs->Save());
    // Both files are read while the store is open, since the last connection to close would
    // normally fold the -wal into the database and delete it.
    const std::string db_bytes = ReadBytes(path_);
    const std::string wal_bytes = ReadBytes(path_ + "-wal");

    // Another writer holds the lock: a save that started a transaction would fail.
    RawDb other(path_);
    other.Exec("BEGIN IMMEDIATE");
    EXPECT_TRUE(prefs->Save());
    other.Exec("ROLLBACK");

    EXPECT_TRUE(log_.lines.empty());
    // Comparing both files also catches a save that changes no row but folds the -wal into the
    // database.
    EXPECT_EQ(ReadBytes(path_), db_bytes);
    EXPECT_EQ(ReadBytes(path_ + "-wal"), wal_bytes);
}

TEST_F(SqlitePrefsTest, FailedSaveKeepsItsSetsForTheNextSave) {
    auto prefs = Open();
    ASSERT_NE(prefs, nullptr);
    prefs->SetInt("a", 1);
    ASSERT_TRUE(prefs->Save());
    {
        RawDb other(path_);
        // Takes the write lock, so the save below cannot begin its own transaction.
        other.Exec("BEGIN IMMEDIATE");
        prefs->SetInt("a", 2);
        prefs->SetString("b", "x");
        EXPECT_FALSE(prefs->Save());
        other.Exec("ROLLBACK");
    }
    // The failure is logged once, naming the file, and the value that could not be saved stays
    // readable in memory.
    ASSERT_EQ(log_.lines.size(), 1u);
    EXPECT_NE(log_.lines[0].find(path_), std::string::npos) << log_.lines[0];
    EXPECT_EQ(prefs->GetInt("a"), 2);

    // Nothing is set again before this save, so it has to write the two values left over from the
    // failed one.
    EXPECT_TRUE(prefs->Save());
    prefs.reset();
    auto reopened = Open();
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->GetInt("a"), 2);
    EXPECT_EQ(reopened->GetString("b"), "x");
    EXPECT_EQ(log_.lines.size(), 1u);
}

using FileBuilder = std::function<void(const std::string& path)>;

// A real store holding a few keys, closed, so the file is complete on its own.
void MakeStore(const std::string& path, int keys = 3, size_t text_size = 4) {
    auto prefs = OpenSqlitePrefs(path, nullptr, nullptr);
    ASSERT_NE(prefs, nullptr);
    for (int k = 0; k < keys; ++k) {
        prefs->SetString("key" + std::to_string(k), std::string(text_size, 'v'));
    }
    // The row that the edited stores below tamper with: key k, an int holding 1.
    prefs->SetInt("k", 1);
    ASSERT_TRUE(prefs->Save());
}

// A store changed afterwards through plain SQL.
FileBuilder StoreThen(std::string sql) {
    // The lambda runs long after this function has returned, so it keeps its own copy of the SQL.
    return [sql](const std::string& path) {
        MakeStore(path);
        // The temporary connection closes at the end of this statement, so the edit is complete in
        // the file before the test reads it.
        RawDb(path).Exec(sql);
    };
}

// The connection creates the file itself, so it carries none of the store's own marks.
FileBuilder OtherDatabase(std::string sql) {
    return [sql](const std::string& path) { RawDb(path).Exec(sql); };
}

// The same size and seed give the same bytes, so a test can generate the expected content again
// instead of keeping a copy.
std::string Garbage(size_t size, uint32_t seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes) {
        c = static_cast<char>(random() & 0xff);
    }
    return bytes;
}

struct EmptyCase {
    const char* name;
    FileBuilder build;
};

// SQLite treats a 0-byte file as an empty database. The second case does have content, but its
// only table was dropped again. Both must become working stores without a log line or a .bad-1
// file.
TEST_F(SqlitePrefsTest, EmptyFilesOpenAsEmptyStores) {
    const EmptyCase cases[] = {
        {"0-byte file", [](const std::string& path) { WriteBytes(path, ""); }},
        {"database with no tables",
         OtherDatabase("CREATE TABLE t(x); DROP TABLE t; PRAGMA user_version = 0")},
    };
    for (const EmptyCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir.File("prefs.sqlite");
        c.build(path);
        LogLines log;
        {
            auto prefs = OpenSqlitePrefs(path, log.Sink(), nullptr);
            ASSERT_NE(prefs, nullptr);
            EXPECT_TRUE(prefs->Entries().empty());
            prefs->SetInt("a", 4);
            ASSERT_TRUE(prefs->Save());
        }
        auto prefs = OpenSqlitePrefs(path, log.Sink(), nullptr);
        ASSERT_NE(prefs, nullptr);
        EXPECT_EQ(prefs->GetInt("a"), 4);
        EXPECT_TRUE(log.lines.empty());
        EXPECT_FALSE(FileExists(path + ".bad-1"));
    }
}

struct BadCase {
    const char* name;
    FileBuilder build;
    const char* reason; // part of the logged line
};

// Every case ends the same way: an empty store, one log line giving the path, the reason and the
// new name, and the old bytes unchanged under .bad-1.
TEST_F(SqlitePrefsTest, BadFilesAreMovedAsideUntouched) {
    // The cases go from files that are not databases, through wrong ids and layouts, to single bad
    // rows; one bad row condemns the whole file. 305419896 is 0x12345678 in decimal. 4294967296 is
    // 2^32, which would turn into 0 if cut to 32 bits. The double 0.1 does not survive a trip
    // through float, so it cannot have come from one.
    const BadCase cases[] = {
        {"garbage", [](const std::string& p) { WriteBytes(p, Garbage(8192, 1)); },
         "not an SQLite database"},
        {"short text file", [](const std::string& p) { WriteBytes(p, "volume=5\n"); },
         "not an SQLite database"},
        {"truncated store",
         [](const std::string& p) {
             // 130 texts of 200 bytes make about 26,000 bytes, enough to fill several pages, so
             // cutting the file in half loses real data.
             MakeStore(p, 130, 200);
             std::filesystem::resize_file(p, std::filesystem::file_size(p) / 2);
         },
         "malformed"},
        {"store cut after its header",
         [](const std::string& p) {
             MakeStore(p);
             // An SQLite header is 100 bytes long, so the file still identifies itself as a
             // database but its first page is incomplete.
             std::filesystem::resize_file(p, 100);
         },
         "malformed"},
        {"another program's database", OtherDatabase("CREATE TABLE settings(name TEXT, val)"),
         "application_id is 0x00000000"},
        {"another application id", StoreThen("PRAGMA application_id = 305419896"),
         "application_id is 0x12345678"},
        {"newer layout", StoreThen("PRAGMA user_version = 2"), "layout version 2"},
        {"column missing",
         StoreThen("DROP TABLE prefs; CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, "
                   "value NOT NULL)"),
         "table prefs has other columns"},
        {"column of another type",
         StoreThen("DROP TABLE prefs; CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, "
                   "type TEXT NOT NULL, value NOT NULL)"),
         "table prefs has other columns"},
        {"extra table", StoreThen("CREATE TABLE extra(x)"), "unexpected table \"extra\""},
        {"extra index", StoreThen("CREATE INDEX by_type ON prefs(type)"),
         "unexpected index \"by_type\""},
        {"unknown type code", StoreThen("UPDATE prefs SET type = 7 WHERE key = 'k'"),
         "key \"k\": unknown type code 7"},
        {"type code that is text", StoreThen("UPDATE prefs SET type = 'one' WHERE key = 'k'"),
         "key \"k\": type code is text"},
        {"int holding text", StoreThen("UPDATE prefs SET value = 'x' WHERE key = 'k'"),
         "key \"k\": int value is text"},
        {"int beyond int32", StoreThen("UPDATE prefs SET value = 4294967296 WHERE key = 'k'"),
         "outside int32"},
        {"float holding a double",
         StoreThen("UPDATE prefs SET type = 2, value = 0.1 WHERE key = 'k'"), "not a 32-bit float"},
        {"float holding an integer", StoreThen("UPDATE prefs SET type = 2 WHERE key = 'k'"),
         "float value is an integer"},
        {"text holding a blob",
         StoreThen("UPDATE prefs SET type = 3, value = x'00' WHERE key = 'k'"),
         "text value is a blob"},
        {"key that is a blob", StoreThen("UPDATE prefs SET key = x'6b' WHERE key = 'k'"),
         "a key is a blob"},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir.File("prefs.sqlite");
        c.build(path);
        // Checks that the builder closed its file properly. With a side file left over, the bytes
        // read below would not be the whole database.
        ASSERT_FALSE(FileExists(path + "-journal"));
        ASSERT_FALSE(FileExists(path + "-wal"));
        const std::string bad_bytes = ReadBytes(path);

        LogLines log;
        std::string error;
        auto prefs = OpenSqlitePrefs(path, log.Sink(), &error);
        ASSERT_NE(prefs, nullptr) << error;
        EXPECT_TRUE(prefs->Entries().empty());
        ASSERT_EQ(log.lines.size(), 1u);
        const std::string& line = log.lines[0];
        EXPECT_NE(line.find(path + " is not a valid preferences store"), std::string::npos) << line;
        EXPECT_NE(line.find(c.reason), std::string::npos) << line;
        EXPECT_NE(line.find(path + ".bad-1"), std::string::npos) << line;
        EXPECT_EQ(line.find('\n'), std::string::npos) << line;
        EXPECT_EQ(ReadBytes(path + ".bad-1"), bad_bytes);

        // The replacement has to be a full store: it saves, opens again without a second
        // complaint, and holds just this one key.
        prefs->SetInt("after", 1);
        ASSERT_TRUE(prefs->Save());
        prefs.reset();
        prefs = OpenSqlitePrefs(path, log.Sink(), &error);
        ASSERT_NE(prefs, nullptr) << error;
        EXPECT_EQ(prefs->GetInt("after"), 1);
        EXPECT_EQ(prefs->Entries().size(), 1u);
        EXPECT_EQ(log.lines.size(), 1u);
        EXPECT_FALSE(FileExists(path + ".bad-2"));
    }
}

TEST_F(SqlitePrefsTest, EachBadFileGetsItsOwnName) {
    for (int n = 1; n <= 3; ++n) {
        const std::string bytes = Garbage(600, static_cast<uint32_t>(n));
        // Overwrites the store created in the previous round, whose handle was destroyed at the
        // end of that iteration.
        WriteBytes(path_, bytes);
        auto prefs = Open();
        ASSERT_NE(prefs, nullptr);
        EXPECT_EQ(ReadBytes(path_ + ".bad-" + std::to_string(n)), bytes);
    }
    // Looks at the first file again, since a later move could have overwritten it.
    EXPECT_EQ(ReadBytes(path_ + ".bad-1"), Garbage(600, 1));
    EXPECT_EQ(log_.lines.size(), 3u);
}

TEST_F(SqlitePrefsTest, SideFilesMoveWithTheBadFile) {
    const std::string suffixes[] = {"", "-wal", "-shm", "-journal"};
    uint32_t seed = 10;
    for (const std::string& suffix : suffixes) {
        // The seeds run 10, 11, 12 and 13 in suffix order, so each file has its own content and a
        // mix-up of names would show.
        WriteBytes(path_ + suffix, Garbage(1024, seed++));
    }
    {
        auto prefs = Open();
        ASSERT_NE(prefs, nullptr);
        EXPECT_TRUE(prefs->Entries().empty());
        prefs->SetInt("a", 1);
        ASSERT_TRUE(prefs->Save());
        // Seed 11 made the old -wal. The new store must have started its own instead of picking
        // that one up.
        EXPECT_NE(ReadBytes(path_ + "-wal"), Garbage(1024, 11));
    }
    // Starting again from 10 regenerates the four contents in the same order.
    seed = 10;
    for (const std::string& suffix : suffixes) {
        EXPECT_EQ(ReadBytes(path_ + ".bad-1" + suffix), Garbage(1024, seed++)) << suffix;
    }
    EXPECT_FALSE(FileExists(path_ + "-journal"));
    EXPECT_EQ(Open()->GetInt("a"), 1);
    EXPECT_EQ(log_.lines.size(), 1u);
}

// A bad database whose latest writes are still in its -wal: looking at it must not fold
// the -wal into the file, and the two must move together.
TEST_F(SqlitePrefsTest, BadDatabaseKeepsItsUnfoldedWal) {
    {
        RawDb other(path_);
        other.Exec("PRAGMA journal_mode = WAL; CREATE TABLE scores(v); "
                   "INSERT INTO scores VALUES (1), (2), (3)");
        other.KeepWalOnClose();
    }
    // Makes sure the setup worked; with no -wal left behind, the comparisons below would prove
    // nothing.
    ASSERT_TRUE(FileExists(path_ + "-wal"));
    const std::string db_bytes = ReadBytes(path_);
    const std::string wal_bytes = ReadBytes(path_ + "-wal");

    auto prefs = Open();
    ASSERT_NE(prefs, nullptr);
    EXPECT_TRUE(prefs->Entries().empty());
    EXPECT_EQ(log_.lines.size(), 1u);
    // Folding the -wal in while inspecting the file would alter these bytes, and the side file
    // would then be gone or changed.
    EXPECT_EQ(ReadBytes(path_ + ".bad-1"), db_bytes);
    EXPECT_EQ(ReadBytes(path_ + ".bad-1-wal"), wal_bytes);
}

struct TakenCase {
    std::vector<std::string> taken; // suffixes after prefs.sqlite that already exist
    const char* expected;
};

// A number is free only if none of its four names exists. A lone .bad-1-wal rules out 1, because a
// -wal moved along later would overwrite it. The lowest free number wins, so with just .bad-2
// taken the file becomes .bad-1.
TEST(SqlitePrefsNamingTest, BadFileNameSkipsEveryTakenName) {
    const TakenCase cases[] = {
        {{}, ".bad-1"},
        {{".bad-1"}, ".bad-2"},
        {{".bad-2"}, ".bad-1"},
        {{".bad-1", ".bad-2"}, ".bad-3"},
        {{".bad-1-wal"}, ".bad-2"},
        {{".bad-1-shm"}, ".bad-2"},
        {{".bad-1-journal"}, ".bad-2"},
    };
    for (const TakenCase& c : cases) {
        SCOPED_TRACE(c.expected);
        TempDir dir;
        const std::string path = dir.File("prefs.sqlite");
        for (const std::string& name : c.taken) {
            WriteBytes(path + name, "keep " + name);
        }
        WriteBytes(path, "not a store");
        LogLines log;
        auto prefs = OpenSqlitePrefs(path, log.Sink(), nullptr);
        ASSERT_NE(prefs, nullptr);
        EXPECT_EQ(ReadBytes(path + c.expected), "not a store");
        // The files that were already there must keep their own content.
        for (const std::string& name : c.taken) {
            EXPECT_EQ(ReadBytes(path + name), "keep " + name);
        }
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find(path + c.expected), std::string::npos) << log.lines[0];
    }
}

struct UnopenableCase {
    const char* name;
    // Builds the obstacle inside the directory and returns the path to open.
    std::function<std::string(const TempDir&)> make_path;
};

// Here the trouble lies with the path and not with a file's content, so the result is null with an
// error naming the path. The log stays empty, because nothing was moved.
TEST(SqlitePrefsOpenTest, UnopenablePathsFailWithoutMovingAnything) {
    const UnopenableCase cases[] = {
        {"path is a directory",
         [](const TempDir& d) {
             std::filesystem::create_directory(d.File("prefs.sqlite"));
             return d.File("prefs.sqlite");
         }},
        {"parent is a file",
         [](const TempDir& d) {
             WriteBytes(d.File("file"), "x");
             return d.File("file/prefs.sqlite");
         }},
        {"parent is missing", [](const TempDir& d) { return d.File("missing/prefs.sqlite"); }},
    };
    for (const UnopenableCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = c.make_path(dir);
        LogLines log;
        std::string error;
        EXPECT_EQ(OpenSqlitePrefs(path, log.Sink(), &error), nullptr);
        EXPECT_NE(error.find(path), std::string::npos) << error;
        EXPECT_TRUE(log.lines.empty());
        EXPECT_FALSE(FileExists(path + ".bad-1"));
        // The same failure must also work with neither a sink nor an error string to report to.
        EXPECT_EQ(OpenSqlitePrefs(path, nullptr, nullptr), nullptr);
    }
}

// Busy is not damage: a store another process has locked must stay where it is.
TEST_F(SqlitePrefsTest, LockedStoreIsNotMovedAside) {
    MakeStore(path_);
    {
        RawDb other(path_);
        // In WAL mode BEGIN EXCLUSIVE alone still lets others read. The exclusive locking mode
        // shuts them out, and the SELECT makes the connection really use the file.
        other.Exec("PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; "
                   "SELECT count(*) FROM prefs");
        std::string error;
        EXPECT_EQ(OpenSqlitePrefs(path_, log_.Sink(), &error), nullptr);
        EXPECT_FALSE(error.empty());
        // In this locking mode the lock outlasts the COMMIT and goes when the connection closes at
        // the end of the block, so the open below must stay outside it.
        other.Exec("COMMIT");
    }
    EXPECT_TRUE(log_.lines.empty());
    EXPECT_FALSE(FileExists(path_ + ".bad-1"));
    auto prefs = Open();
    ASSERT_NE(prefs, nullptr);
    // The same file opens once the lock is gone, with its data still in place.
    EXPECT_EQ(prefs->GetInt("k"), 1);
}

} // namespace
} // namespace mv::prefs_test
