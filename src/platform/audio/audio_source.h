// An audio source plays one clip at a time at its object: clip, volume,
// pitch, loop, 2D or 3D. Clips are named by their file's stem under
// content/sounds/ ("step_01"). What a source does is game state, the same
// with or without a sound card: it plays from Play until its clip has run
// its length at its pitch (or until Stop), counted in real frame time by the
// audio system each frame. The audio system makes it heard when there is a
// device; a source outside a world with an audio system keeps its state and
// is silent.
#pragma once

#include "platform/core/class_info.h"
#include "platform/core/component.h"

#include <string>
#include <vector>

namespace mv {

// The mixer bus a source plays on; each bus has a gain (AudioSystem).
enum class AudioBus { EFFECTS, MUSIC, UI };

class AudioSource : public Component {
public:
    // Content fields.
    std::string clip;    // "" for none
    float volume = 1.0f; // 0 to 1
    float pitch = 1.0f;  // playback rate, > 0
    bool loop = false;
    bool playOnAwake = false;
    // 3D: placed at its object and quieter with distance (full up to
    // minDistance, then falling as minDistance / distance, no further beyond
    // maxDistance); 2D: the same in both ears wherever it is.
    bool spatial = false;
    float minDistance = 1.0f;
    float maxDistance = 30.0f;
    AudioBus bus = AudioBus::EFFECTS;
    static void Describe(ClassBuilder<AudioSource>& c);

    void SetClip(std::string name) { clip = std::move(name); }
    // Clamped to 0..1.
    void SetVolume(float v);
    // Values <= 0 are taken as 0.01.
    void SetPitch(float p);
    void SetLoop(bool l) { loop = l; }
    // Starts the clip from its beginning; nothing without a clip or while
    // the source is not active and enabled.
    void Play();
    // Stops what plays, takes clip, volume and pitch, and plays it from the start.
    void Replay(std::string new_clip, float new_volume, float new_pitch);
    // Plays a clip once over whatever plays, at volume x volume_scale and the
    // source's pitch; Stop ends these too.
    void PlayOneShot(const std::string& shot_clip, float volume_scale = 1.0f);
    // Keeps the place; Play starts over, UnPause goes on.
    void Pause();
    void UnPause();
    void Stop();
    bool IsPlaying() const { return playing_; }
    bool IsPaused() const { return paused_; }
    // Seconds into the clip (of its own length, so pitch 2 runs twice as fast).
    double Time() const { return time_; }
    // How many times Play started a clip.
    int PlayCount() const { return plays_; }

    // ---- for the audio system
    struct Shot {
        std::string clip;
        float volume_scale = 1.0f;
        double time = 0.0;
        int voice = 0;
    };
    // Bumped by every Play, so the system knows to start the clip afresh.
    uint64_t Generation() const { return generation_; }
    std::vector<Shot>& Shots() { return shots_; }
    // Advances the clip by dt seconds of real time; length is the clip's
    // (0 for an unknown one). Ends a one-shot that has played out.
    void Advance(double dt, double length);
    int voice = 0;                 // the device's voice, 0 for none
    uint64_t voice_generation = 0; // the Play the voice belongs to

protected:
    void OnStart() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    bool playing_ = false;
    bool paused_ = false;
    double time_ = 0.0;
    int plays_ = 0;
    uint64_t generation_ = 0;
    std::vector<Shot> shots_;
};

void RegisterAudioClasses(ComponentRegistry& registry);

} // namespace mv
