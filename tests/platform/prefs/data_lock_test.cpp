/*
 * Checks that while one DataDirLock holds a directory a second Acquire on it fails, with a message
 * naming the directory and the holding process, and that it succeeds once the first lock is
 * destroyed.
 */
#include "platform/prefs/data_lock.h"
#include "prefs_test_support.h"

#include <unistd.h>

namespace mv::prefs_test {
namespace {

TEST(DataDirLockTest, ASecondHolderIsRefusedNamingTheFirstUntilItLetsGo) {
    TempDir dir;
    std::unique_ptr<DataDirLock> first;
    ASSERT_TRUE(DataDirLock::Acquire(dir.Path(), &first));
    ASSERT_NE(first, nullptr);
    std::unique_ptr<DataDirLock> second;
    const Status s = DataDirLock::Acquire(dir.Path(), &second);
    ASSERT_FALSE(s);
    EXPECT_EQ(second, nullptr);
    // Both locks are asked for by this one process, so the id in the message is its own.
    EXPECT_EQ(s.message(), "another marrowvale is already running on " + dir.Path() + " (process " +
                               std::to_string(::getpid()) +
                               "); quit it first, or give this one its own --data-dir");
    first.reset();
    EXPECT_TRUE(DataDirLock::Acquire(dir.Path(), &second));
    EXPECT_NE(second, nullptr);
}

} // namespace
} // namespace mv::prefs_test
