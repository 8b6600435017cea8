// An audio source plays one clip at a time at its object: clip, volume,
// pitch, loop. Clips are named by their sound file under content/sounds/;
// until the audio device lands a source keeps its state and its play count
// (which the trace and tests read) and is silent.
#pragma once

#include "platform/core/class_info.h"
#include "platform/core/component.h"

#include <string>

namespace mv {

class AudioSource : public Component {
public:
    // Content fields.
    std::string clip;    // "" for none
    float volume = 1.0f; // 0 to 1
    float pitch = 1.0f;  // playback rate, > 0
    bool loop = false;
    bool playOnAwake = false;
    static void Describe(ClassBuilder<AudioSource>& c);

    void SetClip(std::string name) { clip = std::move(name); }
    // Clamped to 0..1.
    void SetVolume(float v);
    // Values <= 0 are taken as 0.01.
    void SetPitch(float p);
    void SetLoop(bool l) { loop = l; }
    // Starts the clip from its beginning; nothing without a clip.
    void Play();
    // Stops what plays, takes clip, volume and pitch, and plays it from the start.
    void Replay(std::string new_clip, float new_volume, float new_pitch);
    void Pause() { playing_ = false; }
    void Stop() { playing_ = false; }
    bool IsPlaying() const { return playing_; }
    // How many times Play started a clip.
    int PlayCount() const { return plays_; }

protected:
    void OnStart() override;
    void OnDisable() override { playing_ = false; }

private:
    bool playing_ = false;
    int plays_ = 0;
};

void RegisterAudioClasses(ComponentRegistry& registry);

} // namespace mv
