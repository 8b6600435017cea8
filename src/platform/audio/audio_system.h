// The audio kind's engine system: each frame (FrameEnd) it advances every
// enabled AudioSource by the frame's real time, puts the listener on the
// main camera, and, when there is an output device, starts, moves and stops
// the device's voices to match. The mixer has a master gain and one gain per
// bus (effects, music, UI click); a voice's gain is source volume x bus x
// master. Without a device (no card, --headless, the null driver) every
// source keeps exactly the same state and nothing is heard, so a silent run
// plays the same game as an audible one.
#pragma once

#include "platform/audio/audio_device.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/clip.h"
#include "platform/audio/wav.h"
#include "platform/core/status.h"
#include "platform/core/world.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace mv {

enum class AudioOutput {
    SILENT,   // no device at all
    SPEAKERS, // the default output; silent, with a note, when there is none
    LOOPBACK, // rendered into memory each frame (tests, --record-audio)
};

class AudioSystem : public IEngineSystem {
public:
    // Opens the output asked for. Null for SILENT or when it cannot open;
    // *note is the one line that says which output the game has.
    static std::unique_ptr<AudioDevice> OpenOutput(AudioOutput output, std::string* note);

    // Registers itself as the world's AudioSystem service and engine system;
    // declare it after the world and the clips, and before any scene loads.
    // device may be null (silent).
    AudioSystem(World& world, const ClipLibrary& clips, std::unique_ptr<AudioDevice> device);
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    static AudioSystem* For(const World& world) { return world.Service<AudioSystem>(); }

    void FrameEnd() override;
    // One frame of dt real seconds (FrameEnd calls it): Sync, then, on the
    // loopback device, the frame's mix.
    void Update(double dt);
    // The main thread's part of a frame: sources advanced and matched on the
    // device, the listener placed, streams refilled (benchmarks time it).
    void Sync(double dt);
    // LOOPBACK only: mixes dt seconds (a real device mixes on its own thread).
    void RenderFrame(double dt);

    // 0 to 1; every playing voice follows at once.
    void SetMasterVolume(float v);
    void SetBusVolume(AudioBus bus, float v);
    float BusVolume(AudioBus bus) const;

    // The widget toolkit's click: the UI click clip once at volume on the UI
    // bus (nothing at 0 or without the clip).
    void SetUiClickClip(std::string name) { ui_click_clip_ = std::move(name); }
    void PlayUiClick(float volume);

    bool Audible() const { return device_ != nullptr; }
    AudioDevice* Device() { return device_.get(); }
    const ClipLibrary& Clips() const { return clips_; }
    // The clip's length in seconds, 0 for an unknown name.
    double ClipLength(const std::string& name) const;
    int SourceCount() const { return static_cast<int>(sources_.size()); }

    // LOOPBACK only. A capture keeps what each frame mixes (2 channels at
    // AudioDevice::kLoopbackRate) until taken; a recording writes it to a
    // WAV file as it comes.
    void StartCapture() { capturing_ = true; }
    std::vector<int16_t> TakeCapture();
    Status StartRecording(const std::string& path);
    Status StopRecording();

    // For AudioSource.
    void AddSource(AudioSource* source);
    void RemoveSource(AudioSource* source);

private:
    VoiceParams ParamsOf(const AudioSource& s, float scale) const;
    void Sync(AudioSource& s, const AudioClip* clip, float scale);
    void ReportUnknown(const std::string& name);

    World& world_;
    const ClipLibrary& clips_;
    std::unique_ptr<AudioDevice> device_;
    std::vector<AudioSource*>
        sources_; // in the order they were enabled: voices go the same way every run
    float master_ = 1.0f;
    float buses_[3] = {1.0f, 1.0f, 1.0f};
    std::string ui_click_clip_;
    std::vector<int> ui_voices_;
    std::set<std::string, std::less<>> unknown_; // clip names already reported
    bool reported_busy_ = false;
    bool capturing_ = false;
    std::vector<int16_t> capture_;
    std::vector<int16_t> scratch_;
    WavWriter recording_;
    double render_debt_ = 0.0; // frames owed to the loopback device
};

} // namespace mv
