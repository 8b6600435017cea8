/*
 * Keeps what a sound source is playing as plain game state. Play, Pause, Stop and PlayOneShot
 * change only flags, a clock and a list of shots; the audio system reads these each frame, brings
 * its voices into line and calls Advance to move the clock. The system sees a source only from
 * OnEnable to OnDisable.
 */
#include "platform/audio/audio_source.h"

#include "platform/audio/audio_system.h"
#include "platform/core/world.h"

#include <algorithm>
#include <utility>

namespace mv {

void AudioSource::Describe(ClassBuilder<AudioSource>& c) {
    c.Field("clip", &AudioSource::clip)
        .Names("sound clip")
        .Field("volume", &AudioSource::volume)
        .Field("pitch", &AudioSource::pitch)
        .Field("loop", &AudioSource::loop)
        .Field("playOnAwake", &AudioSource::playOnAwake)
        .Field("spatial", &AudioSource::spatial)
        .Field("minDistance", &AudioSource::minDistance)
        .Field("maxDistance", &AudioSource::maxDistance)
        .Enum("bus", &AudioSource::bus,
              {{"EFFECTS", AudioBus::EFFECTS}, {"MUSIC", AudioBus::MUSIC}, {"UI", AudioBus::UI}});
}

void AudioSource::SetVolume(float v) { volume = std::clamp(v, 0.0f, 1.0f); }

void AudioSource::SetPitch(float p) { pitch = p > 0.0f ? p : 0.01f; }

void AudioSource::Play() {
    if (clip.empty() || !IsActiveAndEnabled()) {
        return;
    }
    playing_ = true;
    paused_ = false;
    time_ = 0.0;
    // Playing again in mid-clip leaves the flags as they were, so this count is how the system
    // learns to restart the voice.
    ++generation_;
    ++plays_;
}

void AudioSource::Replay(std::string new_clip, float new_volume, float new_pitch) {
    Stop();
    SetClip(std::move(new_clip));
    SetVolume(new_volume);
    SetPitch(new_pitch);
    Play();
}

void AudioSource::PlayOneShot(const std::string& shot_clip, float volume_scale) {
    if (shot_clip.empty() || !IsActiveAndEnabled()) {
        return;
    }
    shots_.push_back(Shot{shot_clip, std::max(volume_scale, 0.0f), 0.0, 0});
}

void AudioSource::Pause() {
    if (playing_) {
        playing_ = false;
        paused_ = true;
    }
}

void AudioSource::UnPause() {
    if (paused_) {
        paused_ = false;
        playing_ = true;
    }
}

void AudioSource::Stop() {
    playing_ = false;
    paused_ = false;
    time_ = 0.0;
    for (Shot& s : shots_) {
        s.time = -1.0; // the system stops its voice and drops it
    }
}

void AudioSource::Advance(double dt, double length) {
    const double step = dt * static_cast<double>(pitch);
    if (playing_) {
        time_ += step;
        if (time_ >= length) {
            // Keeps the overshoot so loops do not drift: at 5.5 s in a 2 s clip, two whole lengths
            // come off and 1.5 remains. A length of 0, an unknown clip, ends at once, looping or
            // not.
            if (loop && length > 0.0) {
                time_ -= length * static_cast<double>(static_cast<int64_t>(time_ / length));
            } else {
                playing_ = false;
                time_ = 0.0;
            }
        }
    }
}

void AudioSource::OnStart() {
    if (playOnAwake) {
        Play();
    }
}

void AudioSource::OnEnable() {
    if (AudioSystem* audio = AudioSystem::For(world())) {
        audio->AddSource(this);
    }
}

void AudioSource::OnDisable() {
    // Playback is dropped here, not suspended; OnEnable only registers the source again.
    Stop();
    if (AudioSystem* audio = AudioSystem::For(world())) {
        audio->RemoveSource(this);
    }
}

// Calling RemoveSource again after OnDisable changes nothing: the voice is 0, the shots are gone
// and the list holds no entry.
void AudioSource::OnDestroy() {
    if (AudioSystem* audio = AudioSystem::For(world())) {
        audio->RemoveSource(this);
    }
}

void RegisterAudioClasses(ComponentRegistry& registry) {
    registry.Register<AudioSource>("AudioSource");
}

} // namespace mv
