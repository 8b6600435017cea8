/*
 * Plays sounds through OpenAL Soft on a fixed set of sources created when the device opens. Start
 * takes the first free voice, gives it either a shared buffer with the whole clip or a queue of
 * decoded chunks, and returns a fresh id; later calls find the voice by that id and do nothing
 * once it is gone. Pump has to run regularly, since it tops up the queues and returns finished
 * voices to the pool. Impl owns every OpenAL object, so its destructor also releases what a failed
 * Open had already created.
 */
#include "platform/audio/audio_device.h"

#include "platform/audio/clip.h"
#include "platform/audio/ogg_stream.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <alsa/error.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string_view>
#include <vector>

namespace mv {
namespace {

// A stream keeps this many chunks queued; each holds kChunkFrames frames
// (about 0.19 s at 44.1 kHz), so a frame's refill decodes at most one chunk
// or two.
constexpr int kStreamChunks = 4;
// Four chunks are 32768 frames, about 0.74 s at 44.1 kHz and pitch 1: how long a full queue lasts
// without a pump.
constexpr size_t kChunkFrames = 8192;

// ALSA, which OpenAL Soft tries first, writes a screenful to stderr when
// there is no card; the game says it in one line of its own instead.
void QuietAlsa(const char* /*file*/, int /*line*/, const char* /*function*/, int /*err*/,
               const char* /*fmt*/, ...) {}

// OpenAL Soft's own log lines too, unless someone asked for them.
void QuietDrivers() {
    static const bool done = [] {
        setenv("ALSOFT_LOGLEVEL", "0", 0);
        snd_lib_error_set_handler(&QuietAlsa);
        return true;
    }();
    (void)done;
}

ALenum Format(int channels) { return channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16; }

// The game is left-handed (x right, y up, z forward); OpenAL is right-handed.
void ToAl(Vec3 v, ALfloat* out) {
    out[0] = v.x;
    out[1] = v.y;
    // Flipping one axis changes handedness: game forward (0, 0, 1) becomes (0, 0, -1), the way
    // OpenAL's listener faces by default. Sources and listener must both pass through here, or
    // they would end up in mirrored spaces.
    out[2] = -v.z;
}

// One open file with the OpenAL buffers it feeds. The struct does not delete the buffers itself,
// because the source has to let go of them first; ReleaseStream does both in order.
struct Stream {
    OggStream file;
    std::array<ALuint, kStreamChunks> buffers{};
    int channels = 1;
    int rate = 44100;
    bool loop = false;
    bool ended = false; // the file's end was queued and it does not loop
    std::vector<int16_t> chunk;
};

struct Voice {
    ALuint source = 0;
    bool busy = false;
    bool paused = false;
    // New with each Start, so an id kept from an earlier sound cannot reach the one now on this
    // voice.
    int id = 0;
    std::unique_ptr<Stream> stream;
};

} // namespace

struct AudioDevice::Impl {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    AudioDeviceKind kind = AudioDeviceKind::SPEAKERS;
    std::string name;
    LPALCRENDERSAMPLESSOFT render = nullptr;
    std::array<Voice, kVoices> voices;
    // Keyed by the clip's address, so a clip must stay where it is while the device lives; another
    // clip placed at the same address would play the old samples.
    std::map<const AudioClip*, ALuint> buffers; // WAV clips, uploaded on first play
    int next_id = 1;

    // The order matters: OpenAL refuses to delete a buffer that a source still uses, so sources go
    // first, and the context goes before its device.
    ~Impl() {
        if (context != nullptr) {
            for (Voice& v : voices) {
                ReleaseStream(v);
                if (v.source != 0) {
                    alSourceStop(v.source);
                    alSourcei(v.source, AL_BUFFER, 0);
                    alDeleteSources(1, &v.source);
                }
            }
            for (auto& [clip, buffer] : buffers) {
                alDeleteBuffers(1, &buffer);
            }
            alcMakeContextCurrent(nullptr);
            alcDestroyContext(context);
        }
        if (device != nullptr) {
            alcCloseDevice(device);
        }
    }

    Voice* Find(int id) {
        if (id <= 0) {
            return nullptr;
        }
        for (Voice& v : voices) {
            if (v.busy && v.id == id) {
                return &v;
            }
        }
        return nullptr;
    }

    static void ReleaseStream(Voice& v) {
        if (!v.stream) {
            return;
        }
        alSourceStop(v.source);
        alSourcei(v.source, AL_BUFFER, 0);
        alDeleteBuffers(kStreamChunks, v.stream->buffers.data());
        v.stream.reset();
    }

    // Returns the voice to the pool. A stream's buffers are deleted with it, while a WAV buffer is
    // only detached and stays in the map for the next play.
    void Free(Voice& v) {
        alSourceStop(v.source);
        ReleaseStream(v);
        alSourcei(v.source, AL_BUFFER, 0);
        v.busy = false;
        v.paused = false;
        v.id = 0;
    }

    // Decodes the next chunk of a stream into buffer; false at its end.
    static bool Fill(Stream& s, ALuint buffer) {
        const size_t n = s.channels == 2 ? 2 : 1;
        s.chunk.resize(kChunkFrames * n);
        size_t got = s.file.Read(s.chunk.data(), kChunkFrames);
        // A short read counts as the end of the file. With 3000 frames left, the loop rewinds and
        // reads 5192 more behind them; a file of 1000 frames is rewound eight times to fill 8192.
        if (got < kChunkFrames && s.loop) {
            // the loop's seam is inside the chunk: no gap at the join
            while (got < kChunkFrames && s.file.Rewind()) {
                const size_t more = s.file.Read(s.chunk.data() + got * n, kChunkFrames - got);
                if (more == 0) {
                    break;
                }
                got += more;
            }
        }
        if (got == 0) {
            return false;
        }
        alBufferData(buffer, Format(s.channels), s.chunk.data(),
                     static_cast<ALsizei>(got * n * sizeof(int16_t)), s.rate);
        return true;
    }

    static void Apply(ALuint src, const VoiceParams& p, bool streamed) {
        alSourcef(src, AL_GAIN, p.gain < 0.0f ? 0.0f : p.gain);
        alSourcef(src, AL_PITCH, p.pitch > 0.01f ? p.pitch : 0.01f);
        // Looping a queued source would repeat just the chunks in the queue, so a stream loops
        // inside Fill instead.
        alSourcei(src, AL_LOOPING, p.loop && !streamed ? AL_TRUE : AL_FALSE);
        if (p.spatial) {
            ALfloat pos[3];
            ToAl(p.position, pos);
            alSourcei(src, AL_SOURCE_RELATIVE, AL_FALSE);
            alSourcefv(src, AL_POSITION, pos);
            // With rolloff 1 the clamped inverse model gives min_distance / distance: with a
            // minimum of 2, a source 8 away plays at 0.25. The floor keeps the reference distance
            // above zero.
            alSourcef(src, AL_REFERENCE_DISTANCE, p.min_distance > 0.01f ? p.min_distance : 0.01f);
            alSourcef(src, AL_MAX_DISTANCE,
                      p.max_distance > p.min_distance ? p.max_distance : p.min_distance);
            alSourcef(src, AL_ROLLOFF_FACTOR, 1.0f);
        } else {
            const ALfloat zero[3] = {0.0f, 0.0f, 0.0f};
            // Position zero relative to the listener keeps the source on the listener however it
            // moves.
            alSourcei(src, AL_SOURCE_RELATIVE, AL_TRUE);
            alSourcefv(src, AL_POSITION, zero);
            alSourcef(src, AL_ROLLOFF_FACTOR, 0.0f);
        }
    }
};

AudioDevice::AudioDevice(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
AudioDevice::~AudioDevice() = default;

std::unique_ptr<AudioDevice> AudioDevice::Open(AudioDeviceKind kind, std::string* why) {
    QuietDrivers();
    auto impl = std::make_unique<Impl>();
    impl->kind = kind;
    std::vector<ALCint> attrs;
    if (kind == AudioDeviceKind::LOOPBACK) {
        if (alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") == ALC_FALSE) {
            *why = "OpenAL has no loopback device (ALC_SOFT_loopback)";
            return nullptr;
        }
        auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
            alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
        impl->render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(
            alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
        if (open == nullptr || impl->render == nullptr) {
            *why = "OpenAL has no loopback device (ALC_SOFT_loopback)";
            return nullptr;
        }
        impl->device = open(nullptr);
        // Key and value pairs ended by 0. A loopback context has to be told its output format,
        // which must match what Render writes: stereo int16_t at kLoopbackRate.
        attrs = {ALC_FORMAT_CHANNELS_SOFT,
                 ALC_STEREO_SOFT,
                 ALC_FORMAT_TYPE_SOFT,
                 ALC_SHORT_SOFT,
                 ALC_FREQUENCY,
                 kLoopbackRate,
                 ALC_HRTF_SOFT,
                 ALC_FALSE,
                 0};
        impl->name = "loopback";
    } else {
        // OpenAL Soft's null driver opens and plays to nowhere: no output
        const char* drivers = std::getenv("ALSOFT_DRIVERS");
        // Matches a list that begins with null, such as "null,pulse", but not "pulse,null"; a null
        // driver reached as a fallback is caught below by its device name.
        if (drivers != nullptr && std::string_view(drivers).substr(0, 4) == "null") {
            *why = "the null audio driver";
            return nullptr;
        }
        impl->device = alcOpenDevice(nullptr);
    }
    if (impl->device == nullptr) {
        *why = "no audio device";
        return nullptr;
    }
    if (kind == AudioDeviceKind::SPEAKERS) {
        const ALCchar* name = alcGetString(impl->device, ALC_DEVICE_SPECIFIER);
        impl->name = name != nullptr ? name : "";
        if (impl->name == "No Output") {
            *why = "the null audio driver";
            return nullptr;
        }
    }
    impl->context = alcCreateContext(impl->device, attrs.empty() ? nullptr : attrs.data());
    if (impl->context == nullptr || alcMakeContextCurrent(impl->context) == ALC_FALSE) {
        *why = "the audio device refused a context";
        return nullptr;
    }
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    for (Voice& v : impl->voices) {
        // Checking after each source stops at the first refusal; voices not reached keep source 0,
        // which the destructor skips.
        alGenSources(1, &v.source);
        if (alGetError() != AL_NO_ERROR) {
            *why = "the audio device has too few voices";
            return nullptr;
        }
    }
    return std::unique_ptr<AudioDevice>(new AudioDevice(std::move(impl)));
}

const std::string& AudioDevice::Name() const { return impl_->name; }
AudioDeviceKind AudioDevice::Kind() const { return impl_->kind; }

int AudioDevice::Start(const AudioClip& clip, const VoiceParams& params, double offset) {
    Voice* free = nullptr;
    for (Voice& v : impl_->voices) {
        if (!v.busy) {
            free = &v;
            break;
        }
    }
    if (free == nullptr) {
        return 0;
    }
    Voice& v = *free;
    const ALuint src = v.source;
    alSourceStop(src);
    alSourcei(src, AL_BUFFER, 0);
    if (clip.streamed) {
        auto s = std::make_unique<Stream>();
        if (!s->file.Open(clip.path)) {
            return 0;
        }
        s->loop = params.loop;
        s->channels = s->file.Channels();
        s->rate = s->file.Rate();
        alGenBuffers(kStreamChunks, s->buffers.data());
        int queued = 0;
        // Buffers are filled in order, so the first queued ones hold the data. A clip of 10000
        // frames that does not loop fills two (8192 and 1808) and leaves two unused until
        // ReleaseStream deletes them.
        for (ALuint b : s->buffers) {
            if (!Impl::Fill(*s, b)) {
                break;
            }
            ++queued;
        }
        // The voice does not own the stream yet, so its buffers are deleted here; destroying s
        // would only lose their names.
        if (queued == 0) {
            alDeleteBuffers(kStreamChunks, s->buffers.data());
            return 0;
        }
        alSourceQueueBuffers(src, queued, s->buffers.data());
        v.stream = std::move(s);
    } else {
        auto it = impl_->buffers.find(&clip);
        if (it == impl_->buffers.end()) {
            ALuint buffer = 0;
            alGenBuffers(1, &buffer);
            alBufferData(buffer, Format(clip.channels), clip.samples.data(),
                         static_cast<ALsizei>(clip.Bytes()), clip.rate);
            it = impl_->buffers.emplace(&clip, buffer).first;
        }
        alSourcei(src, AL_BUFFER, static_cast<ALint>(it->second));
        if (offset > 0.0 && offset < clip.seconds) {
            alSourcef(src, AL_SEC_OFFSET, static_cast<ALfloat>(offset));
        }
    }
    Impl::Apply(src, params, clip.streamed);
    alSourcePlay(src);
    v.busy = true;
    v.paused = false;
    v.id = impl_->next_id++;
    return v.id;
}

void AudioDevice::Update(int voice, const VoiceParams& params) {
    if (Voice* v = impl_->Find(voice)) {
        Impl::Apply(v->source, params, v->stream != nullptr);
        if (v->stream) {
            v->stream->loop = params.loop;
        }
    }
}

void AudioDevice::Stop(int voice) {
    if (Voice* v = impl_->Find(voice)) {
        impl_->Free(*v);
    }
}

void AudioDevice::SetPaused(int voice, bool paused) {
    Voice* v = impl_->Find(voice);
    // The audio system calls this every frame. Without the equality test, alSourcePlay on a
    // playing source would restart it from the beginning.
    if (v == nullptr || v->paused == paused) {
        return;
    }
    v->paused = paused;
    if (paused) {
        alSourcePause(v->source);
    } else {
        alSourcePlay(v->source);
    }
}

// Stays true for a paused voice, and for a finished one until Pump frees it.
bool AudioDevice::Playing(int voice) const { return impl_->Find(voice) != nullptr; }

int AudioDevice::BusyVoices() const {
    int n = 0;
    for (const Voice& v : impl_->voices) {
        n += v.busy ? 1 : 0;
    }
    return n;
}

void AudioDevice::SetListener(Vec3 position, Vec3 forward, Vec3 up) {
    ALfloat pos[3];
    ToAl(position, pos);
    ALfloat orientation[6];
    ToAl(forward, orientation);
    ToAl(up, orientation + 3);
    alListenerfv(AL_POSITION, pos);
    alListenerfv(AL_ORIENTATION, orientation);
}

void AudioDevice::Pump() {
    for (Voice& v : impl_->voices) {
        // A paused stream has queued chunks but is not AL_PLAYING, so the restart below would wake
        // it.
        if (!v.busy || v.paused) {
            continue;
        }
        ALint state = AL_STOPPED;
        if (v.stream) {
            Stream& s = *v.stream;
            ALint processed = 0;
            alGetSourcei(v.source, AL_BUFFERS_PROCESSED, &processed);
            // Played chunks come off the front of the queue, and the same buffer is refilled and
            // put on the back, which keeps the order. Once Fill fails, ended stops further reads
            // and the queue drains.
            while (processed-- > 0) {
                ALuint b = 0;
                alSourceUnqueueBuffers(v.source, 1, &b);
                if (!s.ended && Impl::Fill(s, b)) {
                    alSourceQueueBuffers(v.source, 1, &b);
                } else {
                    s.ended = true;
                }
            }
            alGetSourcei(v.source, AL_SOURCE_STATE, &state);
            ALint queued = 0;
            alGetSourcei(v.source, AL_BUFFERS_QUEUED, &queued);
            if (state != AL_PLAYING && queued > 0) {
                // it ran dry between two pumps: go on where the queue stands
                alSourcePlay(v.source);
                state = AL_PLAYING;
            }
        } else {
            alGetSourcei(v.source, AL_SOURCE_STATE, &state);
        }
        // A one-shot gets here when OpenAL has played it out; a stream only with its queue empty,
        // as the branch above restarts it otherwise.
        if (state == AL_STOPPED) {
            impl_->Free(v);
        }
    }
}

void AudioDevice::Render(int16_t* out, size_t frames) {
    if (impl_->render == nullptr) {
        std::memset(out, 0, frames * 2 * sizeof(int16_t));
        return;
    }
    impl_->render(impl_->device, out, static_cast<ALCsizei>(frames));
}

} // namespace mv
