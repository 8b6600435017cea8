// The command line the two peer benches share (peer_stress, peer_raw):
// --bodies=N --agents=M --frames=F.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace peer {

// The value of --name=N, fallback when absent. A value that is not a whole
// number in [least, 100000] is refused (false) with one line, on stderr,
// naming the program, the option and the value.
inline bool Arg(int argc, char** argv, const char* program, const char* name, int least,
                int fallback, int* out) {
    *out = fallback;
    const size_t n = std::strlen(name);
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], name, n) == 0) {
            char* end = nullptr;
            const long v = std::strtol(argv[i] + n, &end, 10);
            if (end == argv[i] + n || *end != '\0' || v < least || v > 100000) {
                std::fprintf(stderr, "%s: %s takes a whole number from %d to 100000, not \"%s\"\n",
                             program, name, least, argv[i] + n);
                return false;
            }
            *out = static_cast<int>(v);
        }
    }
    return true;
}

// The workload's size: 200 boxes, 50 agents and 600 frames unless told.
struct Size {
    int bodies = 200;
    int agents = 50;
    int frames = 600;
};

inline bool ReadSize(int argc, char** argv, const char* program, Size* size) {
    return Arg(argc, argv, program, "--bodies=", 0, 200, &size->bodies) &&
           Arg(argc, argv, program, "--agents=", 0, 50, &size->agents) &&
           Arg(argc, argv, program, "--frames=", 1, 600, &size->frames);
}

} // namespace peer
