// The runner with the widget toolkit attached: scripted clicks on widgets,
// the "ui" trace block and the string tables of the content directory.
#include "run_fixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace mv {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

// Start fills the canvas through its anchors, with a size of 0 on top of them. Hint and Options
// are inactive, so the trace has something to leave out, and Options also serves as a click target
// that must fail.
constexpr const char* kMenu = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "UiRoot"}], "children": [
    {"name": "Start", "components": [
      {"type": "Widget", "fields": {"anchor_min": [0, 0], "anchor_max": [1, 1], "size": [0, 0]}}],
     "children": [
      {"name": "Title", "components": [{"type": "Widget"}, {"type": "Label", "fields": {"key": "start.tap_to_play"}}]},
      {"name": "Hint", "active": false, "components": [{"type": "Label", "fields": {"text": "hidden"}}]},
      {"name": "Play", "position": [0, -200, 0], "components": [
        {"type": "Widget", "fields": {"size": [200, 100]}}, {"type": "Button"}]}
    ]},
    {"name": "Options", "active": false}
  ]}
]})";

class UiRunnerTest : public RunFixture {
protected:
    void SetUp() override {
        RunFixture::SetUp();
        Write("content/project.json", R"({"scenes": ["scenes/menu.json"]})");
        Write("content/scenes/menu.json", kMenu);
        // Both tables hold the same key with different texts, so the label's text shows which
        // language was used.
        Write("content/strings/en.json", R"({"start.tap_to_play": "Tap to play"})");
        Write("content/strings/de.json", R"({"start.tap_to_play": "Tippen zum Spielen"})");
        options.frames = 2;
    }
    // Hides the base method, so a plain Trace() in these tests passes true.
    std::vector<json> Trace() const { return RunFixture::Trace(true); }
};

TEST_F(UiRunnerTest, TraceShowsTheActivePanelsAndTheVisibleLabelsTexts) {
    ASSERT_EQ(RunGame(options, out, err), 0) << err.str();
    const std::vector<json> trace = Trace();
    ASSERT_EQ(trace.size(), 2u);
    const json& ui = trace[0]["ui"];
    EXPECT_EQ(ui["language"], "EN");
    EXPECT_EQ(ui["panels"], json::parse(R"([{"path": "Canvas/Start"}])"));
    // The whole list is compared: Title has its key replaced by the English text, and Hint must
    // not appear at all.
    EXPECT_EQ(ui["labels"],
              json::parse(R"([{"path": "Canvas/Start/Title", "text": "Tap to play"}])"));
}

TEST_F(UiRunnerTest, ClickPressesAndReleasesAtTheWidgetsCentre) {
    // Time 0 is due at the first frame, so the result is already in trace[0].
    Write("input.txt", "0 click Canvas/Start/Play\n");
    options.script = (dir / "input.txt").string();
    ASSERT_EQ(RunGame(options, out, err), 0) << err.str();
    const std::vector<json> trace = Trace();
    ASSERT_FALSE(trace.empty());
    const json& pointer = trace[0]["pointer"];
    // 1280 x 720 pixels: 0.5625 pixels per unit; the button's centre is 200 units below the middle
    EXPECT_EQ(pointer["held"], false) << "pressed and lifted in the same frame";
    EXPECT_NEAR(pointer["x"].get<double>(), 640.0, 1e-3);
    // Pixel y grows downward while widget y grows upward, so the button at -200 units lands at 360
    // + 112.5 = 472.5.
    EXPECT_NEAR(pointer["y"].get<double>(), 360.0 + 200.0 * 0.5625, 1e-3);
}

TEST_F(UiRunnerTest, FailuresNameTheirCause) {
    struct Case {
        const char* name;
        // Null means the case runs without a script; a null strings_file likewise means no table
        // is written.
        const char* script;
        const char* strings_file;
        const char* strings_text;
        // As parsing comes first, a click with no target ends with 2, while a click whose target
        // cannot be used ends with 1.
        int code;
        const char* message;
    };
    const Case cases[] = {
        {"click nothing", "0 click Canvas/Nobody\n", nullptr, nullptr, 1,
         "s.txt:1: click Canvas/Nobody: no object has that name or path"},
        {"click a plain object", "0 click Canvas/Options\n", nullptr, nullptr, 1,
         "s.txt:1: click Canvas/Options: Canvas/Options is not active"},
        {"click with no target", "0 click\n", nullptr, nullptr, 2,
         "s.txt:1: click needs one widget name or path"},
        {"bad string table", nullptr, "content/strings/fr.json", R"({"start.tap_to_play": 1})", 1,
         "strings/fr.json: /start.tap_to_play: expected text, got number"},
    };
    for (const Case& c : cases) {
        SetUp();
        err.str("");
        if (c.script != nullptr) {
            Write("s.txt", c.script);
            options.script = (dir / "s.txt").string();
        } else {
            // Drops the path an earlier case set, so the string table case cannot fail on a script
            // instead.
            options.script.clear();
        }
        // The bad table is French while the run's language is English, so tables of languages not
        // in use are checked as well.
        if (c.strings_file != nullptr) {
            Write(c.strings_file, c.strings_text);
        }
        EXPECT_EQ(RunGame(options, out, err), c.code) << c.name;
        const std::string e = err.str();
        EXPECT_NE(e.find(c.message), std::string::npos) << c.name << ": " << e;
        // A failure must print exactly one line, with no follow-up errors after the cause.
        EXPECT_EQ(std::count(e.begin(), e.end(), '\n'), 1) << c.name << ": " << e;
    }
}

} // namespace
} // namespace mv
