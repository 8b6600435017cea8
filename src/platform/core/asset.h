// A content asset other than a scene or template: an animation machine, and
// later materials, sounds and images. Components refer to assets by file in
// content; the kind that owns an asset type loads and checks it.
#pragma once

#include <string>

namespace mv {

class Asset {
public:
    Asset() = default;
    Asset(const Asset&) = delete;
    Asset& operator=(const Asset&) = delete;
    virtual ~Asset() = default;

    // The content file it came from, relative to the content directory.
    const std::string& File() const { return file_; }
    void SetFile(std::string file) { file_ = std::move(file); }

private:
    std::string file_;
};

} // namespace mv
