/*
 * Plays short games through RunGame on a two-scene project written to the test's own directory,
 * then judges them by exit code, error text and the JSON trace. SetUp lays down the content, a
 * test overwrites files and options to suit, and RunGame comes last because it reads both. Trace()
 * is parsed after the run and holds one entry per frame, so entry i describes frame i + 1. The
 * failure test repeats that cycle for a table of cases on a single fixture object.
 */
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

// Start is the sole object of the first scene, which the object count and some press-at cases
// depend on. The second scene is empty.
class RunnerTest : public RunFixture {
public:
    void SetUp() override {
        RunFixture::SetUp();
        Write("content/project.json", R"({"scenes": ["scenes/zero.json", "scenes/one.json"]})");
        Write("content/scenes/zero.json", R"({"objects": [{"name": "Start"}]})");
        Write("content/scenes/one.json", R"({"objects": []})");
    }
};

TEST_F(RunnerTest, RunsTheFramesAskedForAndTracesEach) {
    options.frames = 5;
    options.fps = 50;
    ASSERT_EQ(RunGame(options, out, err), 0) << err.str();
    const std::vector<json> trace = Trace();
    ASSERT_EQ(trace.size(), 5u);
    EXPECT_EQ(trace[0]["frame"], 1);
    EXPECT_EQ(trace[4]["frame"], 5);
    // Five frames of 1/50 s end at 0.1 s. The check allows a small error because 0.1 has no exact
    // binary form.
    EXPECT_NEAR(trace[4]["time"].get<double>(), 0.1, 1e-6);
    EXPECT_EQ(trace[4]["physics_steps"], 5) << "one 0.02 s step per 50 fps frame";
    EXPECT_EQ(trace[4]["scale"], 1.0);
    EXPECT_EQ(trace[0]["objects"], 1);
    EXPECT_TRUE(fs::exists(dir / "data/prefs.sqlite")) << "the store lives in --data-dir";
}

TEST_F(RunnerTest, SecondsCountWholeFrames) {
    options.seconds = 0.5;
    options.fps = 10;
    ASSERT_EQ(RunGame(options, out, err), 0) << err.str();
    EXPECT_EQ(Trace().size(), 5u);
}

TEST_F(RunnerTest, ScriptDrivesThePointerOnRunTime) {
    Write("input.txt", "0.1 press 100 200\n0.2 move 150 250\n0.3 release\n");
    options.script = (dir / "input.txt").string();
    options.frames = 20;
    options.fps = 10;
    ASSERT_EQ(RunGame(options, out, err), 0) << err.str();
    const std::vector<json> trace = Trace();
    // a line at t applies before the first frame that starts at or after t
    EXPECT_EQ(trace[0]["pointer"]["held"], false);
    // At 10 fps entry n starts at n / 10 s, so the press at 0.1 shows in entry 1, the move at 0.2
    // in entry 2 and the release at 0.3 in entry 3. Entry 0 starts at time 0, ahead of all three.
    EXPECT_EQ(trace[1]["pointer"]["held"], true);
    EXPECT_EQ(trace[1]["pointer"]["x"], 100.0);
    EXPECT_EQ(trace[2]["pointer"]["y"], 250.0);
    EXPECT_EQ(trace[3]["pointer"]["held"], false);
    EXPECT_EQ(trace[3]["pointer"]["x"], 150.0) << "a release lifts where the pointer is";
}

TEST_F(RunnerTest, PressAtPressesWhereTheMainCameraSeesTheObject) {
    Write("content/project.json",
          R"({"tags": ["MainCamera"], "scenes": ["scenes/zero.json", "scenes/one.json"]})");
    // The untagged camera is listed first, so coming first does not make a camera the main one. At
    // 90 degrees half the view height equals the depth: 4 units where Start lies.
    Write("content/scenes/zero.json", R"({"objects": [
        {"name": "Gui", "components": [{"type": "Camera"}]},
        {"name": "Cam", "tag": "MainCamera", "components": [
            {"type": "Camera", "fields": {"fieldOfView": 90}}]},
        {"name": "Start", "position": [2, 1, 4]}]})");
    // 0.05 s falls between the frames starting at 0 and 0.1 s, so the press first shows in entry
    // 1.
    Write("p.txt", "0.05 press-at Start\n");
    options.script = (dir / "p.txt").string();
    options.width = 800;
    options.height = 400;
    options.frames = 5;
    options.fps = 10;
    ASSERT_EQ(RunGame(options, out, err), 0) << err.str();
    const std::vector<json> trace = Trace();
    EXPECT_EQ(trace[0]["pointer"]["held"], false);
    ASSERT_EQ(trace[1]["pointer"]["held"], true);
    // 90 degrees high over a 2:1 screen: x = 400 + 2/4 * 200, y = 200 - 1/4 * 200.
    EXPECT_NEAR(trace[1]["pointer"]["x"].get<double>(), 500.0, 1e-3);
    EXPECT_NEAR(trace[1]["pointer"]["y"].get<double>(), 150.0, 1e-3);
}

TEST_F(RunnerTest, EngineClassesLoadFromContentAndAgentsShowInTheNavBlock) {
    // The floor sits half its box's height below zero, so a box centred on it has its top at y =
    // 0. The trace checks below read the agent alone.
    Write("content/scenes/zero.json", R"({"objects": [
        {"name": "Floor", "position": [0, -0.5, 0],
         "components": [{"type": "BoxCollider", "fields": {"size": [10, 1, 10]}}]},
        {"name": "Crate", "position": [0, 3, 0], "components": [
            {"type": "RigidBody"}, {"type": "BoxCollider"}]},
        {"name": "Npc", "components": [{"type": "NavMeshAgent", "fields": {"speed": 2}}]}]})");
    options.frames = 120;
    options.fps = 60;
    ASSERT_EQ(RunGame(options, out, err), 0) << err.str();
    const std::vector<json> trace = Trace();
    ASSERT_EQ(trace.size(), 120u);
    // Stops here if the block is absent, because operator[] on a const json must not be given a
    // missing key.
    ASSERT_TRUE(trace[0].contains("nav"));
    const json& agent = trace[0]["nav"]["agents"][0];
    EXPECT_EQ(agent["name"], "Npc");
    EXPECT_EQ(agent["path"], "none") << "no destination yet";
    EXPECT_EQ(agent["stopped"], false);
}

TEST_F(RunnerTest, FailuresEndWithOneErrorLineAndANonZeroCode) {
    // In this table 2 goes with a script that cannot be read or parsed, and 1 with faulty content
    // or a press-at that finds nothing to press.
    struct Case {
        const char* name;
        std::function<void(RunnerTest&)> setup;
        int code;
        const char* message;
    };
    const Case cases[] = {
        {"bad script",
         [](RunnerTest& t) {
             t.Write("bad.txt", "0 press 1 2\n1 wiggle\n");
             t.options.script = (t.dir / "bad.txt").string();
         },
         2, "bad.txt:2: unknown command \"wiggle\""},
        {"missing script", [](RunnerTest& t) { t.options.script = (t.dir / "none.txt").string(); },
         2, "none.txt\": it does not exist"},
        // a directory once ran as an empty script, and /dev/zero read without end
        {"script is a directory", [](RunnerTest& t) { t.options.script = t.dir.string(); }, 2,
         "\": it is a directory, not a file"},
        {"script is a device", [](RunnerTest& t) { t.options.script = "/dev/zero"; }, 2,
         "--script: cannot read \"/dev/zero\": it is not a regular file"},
        {"script too big",
         [](RunnerTest& t) {
             t.Write("big.txt", "0 release\n");
             // One byte over 16 * 1024 * 1024 = 16777216, so just past the limit. The text in
             // front is a valid script, which leaves the size as the fault.
             std::filesystem::resize_file(t.dir / "big.txt", (size_t{16} << 20) + 1); // sparse
             t.options.script = (t.dir / "big.txt").string();
         },
         2, "big.txt\": it is larger than 16 MB"},
        {"bad content",
         [](RunnerTest& t) { t.Write("content/scenes/one.json", R"({"objects": [{"name": 3}]})"); },
         1, "scenes/one.json: /objects/0/name: expected a name, got number 3"},
        {"press-at without a camera",
         [](RunnerTest& t) {
             t.Write("p.txt", "0 press-at Start\n");
             t.options.script = (t.dir / "p.txt").string();
         },
         1, "p.txt:1: press-at Start: no main camera sees it"},
        {"bad physics settings",
         [](RunnerTest& t) {
             t.Write("content/physics.json", R"({"ignore_collisions": [["Default", "Nope"]]})");
         },
         1, "physics.json: /ignore_collisions/0/1: unknown layer \"Nope\""},
        {"press-at behind the main camera",
         [](RunnerTest& t) {
             t.Write(
                 "content/project.json",
                 R"({"tags": ["MainCamera"], "scenes": ["scenes/zero.json", "scenes/one.json"]})");
             // The camera stands at the origin looking along +Z, and z = -5 puts Start behind it.
             t.Write("content/scenes/zero.json", R"({"objects": [
                 {"name": "Cam", "tag": "MainCamera", "components": [{"type": "Camera"}]},
                 {"name": "Start", "position": [0, 0, -5]}]})");
             t.Write("p.txt", "0 press-at Start\n");
             t.options.script = (t.dir / "p.txt").string();
         },
         1, "p.txt:1: press-at Start: no main camera sees it"},
        {"press-at nothing",
         [](RunnerTest& t) {
             t.Write("p.txt", "0 press-at Nobody\n");
             t.options.script = (t.dir / "p.txt").string();
         },
         1, "press-at Nobody: no active object has that name or path"},
    };
    for (const Case& c : cases) {
        // Lays the good content down again, so the damage of the case before does not reach this
        // one. It must come before c.setup, which overwrites those files.
        SetUp();
        options.frames = 3;
        // The newline count below must cover the errors of this case alone.
        err.str("");
        c.setup(*this);
        EXPECT_EQ(RunGame(options, out, err), c.code) << c.name;
        const std::string e = err.str();
        EXPECT_NE(e.find(c.message), std::string::npos) << c.name << ": " << e;
        EXPECT_EQ(std::count(e.begin(), e.end(), '\n'), 1) << c.name << ": " << e;
    }
}

} // namespace
} // namespace mv
