/*
 * Turns the mixer's JSON text into a MixSettings. LoadMixSettings deals with the file and hands
 * its text to ParseMixSettings, which checks the shape, the keys and then each value. Values
 * gather in a local that starts at the defaults, and the caller's settings are replaced only after
 * the last check, so a failed parse leaves them as they were.
 */
#include "platform/audio/mix.h"

#include "platform/json/json_reader.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace mv {

Status ParseMixSettings(const std::string& file, std::string_view text, MixSettings* out) {
    Json doc;
    if (Status st = ParseJson(file, text, JsonLimits{}, &doc); !st) {
        return st;
    }
    const JsonAt root(file, "", doc);
    if (Status st = root.ExpectObject(); !st) {
        return st;
    }
    // Refusing unknown keys turns a misspelled gain into an error instead of a silent default.
    if (Status st = root.ExpectKeys({"master", "effects", "music", "ui", "ui_click"}); !st) {
        return st;
    }
    MixSettings s;
    const struct {
        const char* key;
        float* value;
    } gains[] = {
        {"master", &s.master}, {"effects", &s.effects}, {"music", &s.music}, {"ui", &s.ui}};
    // A new gain needs a row in this table and its key in the list above.
    for (const auto& g : gains) {
        if (root.Has(g.key)) {
            if (Status st = root[g.key].Float(0.0, 1.0, g.value); !st) {
                return st;
            }
        }
    }
    if (root.Has("ui_click")) {
        if (Status st = root["ui_click"].NonEmptyString(&s.ui_click); !st) {
            return st;
        }
    }
    *out = std::move(s);
    return Status::Ok();
}

// path is what gets opened; file is only the name shown in errors.
Status LoadMixSettings(const std::string& path, const std::string& file, MixSettings* out) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        *out = MixSettings{};
        return Status::Ok();
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return Status::Error(file + ": cannot read");
    }
    std::ostringstream text;
    text << in.rdbuf();
    return ParseMixSettings(file, text.str(), out);
}

} // namespace mv
