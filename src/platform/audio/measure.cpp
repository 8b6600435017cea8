/*
 * Computes level, timing and loop figures directly from interleaved samples. Levels are scaled so
 * that 32768 is 1.0 and reported in decibels, with -200 as the floor for silence. Times come from
 * a sample index, divided by the channel count to get a frame and then by the rate. The functions
 * keep no state, and AttackSeconds builds on PeakDb.
 */
#include "platform/audio/measure.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace mv::audio_measure {
namespace {

double ToDb(double amplitude) { return amplitude > 1e-10 ? 20.0 * std::log10(amplitude) : -200.0; }

} // namespace

double PeakDb(const std::vector<int16_t>& samples) {
    int peak = 0;
    for (const int16_t s : samples) {
        // Widened to int because 32768, the magnitude of the lowest sample, does not fit in 16
        // bits.
        peak = std::max(peak, std::abs(static_cast<int>(s)));
    }
    return ToDb(peak / 32768.0);
}

double GatedRmsDb(const std::vector<int16_t>& samples, int channels, int rate) {
    // Samples in one block: at 22050 Hz stereo, 1102 frames or 2204 samples. It must not be zero,
    // or the loop below would not advance.
    const size_t block = static_cast<size_t>(rate / 20) * static_cast<size_t>(channels);
    std::vector<double> powers;
    for (size_t at = 0; at < samples.size(); at += block) {
        const size_t end = std::min(samples.size(), at + block);
        double sum = 0.0;
        for (size_t i = at; i < end; ++i) {
            const double v = samples[i] / 32768.0;
            sum += v * v;
        }
        // The last block may be short, so it is divided by its own length.
        powers.push_back(sum / static_cast<double>(end - at));
    }
    auto mean_above = [&](double gate_db) {
        double sum = 0.0;
        size_t n = 0;
        for (const double p : powers) {
            // The tiny addend keeps log10 finite for a block of pure zeros.
            if (10.0 * std::log10(p + 1e-20) >= gate_db) {
                sum += p;
                ++n;
            }
        }
        return n > 0 ? sum / static_cast<double>(n) : 0.0;
    };
    const double first = mean_above(-60.0);
    if (first <= 0.0) {
        return -200.0;
    }
    // Ten blocks at -20 dB and ten at -40 dB average about -23 dB, so the gate is about -35 dB and
    // the result is -20 dB. The loudest block is never below the mean, so at least one passes.
    const double gated = mean_above(10.0 * std::log10(first) - 12.0);
    return 10.0 * std::log10(gated);
}

double AttackSeconds(const std::vector<int16_t>& samples, int channels, int rate) {
    const double peak_db = PeakDb(samples);
    // One decibel down is about 0.89 of the peak: a peak of 20000 gives about 17825. For silence
    // the threshold stays just above zero, no sample reaches it and the result is 0.
    const double threshold = std::pow(10.0, (peak_db - 1.0) / 20.0) * 32768.0;
    for (size_t i = 0; i < samples.size(); ++i) {
        if (std::abs(static_cast<double>(samples[i])) >= threshold) {
            return static_cast<double>(i / static_cast<size_t>(channels)) / rate;
        }
    }
    return 0.0;
}

double EnergySeconds(const std::vector<int16_t>& samples, int channels, int rate, double fraction) {
    double total = 0.0;
    for (const int16_t s : samples) {
        total += static_cast<double>(s) * s;
    }
    double sum = 0.0;
    for (size_t i = 0; i < samples.size(); ++i) {
        sum += static_cast<double>(samples[i]) * samples[i];
        // Samples 3 and 4 carry energies 9 and 16; half of 25 is first passed at the second.
        // Silence meets the test at once and gives 0.
        if (sum >= fraction * total) {
            return static_cast<double>(i / static_cast<size_t>(channels)) / rate;
        }
    }
    return static_cast<double>(samples.size() / static_cast<size_t>(channels)) / rate;
}

double SeamJump(const std::vector<int16_t>& samples, int channels) {
    const auto c = static_cast<size_t>(channels);
    if (samples.size() < 4 * c) {
        return 0.0;
    }
    // the 99.9th percentile of the steps, so one odd sample inside does not hide a click
    std::vector<int> steps;
    steps.reserve(samples.size());
    for (size_t i = c; i < samples.size(); ++i) {
        // Compares with the same channel one frame earlier, not with the neighbouring channel.
        steps.push_back(std::abs(samples[i] - samples[i - c]));
    }
    std::nth_element(steps.begin(), steps.begin() + static_cast<long>(steps.size() * 999 / 1000),
                     steps.end());
    // At least 1, so a constant clip does not divide by zero. With 10000 steps this is index 9990,
    // leaving nine steps ranked above it.
    const double typical = std::max(1, steps[steps.size() * 999 / 1000]);
    int seam = 0;
    for (size_t k = 0; k < c; ++k) {
        seam = std::max(seam, std::abs(samples[k] - samples[samples.size() - c + k]));
    }
    return seam / typical;
}

} // namespace mv::audio_measure
