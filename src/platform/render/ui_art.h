// The panels' art as loaded: the font baked into distance fields and every
// icon PNG under content/ui/icons, packed together into one atlas. Loaded
// once at start-up (no GPU needed); the GL drawer uploads the atlas.
#pragma once

#include "platform/core/status.h"
#include "platform/render/ui_atlas.h"
#include "platform/render/ui_font.h"

#include <string>
#include <vector>

namespace mv {

class StringTables;

class UiArt {
public:
    // Loads content_dir/ui/fonts/DejaVuSans-Bold.ttf and content_dir/ui/icons/*.png
    // (each named by its file name without .png, as Sprite images name them).
    // The font is baked for the base codepoints plus every one that a text in
    // `strings` (any language; may be null) uses. Errors name the file; a text
    // that needs a glyph the font lacks is an error naming its language and key.
    Status Load(const std::string& content_dir, const StringTables* strings);

    const UiAtlas& Atlas() const { return atlas_; }
    const UiFont& Font() const { return font_; }
    // The icon names found, sorted.
    const std::vector<std::string>& ImageNames() const { return image_names_; }

private:
    UiAtlas atlas_;
    UiFont font_;
    std::vector<std::string> image_names_;
};

} // namespace mv
