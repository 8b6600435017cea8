/*
 * Packs named RGBA images into one texture and records where each one landed. Build checks its
 * input, tries growing sizes until the packer fits everything, copies the pixels and only then
 * replaces the members, so an early return leaves the previous atlas usable. Find answers lookups
 * by name from the resulting regions. LoadPngImage is the separate step that turns an image file
 * into valid input for Build.
 */
#include "platform/render/ui_atlas.h"

#include <stb_image.h>
#include <stb_rect_pack.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <set>

namespace mv {
namespace {

constexpr int kBorder = 1;    // clear pixels around each image, so filtering never bleeds
constexpr int kWhiteSize = 4; // the plain-colour patch; sampled at its centre

} // namespace

Status UiAtlas::Build(std::vector<AtlasImage> images) {
    std::set<std::string, std::less<>> names;
    for (const AtlasImage& image : images) {
        // The empty name is reserved for the white patch, which is added after this check.
        if (image.name.empty() || !names.insert(image.name).second) {
            return Status::Error("ui atlas: image name \"" + image.name +
                                 "\" is empty or used twice");
        }
        // The copy below trusts width and height, so the buffer must hold exactly width * height *
        // 4 bytes.
        if (image.width <= 0 || image.height <= 0 ||
            image.rgba.size() !=
                static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4U) {
            return Status::Error("ui atlas: image \"" + image.name + "\" has no pixels");
        }
    }
    AtlasImage white;
    white.width = kWhiteSize;
    white.height = kWhiteSize;
    white.rgba.assign(static_cast<size_t>(kWhiteSize * kWhiteSize * 4), 255);
    images.push_back(std::move(white)); // the last one, named ""

    std::vector<stbrp_rect> rects(images.size());
    for (size_t i = 0; i < images.size(); ++i) {
        // The id leads from a packed rectangle back to its image.
        rects[i].id = static_cast<int>(i);
        rects[i].w = images[i].width + 2 * kBorder;
        rects[i].h = images[i].height + 2 * kBorder;
    }
    int width = 512;
    int height = 512;
    bool packed = false;
    while (!packed && width <= 4096) {
        // With as many nodes as pixel columns, the packer can place rectangles at full precision
        // instead of rounding widths up.
        std::vector<stbrp_node> nodes(static_cast<size_t>(width));
        stbrp_context ctx;
        stbrp_init_target(&ctx, width, height, nodes.data(), static_cast<int>(nodes.size()));
        packed = stbrp_pack_rects(&ctx, rects.data(), static_cast<int>(rects.size())) == 1;
        if (!packed) {
            // Width doubles first, then height catches up: 512 x 512, 1024 x 512, 1024 x 1024 and
            // so on to 4096 x 4096. One more failure makes the width 8192, which ends the loop.
            if (height < width) {
                height *= 2;
            } else {
                width *= 2;
            }
        }
    }
    if (!packed) {
        return Status::Error("ui atlas: " + std::to_string(images.size()) +
                             " images do not fit in 4096 x 4096 pixels");
    }

    // Starting from zero leaves the borders and unused space fully transparent.
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4U, 0);
    std::map<std::string, AtlasRegion, std::less<>> regions;
    AtlasRegion white_region{};
    for (const stbrp_rect& r : rects) {
        const AtlasImage& image = images[static_cast<size_t>(r.id)];
        const int x0 = r.x + kBorder;
        const int y0 = r.y + kBorder;
        for (int row = 0; row < image.height; ++row) {
            const size_t src = static_cast<size_t>(row) * static_cast<size_t>(image.width) * 4U;
            const size_t dst = (static_cast<size_t>(y0 + row) * static_cast<size_t>(width) +
                                static_cast<size_t>(x0)) *
                               4U;
            std::memcpy(&pixels[dst], &image.rgba[src], static_cast<size_t>(image.width) * 4U);
            if (image.premultiply) {
                // premultiplied, so that linear filtering never darkens an icon's soft edge
                for (size_t p = dst; p < dst + static_cast<size_t>(image.width) * 4U; p += 4) {
                    const unsigned a = pixels[p + 3];
                    for (size_t c = 0; c < 3; ++c) {
                        // Adding 127 rounds to the nearest value: 200 at alpha 128 becomes (25600
                        // + 127) / 255 = 100. Alpha 255 leaves a colour unchanged and alpha 0
                        // clears it.
                        pixels[p + c] = static_cast<uint8_t>((pixels[p + c] * a + 127U) / 255U);
                    }
                }
            }
        }
        AtlasRegion region;
        region.width = image.width;
        region.height = image.height;
        const float fw = static_cast<float>(width);
        const float fh = static_cast<float>(height);
        if (image.name.empty()) {
            // the white patch: every corner samples its middle, so edges never blend with the
            // border
            const float cx = (static_cast<float>(x0) + kWhiteSize * 0.5f) / fw;
            const float cy = (static_cast<float>(y0) + kWhiteSize * 0.5f) / fh;
            region.u0 = region.u1 = cx;
            region.v0 = region.v1 = cy;
            white_region = region;
            continue;
        }
        // The coordinates leave out the border: a 32 pixel wide image packed at x = 0 in a 512
        // wide atlas runs from 1/512 to 33/512.
        region.u0 = static_cast<float>(x0) / fw;
        region.v0 = static_cast<float>(y0) / fh;
        region.u1 = static_cast<float>(x0 + image.width) / fw;
        region.v1 = static_cast<float>(y0 + image.height) / fh;
        regions.emplace(image.name, region);
    }
    // No failure return follows, so the members change together. Replacing the map ends the life
    // of its old regions: pointers that Find gave out for named images must be looked up again.
    regions_ = std::move(regions);
    white_ = white_region;
    pixels_ = std::move(pixels);
    width_ = width;
    height_ = height;
    ++version_;
    return Status::Ok();
}

const AtlasRegion* UiAtlas::Find(std::string_view name) const {
    if (name.empty()) {
        return &white_;
    }
    const auto it = regions_.find(name);
    return it != regions_.end() ? &it->second : nullptr;
}

Status LoadPngImage(const std::string& path, std::string name, AtlasImage* out) {
    int w = 0;
    int h = 0;
    int channels = 0;
    // The final 4 makes the decoder return four channels whatever the file holds, which the size
    // computed below relies on.
    stbi_uc* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
    if (data == nullptr) {
        return Status::Error(path + ": not a readable image (" + stbi_failure_reason() + ")");
    }
    out->name = std::move(name);
    out->width = w;
    out->height = h;
    // Widening before the multiplication keeps the byte count from overflowing an int on a large
    // image.
    out->rgba.assign(data, data + static_cast<std::ptrdiff_t>(w) * h * 4);
    stbi_image_free(data);
    return Status::Ok();
}

} // namespace mv
