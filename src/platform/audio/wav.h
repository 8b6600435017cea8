// 16-bit PCM WAV files: the effects' format, and what a recording writes.
// Only the canonical RIFF/WAVE layout with a "fmt " chunk of PCM (format 1 or
// WAVE_FORMAT_EXTENSIBLE holding PCM), 16 bits, 1 or 2 channels; other chunks
// are skipped.
#pragma once

#include "platform/core/status.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace mv {

struct Pcm {
    int channels = 1; // 1 or 2, interleaved
    int rate = 22050; // frames per second
    std::vector<int16_t> samples;
    size_t Frames() const {
        return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0;
    }
    double Seconds() const { return rate > 0 ? static_cast<double>(Frames()) / rate : 0.0; }
};

// Parses a WAV file's bytes. Errors say what is wrong ("not a WAV file",
// "truncated data chunk", "24-bit samples: only 16-bit PCM is supported").
Status ParseWav(const std::vector<uint8_t>& bytes, Pcm* out);
// Reads and parses a file; errors name the file.
Status ReadWav(const std::string& path, Pcm* out);
Status WriteWav(const std::string& path, const Pcm& pcm);

// Writes a WAV file as its samples arrive (a recording); Close patches the
// sizes in the header. A failed write leaves the writer failed; Close says so.
class WavWriter {
public:
    WavWriter() = default;
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;
    ~WavWriter();
    Status Open(const std::string& path, int channels, int rate);
    void Append(const int16_t* samples, size_t count);
    Status Close();
    bool IsOpen() const { return file_ != nullptr; }

private:
    std::FILE* file_ = nullptr;
    std::string path_;
    int channels_ = 2;
    int rate_ = 44100;
    uint64_t bytes_ = 0;
    bool failed_ = false;
};

} // namespace mv
