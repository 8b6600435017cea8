// An animation file, read both as a machine (whose clips come from the
// shipped content) and as a clip.
#include "fuzz.h"
#include "platform/anim/anim.h"

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static mv::AnimLibrary library(MV_CONTENT_DIR);
    const std::string_view text = mv::fuzz::Text(data, size);
    std::unique_ptr<mv::AnimMachine> machine;
    (void)library.ParseMachine("anim/machines/fuzz.json", text, &machine);
    std::unique_ptr<mv::AnimClip> clip;
    (void)mv::AnimLibrary::ParseClip("anim/clips/fuzz.json", text, &clip);
    return 0;
}
