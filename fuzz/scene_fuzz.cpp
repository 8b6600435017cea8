// A scene file: {"objects": [...]}, instances of the shipped templates and all.
#include "fuzz.h"
#include "platform/content/proto.h"
#include "shipped_host.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    mv::GameHost& host = mv::fuzz::ShippedHost();
    mv::ProtoTree tree;
    (void)mv::ParseProtoTree(host.Content(), "scenes/fuzz.json",
                             std::string(mv::fuzz::Text(data, size)), true, &tree);
    return 0;
}
