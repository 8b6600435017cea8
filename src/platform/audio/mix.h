// The mixer's balance, content/audio.json: a designer's numbers, 0 to 1.
//   {"master": 1, "effects": 1, "music": 0.45, "ui": 0.8, "ui_click": "ui_click"}
// Every key is optional (defaults below); an unknown key or a value out of
// range fails with one error naming the file and JSON path.
#pragma once

#include "platform/core/status.h"

#include <string>
#include <string_view>

namespace mv {

struct MixSettings {
    float master = 1.0f;
    float effects = 1.0f;
    float music = 1.0f;
    float ui = 1.0f;
    std::string ui_click = "ui_click"; // the widget toolkit's click clip
};

Status ParseMixSettings(const std::string& file, std::string_view text, MixSettings* out);
// A missing file keeps the defaults.
Status LoadMixSettings(const std::string& path, const std::string& file, MixSettings* out);

} // namespace mv
