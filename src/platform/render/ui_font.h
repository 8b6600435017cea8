// The panels' font: a TrueType file baked into signed distance fields, one
// atlas image per glyph, so one bake draws crisp text at every size and an
// outline costs nothing more than a second pass at a lower edge.
//
// Units: a glyph's metrics are given for a line height of 1 (the font's
// ascent minus its descent); multiply by the label's font size in panel units.
// y is up, the pen on the baseline.
#pragma once

#include "platform/core/status.h"
#include "platform/render/ui_atlas.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace mv {

struct UiGlyph {
    uint32_t codepoint = 0;
    float advance = 0.0f;
    // The baked field's box around the pen (padding included), y up.
    float x0 = 0.0f;
    float y0 = 0.0f; // bottom
    float x1 = 0.0f;
    float y1 = 0.0f;                     // top
    const AtlasRegion* region = nullptr; // null for a glyph with no ink (a space)
    int font_index = 0;                  // the font's glyph index, for kerning
};

class UiFont {
public:
    UiFont();
    ~UiFont();
    UiFont(const UiFont&) = delete;
    UiFont& operator=(const UiFont&) = delete;
    UiFont(UiFont&&) = delete;
    UiFont& operator=(UiFont&&) = delete;

    // Reads the TrueType file and bakes a field for each codepoint the font
    // has into `out` (named "glyph:<codepoint>"). Codepoints the font lacks
    // are listed in `missing` (may be null). Errors name the file.
    Status Load(const std::string& ttf_path, const std::vector<uint32_t>& codepoints,
                std::vector<AtlasImage>* out, std::vector<uint32_t>* missing);
    // Points every baked glyph at its region once the atlas is built.
    void Bind(const UiAtlas& atlas);

    // The glyph, or the fallback '?' when it was not baked; null only when
    // nothing was loaded.
    const UiGlyph* Find(uint32_t codepoint) const;
    bool Has(uint32_t codepoint) const { return glyphs_.count(codepoint) != 0; }
    // Extra advance between two glyphs, per unit line height.
    float Kern(const UiGlyph& left, const UiGlyph& right) const;

    // Per unit line height: ascent above the baseline, and the distance
    // between two lines' baselines.
    float Ascent() const { return ascent_; }
    float LineAdvance() const { return line_advance_; }
    // How far the field reaches outside a glyph's edge, per unit line height.
    float FieldReach() const { return field_reach_; }
    // The field's value (0 to 1) at a distance `d` outside the edge, in units
    // of line height; d = 0 is the edge itself.
    float EdgeValue(float d) const;

    // The codepoints every shipped text needs at least: printable ASCII,
    // Latin-1 and Latin Extended-A, and the usual typographic punctuation.
    static std::vector<uint32_t> BaseCodepoints();

private:
    struct Face;
    std::unique_ptr<Face> face_;
    std::unordered_map<uint32_t, UiGlyph> glyphs_;
    float ascent_ = 0.8f;
    float line_advance_ = 1.15f;
    float field_reach_ = 0.1f;
};

// Decodes UTF-8; a malformed byte becomes U+FFFD, so no input stops drawing.
std::vector<uint32_t> DecodeUtf8(std::string_view text);

} // namespace mv
