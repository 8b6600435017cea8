// Everything a running game needs around its world: the preferences store,
// the haptics service, the widget toolkit, the content library with its
// asset loaders, physics and navigation. The runner, tests and benchmarks
// start the game through it, so they all run the same engine.
#pragma once

#include "app/analytics_startup.h"
#include "app/audio_start.h"
#include "platform/ads/ads.h"
#include "platform/ads/ads_settings.h"
#include "platform/anim/anim.h"
#include "platform/content/content.h"
#include "platform/core/status.h"
#include "platform/core/world.h"
#include "platform/nav/nav.h"
#include "platform/physics/physics.h"
#include "platform/prefs/prefs.h"
#include "platform/render/material.h"
#include "platform/services/haptics.h"
#include "platform/services/shell.h"
#include "platform/ui/ui_system.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace mv {

struct HostOptions {
    uint64_t seed = 1;
    bool headless = true;
    std::string prefs_file;  // the SQLite store; "" for a store in memory
    std::string content_dir; // "" for the built-in content directory
    int width = 1280;
    int height = 720;
    // The scene loaded at start, by build index; < 0 for none yet.
    int first_scene = 0;
    // Where sound goes: SILENT (headless), SPEAKERS, or LOOPBACK (tests and
    // recordings); record_audio, a WAV file the loopback output is written to.
    AudioOutput audio = AudioOutput::SILENT;
    std::string record_audio;
    // The player's language, a two-letter code (--lang); "" for the system's
    // preferred one when a string table has it, else English.
    std::string language;
    // Hears every log line from the world's creation on (start-up errors too).
    std::function<void(const LogLine&)> log_sink;
};

class GameHost {
public:
    GameHost() = default;
    GameHost(const GameHost&) = delete;
    GameHost& operator=(const GameHost&) = delete;
    // Saves through OnQuit, then removes every object before the systems go.
    ~GameHost();

    // Loads the content and the first scene. On failure the status names the
    // file or option, and the host must not be run.
    Status Start(const HostOptions& options);
    World& GetWorld() { return *world_; }
    ContentLibrary& Content() { return *content_; }
    // The profile store, for the main loop's save watch.
    const IEnginePrefs& Prefs() const { return *prefs_; }
    IEngineAds* AdsSdk() { return ads_.get(); }
    // Runs one frame of frame_time seconds.
    void Frame(float frame_time) { world_->Frame(frame_time); }
    // OnQuit for every component (once).
    void Quit();
    AudioSystem& Audio() { return *audio_.system; }
    // Which output the game has, one line ("audio: loopback").
    const std::string& AudioNote() const { return audio_.note; }

private:
    std::unique_ptr<World> world_;
    std::unique_ptr<IEnginePrefs> prefs_;
    std::unique_ptr<IHaptics> haptics_;
    std::unique_ptr<IShell> shell_;
    std::unique_ptr<UiSystem> ui_;
    std::unique_ptr<ContentLibrary> content_;
    std::unique_ptr<AnimLibrary> animations_;
    std::unique_ptr<MaterialLibrary> materials_;
    std::unique_ptr<PhysicsSystem> physics_;
    std::unique_ptr<NavSystem> nav_;
    std::unique_ptr<IEngineAds> ads_;
    std::map<std::string, std::unique_ptr<AdsSettings>> ads_settings_;
    AnalyticsServices analytics_;
    AudioParts audio_;
};

} // namespace mv
