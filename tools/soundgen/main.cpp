// soundgen: makes every sound of the game from a seed.
//   soundgen OUT_DIR [--seed N] [--only NAME]
// Effects and stings: mono 16-bit WAV at 22050 Hz, loudness matched (gated
// RMS -20 dBFS), peaks under -1 dBFS. Music: stereo Ogg Vorbis at 32 kHz,
// quality 0.2, each theme exactly one seamless loop. The same seed makes the
// same files.
#include "effects.h"
#include "platform/audio/measure.h"
#include "platform/audio/wav.h"

#include <vorbis/vorbisenc.h>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

namespace {

using soundgen::Buf;
namespace measure = mv::audio_measure;

// Renders every recipe, then every theme, each with its own Rng seeded from its name and the run's
// seed. Samples stay as doubles through Master, which sets the loudness, and become 16-bit only
// for measuring and for WAV output; WriteOgg encodes from the doubles. Effects are trimmed before
// mastering, while themes are not, since cutting or fading them would break the loop. A failed
// write is reported and counted, the run goes on, and the exit code is then 1.
constexpr double kEffectRmsDb = -20.0;
constexpr double kMusicRmsDb = -19.0;
constexpr double kCeiling = 0.89; // -1 dBFS

// Interleaves the channels: for stereo, frame i lands at 2i and 2i + 1. It needs at least one
// channel, and all of them as long as the first. Clamping before scaling keeps loud samples from
// overflowing 16 bits.
std::vector<int16_t> ToPcm(const std::vector<const Buf*>& channels) {
    const size_t n = channels[0]->size();
    std::vector<int16_t> out(n * channels.size());
    for (size_t i = 0; i < n; ++i) {
        for (size_t c = 0; c < channels.size(); ++c) {
            const double v = std::clamp(static_cast<double>((*channels[c])[i]), -1.0, 1.0);
            out[i * channels.size() + c] = static_cast<int16_t>(std::lround(v * 32767.0));
        }
    }
    return out;
}

// Scales to the loudness target, soft-limiting peaks over the ceiling; a
// few rounds, since limiting lowers the loudness a little.
void Master(std::vector<Buf*> channels, int rate, double target_db) {
    for (int round = 0; round < 6; ++round) {
        // A vector of Buf* doesn't convert to a vector of const Buf*, so the pointers are copied
        // into one.
        std::vector<const Buf*> view(channels.begin(), channels.end());
        const std::vector<int16_t> pcm = ToPcm(view);
        const double now = measure::GatedRmsDb(pcm, static_cast<int>(channels.size()), rate);
        // Decibels to a factor: at -26 with a target of -20 the gain is about 2. All channels get
        // the same gain, which keeps the stereo balance.
        const double gain = std::pow(10.0, (target_db - now) / 20.0);
        for (Buf* b : channels) {
            for (double& s : *b) {
                double v = s * gain;
                // Up to 0.623 samples pass unchanged; above that they bend towards 0.89 without
                // passing it. A value of 0.9 comes out near 0.83. The curve meets the straight
                // part with the same slope, so there is no kink.
                const double knee = kCeiling * 0.7;
                if (std::abs(v) > knee) {
                    const double over = std::abs(v) - knee;
                    v = std::copysign(
                        knee + (kCeiling - knee) * std::tanh(over / (kCeiling - knee)), v);
                }
                s = static_cast<float>(v);
            }
        }
    }
}

// No clicks at the ends of a one-shot: a 2 ms fade in, 20 ms fade out, and
// the silence after the sound trimmed.
void Trim(Buf& b, int rate) {
    size_t end = b.size();
    while (end > 0 && std::abs(b[end - 1]) < 1e-4) {
        --end;
    }
    // Keeps at least one sample, so a wholly silent clip doesn't become an empty buffer.
    b.resize(std::max<size_t>(end, 1));
    // 44 samples at 22050 Hz, or the whole clip if it is shorter. The first factor is 0, so the
    // clip begins exactly at zero; the fade out below does the same for the last sample.
    const size_t in = std::min(b.size(), static_cast<size_t>(rate / 500));
    for (size_t i = 0; i < in; ++i) {
        b[i] *= static_cast<double>(i) / static_cast<double>(in);
    }
    const size_t out = std::min(b.size(), static_cast<size_t>(rate / 50));
    for (size_t i = 0; i < out; ++i) {
        b[b.size() - 1 - i] *= static_cast<double>(i) / static_cast<double>(out);
    }
}

// r must be at least as long as l, because l alone sets how many frames are read.
bool WriteOgg(const std::string& path, const Buf& l, const Buf& r, int rate, uint64_t seed) {
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, 2, rate, 0.2f) != 0) {
        return false;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "ENCODER", "marrowvale soundgen");
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    // The stream's serial number comes from the seed, not from chance, so equal input gives equal
    // files. The mask keeps it a non-negative int.
    ogg_stream_init(&os, static_cast<int>(seed & 0x7fffffff));
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) {
        return false;
    }
    ogg_packet header, comment, code;
    vorbis_analysis_headerout(&vd, &vc, &header, &comment, &code);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comment);
    ogg_stream_packetin(&os, &code);
    ogg_page og;
    bool ok = true;
    // ok stays false after the first short write, and later writes are then skipped.
    auto write_page = [&](const ogg_page& p) {
        ok = ok && std::fwrite(p.header, 1, static_cast<size_t>(p.header_len), f) ==
                       static_cast<size_t>(p.header_len);
        ok = ok && std::fwrite(p.body, 1, static_cast<size_t>(p.body_len), f) ==
                       static_cast<size_t>(p.body_len);
    };
    // Flushing here ends the header pages, as the format wants the audio to start on a fresh page.
    while (ogg_stream_flush(&os, &og) != 0) {
        write_page(og);
    }
    constexpr size_t kChunk = 4096;
    size_t at = 0;
    bool eos = false;
    while (!eos) {
        const size_t n = std::min(kChunk, l.size() - at);
        // Zero samples tells the encoder that the input is over, so it hands out its last blocks.
        // A theme of 10000 frames goes in as 4096, 4096, 1808 and then 0.
        if (n == 0) {
            vorbis_analysis_wrote(&vd, 0);
        } else {
            float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
            for (size_t i = 0; i < n; ++i) {
                buffer[0][i] = static_cast<float>(l[at + i]);
                buffer[1][i] = static_cast<float>(r[at + i]);
            }
            vorbis_analysis_wrote(&vd, static_cast<int>(n));
            at += n;
        }
        // One chunk may yield no block or several, so each stage is drained before more input is
        // given.
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op) != 0) {
                ogg_stream_packetin(&os, &op);
                while (ogg_stream_pageout(&os, &og) != 0) {
                    write_page(og);
                    eos = eos || ogg_page_eos(&og) != 0;
                }
            }
        }
        if (n == 0) {
            while (ogg_stream_flush(&os, &og) != 0) {
                write_page(og);
            }
            eos = true;
        }
    }
    // Torn down in reverse order of setup; vi goes last because the encoder state refers to it.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    // fclose stands first so that it runs even after a failed write, and an error while flushing
    // the last bytes also counts.
    ok = std::fclose(f) == 0 && ok;
    return ok;
}

// FNV-1a over the name, with the seed mixed into the start value. The cast to unsigned char gives
// the same result whether plain char is signed or not.
uint64_t Hash(const std::string& s, uint64_t seed) {
    uint64_t h = 1469598103934665603ull ^ seed;
    for (const char c : s) {
        h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    }
    return h;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: soundgen OUT_DIR [--seed N] [--only NAME]\n";
        return 2;
    }
    const std::string out = argv[1];
    uint64_t seed = 1;
    std::string only;
    for (int i = 2; i + 1 < argc; i += 2) {
        if (std::string(argv[i]) == "--seed") {
            seed = std::stoull(argv[i + 1]);
        } else if (std::string(argv[i]) == "--only") {
            only = argv[i + 1];
        }
    }
    int failures = 0;
    for (const soundgen::Effect& e : soundgen::Effects()) {
        if (!only.empty() && e.name != only) {
            continue;
        }
        // Seeding by name, not by position in the list, makes --only give the same clip as a full
        // run, and lets entries be added without changing the others.
        soundgen::Rng rng(Hash(e.name, seed));
        Buf b = e.make(rng);
        Trim(b, soundgen::kFxRate);
        Master({&b}, soundgen::kFxRate, kEffectRmsDb);
        mv::Pcm pcm;
        pcm.rate = soundgen::kFxRate;
        pcm.samples = ToPcm({&b});
        const std::string path = out + "/" + e.name + ".wav";
        if (mv::Status s = mv::WriteWav(path, pcm); !s) {
            std::cerr << s.message() << "\n";
            ++failures;
        }
        std::printf("%-22s %5.2f s  peak %6.1f dBFS  loudness %6.1f dBFS\n", e.name.c_str(),
                    pcm.Seconds(), measure::PeakDb(pcm.samples),
                    measure::GatedRmsDb(pcm.samples, 1, pcm.rate));
    }
    for (const soundgen::Theme& t : soundgen::Themes()) {
        if (!only.empty() && t.name != only) {
            continue;
        }
        soundgen::Rng rng(Hash(t.name, seed));
        Buf l, r;
        t.make(rng, l, r);
        Master({&l, &r}, soundgen::kMusicRate, kMusicRmsDb);
        const std::string path = out + "/" + t.name + ".ogg";
        if (!WriteOgg(path, l, r, soundgen::kMusicRate, Hash(t.name, seed))) {
            std::cerr << path << ": writing failed\n";
            ++failures;
        }
        // The printed figures describe the mastered samples before encoding, not the decoded Ogg
        // file.
        const std::vector<int16_t> pcm = ToPcm({&l, &r});
        std::printf("%-22s %5.1f s  peak %6.1f dBFS  loudness %6.1f dBFS  seam %.2f\n",
                    t.name.c_str(), static_cast<double>(l.size()) / soundgen::kMusicRate,
                    measure::PeakDb(pcm), measure::GatedRmsDb(pcm, 2, soundgen::kMusicRate),
                    measure::SeamJump(pcm, 2));
    }
    return failures == 0 ? 0 : 1;
}
