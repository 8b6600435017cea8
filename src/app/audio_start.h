// The game's sound at start-up: every clip under content/sounds/ loaded and
// checked (a bad one stops start-up, naming the file), the mixer's balance
// from content/audio.json (a bad file stops start-up too), the output opened
// (or none), and the widget toolkit's click routed to it. The host calls it
// once, after the world and the widget toolkit exist and before the first
// scene loads; the parts live as long as the host.
#pragma once

#include "platform/audio/audio_system.h"
#include "platform/core/status.h"
#include "platform/ui/ui_system.h"

#include <memory>
#include <string>

namespace mv {

struct AudioParts {
    std::unique_ptr<ClipLibrary> clips;
    std::unique_ptr<AudioSystem> system;
    std::string note; // the one line that says which output the game has
};

// record_path: "" or a WAV file the loopback output is written to (needs
// output LOOPBACK).
Status StartAudio(World& world, UiSystem& ui, const std::string& content_dir, AudioOutput output,
                  const std::string& record_path, AudioParts* parts);

} // namespace mv
