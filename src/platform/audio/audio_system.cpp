/*
 * Turns the state of the registered audio sources into sound once a frame. Update first syncs: it
 * places the listener at the main camera, starts, updates or stops the voices of sources and their
 * shots, advances the clocks and pumps the device. Only then does a loopback device mix the
 * frame's samples. The clocks advance without a device too, so a source ends at the same time
 * whether or not it is heard. Voices are held as ids, with 0 for none.
 */
#include "platform/audio/audio_system.h"

#include "platform/core/log.h"
#include "platform/render/camera.h"

#include <algorithm>
#include <cmath>

namespace mv {

std::unique_ptr<AudioDevice> AudioSystem::OpenOutput(AudioOutput output, std::string* note) {
    if (output == AudioOutput::SILENT) {
        *note = "audio: headless: no sound";
        return nullptr;
    }
    std::string why;
    std::unique_ptr<AudioDevice> device = AudioDevice::Open(
        output == AudioOutput::LOOPBACK ? AudioDeviceKind::LOOPBACK : AudioDeviceKind::SPEAKERS,
        &why);
    *note = device ? "audio: " + device->Name() : "audio: " + why + ": no sound";
    return device;
}

AudioSystem::AudioSystem(World& world, const ClipLibrary& clips,
                         std::unique_ptr<AudioDevice> device)
    : world_(world), clips_(clips), device_(std::move(device)) {
    world_.SetService<AudioSystem>(this);
    world_.AddSystem(this);
}

AudioSystem::~AudioSystem() {
    (void)StopRecording();
    world_.RemoveSystem(this);
    // Another system may have taken the service slot since; only this one's own entry is cleared.
    if (world_.Service<AudioSystem>() == this) {
        world_.SetService<AudioSystem>(nullptr);
    }
}

void AudioSystem::AddSource(AudioSource* source) {
    if (std::find(sources_.begin(), sources_.end(), source) == sources_.end()) {
        sources_.push_back(source);
    }
}

void AudioSystem::RemoveSource(AudioSource* source) {
    if (device_) {
        // Voices are stopped before their ids are cleared; a looping voice whose id is lost would
        // go on with nothing left to stop it.
        device_->Stop(source->voice);
        for (const AudioSource::Shot& s : source->Shots()) {
            device_->Stop(s.voice);
        }
    }
    source->voice = 0;
    source->Shots().clear();
    std::erase(sources_, source);
}

double AudioSystem::ClipLength(const std::string& name) const {
    const AudioClip* clip = clips_.Find(name);
    return clip != nullptr ? clip->seconds : 0.0;
}

void AudioSystem::SetMasterVolume(float v) { master_ = std::clamp(v, 0.0f, 1.0f); }

void AudioSystem::SetBusVolume(AudioBus bus, float v) {
    buses_[static_cast<int>(bus)] = std::clamp(v, 0.0f, 1.0f);
}

float AudioSystem::BusVolume(AudioBus bus) const { return buses_[static_cast<int>(bus)]; }

void AudioSystem::PlayUiClick(float volume) {
    if (!device_ || volume <= 0.0f) {
        return;
    }
    const AudioClip* clip = clips_.Find(ui_click_clip_);
    if (clip == nullptr) {
        ReportUnknown(ui_click_clip_);
        return;
    }
    VoiceParams p;
    p.gain = std::clamp(volume, 0.0f, 1.0f) * buses_[static_cast<int>(AudioBus::UI)] * master_;
    // Clicks belong to no source, so their ids are kept here until Sync finds them ended.
    if (const int voice = device_->Start(*clip, p, 0.0); voice != 0) {
        ui_voices_.push_back(voice);
    }
}

void AudioSystem::ReportUnknown(const std::string& name) {
    // insert reports true only for a new name, which limits the log to one line per missing clip
    // instead of one per frame.
    if (unknown_.insert(name).second) {
        Log("audio: no clip \"" + name + "\" under sounds/: it plays as silence");
    }
}

VoiceParams AudioSystem::ParamsOf(const AudioSource& s, float scale) const {
    VoiceParams p;
    // The factors multiply: volume 0.5, scale 1, bus 0.8 and master 0.5 give 0.2.
    p.gain = s.volume * scale * buses_[static_cast<int>(s.bus)] * master_;
    p.pitch = s.pitch;
    p.loop = s.loop;
    p.spatial = s.spatial;
    p.position = s.transform().Position();
    p.min_distance = s.minDistance;
    p.max_distance = s.maxDistance;
    return p;
}

// Makes the device's voice for the source's main clip match its state.
void AudioSystem::Sync(AudioSource& s, const AudioClip* clip, float scale) {
    const bool wanted = s.IsPlaying() || s.IsPaused();
    // A generation that differs means Play was called since the voice began, so the old voice goes
    // even though the source still plays.
    if (!wanted || s.voice_generation != s.Generation()) {
        device_->Stop(s.voice);
        s.voice = 0;
    }
    if (!wanted || clip == nullptr) {
        return;
    }
    if (s.voice == 0 && s.voice_generation != s.Generation()) {
        // Recorded even if Start then returns 0, so a refused sound stays silent until the next
        // Play instead of being tried again every frame.
        s.voice_generation = s.Generation();
        s.voice = device_->Start(*clip, ParamsOf(s, scale), s.Time());
        if (s.voice == 0 && !reported_busy_) {
            reported_busy_ = true;
            Log("audio: every voice is busy: a sound is skipped");
        }
    } else if (s.voice != 0) {
        device_->Update(s.voice, ParamsOf(s, scale));
    }
    device_->SetPaused(s.voice, s.IsPaused());
}

void AudioSystem::FrameEnd() { Update(static_cast<double>(world_.UnscaledDeltaTime())); }

void AudioSystem::Update(double dt) {
    Sync(dt);
    if (device_) {
        RenderFrame(dt);
    }
}

void AudioSystem::Sync(double dt) {
    if (device_) {
        if (const Camera* cam = Camera::Main(world_)) {
            const Transform& t = cam->transform();
            device_->SetListener(t.Position(), t.Forward(), t.Up());
        }
    }
    for (AudioSource* s : sources_) {
        const AudioClip* clip = s->clip.empty() ? nullptr : clips_.Find(s->clip);
        if (clip == nullptr && s->IsPlaying()) {
            ReportUnknown(s->clip);
        }
        if (device_) {
            // Runs before Advance, so a clip just played starts at offset 0 and not one frame in.
            Sync(*s, clip, 1.0f);
        }
        s->Advance(dt, clip != nullptr ? clip->seconds : 0.0);
        // Advance may just have ended the clip; the source's clock decides when the voice stops,
        // not the device.
        if (device_ && !s->IsPlaying() && !s->IsPaused() && s->voice != 0) {
            device_->Stop(s->voice);
            s->voice = 0;
        }
        std::vector<AudioSource::Shot>& shots = s->Shots();
        for (AudioSource::Shot& shot : shots) {
            const AudioClip* c = clips_.Find(shot.clip);
            if (c == nullptr) {
                ReportUnknown(shot.clip);
                shot.time = -1.0;
            } else if (shot.time >= 0.0) {
                // Time 0 with no voice marks a shot that has not started yet.
                if (device_ && shot.time == 0.0 && shot.voice == 0) {
                    VoiceParams p = ParamsOf(*s, shot.volume_scale);
                    // The source itself may loop, but a shot plays once.
                    p.loop = false;
                    shot.voice = device_->Start(*c, p, 0.0);
                }
                shot.time += dt * static_cast<double>(s->pitch);
                if (shot.time >= c->seconds) {
                    shot.time = -1.0;
                }
            }
            // Covers shots that ran out, shots ended by AudioSource::Stop and unknown clips alike.
            // It must come before the erase, which drops the id.
            if (shot.time < 0.0 && device_) {
                device_->Stop(shot.voice);
            }
        }
        std::erase_if(shots, [](const AudioSource::Shot& shot) { return shot.time < 0.0; });
    }
    if (device_) {
        device_->Pump();
        std::erase_if(ui_voices_, [this](int v) { return !device_->Playing(v); });
    }
}

void AudioSystem::RenderFrame(double dt) {
    if (!device_ || device_->Kind() != AudioDeviceKind::LOOPBACK) {
        return;
    }
    // Only whole frames can be mixed, so the fraction is carried over. At dt 0.0167 the debt is
    // 736.47: 736 frames are mixed and 0.47 is kept, which lets the total follow real time without
    // drift.
    render_debt_ += dt * AudioDevice::kLoopbackRate;
    const auto frames = static_cast<size_t>(std::floor(render_debt_));
    render_debt_ -= static_cast<double>(frames);
    if (frames == 0) {
        return;
    }
    scratch_.resize(frames * 2);
    device_->Render(scratch_.data(), frames);
    if (capturing_) {
        capture_.insert(capture_.end(), scratch_.begin(), scratch_.end());
    }
    recording_.Append(scratch_.data(), scratch_.size());
}

std::vector<int16_t> AudioSystem::TakeCapture() {
    std::vector<int16_t> out;
    // The swap leaves the capture empty, so each call returns only what was captured since the
    // last.
    out.swap(capture_);
    return out;
}

Status AudioSystem::StartRecording(const std::string& path) {
    if (!device_ || device_->Kind() != AudioDeviceKind::LOOPBACK) {
        return Status::Error("--record-audio: no loopback audio device");
    }
    return recording_.Open(path, 2, AudioDevice::kLoopbackRate);
}

Status AudioSystem::StopRecording() { return recording_.Close(); }

} // namespace mv
