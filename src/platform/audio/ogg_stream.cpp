/*
 * Wraps libvorbisfile so that callers see only frames of 16-bit samples. Open must succeed before
 * Read or Rewind can do anything: a failed Open drops the handle, after which Read returns 0 and
 * Rewind returns false. Read moves the position forward and Rewind takes it back to the start.
 */
#include "platform/audio/ogg_stream.h"

#include <vorbis/vorbisfile.h>

namespace mv {

struct OggStream::File {
    OggVorbis_File vf{};
    bool open = false;
    // ov_clear may run only on a handle that ov_fopen accepted, which is what the flag records.
    ~File() {
        if (open) {
            ov_clear(&vf);
        }
    }
};

OggStream::OggStream() = default;
// Defined here, where File is complete, because unique_ptr needs the full type to delete it.
OggStream::~OggStream() = default;

Status OggStream::Open(const std::string& path) {
    file_ = std::make_unique<File>();
    const int r = ov_fopen(path.c_str(), &file_->vf);
    if (r != 0) {
        file_.reset();
        return Status::Error(path + (r == OV_ENOTVORBIS ? ": not an Ogg Vorbis file"
                                     : r == OV_EREAD    ? ": cannot read"
                                                        : ": a broken Ogg Vorbis header"));
    }
    file_->open = true;
    const vorbis_info* info = ov_info(&file_->vf, -1);
    if (info == nullptr || info->channels < 1 || info->channels > 2) {
        file_.reset();
        return Status::Error(path + ": only mono and stereo Ogg Vorbis is supported");
    }
    channels_ = info->channels;
    rate_ = static_cast<int>(info->rate);
    seconds_ = ov_time_total(&file_->vf, -1);
    // ov_time_total gives a negative code when it cannot tell the length, so this test catches
    // that as well as an empty stream.
    if (seconds_ <= 0.0) {
        file_.reset();
        return Status::Error(path + ": no samples");
    }
    return Status::Ok();
}

size_t OggStream::Read(int16_t* out, size_t frames) {
    if (!file_) {
        return 0;
    }
    const size_t want = frames * static_cast<size_t>(channels_) * 2;
    size_t got = 0;
    char* bytes = reinterpret_cast<char*>(out);
    // ov_read usually returns less than asked for, so it is called until the buffer is full. Zero
    // means the end and a negative value an error; both stop the loop, and what was already
    // decoded still counts.
    while (got < want) {
        int section = 0;
        const long n =
            ov_read(&file_->vf, bytes + got, static_cast<int>(want - got), 0, 2, 1, &section);
        if (n <= 0) {
            break;
        }
        got += static_cast<size_t>(n);
    }
    return got / (static_cast<size_t>(channels_) * 2);
}

bool OggStream::Rewind() { return file_ && ov_pcm_seek(&file_->vf, 0) == 0; }

} // namespace mv
