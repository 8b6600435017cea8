/*
 * Checks the bounds, edge cases and repeatability of the random generator. Fixed seeds give the
 * same draws on each run, so the statistical checks do not pass or fail by chance.
 */
#include "platform/core/random.h"
#include "platform/core/world.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace mv {
namespace {

TEST(RandomTest, IntegerRangeIsHalfOpenAndCoversEveryValue) {
    Random r(7);
    std::array<int, 5> seen{};
    for (int i = 0; i < 2000; ++i) {
        const int v = r.Range(5);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 5);
        ++seen[static_cast<size_t>(v)];
    }
    for (int count : seen) {
        // 2000 draws over 5 values average 400 each, so 300 leaves room for normal spread.
        EXPECT_GT(count, 300);
    }
}

// An empty or reversed range returns its first bound, or 0 when only an upper bound is given.
TEST(RandomTest, DegenerateRanges) {
    Random r(7);
    EXPECT_EQ(r.Range(0), 0);
    EXPECT_EQ(r.Range(-4), 0);
    EXPECT_EQ(r.Range(1), 0);
    EXPECT_EQ(r.Range(3, 3), 3);
    EXPECT_EQ(r.Range(2.5f, 2.5f), 2.5f);
    EXPECT_EQ(r.Range(3.0f, 1.0f), 3.0f);
    std::vector<int> empty;
    EXPECT_EQ(r.Pick(std::span<int>(empty)), nullptr);
}

TEST(RandomTest, RealRangeStaysInsideBothEnds) {
    Random r(11);
    // Both start inside the range, so only real draws can move them to the ends. A margin of 0.01
    // in a width of 5 should catch about 40 of the 20000 draws.
    float lo = 1.0f;
    float hi = 0.0f;
    for (int i = 0; i < 20000; ++i) {
        const float v = r.Range(-2.0f, 3.0f);
        ASSERT_GE(v, -2.0f);
        ASSERT_LE(v, 3.0f);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    EXPECT_LT(lo, -1.99f);
    EXPECT_GT(hi, 2.99f);
}

TEST(RandomTest, SameSeedSameGame) {
    // Creating the world seeds the generator behind Rand(), so its draws must match those of a
    // separate Random with seed 42.
    World a(WorldConfig{.seed = 42});
    std::vector<int> first;
    for (int i = 0; i < 20; ++i) {
        first.push_back(Rand().Range(1000));
    }
    Random b(42);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(b.Range(1000), first[static_cast<size_t>(i)]);
    }
    std::vector<int> items = {4, 5, 6};
    const int* picked = b.Pick(std::span<int>(items));
    ASSERT_NE(picked, nullptr);
    EXPECT_GE(*picked, 4);
}

} // namespace
} // namespace mv
