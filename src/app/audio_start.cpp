#include "app/audio_start.h"

namespace mv {

// The clip the toolkit's buttons and toggles click with.
constexpr const char* kUiClickClip = "ui_click";

Status StartAudio(World& world, UiSystem& ui, const std::string& content_dir, AudioOutput output,
                  const std::string& record_path, AudioParts* parts) {
    parts->clips = std::make_unique<ClipLibrary>(content_dir);
    if (Status s = parts->clips->LoadAll(); !s) {
        return s;
    }
    std::unique_ptr<AudioDevice> device = AudioSystem::OpenOutput(output, &parts->note);
    parts->system = std::make_unique<AudioSystem>(world, *parts->clips, std::move(device));
    AudioSystem* audio = parts->system.get();
    audio->SetUiClickClip(kUiClickClip);
    ui.SetClickSoundHook([audio](float volume) { audio->PlayUiClick(volume); });
    if (!record_path.empty()) {
        if (Status s = audio->StartRecording(record_path); !s) {
            return s;
        }
        parts->note += ", recording to " + record_path;
    }
    return Status::Ok();
}

} // namespace mv
