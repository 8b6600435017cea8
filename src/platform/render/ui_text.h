// Lays a label's text out inside its rectangle: lines broken at spaces (and
// at newlines) to the rectangle's width, the block centred vertically, each
// line aligned left, centre or right, and the size shrunk step by step until
// the block fits, never below the smallest legible size. Pure geometry in the
// label's own panel units; the quad builder turns it into glyph quads.
#pragma once

#include "platform/render/ui_font.h"
#include "platform/ui/graphics.h"
#include "platform/ui/layout.h"

#include <string_view>
#include <vector>

namespace mv {

// The smallest text size in panel units: 12 pixels on a screen 720 pixels
// high (panels are 1280 units high).
constexpr float kMinTextSize = 12.0f * kPanelHeight / 720.0f;

struct LaidGlyph {
    const UiGlyph* glyph = nullptr;
    Vec2 pen{}; // on the baseline, in the label's units
};

struct TextLayout {
    float size = 0.0f; // the line height used, panel units
    std::vector<LaidGlyph> glyphs;
    int lines = 0;
    // True when every line fits the rectangle's width and the block its
    // height at `size`; false only when even the smallest size overflows
    // (the quad builder then clips to the rectangle).
    bool fits = true;
    UiRect ink{}; // the lines' advance boxes, in the label's units
};

// `inset` is kept clear on every side (the outline's reach).
TextLayout LayoutText(const UiFont& font, std::string_view utf8, const UiRect& rect, float size,
                      TextAlign align, float inset);

} // namespace mv
