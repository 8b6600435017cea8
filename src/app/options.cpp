/*
 * Turns the command line into RunOptions, or into one error that names the option at fault.
 * ParseRunOptions walks the arguments once: flags and --screenshot-at are handled first, then the
 * options that take a single value share one lookahead and a chain of checks. Conflicts between
 * options are tested after the walk, so their order on the command line does not matter. Every
 * failure returns at once.
 */
#include "app/options.h"

#include "game/level/game_parameter.h"

#include <cctype>
#include <charconv>
#include <cmath>

namespace mv {
namespace {

// Accepts the text only if the number uses all of it: "12x" stops at the x and fails, as do an
// empty text, a leading space and a plus sign. The target may already hold 12 by then, so a caller
// must not use it after false.
template <class T> bool ParseNumber(const std::string& text, T* out) {
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, *out);
    return ec == std::errc() && ptr == end && !text.empty();
}

Status Bad(const std::string& option, const std::string& value, const std::string& want) {
    return Status::Error(option + ": \"" + value + "\" is not " + want);
}

} // namespace

// Written by hand apart from the parser, so a new option has to be added in both places.
const char* RunUsage() {
    return "usage: marrowvale [--headless] [--frames N | --seconds S] [--fps N] [--seed N]\n"
           "                  [--data-dir DIR] [--content DIR] [--size WxH]\n"
           "                  [--script FILE | --autoplay] [--trace FILE] [--record-audio FILE]\n"
           "                  [--fullscreen] [--vsync on|off] [--fps-cap N] [--gl desktop|es]\n"
           "                  [--screenshot-at SECONDS FILE] [--screenshot-scale N] [--version]\n"
           "                  [--verbose] [--lang EN|DE|ES|FR|IT|NL|PT] [--dev]\n"
           "       marrowvale prefs dump [--data-dir DIR]\n"
           "       marrowvale prefs set [--data-dir DIR] [--force] KEY int|float|text VALUE\n"
           "       marrowvale analytics dump [--data-dir DIR]\n";
}

Status ParseRunOptions(const std::vector<std::string>& args, RunOptions* out) {
    // Filled locally and moved to out at the very end, so the caller's options stay untouched on
    // an error.
    RunOptions o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--headless") {
            o.headless = true;
            continue;
        }
        if (a == "--autoplay") {
            o.autoplay = true;
            continue;
        }
        if (a == "--verbose") {
            o.verbose = true;
            continue;
        }
        if (a == "--help" || a == "-h") {
            o.help = true;
            continue;
        }
        if (a == "--version") {
            o.version = true;
            continue;
        }
        if (a == "--dev") {
            o.dev = true;
            continue;
        }
        if (a == "--fullscreen") {
            o.fullscreen = true;
            continue;
        }
        if (a == "--screenshot-at") {
            // Takes two values, so both i + 1 and i + 2 must exist before either is read.
            if (i + 2 >= args.size()) {
                return Status::Error(a + ": needs SECONDS and FILE");
            }
            const std::string& at = args[++i];
            // from_chars also reads "inf" and "nan", and a NaN would pass the < 0 test, hence
            // isfinite.
            if (!ParseNumber(at, &o.screenshot_at) || !std::isfinite(o.screenshot_at) ||
                o.screenshot_at < 0.0) {
                return Bad(a, at, "a number of seconds >= 0");
            }
            o.screenshot_file = args[++i];
            if (o.screenshot_file.empty()) {
                return Status::Error(a + ": needs a file name");
            }
            continue;
        }
        // An option that takes a value needs its name here and a branch below. Without the name it
        // is refused as unknown; without the branch its value would be dropped silently.
        static const char* const kValued[] = {
            "--fps",     "--frames", "--seconds",          "--seed",         "--data-dir",
            "--content", "--size",   "--script",           "--trace",        "--vsync",
            "--fps-cap", "--gl",     "--screenshot-scale", "--record-audio", "--lang"};
        bool valued = false;
        for (const char* v : kValued) {
            valued = valued || a == v;
        }
        if (!valued) {
            return Status::Error("unknown option \"" + a + "\"");
        }
        if (i + 1 >= args.size()) {
            return Status::Error(a + ": needs a value");
        }
        // Taken whatever it looks like, so "--frames -1" reaches the range check and gets its own
        // message.
        const std::string& v = args[++i];
        if (a == "--fps") {
            if (!ParseNumber(v, &o.fps) || o.fps < 1 || o.fps > 1000) {
                return Bad(a, v, "a frame rate from 1 to 1000");
            }
        } else if (a == "--frames") {
            if (!ParseNumber(v, &o.frames) || o.frames < 0) {
                return Bad(a, v, "a frame count >= 0");
            }
        } else if (a == "--seconds") {
            // the bound keeps seconds x frame rate a frame count (a million
            // seconds is eleven days of game time)
            if (!ParseNumber(v, &o.seconds) || !std::isfinite(o.seconds) || o.seconds < 0.0 ||
                o.seconds > kMaxRunSeconds) {
                return Bad(a, v, "a number of seconds from 0 to 1000000");
            }
        } else if (a == "--seed") {
            // Needs no range test: from_chars reports a number too large for the type as an error.
            if (!ParseNumber(v, &o.seed)) {
                return Bad(a, v, "a seed from 0 to 2^64-1");
            }
        } else if (a == "--size") {
            // Splits at the first x: "1280x720" gives 1280 and 720. "1280x" fails on the empty
            // height, and "1x2x3" on the height "2x3".
            const size_t x = v.find('x');
            if (x == std::string::npos || !ParseNumber(v.substr(0, x), &o.width) ||
                !ParseNumber(v.substr(x + 1), &o.height) || o.width < 1 || o.height < 1 ||
                o.width > 16384 || o.height > 16384) {
                return Bad(a, v, "a screen size WxH such as 1280x720");
            }
        } else if (a == "--vsync") {
            if (v != "on" && v != "off") {
                return Bad(a, v, "on or off");
            }
            o.vsync = v == "on";
        } else if (a == "--fps-cap") {
            // Unlike --fps, this allows 0, which stands for no cap.
            if (!ParseNumber(v, &o.fps_cap) || o.fps_cap < 0 || o.fps_cap > 1000) {
                return Bad(a, v, "a frame rate from 1 to 1000 (0 for no cap)");
            }
        } else if (a == "--gl") {
            if (v != "desktop" && v != "es") {
                return Bad(a, v, "desktop or es");
            }
            o.gles = v == "es";
        } else if (a == "--screenshot-scale") {
            if (!ParseNumber(v, &o.screenshot_scale) || o.screenshot_scale < 1 ||
                o.screenshot_scale > 4) {
                return Bad(a, v, "a scale from 1 to 4");
            }
        } else if (a == "--lang") {
            // one of the game's seven languages, by its two-letter code
            for (int32_t l = LANGUAGE_EN; l <= LANGUAGE_PT && o.language.empty(); ++l) {
                const std::string code = LanguageCode(l);
                // The length is tested before the letters are read. The casts matter because
                // toupper is undefined for a negative char.
                if (v.size() == 2 && std::toupper(static_cast<unsigned char>(v[0])) == code[0] &&
                    std::toupper(static_cast<unsigned char>(v[1])) == code[1]) {
                    o.language = code;
                }
            }
            if (o.language.empty()) {
                return Bad(a, v, "a language code: EN, DE, ES, FR, IT, NL or PT");
            }
        } else if (v.empty()) {
            // Reached by the path options alone, since the branches above reject an empty value
            // with their own messages.
            return Status::Error(a + ": needs a value");
        } else if (a == "--data-dir") {
            o.data_dir = v;
        } else if (a == "--content") {
            o.content_dir = v;
        } else if (a == "--script") {
            o.script = v;
        } else if (a == "--trace") {
            o.trace = v;
        } else if (a == "--record-audio") {
            o.record_audio = v;
        }
    }
    if (o.autoplay && !o.script.empty()) {
        return Status::Error("--autoplay and --script: give one of them, not both");
    }
    // Any value from 0 up counts as given, since 0 is itself accepted by both options.
    if (o.frames >= 0 && o.seconds >= 0.0) {
        return Status::Error("--frames and --seconds: give one of them, not both");
    }
    if (o.dev && o.headless) {
        return Status::Error("--dev: the developer tools need a window, not --headless");
    }
    *out = std::move(o);
    return Status::Ok();
}

} // namespace mv
