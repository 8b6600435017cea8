/*
 * Draws uniform integers and floats from one seeded engine; an empty range returns its lower bound
 * without using up a draw.
 */
#include "platform/core/random.h"

namespace mv {

int Random::Range(int n) { return Range(0, n); }

int Random::Range(int lo, int hi) {
    if (hi <= lo) {
        return lo;
    }
    // The distribution includes both ends, so hi - 1 keeps hi out.
    std::uniform_int_distribution<int> dist(lo, hi - 1);
    return dist(engine_);
}

float Random::Range(float a, float b) {
    if (b <= a) {
        return a;
    }
    // Dividing by the largest draw puts both ends within reach.
    constexpr uint64_t kMax = (uint64_t{1} << 24) - 1;
    const uint64_t draw = engine_() >> 40;
    const double t = static_cast<double>(draw) / static_cast<double>(kMax);
    const auto lo = static_cast<double>(a);
    return static_cast<float>(lo + (static_cast<double>(b) - lo) * t);
}

} // namespace mv
