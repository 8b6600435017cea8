/*
 * Load reads the font file, turns each wanted codepoint into a distance-field image for the atlas
 * and keeps its metrics; Bind then ties those metrics to the built atlas through the shared image
 * name, and until it has run the glyphs have no region. Find, Kern and EdgeValue serve layout and
 * drawing afterwards. Lengths are divided by the bake height, so callers only multiply by their
 * text size. DecodeUtf8 stands apart and turns bytes into the codepoints that Find takes.
 */
#include "platform/render/ui_font.h"

#include <stb_truetype.h>

#include <fstream>

namespace mv {
namespace {

constexpr float kBakeHeight = 40.0f; // pixels of line height in the bake
constexpr int kFieldPad = 6;         // pixels of field outside each glyph
constexpr unsigned char kOnEdge = 128;
// The field falls from 128 at the glyph's edge to 0 at the rim of the padding: 128 / 6 is about
// 21.3 steps a pixel, so 3 pixels out reads 64.
constexpr float kPerPixel = 128.0f / static_cast<float>(kFieldPad);

std::string GlyphName(uint32_t cp) { return "glyph:" + std::to_string(cp); }

} // namespace

// stb_truetype keeps a pointer to the file's bytes instead of copying them, so `bytes` must stay
// unchanged as long as `info` is in use; Kern still reads it long after Load.
struct UiFont::Face {
    std::vector<unsigned char> bytes;
    stbtt_fontinfo info{};
    float scale = 1.0f; // font units to bake pixels
};

UiFont::UiFont() = default;
UiFont::~UiFont() = default;

Status UiFont::Load(const std::string& ttf_path, const std::vector<uint32_t>& codepoints,
                    std::vector<AtlasImage>* out, std::vector<uint32_t>* missing) {
    auto face = std::make_unique<Face>();
    std::ifstream in(ttf_path, std::ios::binary | std::ios::ate);
    const std::streamoff length = in ? static_cast<std::streamoff>(in.tellg()) : -1;
    if (length <= 0) {
        return Status::Error(ttf_path + ": cannot read the font file");
    }
    face->bytes.resize(static_cast<size_t>(length));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(face->bytes.data()), length)) {
        return Status::Error(ttf_path + ": cannot read the font file");
    }
    const int offset = stbtt_GetFontOffsetForIndex(face->bytes.data(), 0);
    if (face->bytes.size() < 12 || offset < 0 ||
        stbtt_InitFont(&face->info, face->bytes.data(), offset) == 0) {
        return Status::Error(ttf_path + ": not a TrueType font");
    }
    face->scale = stbtt_ScaleForPixelHeight(&face->info, kBakeHeight);
    int ascent = 0;
    int descent = 0;
    int gap = 0;
    stbtt_GetFontVMetrics(&face->info, &ascent, &descent, &gap);
    // With an ascent of 1600 and a descent of -400, scale is 40 / 2000 = 0.02 and per_unit 0.0005,
    // so an advance of 1000 font units becomes 0.5 line heights.
    const float per_unit = face->scale / kBakeHeight; // font units to line heights

    std::unordered_map<uint32_t, UiGlyph> glyphs;
    for (uint32_t cp : codepoints) {
        if (glyphs.count(cp) != 0) {
            continue;
        }
        const int index = stbtt_FindGlyphIndex(&face->info, static_cast<int>(cp));
        // Index 0 means the font has no such glyph; leaving it out of the map is what makes Find
        // fall back to '?'.
        if (index == 0) {
            if (missing != nullptr) {
                missing->push_back(cp);
            }
            continue;
        }
        UiGlyph g;
        g.codepoint = cp;
        g.font_index = index;
        int advance = 0;
        int bearing = 0;
        stbtt_GetGlyphHMetrics(&face->info, index, &advance, &bearing);
        g.advance = static_cast<float>(advance) * per_unit;
        int w = 0;
        int h = 0;
        int xoff = 0;
        int yoff = 0;
        unsigned char* field = stbtt_GetGlyphSDF(&face->info, face->scale, index, kFieldPad,
                                                 kOnEdge, kPerPixel, &w, &h, &xoff, &yoff);
        // A space has no outline and yields no field: it gets no image and an empty box, but is
        // still stored below for its advance.
        if (field != nullptr && w > 0 && h > 0) {
            AtlasImage image;
            image.name = GlyphName(cp);
            image.width = w;
            image.height = h;
            image.premultiply = false;
            image.rgba.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4U);
            for (size_t i = 0; i < static_cast<size_t>(w) * static_cast<size_t>(h); ++i) {
                image.rgba[i * 4] = image.rgba[i * 4 + 1] = image.rgba[i * 4 + 2] = 255;
                image.rgba[i * 4 + 3] = field[i];
            }
            out->push_back(std::move(image));
            g.x0 = static_cast<float>(xoff) / kBakeHeight;
            g.x1 = static_cast<float>(xoff + w) / kBakeHeight;
            // stb_truetype counts y downwards from the baseline, hence the flipped signs: yoff =
            // -30 and h = 36 give y1 = 0.75 and y0 = -0.15.
            g.y1 = static_cast<float>(-yoff) / kBakeHeight;
            g.y0 = static_cast<float>(-(yoff + h)) / kBakeHeight;
        }
        if (field != nullptr) {
            stbtt_FreeSDF(field, nullptr);
        }
        glyphs.emplace(cp, g);
    }
    if (glyphs.count('?') == 0) {
        return Status::Error(ttf_path + ": the font has no '?' to stand in for missing glyphs");
    }
    // Members change only from here on, so a failed Load keeps the font loaded before it; `out`
    // and `missing` may have grown by then.
    face_ = std::move(face);
    glyphs_ = std::move(glyphs);
    ascent_ = static_cast<float>(ascent) * per_unit;
    line_advance_ = static_cast<float>(ascent - descent + gap) * per_unit;
    field_reach_ = static_cast<float>(kFieldPad) / kBakeHeight;
    return Status::Ok();
}

void UiFont::Bind(const UiAtlas& atlas) {
    for (auto& [cp, g] : glyphs_) {
        g.region = atlas.Find(GlyphName(cp));
    }
}

const UiGlyph* UiFont::Find(uint32_t codepoint) const {
    auto it = glyphs_.find(codepoint);
    if (it == glyphs_.end()) {
        it = glyphs_.find('?');
    }
    return it != glyphs_.end() ? &it->second : nullptr;
}

float UiFont::Kern(const UiGlyph& left, const UiGlyph& right) const {
    if (!face_) {
        return 0.0f;
    }
    const int k = stbtt_GetGlyphKernAdvance(&face_->info, left.font_index, right.font_index);
    return static_cast<float>(k) * face_->scale / kBakeHeight;
}

float UiFont::EdgeValue(float d) const {
    // For d = 0.09 this is 3.6 pixels, and (128 - 76.8) / 255 is about 0.2; from d = 0.15, the end
    // of the padding, the result is 0.
    const float pixels = d * kBakeHeight;
    const float v = (static_cast<float>(kOnEdge) - pixels * kPerPixel) / 255.0f;
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

std::vector<uint32_t> UiFont::BaseCodepoints() {
    std::vector<uint32_t> cps;
    for (uint32_t c = 0x20; c <= 0x7E; ++c) {
        cps.push_back(c);
    }
    for (uint32_t c = 0xA0; c <= 0x17F; ++c) {
        cps.push_back(c);
    }
    for (uint32_t c : {0x2013U, 0x2014U, 0x2018U, 0x2019U, 0x201AU, 0x201CU, 0x201DU, 0x201EU,
                       0x2022U, 0x2026U, 0x20ACU, 0x2039U, 0x203AU, 0x00D7U, 0xFFFDU}) {
        cps.push_back(c);
    }
    return cps;
}

std::vector<uint32_t> DecodeUtf8(std::string_view text) {
    std::vector<uint32_t> out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const auto b0 = static_cast<unsigned char>(text[i]);
        int extra = 0;
        uint32_t cp = 0;
        if (b0 < 0x80) {
            cp = b0;
        } else if ((b0 & 0xE0U) == 0xC0U) {
            extra = 1;
            cp = b0 & 0x1FU;
        } else if ((b0 & 0xF0U) == 0xE0U) {
            extra = 2;
            cp = b0 & 0x0FU;
        } else if ((b0 & 0xF8U) == 0xF0U) {
            extra = 3;
            cp = b0 & 0x07U;
        } else {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // A sequence cut off by the end of the text counts as malformed too: a final E2 82 gives
        // two U+FFFD, one for each byte.
        bool good = i + static_cast<size_t>(extra) < text.size();
        for (int k = 1; good && k <= extra; ++k) {
            const auto b = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
            if ((b & 0xC0U) != 0x80U) {
                good = false;
            } else {
                // Each continuation byte adds six bits: C3 A9 starts with 3 and becomes (3 << 6) |
                // 0x29 = 0xE9.
                cp = (cp << 6U) | (b & 0x3FU);
            }
        }
        if (!good) {
            out.push_back(0xFFFD);
            // Stepping over the lead byte alone lets a valid character right after a broken
            // sequence still be decoded.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

} // namespace mv
