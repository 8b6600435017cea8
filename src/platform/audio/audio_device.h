// The output: one OpenAL Soft device and context, a pool of voices that play
// clips (WAV from memory, Ogg Vorbis streamed in chunks), and the listener.
// Only the audio kind uses it; the game sees AudioSource and AudioSystem.
// Every call is on the main thread; OpenAL mixes on its own thread.
#pragma once

#include "platform/core/math.h"

#include <cstdint>
#include <memory>
#include <string>

namespace mv {

struct AudioClip;

struct VoiceParams {
    float gain = 1.0f;  // 0 to 1, after the buses
    float pitch = 1.0f; // playback rate
    bool loop = false;
    bool spatial = false;       // false: straight to both ears, no distance
    Vec3 position{};            // world position (spatial only)
    float min_distance = 1.0f;  // full loudness up to here
    float max_distance = 50.0f; // no further fall-off beyond here
};

enum class AudioDeviceKind {
    SPEAKERS, // the system's default output
    LOOPBACK, // rendered on request into memory (ALC_SOFT_loopback): tests, recordings
};

class AudioDevice {
public:
    static constexpr int kLoopbackRate = 44100; // stereo 16-bit
    static constexpr int kVoices = 48;

    // Null with *why filled when there is no output: no device, the null
    // driver (ALSOFT_DRIVERS=null), no loopback extension.
    static std::unique_ptr<AudioDevice> Open(AudioDeviceKind kind, std::string* why);
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    const std::string& Name() const;
    AudioDeviceKind Kind() const;

    // Starts a clip at offset seconds; a voice id > 0, or 0 when every voice
    // is busy or the clip cannot play (a stream that fails to open).
    int Start(const AudioClip& clip, const VoiceParams& params, double offset);
    void Update(int voice, const VoiceParams& params);
    void Stop(int voice);
    // Paused voices keep their place.
    void SetPaused(int voice, bool paused);
    // False once a voice has ended (a one-shot played out) or was stopped.
    bool Playing(int voice) const;
    int BusyVoices() const;

    void SetListener(Vec3 position, Vec3 forward, Vec3 up);
    // Refills streaming voices and frees voices that ended; once a frame.
    void Pump();
    // LOOPBACK only: mixes `frames` stereo frames into out (2 x frames samples).
    void Render(int16_t* out, size_t frames);

    struct Impl;

private:
    explicit AudioDevice(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace mv
