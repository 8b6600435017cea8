// Saves that cannot reach the disk: the store says why, keeps the values,
// and the next save tries again; a store that may not be written still opens
// to be read; the prefs tool's read-only open never writes.
#include "../../support/faulty_vfs.h"
#include "prefs_test_support.h"

#include <functional>

namespace mv::prefs_test {
namespace {

using test::DiskFault;
using test::FaultyDisk;

// Seeds the file with coins = 10 through an ordinary store, which closes on return. Call it before
// any fault is set. A failed ASSERT here leaves only this helper; the calling test runs on.
void MakeStore(const std::string& path) {
    auto prefs = OpenSqlitePrefs(path, nullptr, nullptr);
    ASSERT_NE(prefs, nullptr);
    prefs->SetInt("coins", 10);
    ASSERT_TRUE(prefs->Save());
}

// Opens a second store on the file, so the answer is what was committed and not what the store
// under test holds in memory. -1 means the file would not open, a value no test here saves. Each
// call comes once the fault is lifted.
int CoinsOnDisk(const std::string& path) {
    auto prefs = OpenSqlitePrefs(path, nullptr, nullptr);
    return prefs ? prefs->GetInt("coins") : -1;
}

// One way for a save to fail and what the store must report for it. The name becomes the end of
// the test's name, so it must be unique and made of letters, digits or underscores.
struct FailCase {
    const char* name;
    DiskFault fault; // or, with None, another connection holds the write lock
    SaveProblem problem;
    const char* in_log; // the plain words in the save's log line
};

class SaveFailureTest : public ::testing::TestWithParam<FailCase> {};

TEST_P(SaveFailureTest, SaysWhyKeepsTheValuesAndTheNextSaveRetries) {
    const FailCase& c = GetParam();
    TempDir dir;
    const std::string path = dir.File("prefs.sqlite");
    MakeStore(path);
    FaultyDisk disk;
    LogLines log;
    auto prefs = OpenSqlitePrefs(path, log.Sink(), nullptr);
    ASSERT_NE(prefs, nullptr);
    EXPECT_EQ(prefs->GetSaveState().problem, SaveProblem::None);

    prefs->SetInt("coins", 25);
    {
        // Stays null in the disk-fault case. BEGIN IMMEDIATE takes the write lock at once; a plain
        // BEGIN would take none before its first write, and the saves below would go through.
        std::unique_ptr<RawDb> holder;
        if (c.fault == DiskFault::None) {
            holder = std::make_unique<RawDb>(path);
            holder->Exec("BEGIN IMMEDIATE");
        }
        disk.Set(c.fault);
        EXPECT_FALSE(prefs->Save());
        EXPECT_FALSE(prefs->Save()) << "and again at the next save point";
        disk.Set(DiskFault::None);
        if (holder) {
            // Ends a transaction that changed nothing, only to give up the lock before the retry
            // below.
            holder->Exec("COMMIT");
        }
    }
    SaveState state = prefs->GetSaveState();
    EXPECT_EQ(state.problem, c.problem);
    EXPECT_EQ(state.failures, 2);
    EXPECT_TRUE(state.unsaved);
    EXPECT_EQ(prefs->GetInt("coins"), 25) << "the value stays in memory";
    // Exactly two: opening logged nothing and each failed save logged one line. ASSERT, because
    // the next line indexes the list.
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_NE(log.lines[0].find(c.in_log), std::string::npos) << log.lines[0];
    // Memory says 25 while the file still says 10, so neither failed save left a partial write.
    EXPECT_EQ(CoinsOnDisk(path), 10);

    // No SetInt comes before this save: the 25 set earlier must still count as unsaved, or nothing
    // would be written.
    ASSERT_TRUE(prefs->Save()) << "the disk is back";
    state = prefs->GetSaveState();
    EXPECT_EQ(state.problem, SaveProblem::None);
    EXPECT_EQ(state.failures, 0);
    EXPECT_FALSE(state.unsaved);
    prefs.reset();
    EXPECT_EQ(CoinsOnDisk(path), 25);
}

INSTANTIATE_TEST_SUITE_P(Prefs, SaveFailureTest,
                         ::testing::Values(FailCase{"diskFull", DiskFault::Full,
                                                    SaveProblem::DiskFull, "the disk is full"},
                                           FailCase{"lockedElsewhere", DiskFault::None,
                                                    SaveProblem::Locked,
                                                    "another program holds it locked"}),
                         [](const auto& p) { return std::string(p.param.name); });

// An immutable file or a read-only folder: the game still reads the profile
// and plays; saves fail until the store may be written again.
TEST(SaveFailureTest, AStoreThatMayNotBeWrittenOpensToBeRead) {
    TempDir dir;
    const std::string path = dir.File("prefs.sqlite");
    MakeStore(path);
    // Set before the open, so opening itself meets the refusal, unlike the cases above where only
    // the saves do.
    FaultyDisk disk(DiskFault::ReadOnly);
    LogLines log;
    std::string error;
    auto prefs = OpenSqlitePrefs(path, log.Sink(), &error);
    ASSERT_NE(prefs, nullptr) << error;
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("may not be written"), std::string::npos) << log.lines[0];
    EXPECT_EQ(prefs->GetInt("coins"), 10);
    prefs->SetInt("coins", 30);
    EXPECT_FALSE(prefs->Save());
    EXPECT_EQ(prefs->GetSaveState().problem, SaveProblem::ReadOnly);
    disk.Set(DiskFault::None);
    ASSERT_TRUE(prefs->Save()) << "reopened for writing";
    prefs.reset();
    EXPECT_EQ(CoinsOnDisk(path), 30);
    // Being refused writing must not leave a .bad-1 file beside the store.
    EXPECT_FALSE(FileExists(path + ".bad-1"));
}

// No file exists yet, so the store has to be created on the full disk. With no store returned and
// no log sink given, the error string alone carries the reason.
TEST(SaveFailureTest, AFullDiskAtOpenSaysSo) {
    TempDir dir;
    FaultyDisk disk(DiskFault::Full);
    std::string error;
    EXPECT_EQ(OpenSqlitePrefs(dir.File("prefs.sqlite"), nullptr, &error), nullptr);
    EXPECT_NE(error.find("the disk is full"), std::string::npos) << error;
}

TEST(ReadOnlyOpenTest, ReadsWithoutWritingAnything) {
    TempDir dir;
    const std::string path = dir.File("prefs.sqlite");
    {
        // a missing store is an empty one, and stays missing
        std::string error;
        auto prefs = OpenSqlitePrefsReadOnly(path, &error);
        ASSERT_NE(prefs, nullptr) << error;
        EXPECT_TRUE(prefs->Entries().empty());
        EXPECT_FALSE(FileExists(path));
    }
    MakeStore(path);
    {
        // The fault lasts for this block only, so CoinsOnDisk below opens the file normally.
        FaultyDisk disk(DiskFault::ReadOnly);
        std::string error;
        auto prefs = OpenSqlitePrefsReadOnly(path, &error);
        ASSERT_NE(prefs, nullptr) << error;
        EXPECT_EQ(prefs->GetInt("coins"), 10);
        // The change is accepted in memory; it is Save that refuses, and the file keeps its 10.
        prefs->SetInt("coins", 1);
        EXPECT_FALSE(prefs->Save());
        EXPECT_EQ(prefs->GetSaveState().problem, SaveProblem::ReadOnly);
    }
    EXPECT_EQ(CoinsOnDisk(path), 10);
    // Seven bytes replace the whole file, too short even for SQLite's 100-byte header.
    WriteBytes(path, "garbage");
    std::string error;
    EXPECT_EQ(OpenSqlitePrefsReadOnly(path, &error), nullptr);
    EXPECT_NE(error.find("not a valid store"), std::string::npos) << error;
    EXPECT_EQ(ReadBytes(path), "garbage") << "left as it was";
}

} // namespace
} // namespace mv::prefs_test
