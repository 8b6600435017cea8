/*
 * Loads the clips and the mix, opens the output, then wires volumes, the UI click and optional
 * recording into one audio system. The order matters, since the system is built on the loaded
 * clips and a bad clip or mix file returns before any device is opened.
 */
#include "app/audio_start.h"

#include "platform/audio/mix.h"

namespace mv {

Status StartAudio(World& world, UiSystem& ui, const std::string& content_dir, AudioOutput output,
                  const std::string& record_path, AudioParts* parts) {
    parts->clips = std::make_unique<ClipLibrary>(content_dir);
    if (Status s = parts->clips->LoadAll(); !s) {
        return s;
    }
    MixSettings mix;
    if (Status s = LoadMixSettings(content_dir + "/audio.json", "audio.json", &mix); !s) {
        return s;
    }
    std::unique_ptr<AudioDevice> device = AudioSystem::OpenOutput(output, &parts->note);
    parts->system = std::make_unique<AudioSystem>(world, *parts->clips, std::move(device));
    AudioSystem* audio = parts->system.get();
    audio->SetMasterVolume(mix.master);
    audio->SetBusVolume(AudioBus::EFFECTS, mix.effects);
    audio->SetBusVolume(AudioBus::MUSIC, mix.music);
    audio->SetBusVolume(AudioBus::UI, mix.ui);
    audio->SetUiClickClip(mix.ui_click);
    // The hook holds a raw pointer, so it must not fire once parts->system is gone.
    ui.SetClickSoundHook([audio](float volume) { audio->PlayUiClick(volume); });
    if (!record_path.empty()) {
        // A failure here returns with parts already filled and the hook already set.
        if (Status s = audio->StartRecording(record_path); !s) {
            return s;
        }
        parts->note += ", recording to " + record_path;
    }
    return Status::Ok();
}

} // namespace mv
