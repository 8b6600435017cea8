// What every fuzz target defines: one input in, nothing out. A crash, a
// sanitizer report or a hang is the finding; a loader's error is not.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace mv::fuzz {

inline std::string_view Text(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

} // namespace mv::fuzz
