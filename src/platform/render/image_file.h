// RGBA8 images and PNG files (stb_image, stb_image_write). Rows run top to
// bottom. Errors name the file and the reason.
#pragma once

#include "platform/core/status.h"

#include <cstdint>
#include <string>
#include <vector>

namespace mv {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba; // width x height x 4
};

Status LoadPng(const std::string& path, Image* out);
// Writes the image; the folder must exist (WritePngMakingFolder makes it).
Status SavePng(const std::string& path, const Image& image);
Status WritePngMakingFolder(const std::string& path, const Image& image);

} // namespace mv
