/*
 * Keeps the playback state of a sound source: starting a clip sets a flag and raises a counter,
 * and the setters force volume and pitch into range.
 */
#include "platform/audio/audio_source.h"

#include <algorithm>
#include <utility>

namespace mv {

void AudioSource::Describe(ClassBuilder<AudioSource>& c) {
    c.Field("clip", &AudioSource::clip)
        .Field("volume", &AudioSource::volume)
        .Field("pitch", &AudioSource::pitch)
        .Field("loop", &AudioSource::loop)
        .Field("playOnAwake", &AudioSource::playOnAwake);
}

void AudioSource::SetVolume(float v) { volume = std::clamp(v, 0.0f, 1.0f); }

// Written so that NaN, which fails the comparison, also becomes 0.01.
void AudioSource::SetPitch(float p) { pitch = p > 0.0f ? p : 0.01f; }

void AudioSource::Play() {
    if (clip.empty() || !IsActiveAndEnabled()) {
        return;
    }
    playing_ = true;
    ++plays_;
}

void AudioSource::Replay(std::string new_clip, float new_volume, float new_pitch) {
    // Needed because Play may refuse, and the source must then not still count as playing.
    Stop();
    SetClip(std::move(new_clip));
    SetVolume(new_volume);
    SetPitch(new_pitch);
    Play();
}

void AudioSource::OnStart() {
    if (playOnAwake) {
        Play();
    }
}

void RegisterAudioClasses(ComponentRegistry& registry) {
    registry.Register<AudioSource>("AudioSource");
}

} // namespace mv
