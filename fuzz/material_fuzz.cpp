// A material file.
#include "fuzz.h"
#include "platform/render/material.h"

// Hands the raw bytes to the material parser with a fresh Material each time, dropping the
// returned status.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    mv::Material material;
    (void)mv::MaterialLibrary::Parse("materials/fuzz.json", mv::fuzz::Text(data, size), &material);
    return 0;
}
