/*
 * Checks the on-disk event queue that holds analytics events until they are sent. Each test works
 * on a file in its own temporary directory and closes and reopens the queue to see what really
 * reached the disk. Append() numbers the events, Oldest() reads them by service and Remove() takes
 * them out by sequence number. Open() may create the file or move a bad one aside, while
 * OpenForReading() must leave the directory as it found it.
 */
#include "platform/analytics/analytics_system.h"
#include "support/collector.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

namespace mv::analytics {
namespace {

// Leaves seq and event_id unset, because Append() fills them in; that is why it takes a pointer to
// the events.
StoredEvent Event(Service s, const std::string& name) {
    StoredEvent e;
    e.service = s;
    e.name = name;
    e.time_us = 1;
    e.payload = "{}";
    return e;
}

class QueueTest : public ::testing::Test {
protected:
    std::string Path() const { return AnalyticsQueuePath(dir_.Path().string()); }
    // Stores the notice of the latest opening in notice_, replacing the one before. On failure it
    // records the error and returns null.
    std::unique_ptr<EventQueue> Open(int cap = 100) {
        std::string notice;
        std::string error;
        auto q = EventQueue::Open(Path(), cap, &notice, &error);
        notice_ = notice;
        EXPECT_TRUE(q) << error;
        return q;
    }
    test::TempDir dir_;
    std::string notice_;
};

TEST_F(QueueTest, KeepsEventsInOrderAcrossAReopen) {
    std::string client;
    {
        // The inner scope closes the first queue, so the second Open() reads from the file and not
        // from a handle still in use.
        auto q = Open();
        std::vector<StoredEvent> events = {Event(Service::Primary, "a"), Event(Service::Hits, "b"),
                                           Event(Service::Primary, "c")};
        ASSERT_TRUE(q->Append(&events).ok());
        EXPECT_LT(events[0].seq, events[2].seq);
        EXPECT_NE(events[0].event_id, events[2].event_id);
        client = q->ClientId();
        // The pattern is a random (version 4) UUID: the third group starts with 4 and the fourth
        // with 8, 9, a or b.
        EXPECT_TRUE(std::regex_match(
            client,
            std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")))
            << client;
    }
    auto q = Open();
    EXPECT_TRUE(notice_.empty());
    EXPECT_EQ(q->ClientId(), client) << "the client id is made once per install";
    EXPECT_EQ(q->Count(), 3);
    // The "b" event belongs to another service and is skipped, yet "a" and "c" keep their order
    // around it.
    const auto primary = q->Oldest(Service::Primary, 10);
    ASSERT_EQ(primary.size(), 2U);
    EXPECT_EQ(primary[0].name, "a");
    EXPECT_EQ(primary[1].name, "c");
    ASSERT_TRUE(q->Remove({primary[0].seq}).ok());
    EXPECT_EQ(q->Count(), 2);
    EXPECT_EQ(q->Oldest(Service::Primary, 10)[0].name, "c");
}

TEST_F(QueueTest, BeyondTheCapTheOldestGoAndAreCounted) {
    auto q = Open(3);
    // With a cap of 3, adding e3 pushes out e0 and adding e4 pushes out e1. That leaves e2 to e4
    // and a dropped count of 2.
    for (int i = 0; i < 5; ++i) {
        std::vector<StoredEvent> one = {Event(Service::Primary, "e" + std::to_string(i))};
        ASSERT_TRUE(q->Append(&one).ok());
    }
    EXPECT_EQ(q->Count(), 3);
    EXPECT_EQ(q->Dropped(), 2);
    const auto all = q->All();
    ASSERT_EQ(all.size(), 3U);
    EXPECT_EQ(all.front().name, "e2");
    q.reset();
    // Each Open(3) here is a temporary that closes at the end of its statement, so every check
    // reads what the previous one left on disk. Clear() resets the dropped count along with the
    // events.
    EXPECT_EQ(Open(3)->Dropped(), 2) << "the dropped count is kept with the queue";
    ASSERT_TRUE(Open(3)->Clear().ok());
    EXPECT_EQ(Open(3)->Count(), 0);
    EXPECT_EQ(Open(3)->Dropped(), 0);
}

TEST_F(QueueTest, AFileThatIsNotAQueueIsMovedAsideWithOneNotice) {
    for (const std::string& junk :
         {std::string("this is not a database at all, just text"), std::string()}) {
        // The directory is emptied for each round, so the number of the moved file starts at 1
        // again. The stream is a temporary too, closed and flushed before the queue opens the
        // file.
        std::filesystem::remove_all(dir_.Path());
        std::filesystem::create_directories(dir_.Path());
        std::ofstream(Path(), std::ios::binary) << junk;
        auto q = Open();
        ASSERT_TRUE(q);
        if (junk.empty()) {
            EXPECT_TRUE(notice_.empty()) << "an empty file is an empty queue";
            continue;
        }
        EXPECT_NE(notice_.find("moved it to " + Path() + ".bad-1"), std::string::npos) << notice_;
        std::ifstream kept(Path() + ".bad-1");
        std::ostringstream text;
        text << kept.rdbuf();
        EXPECT_EQ(text.str(), junk) << "the bad file is kept as it was";
        // After the move a fresh queue stands at the old path and takes events at once.
        std::vector<StoredEvent> one = {Event(Service::Primary, "x")};
        EXPECT_TRUE(q->Append(&one).ok());
    }
}

TEST_F(QueueTest, ReadingNeverCreatesOrMoves) {
    std::string error;
    EXPECT_FALSE(EventQueue::OpenForReading(Path(), &error));
    EXPECT_NE(error.find("no analytics queue"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(Path()));
    // A file that is not a queue makes the reader fail as well, but the moving aside is left to
    // Open().
    std::ofstream(Path()) << "junk";
    EXPECT_FALSE(EventQueue::OpenForReading(Path(), &error));
    EXPECT_FALSE(std::filesystem::exists(Path() + ".bad-1"));
}

} // namespace
} // namespace mv::analytics
