// The command line of a game run.
#pragma once

#include "platform/core/status.h"

#include <cstdint>
#include <string>
#include <vector>

namespace mv {

constexpr double kMaxRunSeconds = 1e6;

struct RunOptions {
    bool headless = false;
    int fps = 60;          // headless frames per second of game time, 1 to 1000
    int64_t frames = -1;   // stop after this many frames; -1: no limit
    double seconds = -1.0; // stop after this much run time, <= kMaxRunSeconds; < 0: no limit
    uint64_t seed = 1;
    std::string data_dir;    // where the saved profile lives; "" for the default
    std::string content_dir; // "" for the built-in content directory
    int width = 1280;        // screen size in pixels
    int height = 720;
    std::string script; // timed input, "" for none
    std::string trace;  // JSON Lines trace, "" for none
    // Not on the command line: the trace formatted and written on the main
    // thread (tests compare it with the writer's own thread).
    bool trace_direct = false;
    std::string record_audio; // WAV file of what the game sounds like, "" for none
    bool autoplay = false;    // the bot plays every catalogue level, then the run ends
    bool help = false;
    bool verbose = false; // print the log's detail lines too (per contact, per pulse)
    std::string language; // --lang: "EN" ... "PT"; "" for the system's language
    bool version = false;
    // The window (ignored by headless runs).
    bool fullscreen = false;
    bool vsync = true;
    int fps_cap = 0;             // frames per second at most, 0 for no cap (vsync may still pace)
    bool dev = false;            // --dev: the developer tools over the window (not headless)
    bool gles = false;           // --gl es: an OpenGL ES 3.0 context, as on a phone
    double screenshot_at = -1.0; // run seconds of the scripted screenshot; < 0 for none
    std::string screenshot_file;
    int screenshot_scale = 1; // screenshots at N times the window's pixels, 1 to 4
};

// Parses the words after the program name. Errors name the option and the value.
Status ParseRunOptions(const std::vector<std::string>& args, RunOptions* out);

const char* RunUsage();

} // namespace mv
