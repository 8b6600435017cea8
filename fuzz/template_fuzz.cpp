// A template file as a designer or modder might mistype it.
#include "fuzz.h"
#include "platform/content/proto.h"
#include "shipped_host.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    mv::GameHost& host = mv::fuzz::ShippedHost();
    mv::ProtoTree tree;
    (void)mv::ParseProtoTree(host.Content(), "templates/fuzz.json",
                             std::string(mv::fuzz::Text(data, size)), false, &tree);
    return 0;
}
