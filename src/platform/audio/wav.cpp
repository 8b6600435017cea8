/*
 * Reads and writes 16-bit PCM WAV files, assembling each number byte by byte so that the host's
 * byte order does not matter. ParseWav walks the chunks of a file held in memory, and ReadWav
 * feeds it from disk and puts the path in front of its errors. WavWriter works as a stream: Open
 * writes a header with no length, Append adds samples, and Close goes back to fill in the real
 * sizes. A write failure in between is remembered and reported by Close.
 */
#include "platform/audio/wav.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace mv {
namespace {

uint32_t U32(const uint8_t* p) {
    // Each byte is widened to unsigned before shifting, since a top byte of 128 or more shifted by
    // 24 would overflow a signed int.
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

void Put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        p[i] = static_cast<uint8_t>(v >> (8 * i));
    }
}
void Put16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

// The 44-byte header of a 16-bit PCM file with data_bytes of samples.
void Header(uint8_t* h, int channels, int rate, uint32_t data_bytes) {
    std::memcpy(h, "RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes, so it is the other 36 header bytes plus the
    // data: 400 bytes of samples give 436.
    Put32(h + 4, 36 + data_bytes);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    Put32(h + 16, 16);
    Put16(h + 20, 1);
    Put16(h + 22, static_cast<uint16_t>(channels));
    Put32(h + 24, static_cast<uint32_t>(rate));
    // Bytes per second, then bytes per frame: 22050 Hz mono gives 44100 and 2.
    Put32(h + 28, static_cast<uint32_t>(rate * channels * 2));
    Put16(h + 32, static_cast<uint16_t>(channels * 2));
    Put16(h + 34, 16);
    std::memcpy(h + 36, "data", 4);
    Put32(h + 40, data_bytes);
}

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatExtensible = 0xFFFE;

} // namespace

Status ParseWav(const std::vector<uint8_t>& bytes, Pcm* out) {
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        return Status::Error("not a WAV file (no RIFF/WAVE header)");
    }
    // The first chunk follows the 12 bytes of "RIFF", size and "WAVE".
    size_t at = 12;
    bool have_format = false;
    Pcm pcm;
    while (at + 8 <= bytes.size()) {
        const uint8_t* chunk = bytes.data() + at;
        const uint32_t size = U32(chunk + 4);
        const size_t body = at + 8;
        const bool is_data = std::memcmp(chunk, "data", 4) == 0;
        // The loop condition guarantees that body is within the file, so the subtraction cannot
        // wrap, whereas adding a huge declared size to an offset might. Past this check, the whole
        // chunk body can be read without further bounds tests.
        if (size > bytes.size() - body) {
            return Status::Error(std::string("truncated ") + (is_data ? "data" : "header") +
                                 " chunk: " + std::to_string(size) + " bytes declared, " +
                                 std::to_string(bytes.size() - body) + " present");
        }
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            // The fields read below end at byte 16 of the chunk; a longer fmt chunk is accepted
            // and its extra bytes are skipped.
            if (size < 16) {
                return Status::Error("fmt chunk too short");
            }
            const uint8_t* f = bytes.data() + body;
            const uint16_t format = U16(f);
            const uint16_t channels = U16(f + 2);
            const uint32_t rate = U32(f + 4);
            const uint16_t bits = U16(f + 14);
            if (format != kFormatPcm && format != kFormatExtensible) {
                return Status::Error("sample format " + std::to_string(format) +
                                     ": only 16-bit PCM is supported");
            }
            if (bits != 16) {
                return Status::Error(std::to_string(bits) +
                                     "-bit samples: only 16-bit PCM is supported");
            }
            if (channels != 1 && channels != 2) {
                return Status::Error(std::to_string(channels) +
                                     " channels: only mono and stereo are supported");
            }
            if (rate < 8000 || rate > 192000) {
                return Status::Error("sample rate " + std::to_string(rate) + " out of range");
            }
            pcm.channels = channels;
            pcm.rate = static_cast<int>(rate);
            have_format = true;
        } else if (is_data) {
            // The channel count is needed to check for whole frames, so fmt has to come first.
            if (!have_format) {
                return Status::Error("data chunk before the fmt chunk");
            }
            const size_t frame_bytes = static_cast<size_t>(pcm.channels) * 2;
            // A stereo frame is 4 bytes, so a 6-byte data chunk is refused. This also guarantees
            // that size is even for the halving below.
            if (size % frame_bytes != 0) {
                return Status::Error("data chunk of " + std::to_string(size) +
                                     " bytes is not whole frames");
            }
            pcm.samples.resize(size / 2);
            const uint8_t* d = bytes.data() + body;
            for (size_t i = 0; i < pcm.samples.size(); ++i) {
                // The cast reads the 16 bits as signed: bytes FF FF give 65535, which becomes -1.
                pcm.samples[i] = static_cast<int16_t>(U16(d + 2 * i));
            }
            if (pcm.samples.empty()) {
                return Status::Error("no samples");
            }
            *out = std::move(pcm);
            // The first data chunk ends the parse, so whatever follows it is not looked at. The
            // caller's Pcm is written only at this point; errors leave it alone.
            return Status::Ok();
        }
        // Chunks start on even offsets, so an odd size has a padding byte after it: a 5-byte body
        // at 20 puts the next chunk at 26. Chunks of other kinds are skipped by this same step.
        at = body + size + (size & 1);
    }
    return Status::Error(have_format ? "no data chunk" : "no fmt chunk");
}

Status ReadWav(const std::string& path, Pcm* out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return Status::Error(path + ": cannot read");
    }
    // The extra parentheses around the first argument keep this from being parsed as a function
    // declaration.
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    if (Status s = ParseWav(bytes, out); !s) {
        // ClipLibrary::LoadAll cuts the path off again by its length, so the message has to begin
        // with exactly path.
        return Status::Error(path + ": " + s.message());
    }
    return Status::Ok();
}

Status WriteWav(const std::string& path, const Pcm& pcm) {
    WavWriter w;
    if (Status s = w.Open(path, pcm.channels, pcm.rate); !s) {
        return s;
    }
    // Append returns nothing; a failed write shows up in the Status from Close.
    w.Append(pcm.samples.data(), pcm.samples.size());
    return w.Close();
}

WavWriter::~WavWriter() {
    // The destructor has no way to report a failure, so callers who need to know whether the file
    // is complete must call Close themselves.
    if (file_ != nullptr) {
        (void)Close();
    }
}

Status WavWriter::Open(const std::string& path, int channels, int rate) {
    path_ = path;
    channels_ = channels;
    rate_ = rate;
    bytes_ = 0;
    failed_ = false;
    file_ = std::fopen(path.c_str(), "wb");
    if (file_ == nullptr) {
        return Status::Error(path + ": cannot write");
    }
    uint8_t h[44];
    // Reserves the 44 bytes so that samples land at their final offset; Close overwrites them once
    // the length is known.
    Header(h, channels_, rate_, 0);
    // A failure here still returns Ok from Open and is held back for Close.
    failed_ = std::fwrite(h, 1, sizeof h, file_) != sizeof h;
    return Status::Ok();
}

// count is in samples, not frames: 100 stereo frames are 200. After one failed write, later calls
// do nothing.
void WavWriter::Append(const int16_t* samples, size_t count) {
    if (file_ == nullptr || failed_ || count == 0) {
        return;
    }
    std::vector<uint8_t> le(count * 2);
    for (size_t i = 0; i < count; ++i) {
        // Low byte first, whatever the host: -2 is stored as FE FF.
        Put16(le.data() + 2 * i, static_cast<uint16_t>(samples[i]));
    }
    failed_ = std::fwrite(le.data(), 1, le.size(), file_) != le.size();
    bytes_ += le.size();
}

Status WavWriter::Close() {
    // Closing twice, or without an open file, does no harm and returns Ok.
    if (file_ == nullptr) {
        return Status::Ok();
    }
    uint8_t h[44];
    Header(h, channels_, rate_, static_cast<uint32_t>(bytes_));
    if (!failed_) {
        failed_ =
            std::fseek(file_, 0, SEEK_SET) != 0 || std::fwrite(h, 1, sizeof h, file_) != sizeof h;
    }
    // fclose stands first so that it runs even after an earlier failure; with the order swapped,
    // the short circuit would leave the file open. It also flushes buffered bytes, so its own
    // result counts as a write.
    failed_ = std::fclose(file_) != 0 || failed_;
    file_ = nullptr;
    if (failed_) {
        return Status::Error(path_ + ": writing failed");
    }
    return Status::Ok();
}

} // namespace mv
