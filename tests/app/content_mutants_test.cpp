// Typos in the shipped content, as a designer or modder makes them by hand:
// each stops the game at start with one error line naming file and JSON
// path, and a non-zero exit, never a crash.
#include "run_fixture.h"

namespace {

// Each row of the table is one case. The test copies the shipped content, swaps one piece of text
// in one file of the copy, runs the game on it and then reads the exit code and the error stream.
// Nothing is shared between cases but the table, since the copy is made anew each time. The rows
// differ in how far the bad value gets: some break the JSON itself, others parse well and fail a
// check of type, range or presence.
struct Mutant {
    const char* name;
    const char* file;     // under content/
    const char* replace;  // the first occurrence of this ...
    // Owns its text, unlike the other members, because deepChildren joins its replacement at run
    // time and a pointer into that temporary would dangle.
    std::string with;     // ... becomes this
    const char* expected; // what the one error line says last
};

class ContentMutantTest : public RunFixture, public ::testing::WithParamInterface<Mutant> {};

TEST_P(ContentMutantTest, StopsAtStartWithOneErrorLine) {
    const Mutant& m = GetParam();
    const std::filesystem::path content = dir / "content";
    // A recursive copy without an overwrite option fails on a file that already exists, so the
    // target has to be cleared first.
    std::filesystem::remove_all(content);
    std::filesystem::copy(mv::DefaultContentDir(), content,
                          std::filesystem::copy_options::recursive);
    std::ifstream in(content / m.file);
    std::stringstream text;
    text << in.rdbuf();
    std::string s = text.str();
    const size_t at = s.find(m.replace);
    // Without this stop, an edit to the shipped file could leave a case with nothing to change,
    // and replace() at npos would throw.
    ASSERT_NE(at, std::string::npos) << m.file << " no longer holds " << m.replace;
    s.replace(at, std::string_view(m.replace).size(), m.with);
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // RunGame reads the file.
    std::ofstream(content / m.file, std::ios::trunc) << s;

    // Bounds the run: a mutant that is wrongly accepted ends after five frames and fails on the
    // exit code.
    options.frames = 5;
    options.trace.clear();
    EXPECT_EQ(mv::RunGame(options, out, err), 1);
    const std::string e = err.str();
    // rfind from position 0 is a starts-with test. The prefix holds the path of the copy, so the
    // error must come from the altered content.
    EXPECT_EQ(e.rfind("marrowvale: content " + content.string() + ": ", 0), 0u) << e;
    EXPECT_NE(e.find(m.expected), std::string::npos) << e;
    EXPECT_EQ(std::count(e.begin(), e.end(), '\n'), 1) << e;
}

// The numbers pick the stage that refuses them. 1e400 is past the largest double, about 1.8e308,
// so the parser rejects it; -3.5e38 fits a double but not a float, and 3e5 fits both, so these two
// reach the range check. Multi-line raw strings must match the shipped file's spacing exactly. The
// last argument turns each name into part of the test's name, so names must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Shipped, ContentMutantTest,
    ::testing::Values(
        Mutant{"gravityPastAFloat", "physics.json", "-9.81", "-3.5e38",
               "physics.json: /gravity/1: number -3.5e+38 is out of range (-100 to 100)"},
        Mutant{"evenAvoidanceDivisions", "navigation.json", R"("adaptive_divisions": 7,
      "adaptive_rings": 2,
      "adaptive_depth": 5)",
               R"("adaptive_divisions": 8,
      "adaptive_rings": 2,
      "adaptive_depth": 5)",
               "navigation.json: /obstacle_avoidance/HighQualityObstacleAvoidance/"
               "adaptive_divisions: int 8 is even"},
        Mutant{"unknownAvoidanceLevel", "templates/characters/monster_rig.json",
               R"("updateRotation": false)",
               R"("updateRotation": false, "obstacleAvoidanceType": "UltraQuality")",
               "templates/characters/monster_rig.json: /components/1/fields/obstacleAvoidanceType: "
               "unknown value \"UltraQuality\" (one of NoObstacleAvoidance,"},
        Mutant{"emissionPastADouble", "materials/boss_head.json", "0.15", "1e400",
               "materials/boss_head.json: /emission/0: not valid JSON: "
               "[json.exception.out_of_range.406] "
               "number overflow parsing '1e400'"},
        Mutant{"objectForAState", "anim/machines/monster.json", R"("from": "any")", R"("from": {})",
               "anim/machines/monster.json: /transitions/0/from: expected the name of a state, got "
               "an object"},
        Mutant{"massPastADouble", "templates/characters/stake.json", "0.1", "1e400",
               "templates/characters/stake.json: /components/1/fields/mass: not valid JSON"},
        Mutant{"walkSpeedPastItsRange", "templates/characters/boss.json", R"("f_WalkSpeed": 1.0)",
               R"("f_WalkSpeed": 3e5)", "f_WalkSpeed: number 300000 is out of range (0 to 100)"},
        Mutant{"brokenScene", "scenes/level.json", "{", "{{",
               "scenes/level.json: /: not valid JSON"},
        Mutant{"objectForAString", "strings/de.json", R"("Tippen zum Spielen")", "{}",
               "strings/de.json: /start.tap_to_play: expected text, got an object"},
        Mutant{"debrisSetOfNoPieces", "templates/props/crate_debris.json",
               R"("m_DebrisPref": [
     "Piece_0",
     "Piece_1",
     "Piece_2",
     "Piece_3",
     "Piece_4",
     "Piece_5"
    ])",
               R"("m_DebrisPref": [])",
               "templates/props/crate_debris.json: /components/0/fields/m_DebrisPref: "
               "\"m_DebrisPref\" needs at least one entry, got an empty list"},
        Mutant{"cageWithoutItsBars", "templates/props/child_cage.json",
               R"("m_ChildrenTrap": "Cage",)", "",
               "templates/props/child_cage.json: /components/0: ChildrenTrap needs its field "
               "\"m_ChildrenTrap\""},
        Mutant{"ghostWithoutItsBody", "templates/props/clown_ghost.json", R"("m_GhostMesh": ".")",
               R"("m_GhostMesh": null)",
               "templates/props/clown_ghost.json: /components/1/fields/m_GhostMesh: "
               "\"m_GhostMesh\" is a part that must be given, got null"},
        Mutant{"soundZoneWithoutItsSound", "templates/levels/level_01.json",
               R"("signalSound": "horror_surprise_02")", R"("signalSound": "")",
               "/fields/signalSound: \"signalSound\" is a part that must be given, got text "
               "\"\""},
        Mutant{"deepChildren", "templates/characters/stake.json", R"("name")",
               std::string(R"("children": )") + std::string(30000, '[') + ", \"name\"",
               "templates/characters/stake.json: /children/0/0/0/0/"}),
    [](const auto& p) { return std::string(p.param.name); });

} // namespace
