// However a run ends, the trace written on the writer's own thread holds all
// of it: the same file, byte for byte, as the one written on the main thread.
// (A quit signal is in quit_signal_test.cpp: the real binary, a real signal.)
#include "run_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

namespace mv {
namespace {

namespace fs = std::filesystem;

struct ExitCase {
    const char* name;
    int exit_code;
    std::function<void(RunFixture&)> set_up;
};

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class TraceExitTest : public RunFixture, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(TraceExitTest, TheBufferedTraceIsTheDirectOne) {
    const ExitCase& c = GetParam();
    fs::copy(DefaultContentDir(), dir / "content", fs::copy_options::recursive);
    c.set_up(*this);
    std::string traces[2];
    for (const bool direct : {false, true}) {
        fs::remove_all(dir / "data");
        options.trace_direct = direct;
        out.str("");
        err.str("");
        ASSERT_EQ(RunGame(options, out, err), c.exit_code) << err.str();
        traces[direct ? 1 : 0] = ReadFile(options.trace);
    }
    EXPECT_GT(traces[0].size(), 1000u);
    EXPECT_TRUE(traces[0] == traces[1])
        << "the buffered trace differs from the direct one (" << traces[0].size() << " vs "
        << traces[1].size() << " bytes)";
}

const ExitCase kExits[] = {
    {"TheRunsTimeIsUp", 0,
     [](RunFixture& f) {
         f.AnswerConsent();
         f.options.seconds = 4.0;
     }},
    {"TheBotWinsTheCatalogue", 0, [](RunFixture& f) { f.options.autoplay = true; }},
    // the start surface hears no finger: the bot gives up after 120 s
    {"TheBotGivesUp", 3,
     [](RunFixture& f) {
         const fs::path scene_file = f.dir / "content/scenes/level.json";
         std::string scene = ReadFile(scene_file);
         const size_t tap = scene.find(R"("name": "Tap",)");
         const std::string events = R"("events": true)";
         const size_t at = scene.find(events, tap);
         ASSERT_NE(at, std::string::npos);
         scene.replace(at, events.size(), R"("events": false)");
         std::ofstream(scene_file) << scene;
         f.options.autoplay = true;
         f.options.fps = 10;
         f.options.seconds = 300.0;
     }},
};

INSTANTIATE_TEST_SUITE_P(Exits, TraceExitTest, ::testing::ValuesIn(kExits),
                         [](const auto& p) { return std::string(p.param.name); });

} // namespace
} // namespace mv
