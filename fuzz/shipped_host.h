// The shipped game started once per fuzzing process (content, every class
// registered, asset loaders), so a mutated scene or template resolves its
// nested templates, materials and machines against the real content. No
// scene is loaded and nothing is logged.
#pragma once

#include "app/host.h"

#include <cstdlib>
#include <memory>

namespace mv::fuzz {

inline GameHost& ShippedHost() {
    static GameHost* host = [] {
        auto* h = new GameHost(); // lives to the process's end, like the fuzzer
        HostOptions options;
        options.content_dir = MV_CONTENT_DIR;
        options.first_scene = -1;
        if (!h->Start(options)) {
            std::abort(); // the shipped content itself must load
        }
        return h;
    }();
    return *host;
}

} // namespace mv::fuzz
