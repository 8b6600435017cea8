/*
 * Checks how ParseRunOptions turns command-line words into a RunOptions, and what it reports when
 * it cannot. Split makes the words from one readable line, so each case is written as it would be
 * typed after the program's name. Good lines are checked field by field, including the defaults of
 * an empty line. Bad lines run through a table that pairs each with its exact message and requires
 * the caller's options to stay unchanged.
 */
#include "app/options.h"

#include <gtest/gtest.h>

namespace mv {
namespace {

// Cuts at spaces only and knows no quotes, so a test argument cannot contain a space: "--size
// 800x600" gives the two words --size and 800x600.
std::vector<std::string> Split(const std::string& line) {
    std::vector<std::string> out;
    std::string word;
    for (char c : line) {
        if (c == ' ') {
            // Several spaces in a row, or one at the start, must not produce empty words, which
            // the parser would see as arguments.
            if (!word.empty()) {
                out.push_back(word);
            }
            word.clear();
        } else {
            word += c;
        }
    }
    // The last word has no space after it, so the loop leaves it in word; without this "--frames
    // 30" would lose its 30.
    if (!word.empty()) {
        out.push_back(word);
    }
    return out;
}

TEST(OptionsTest, ReadsEveryOption) {
    RunOptions o;
    ASSERT_TRUE(ParseRunOptions(Split("--headless --frames 30 --fps 30 --seed 99 --data-dir /tmp/d "
                                      "--content c --size 800x600 --script s.txt --trace t.jsonl"),
                                &o));
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.frames, 30);
    EXPECT_EQ(o.fps, 30);
    EXPECT_EQ(o.seed, 99u);
    EXPECT_EQ(o.data_dir, "/tmp/d");
    EXPECT_EQ(o.content_dir, "c");
    EXPECT_EQ(o.width, 800);
    EXPECT_EQ(o.height, 600);
    EXPECT_EQ(o.script, "s.txt");
    EXPECT_EQ(o.trace, "t.jsonl");
    // A flag that was not given stays false.
    EXPECT_FALSE(o.autoplay);

    // A second set of options is needed because --autoplay and --script exclude each other.
    RunOptions bot;
    ASSERT_TRUE(ParseRunOptions(Split("--headless --autoplay --verbose --lang de"), &bot));
    EXPECT_TRUE(bot.autoplay);
    EXPECT_TRUE(bot.verbose);
    // The language code is accepted in lower case and kept in upper case.
    EXPECT_EQ(bot.language, "DE");

    RunOptions d;
    // No arguments at all is a valid command line and yields the defaults.
    ASSERT_TRUE(ParseRunOptions({}, &d));
    EXPECT_EQ(d.fps, 60);
    EXPECT_EQ(d.width, 1280);
    EXPECT_EQ(d.height, 720);
    // A negative count cannot be typed, since --frames takes only 0 and up, so -1 is free to mean
    // that no count was given. The negative seconds below work the same way.
    EXPECT_EQ(d.frames, -1);
    EXPECT_LT(d.seconds, 0.0);
    EXPECT_TRUE(d.vsync);
    EXPECT_FALSE(d.gles);
    EXPECT_EQ(d.screenshot_scale, 1);
    EXPECT_FALSE(d.verbose);
}

// --screenshot-at is the one option here that takes two words, the time and then the file; the
// options after it must still be read correctly.
TEST(OptionsTest, ReadsTheWindowOptions) {
    RunOptions o;
    ASSERT_TRUE(
        ParseRunOptions(Split("--fullscreen --vsync off --fps-cap 30 --gl es "
                              "--screenshot-at 2.5 shot.png --screenshot-scale 2 --version"),
                        &o));
    EXPECT_TRUE(o.fullscreen);
    EXPECT_FALSE(o.vsync);
    EXPECT_EQ(o.fps_cap, 30);
    EXPECT_TRUE(o.gles);
    EXPECT_DOUBLE_EQ(o.screenshot_at, 2.5);
    EXPECT_EQ(o.screenshot_file, "shot.png");
    EXPECT_EQ(o.screenshot_scale, 2);
    EXPECT_TRUE(o.version);
}

TEST(OptionsTest, EachBadArgumentIsOneClearError) {
    // Numbers must be plain and used up to their last character, so 1e3 is no frame count and 60x
    // no frame rate. 9223372036854775808 is 2^63, one more than a signed 64-bit integer holds. The
    // pairs near the end are valid options that may not be combined.
    const std::pair<const char*, const char*> cases[] = {
        {"--bogus", "unknown option \"--bogus\""},
        {"--frames", "--frames: needs a value"},
        {"--frames -2", "--frames: \"-2\" is not a frame count >= 0"},
        {"--frames 1e3", "--frames: \"1e3\" is not a frame count >= 0"},
        {"--fps 0", "--fps: \"0\" is not a frame rate from 1 to 1000"},
        {"--fps 60x", "--fps: \"60x\" is not a frame rate from 1 to 1000"},
        {"--seconds nan", "--seconds: \"nan\" is not a number of seconds from 0 to 1000000"},
        // seconds x frame rate once overflowed the frame count
        {"--seconds 1e308", "--seconds: \"1e308\" is not a number of seconds from 0 to 1000000"},
        {"--seconds inf", "--seconds: \"inf\" is not a number of seconds from 0 to 1000000"},
        {"--seconds -0.5", "--seconds: \"-0.5\" is not a number of seconds from 0 to 1000000"},
        {"--frames 9223372036854775808",
         "--frames: \"9223372036854775808\" is not a frame count >= 0"},
        {"--seed -1", "--seed: \"-1\" is not a seed from 0 to 2^64-1"},
        {"--size 1280", "--size: \"1280\" is not a screen size WxH such as 1280x720"},
        {"--size 0x720", "--size: \"0x720\" is not a screen size WxH such as 1280x720"},
        {"--size 0x0", "--size: \"0x0\" is not a screen size WxH such as 1280x720"},
        {"--size 100000x100000",
         "--size: \"100000x100000\" is not a screen size WxH such as 1280x720"},
        {"--vsync maybe", "--vsync: \"maybe\" is not on or off"},
        {"--fps-cap -5", "--fps-cap: \"-5\" is not a frame rate from 1 to 1000 (0 for no cap)"},
        {"--gl vulkan", "--gl: \"vulkan\" is not desktop or es"},
        {"--screenshot-scale 5", "--screenshot-scale: \"5\" is not a scale from 1 to 4"},
        {"--screenshot-at 2", "--screenshot-at: needs SECONDS and FILE"},
        {"--screenshot-at soon a.png", "--screenshot-at: \"soon\" is not a number of seconds >= 0"},
        {"--frames 5 --seconds 2", "--frames and --seconds: give one of them, not both"},
        {"--autoplay --script s.txt", "--autoplay and --script: give one of them, not both"},
        {"--lang xx", "--lang: \"xx\" is not a language code: EN, DE, ES, FR, IT, NL or PT"},
        {"--lang deu", "--lang: \"deu\" is not a language code: EN, DE, ES, FR, IT, NL or PT"},
        {"--dev --headless", "--dev: the developer tools need a window, not --headless"},
    };
    for (const auto& [line, message] : cases) {
        RunOptions o;
        // 12345 lies above the limit of 1000 and differs from the default of 60, so finding it
        // again shows that neither a parsed value nor a reset reached the caller's options.
        o.fps = 12345; // untouched on failure
        const Status s = ParseRunOptions(Split(line), &o);
        // EXPECT lets the remaining cases run after a failure, and the printed line tells which
        // one failed.
        EXPECT_FALSE(s) << line;
        EXPECT_EQ(s.message(), message) << line;
        EXPECT_EQ(o.fps, 12345) << line;
    }
}

} // namespace
} // namespace mv
