// The panels' texture atlas: one RGBA image holding every glyph of the font,
// every icon and a white patch for plain colours, so that a whole panel set
// draws from one texture. Built on the CPU at load; the GL drawer uploads it
// once (and again when `Version()` changes).
#pragma once

#include "platform/core/status.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace mv {

// A region of the atlas in texture coordinates (0 to 1, v down the image) and
// its size in atlas pixels.
struct AtlasRegion {
    float u0 = 0.0f;
    float v0 = 0.0f;
    float u1 = 0.0f;
    float v1 = 0.0f;
    int width = 0;
    int height = 0;
};

// What goes into the atlas: an RGBA8 image, rows top to bottom.
struct AtlasImage {
    std::string name;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba; // width * height * 4, straight alpha
    // Colour images are stored premultiplied by their alpha (the drawer blends
    // that way); a glyph's distance field is stored as it is.
    bool premultiply = true;
};

class UiAtlas {
public:
    // Packs the images (plus the white patch, named "") into the smallest
    // square-ish atlas from 512 up to 4096 pixels a side that holds them, one
    // pixel of clear border around each. Fails, keeping nothing new, when a
    // name repeats or they do not fit.
    Status Build(std::vector<AtlasImage> images);

    // The named region, or null. The white patch is "".
    const AtlasRegion* Find(std::string_view name) const;
    const AtlasRegion& White() const { return white_; }

    int Width() const { return width_; }
    int Height() const { return height_; }
    const std::vector<uint8_t>& Pixels() const { return pixels_; }
    // Grows by one each successful Build.
    uint32_t Version() const { return version_; }

private:
    std::map<std::string, AtlasRegion, std::less<>> regions_;
    AtlasRegion white_{};
    std::vector<uint8_t> pixels_;
    int width_ = 0;
    int height_ = 0;
    uint32_t version_ = 0;
};

// Decodes a PNG file into an atlas image named `name`. Errors name the file.
Status LoadPngImage(const std::string& path, std::string name, AtlasImage* out);

} // namespace mv
