/*
 * Gathers the codepoints that the interface texts use, bakes them with the font, adds the icon
 * images and packs everything into one atlas. The order matters: the font yields the glyph images
 * the atlas is built from, and is bound to the atlas only once that build has succeeded.
 */
#include "platform/render/ui_art.h"

#include "platform/ui/strings.h"

#include <algorithm>
#include <filesystem>
#include <set>

namespace mv {

Status UiArt::Load(const std::string& content_dir, const StringTables* strings) {
    namespace fs = std::filesystem;
    std::vector<uint32_t> cps = UiFont::BaseCodepoints();
    std::set<uint32_t> base(cps.begin(), cps.end());
    // which text first asked for each extra codepoint, for the error
    std::vector<std::pair<uint32_t, std::string>> wanted_by;
    if (strings != nullptr) {
        for (const std::string& code : strings->Languages()) {
            for (const std::string& key : strings->Keys(code)) {
                for (uint32_t cp : DecodeUtf8(strings->TextIn(code, key))) {
                    // The insert succeeds only the first time a codepoint is seen, so `cps` gets
                    // no duplicates and `wanted_by` keeps the first text that needs it.
                    if (cp != '\n' && base.insert(cp).second) {
                        cps.push_back(cp);
                        wanted_by.emplace_back(cp, code + " \"" + key + "\"");
                    }
                }
            }
        }
    }
    const std::string font_path = content_dir + "/ui/fonts/DejaVuSans-Bold.ttf";
    std::vector<AtlasImage> images;
    std::vector<uint32_t> missing;
    // a failed load keeps nothing new: the font and the atlas each change only on success
    if (Status s = font_.Load(font_path, cps, &images, &missing); !s.ok()) {
        return s;
    }
    // Only a codepoint that some text asked for is an error; a base codepoint the font lacks is
    // let through.
    for (uint32_t cp : missing) {
        for (const auto& [want, where] : wanted_by) {
            if (want == cp) {
                return Status::Error(font_path + ": no glyph for U+" + std::to_string(cp) +
                                     " that the text " + where + " needs");
            }
        }
    }

    std::vector<std::string> names;
    const fs::path icons = fs::path(content_dir) / "ui" / "icons";
    std::error_code ec;
    // A missing icons folder gives false here, which means no icons rather than a failure.
    if (fs::is_directory(icons, ec)) {
        std::vector<fs::path> files;
        for (const fs::directory_entry& e : fs::directory_iterator(icons, ec)) {
            if (e.path().extension() == ".png") {
                files.push_back(e.path());
            }
        }
        // Directory iteration has no set order; sorting makes the names and the packing input the
        // same on each run.
        std::sort(files.begin(), files.end());
        for (const fs::path& f : files) {
            AtlasImage image;
            if (Status s = LoadPngImage(f.string(), f.stem().string(), &image); !s.ok()) {
                return s;
            }
            names.push_back(image.name);
            images.push_back(std::move(image));
        }
    }
    if (Status s = atlas_.Build(std::move(images)); !s.ok()) {
        return s;
    }
    font_.Bind(atlas_);
    image_names_ = std::move(names);
    return Status::Ok();
}

} // namespace mv
