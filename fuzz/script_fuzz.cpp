// A --script file of timed input.
#include "app/script.h"
#include "fuzz.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<mv::ScriptLine> lines;
    (void)mv::ParseScript("fuzz.txt", std::string(mv::fuzz::Text(data, size)), &lines);
    return 0;
}
