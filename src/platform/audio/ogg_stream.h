// An Ogg Vorbis file decoded a chunk at a time (libvorbisfile): music is
// streamed while it plays, never decoded whole.
#pragma once

#include "platform/core/status.h"

#include <cstdint>
#include <memory>
#include <string>

namespace mv {

class OggStream {
public:
    OggStream();
    ~OggStream();
    OggStream(const OggStream&) = delete;
    OggStream& operator=(const OggStream&) = delete;

    // Opens the file and reads its header; errors name the file and say why
    // (not Ogg Vorbis, more than two channels, unreadable).
    Status Open(const std::string& path);
    int Channels() const { return channels_; }
    int Rate() const { return rate_; }
    double Seconds() const { return seconds_; }
    // Decodes up to `frames` frames of interleaved 16-bit samples into out;
    // returns the frames written, 0 at the end (or on a decode error).
    size_t Read(int16_t* out, size_t frames);
    // Back to the first sample (for a loop).
    bool Rewind();

private:
    struct File;
    std::unique_ptr<File> file_;
    int channels_ = 0;
    int rate_ = 0;
    double seconds_ = 0.0;
};

} // namespace mv
