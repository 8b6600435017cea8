// The one seeded random generator every random choice in the game draws from,
// so a headless run with the same seed plays the same game.
#pragma once

#include <cstdint>
#include <random>
#include <span>

namespace mv {

class Random {
public:
    explicit Random(uint64_t seed = 1) : engine_(seed) {}
    void Seed(uint64_t seed) { engine_.seed(seed); }

    // Uniform integer in [0, n); 0 when n <= 0.
    int Range(int n);
    // Uniform integer in [lo, hi); lo when hi <= lo.
    int Range(int lo, int hi);
    // Uniform real in [a, b], both ends included; a when b <= a.
    float Range(float a, float b);
    // A uniformly chosen entry, or nullptr for an empty list.
    template <class T> T* Pick(std::span<T> items) {
        if (items.empty()) {
            return nullptr;
        }
        return &items[static_cast<size_t>(Range(static_cast<int>(items.size())))];
    }

private:
    std::mt19937_64 engine_;
};

// The current world's generator.
Random& Rand();

} // namespace mv
