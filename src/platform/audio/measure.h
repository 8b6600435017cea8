// Listen-free measures of a clip's samples (interleaved 16-bit, any channel
// count), shared by the sound generator, the tests and the benchmark.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace mv::audio_measure {

// Peak in dBFS (0 is full scale); -200 for silence.
double PeakDb(const std::vector<int16_t>& samples);
// Loudness as a gated RMS in dBFS, the way a loudness meter listens: RMS of
// 50 ms blocks, leaving out blocks below -60 dBFS and then blocks more than
// 12 dB below the mean of the rest, so silence around a short sound does not
// count. -200 for silence.
double GatedRmsDb(const std::vector<int16_t>& samples, int channels, int rate);
// Seconds from the start until the envelope first reaches within 1 dB of
// the peak.
double AttackSeconds(const std::vector<int16_t>& samples, int channels, int rate);
// Seconds by which `fraction` of the energy has been heard.
double EnergySeconds(const std::vector<int16_t>& samples, int channels, int rate, double fraction);
// The largest sample-to-sample step at the loop seam (last frame to first)
// relative to the largest step anywhere in the clip: about 1 or less for a
// seamless loop, far more for a click.
double SeamJump(const std::vector<int16_t>& samples, int channels);

} // namespace mv::audio_measure
