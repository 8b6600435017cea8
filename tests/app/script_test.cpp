/*
 * Feeds script text straight to ParseScript, without files or a running game, and checks the
 * parsed lines on success and the Status message on failure. One test covers a good script, the
 * other a table of bad ones.
 */
#include "app/script.h"

#include <gtest/gtest.h>

namespace mv {
namespace {

TEST(ScriptTest, ReadsTimedCommandsAndSkipsComments) {
    std::vector<ScriptLine> lines;
    ASSERT_TRUE(ParseScript("s.txt",
                            "# aim at the first monster\n"
                            "0.5 press 640 360\n"
                            "\n"
                            "0.75 move 700.5 300   # drag\n"
                            "0.75 release\n"
                            "2 press-at Level/Monster_01\n"
                            "3 back\n",
                            &lines));
    // Seven lines go in; the comment and the blank line yield nothing, which leaves five.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0].command, ScriptCommand::Press);
    EXPECT_DOUBLE_EQ(lines[0].at, 0.5);
    EXPECT_EQ(lines[0].position, (Vec2{640, 360}));
    // Line numbers count the source text, skipped lines included, so an error can point at the
    // right place.
    EXPECT_EQ(lines[0].line, 2);
    // A time equal to the one above is accepted, as the two lines at 0.75 show; going back in time
    // is an error.
    EXPECT_EQ(lines[1].command, ScriptCommand::Move);
    EXPECT_EQ(lines[1].position, (Vec2{700.5f, 300}));
    EXPECT_EQ(lines[2].command, ScriptCommand::Release);
    EXPECT_EQ(lines[3].command, ScriptCommand::PressAt);
    EXPECT_EQ(lines[3].target, "Level/Monster_01");
    EXPECT_EQ(lines[3].line, 6);
    EXPECT_EQ(lines[4].command, ScriptCommand::Back);
}

TEST(ScriptTest, ABadLineIsAnErrorNamingItsNumber) {
    const std::pair<const char*, const char*> cases[] = {
        {"0 press 1 2\nsoon release\n", "s.txt:2: \"soon\" is not a time in seconds >= 0"},
        {"-1 release\n", "s.txt:1: \"-1\" is not a time in seconds >= 0"},
        {"1 release\n0.5 release\n", "s.txt:2: time 0.5 comes before the line above it"},
        {"1\n", "s.txt:1: a time needs a command (press, move, release, press-at, click, back, "
                "screenshot)"},
        {"1 press 10\n", "s.txt:1: press needs two pixel coordinates within 1000000: press X Y"},
        {"1 move a b\n", "s.txt:1: move needs two pixel coordinates within 1000000: move X Y"},
        // once cast to a float past its range
        {"1 move 1e300 5\n", "s.txt:1: move needs two pixel coordinates within 1000000: move X Y"},
        {"1 release now\n", "s.txt:1: release takes nothing after it"},
        {"1 back 2\n", "s.txt:1: back takes nothing after it"},
        {"1 press-at\n", "s.txt:1: press-at needs one object name or path"},
        {"1 screenshot\n", "s.txt:1: screenshot needs one file name (a .png)"},
        {"# ok\n\n1 tap 3 4\n", "s.txt:3: unknown command \"tap\""},
    };
    for (const auto& [text, message] : cases) {
        std::vector<ScriptLine> lines;
        const Status s = ParseScript("s.txt", text, &lines);
        EXPECT_FALSE(s) << text;
        // The whole message must match, not a part of it, so a change of wording in the parser has
        // to be made here too.
        EXPECT_EQ(s.message(), message) << text;
    }
}

} // namespace
} // namespace mv
