/*
 * Checks that broken JSON becomes a one-line error naming the file and the place in it, and that
 * values are then read with checks on type, count and range. Text goes through ParseJson, which
 * enforces a depth limit and fills a Json. JsonAt then walks a Json and carries the path along, so
 * its errors name places in the same way. The table cases compare the message whole, so new
 * wording in the reader, or in the JSON library it quotes, fails here.
 */
#include "platform/json/json_reader.h"

#include <gtest/gtest.h>

namespace mv {
namespace {

// name becomes the end of the generated test's name, so it must be unique and made of letters,
// digits or underscores.
struct ParseCase {
    const char* name;
    std::string text;
    int max_depth;
    std::string expected; // the whole message
};

class ParseJsonTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseJsonTest, FailsWithOneLineNamingFileAndPath) {
    const ParseCase& c = GetParam();
    // Filled beforehand, so the null check below proves that a failed parse clears the output, not
    // merely that it never wrote to it.
    Json out = Json::object({{"left", "over"}});
    const Status s = ParseJson("f.json", c.text, JsonLimits{c.max_depth}, &out);
    ASSERT_FALSE(s);
    EXPECT_EQ(s.message(), c.expected);
    EXPECT_TRUE(out.is_null()) << "nothing half-read is handed back";
    EXPECT_EQ(s.message().find('\n'), std::string::npos);
}

// Paths count list elements from 0 and escape keys as JSON Pointer does: "/" becomes "~1" and "~"
// becomes "~0". Column 26 in the second case is the "]" read where the "e" of "false" should
// stand. In the third, member a is already closed when the stray key turns up, so the path is back
// at the root. tooDeep opens four lists, an object and a list, which makes six levels; the list
// inside that is the seventh.
INSTANTIATE_TEST_SUITE_P(
    Json, ParseJsonTest,
    ::testing::Values(
        ParseCase{"overflowInAList", R"({"a": {"b": [1, 2, 1e400]}})", 32,
                  "f.json: /a/b/2: not valid JSON: [json.exception.out_of_range.406] number "
                  "overflow parsing '1e400'"},
        ParseCase{"syntaxAfterAMember", R"({"a": 1, "b": [true, fals]})", 32,
                  "f.json: /b/1: not valid JSON: [json.exception.parse_error.101] parse error at "
                  "line 1, column 26: syntax error while parsing value - invalid literal; last "
                  "read: '\"b\": [true, fals]'"},
        ParseCase{"syntaxBetweenMembers", R"({"a": {"x": 1} "b": 2})", 32,
                  "f.json: /: not valid JSON: [json.exception.parse_error.101] parse error at line "
                  "1, column 18: syntax error while parsing object - unexpected string literal; "
                  "expected '}'"},
        ParseCase{"tooDeep", "[[[[{\"a\": [[]]}]]]]", 6,
                  "f.json: /0/0/0/0/a/0: nested deeper than 6 levels"},
        ParseCase{"escapedKeysInPath", R"({"a/b": {"c~d": [}]})", 32,
                  "f.json: /a~1b/c~0d/0: not valid JSON: [json.exception.parse_error.101] parse "
                  "error at line 1, column 18: syntax error while parsing value - unexpected '}'; "
                  "expected '[', '{', or a literal"},
        ParseCase{"duplicateKey", R"({"a": {"k": 1, "k": 2}})", 32,
                  "f.json: /a/k: key \"k\" is given twice"},
        ParseCase{"empty", "", 32,
                  "f.json: /: not valid JSON: [json.exception.parse_error.101] parse error at line "
                  "1, column 1: syntax error while parsing value - unexpected end of input; "
                  "expected '[', '{', or a literal"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(ParseJsonTest, ANestingOfAHundredThousandIsRefusedNotRecursedInto) {
    Json out;
    // A reader that called itself once per level could run out of stack here, so the limit has to
    // act on the way down, at level 33.
    const Status s = ParseJson("f.json", std::string(100000, '[') + std::string(100000, ']'),
                               JsonLimits{32}, &out);
    ASSERT_FALSE(s);
    EXPECT_EQ(s.message().rfind("f.json: /0/0/", 0), 0u) << s.message();
    EXPECT_NE(s.message().find("nested deeper than 32 levels"), std::string::npos);
}

TEST(ParseJsonTest, AHugeBrokenTokenIsQuotedInPart) {
    Json out;
    // A 1 followed by 100000 zeros is far beyond the largest double, about 1.8e308, and the
    // library's own overflow text quotes the whole token.
    const Status s =
        ParseJson("f.json", R"({"n": 1)" + std::string(100000, '0') + "}", JsonLimits{32}, &out);
    ASSERT_FALSE(s);
    EXPECT_EQ(s.message().rfind("f.json: /n: not valid JSON: [json.exception.out_of_range.406] "
                                "number overflow parsing '100000",
                                0),
              0u)
        << s.message();
    EXPECT_LT(s.message().size(), 200u);
}

TEST(ParseJsonTest, ReadsWhatItIsGivenUpToTheDepth) {
    Json out;
    // Object, list, object, list: exactly four levels, so a depth equal to the limit is still
    // accepted.
    ASSERT_TRUE(ParseJson("f.json", R"({"a": [1, {"b": [2.5, "x", null]}], "c": true})",
                          JsonLimits{4}, &out));
    EXPECT_EQ(out, Json::parse(R"({"a": [1, {"b": [2.5, "x", null]}], "c": true})"));
}

TEST(JsonAtTest, ErrorsQuoteAShortPieceAndNeverAWholeValue) {
    const std::string file = "f.json";
    // 100 two-byte letters: the cut must not split one
    std::string long_text;
    for (int i = 0; i < 100; ++i) {
        long_text += "\xC3\xA9";
    }
    const Json doc = {{"t", long_text}, {"l", Json::array({1, 2, 3})}, {"o", {{"k", 1}}}};
    const JsonAt root(file, "", doc);
    float f = 0;
    const Status text = root["t"].Float(0, 1, &f);
    // Forty bytes are 20 whole letters out of the 200-byte text.
    EXPECT_EQ(text.message(),
              "f.json: /t: expected a number, got text \"" + long_text.substr(0, 40) + "...\"");
    EXPECT_EQ(root["l"].Float(0, 1, &f).message(),
              "f.json: /l: expected a number, got a list of 3");
    EXPECT_EQ(root["o"].Float(0, 1, &f).message(), "f.json: /o: expected a number, got an object");
}

TEST(JsonAtTest, NumbersOutsideTheirRangeNameTheRange) {
    const std::string file = "f.json";
    // -3.5e38 does not fit a float, which ends near 3.4e38, and 18446744073709551615 is 2^64 - 1,
    // which would read as -1 in a signed 64-bit int. Both must reach the message with their own
    // value.
    const Json doc = Json::parse(R"({"g": [0, -3.5e38, 0], "big": 18446744073709551615,
                                     "ok": [1, 2.5], "n": 7})");
    const JsonAt root(file, "", doc);
    float v[3] = {};
    EXPECT_EQ(root["g"].Floats(3, 3, -100, 100, v).message(),
              "f.json: /g/1: number -3.5e+38 is out of range (-100 to 100)");
    // The length is judged before the elements: the same list is now reported at /g, not at its
    // bad number /g/1.
    EXPECT_EQ(root["g"].Floats(2, 2, -100, 100, v).message(),
              "f.json: /g: expected a list of 2 numbers, got a list of 3");
    ASSERT_TRUE(root["ok"].Floats(2, 3, 0, 10, v));
    EXPECT_EQ(v[1], 2.5f);
    int32_t i = 0;
    EXPECT_EQ(root["big"].Int(0, 10, &i).message(),
              "f.json: /big: int 18446744073709551615 is out of range (0 to 10)");
    EXPECT_EQ(root["n"].Int(0, 5, &i).message(), "f.json: /n: int 7 is out of range (0 to 5)");
    ASSERT_TRUE(root["n"].Int(0, 10, &i));
    EXPECT_EQ(i, 7);
    EXPECT_EQ(root["n"].Float(0, 5, v).message(), "f.json: /n: number 7 is out of range (0 to 5)");
}

} // namespace
} // namespace mv
