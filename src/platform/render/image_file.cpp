/*
 * Moves RGBA8 images between memory and disk through stb, reporting failures as a Status that
 * starts with the path. WritePngMakingFolder prepares the folder and then hands over to SavePng.
 */
#include "platform/render/image_file.h"

#include <cstring>
#include <filesystem>
#include <stb_image.h>
#include <stb_image_write.h>
#include <system_error>

namespace mv {

Status LoadPng(const std::string& path, Image* out) {
    int w = 0;
    int h = 0;
    int channels = 0;
    // The final 4 makes stb expand the pixels to RGBA; channels receives the file's own count and
    // is not used. *out is written only after a successful load.
    unsigned char* pixels = stbi_load(path.c_str(), &w, &h, &channels, 4);
    if (pixels == nullptr) {
        return Status::Error(path + ": cannot load the image (" + stbi_failure_reason() + ")");
    }
    out->width = w;
    out->height = h;
    out->rgba.assign(pixels, pixels + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(pixels);
    return Status::Ok();
}

Status SavePng(const std::string& path, const Image& image) {
    // The buffer must match the size exactly, as stb reads height rows of width * 4 bytes from it:
    // a 2 x 3 image needs 24.
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() !=
            static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4) {
        return Status::Error(path + ": no image to write");
    }
    if (stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(),
                       image.width * 4) == 0) {
        return Status::Error(path + ": cannot write the file (" + std::strerror(errno) + ")");
    }
    return Status::Ok();
}

Status WritePngMakingFolder(const std::string& path, const Image& image) {
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    // A bare file name has no parent path, so there is no folder to make. A folder that already
    // exists is not an error.
    if (!folder.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        if (ec) {
            return Status::Error(path + ": cannot make the folder " + folder.string() + " (" +
                                 ec.message() + ")");
        }
    }
    return SavePng(path, image);
}

} // namespace mv
