// The panels as one list of textured quads in screen pixels, back to front,
// all from one atlas: what the GL drawer uploads and draws in one call, and
// what tests read without a GPU.
#pragma once

#include "platform/core/math.h"

#include <cstdint>
#include <vector>

namespace mv {

class GameObject;

enum class UiQuadKind : uint8_t {
    Image,   // a sprite, a bar's fill, a mark or a plain colour
    Outline, // a glyph's dark outline (drawn before the glyphs of its label)
    Glyph,
};

struct UiQuad {
    // Corners in screen pixels (top-left origin, y down): the rectangle's
    // bottom-left, bottom-right, top-right and top-left as laid out in panel
    // units, so rotations carry through.
    Vec2 pos[4];
    Vec2 uv[4];
    // Premultiplied by its alpha, 0 to 255 each.
    uint8_t rgba[4] = {0, 0, 0, 0};
    // Images: -1. Glyphs and outlines: the distance-field value (0 to 1) of
    // the edge drawn.
    float edge = -1.0f;
    UiQuadKind kind = UiQuadKind::Image;
    const GameObject* source = nullptr; // the widget's object that drew it
};

class UiQuadList {
public:
    void Clear() { quads_.clear(); }
    // Adds a quad unless it is fully clear or lies wholly outside the
    // window of width x height pixels.
    void Add(const UiQuad& quad, int width_px, int height_px);
    const std::vector<UiQuad>& Quads() const { return quads_; }
    size_t Size() const { return quads_.size(); }

    // Pixel bounds of every quad a given object drew (empty rect when none).
    bool BoundsOf(const GameObject* source, Vec2* min, Vec2* max) const;

private:
    std::vector<UiQuad> quads_;
};

} // namespace mv
