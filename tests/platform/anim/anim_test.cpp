/*
 * Drives an Animator through whole world frames and reads the result off the bones, as the yaw of
 * the head or the position of the neck. SetUp writes a valid set of clips and one machine into a
 * scratch folder; MakeMonster then loads that folder and builds the object tree, so a test that
 * wants another clip has to write it before calling MakeMonster. The parameterized tests at the
 * end reuse the folder without the monster: they put one broken file into it and compare the start
 * of the load error with the expected text.
 */
#include "platform/anim/anim.h"
#include "platform/content/content.h"
#include "platform/core/world.h"

#include "support/scratch_name.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace mv {
namespace {

namespace fs = std::filesystem;

// A content folder with one machine: Idle turns the head 0 to 90 degrees of
// yaw over a second and loops; Run holds the head at -90; Attack, a short clip
// that does not loop, goes back to Idle when it has played.
class AnimTest : public ::testing::Test {
protected:
    fs::path dir;
    // Filled by the sink that SetUp adds, so a test can count how often a message was logged.
    std::vector<LogLine> log;
    World world;
    // The world is handed a raw pointer to this library, so it has to stay in place as long as
    // frames run.
    std::unique_ptr<AnimLibrary> library;
    GameObject* body = nullptr;
    GameObject* head = nullptr;
    Animator* animator = nullptr;

    void SetUp() override {
        dir = fs::temp_directory_path() / mv::test::ScratchName("mv_anim_");
        // A run that stopped before TearDown may have left files here, and the library loads what
        // it finds in the folder.
        fs::remove_all(dir);
        // A key is a time followed by three angles, the middle one being yaw: [1, 0, 90, 0] means
        // yaw 90 at one second.
        Write(
            "anim/clips/idle.json",
            R"({"length": 1, "tracks": [{"bone": "Neck/Head", "keys": [[0, 0, 0, 0], [1, 0, 90, 0]]}]})");
        Write("anim/clips/run.json",
              R"({"length": 1, "tracks": [{"bone": "Neck/Head", "keys": [[0, 0, -90, 0]]}]})");
        // The 30 stands in the first angle, so this clip leaves the yaw alone.
        Write(
            "anim/clips/attack.json",
            R"({"length": 0.5, "loop": false, "tracks": [{"bone": "Neck/Head", "keys": [[0, 30, 0, 0]]}]})");
        // Only the way from Idle to Run blends, over 0.5 s; the other three have a fade of 0 and
        // switch within one frame. An exit_time of 1.0 counts in lengths of the clip, so Attack
        // hands back after one full play of 0.5 s. Starting at "any" lets the trigger interrupt
        // whatever state is current.
        Write("anim/machines/monster.json", R"({
          "parameters": [{"name": "b_SetRun", "type": "bool"}, {"name": "t_Attack_01", "type": "trigger"}],
          "states": [{"name": "Idle", "clip": "anim/clips/idle.json"},
                     {"name": "Run", "clip": "anim/clips/run.json"},
                     {"name": "Attack", "clip": "anim/clips/attack.json"}],
          "default": "Idle",
          "transitions": [
            {"from": "any", "to": "Attack", "when": [{"param": "t_Attack_01"}], "fade": 0},
            {"from": "Attack", "to": "Idle", "exit_time": 1.0, "fade": 0},
            {"from": "Idle", "to": "Run", "when": [{"param": "b_SetRun", "is": true}], "fade": 0.5},
            {"from": "Run", "to": "Idle", "when": [{"param": "b_SetRun", "is": false}], "fade": 0}]})");
        world.GetLogger().AddSink([this](const LogLine& l) { log.push_back(l); });
    }
    void TearDown() override { fs::remove_all(dir); }

    // Replaces a file that already exists, which is how tests swap one of the clips from SetUp for
    // their own.
    void Write(const std::string& file, const std::string& text) const {
        fs::create_directories((dir / file).parent_path());
        // The stream is a temporary, closed at the end of this statement, so the text is on disk
        // before a library reads it.
        std::ofstream(dir / file) << text;
    }
    // Loads the library, offers it to the world as a service and then builds Monster, Neck and
    // Head. The names have to match the bone paths of the clips, which start below the object that
    // carries the Animator: "Neck/Head" is found from Monster.
    void MakeMonster() {
        library = std::make_unique<AnimLibrary>(dir.string());
        ASSERT_TRUE(library->LoadAll());
        world.SetService<AnimLibrary>(library.get());
        body = world.CreateObject("Monster");
        head = world.CreateObject("Head", world.CreateObject("Neck", body));
        // The batch stays open until the method returns, so the controller is assigned while the
        // Animator is still being built.
        World::BuildBatch batch(world);
        animator = body->AddComponent<Animator>();
        animator->controller = library->Machine("anim/machines/monster.json");
    }
    // Turns the forward vector by the head's local rotation and takes its angle in the ground
    // plane, in degrees from -180 to 180. Yaw 90 moves forward onto +x, and atan2(1, 0) gives 90
    // back. The local rotation is enough because no clip here turns the neck.
    float HeadYaw() const {
        const Vec3 f = head->transform().LocalRotation() * Vec3::Forward();
        return std::atan2(f.x, f.z) * 180.0f / 3.14159265f;
    }
    // Steps the world in frames of dt until the time is used up. The margin of 1e-4 absorbs the
    // rounding of the repeated addition: ten steps of 0.05 may sum to slightly less than 0.5, and
    // without the margin an eleventh frame would run.
    void Run(float seconds, float dt = 0.05f) {
        for (float t = 0.0f; t < seconds - 1e-4f; t += dt) {
            world.Frame(dt);
        }
    }
};

TEST_F(AnimTest, PlaysTheDefaultStateAndLoopsItsClip) {
    MakeMonster();
    // No frame has run yet, so the default state has to be current as soon as the monster is
    // built.
    EXPECT_EQ(animator->CurrentState(), "Idle");
    // Ten frames bring the clip to 0.5 s, the middle of its sweep from 0 to 90, hence 45 degrees.
    Run(0.5f);
    EXPECT_NEAR(HeadYaw(), 45.0f, 0.5f);
    Run(0.75f); // 1.25 s: the clip wrapped to a quarter
    EXPECT_NEAR(HeadYaw(), 22.5f, 0.5f);
}

TEST_F(AnimTest, ABoolCrossFadesIntoItsStateAndBack) {
    MakeMonster();
    // Setting the value does not switch the state by itself; the transition is taken in the frame
    // that follows.
    animator->SetBool("b_SetRun", true);
    // One frame covers half of the 0.5 s fade. Idle has played on to 0.25 s and stands at yaw
    // 22.5, Run at -90, and each weighs half: -45 + 11.25 = -33.75. CurrentState already names the
    // target while the blend is still going on.
    world.Frame(0.25f);
    EXPECT_EQ(animator->CurrentState(), "Run");
    EXPECT_TRUE(animator->IsInTransition());
    // halfway through a 0.5 s fade from Idle (still at yaw 0 + a little) to Run (-90)
    EXPECT_NEAR(HeadYaw(), -45.0f + 0.5f * 22.5f, 1.0f);
    // Together 0.55 s have passed, more than the fade of 0.5 s, so Run alone decides the pose.
    world.Frame(0.3f);
    EXPECT_FALSE(animator->IsInTransition());
    EXPECT_NEAR(HeadYaw(), -90.0f, 0.5f);
    animator->SetBool("b_SetRun", false);
    // The way back has no fade, so one short frame is enough.
    world.Frame(0.05f);
    EXPECT_EQ(animator->CurrentState(), "Idle");
}

TEST_F(AnimTest, ATriggerFiresOnceAndAClipThatEndsHandsBack) {
    MakeMonster();
    animator->SetTrigger("t_Attack_01");
    world.Frame(0.05f);
    EXPECT_EQ(animator->CurrentState(), "Attack");
    // A trigger that was still set would match the "any" transition again in this frame.
    world.Frame(0.05f);
    EXPECT_EQ(animator->CurrentState(), "Attack") << "the trigger was spent";
    // With the two frames before, 0.6 s have passed, more than the 0.5 s of the clip, so the exit
    // time has been reached.
    Run(0.5f);
    EXPECT_EQ(animator->CurrentState(), "Idle");
}

// A clip may move a bone as well as turn it (a crouch): the move fades in
// with the state, and a state that does not move the bone puts it back.
TEST_F(AnimTest, AClipThatMovesABoneFadesItThereAndTheNextPutsItBack) {
    // Has to come before MakeMonster, which reads the clips. An offset is a time followed by x, y
    // and z: the neck sinks by 0.5 at once and drifts from 0 to 0.2 along z over the second.
    Write("anim/clips/run.json", R"({"length": 1, "tracks": [
        {"bone": "Neck/Head", "keys": [[0, 0, -90, 0]]},
        {"bone": "Neck", "keys": [[0, 0, 0, 0]], "offsets": [[0, 0, -0.5, 0], [1, 0, -0.5, 0.2]]}]})");
    MakeMonster();
    GameObject* neck = &body->transform().Find("Neck")->gameObject();
    // This is the resting position the offsets are added to; it is set before the first frame
    // runs.
    neck->transform().SetLocalPosition({0.0f, 1.0f, 0.0f});
    Run(0.2f);
    EXPECT_EQ(neck->transform().LocalPosition(), (Vec3{0.0f, 1.0f, 0.0f})) << "Idle moves nothing";
    animator->SetBool("b_SetRun", true);
    // At half the fade the drop of 0.5 counts half, so y is 1 - 0.25 = 0.75. The clip is at 0.25
    // s, where z is 0.05, and half of that is 0.025.
    world.Frame(0.25f);
    // halfway through the 0.5 s fade, a quarter second into the clip
    EXPECT_NEAR(neck->transform().LocalPosition().y, 0.75f, 1e-3f);
    EXPECT_NEAR(neck->transform().LocalPosition().z, 0.5f * 0.05f, 1e-3f);
    // The fade is now complete and the clip at 0.5 s, so the offset counts in full: y is 1 - 0.5
    // and z is half of 0.2.
    world.Frame(0.25f);
    EXPECT_NEAR(neck->transform().LocalPosition().y, 0.5f, 1e-3f);
    EXPECT_NEAR(neck->transform().LocalPosition().z, 0.1f, 1e-3f) << "offsets interpolate";
    animator->SetBool("b_SetRun", false);
    // Idle has no track for the neck, so without an explicit reset the bone would stay at its
    // lowered place.
    world.Frame(0.05f);
    EXPECT_EQ(animator->CurrentState(), "Idle");
    EXPECT_NEAR(neck->transform().LocalPosition().y, 1.0f, 1e-4f) << "back where it stood";
    EXPECT_NEAR(neck->transform().LocalPosition().z, 0.0f, 1e-4f);
}

TEST_F(AnimTest, ADisabledAnimatorStandsStillAndUnknownNamesAreLoggedOnce) {
    MakeMonster();
    Run(0.25f);
    // Taken in the middle of the sweep, where a single further step of the clip would change the
    // yaw.
    const float yaw = HeadYaw();
    animator->SetEnabled(false);
    Run(0.5f);
    EXPECT_FLOAT_EQ(HeadYaw(), yaw);
    // No frame runs after these two calls, so the message has to come from SetTrigger itself, and
    // the second call must not repeat it.
    animator->SetTrigger("t_Dance");
    animator->SetTrigger("t_Dance");
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const LogLine& l) {
                                return l.text.find("no parameter \"t_Dance\"") != std::string::npos;
                            }),
              1);
}

// Content names a machine by file; the load checks it like any other reference.
TEST_F(AnimTest, ContentNamesItsMachineByFileAndAMissingOneFailsTheLoad) {
    Write("project.json", R"({"scenes": ["scenes/a.json"]})");
    Write("scenes/a.json", R"({"objects": []})");
    // The ghost keeps its Animator on a child, so the expected error has to carry a path through
    // /children/0.
    Write("templates/monster.json", R"({"name": "Monster", "components": [
        {"type": "Animator", "fields": {"controller": "anim/machines/monster.json"}}]})");
    Write("templates/ghost.json", R"({"name": "Ghost", "children": [{"name": "Body", "components": [
        {"type": "Animator", "fields": {"controller": "anim/machines/none.json"}}]}]})");
    library = std::make_unique<AnimLibrary>(dir.string());
    ASSERT_TRUE(library->LoadAll());
    RegisterAnimClasses(world.Registry());
    ContentLibrary content(dir.string(), world.Registry());
    // Tells the content library how to turn a file name into an AnimMachine. It has to be
    // registered before GetTemplate meets a controller field. The machine stays owned by the
    // AnimLibrary, and only a pointer goes out.
    content.AddAssetLoader(typeid(AnimMachine), [this](const std::string& file, const Asset** out) {
        const AnimMachine* m = nullptr;
        Status s = library->Load(file, &m);
        *out = m;
        return s;
    });
    // This succeeds although ghost.json names a missing machine; the error appears when that
    // template is asked for.
    ASSERT_TRUE(content.LoadProject());

    const Template* monster = content.GetTemplate("templates/monster.json", nullptr);
    ASSERT_NE(monster, nullptr);
    auto* a = world.Instantiate(*monster)->GetComponent<Animator>();
    // Comparing pointers shows that the component shares the library's machine and has no second
    // copy of it.
    EXPECT_EQ(a->controller, library->Machine("anim/machines/monster.json"));
    EXPECT_EQ(a->CurrentState(), "Idle");

    Status status = Status::Ok();
    EXPECT_EQ(content.GetTemplate("templates/ghost.json", &status), nullptr);
    // The message is put together from outside in: the template file, the path of the field in it,
    // then what the asset loader said.
    const std::string expected = "templates/ghost.json: /children/0/components/0/fields/"
                                 "controller: anim/machines/none.json: cannot be read";
    EXPECT_EQ(status.message().substr(0, expected.size()), expected) << status.message();
}

// One broken file and the error it must cause. The name becomes part of the test's name, for which
// GoogleTest takes only letters, digits and underscores, without duplicates.
struct BadFile {
    const char* name;
    const char* file;
    // Owns its text because one case builds it at run time.
    std::string text;
    // Only the start of the message is compared, so a case may leave out the rest.
    const char* expected;
};

// Inherits the scratch folder, so SetUp writes the valid files afresh for each case before the
// broken one is added.
class AnimFileTest : public AnimTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(AnimFileTest, ABadFileFailsTheLoadNamingFileAndPath) {
    const BadFile& c = GetParam();
    Write(c.file, c.text);
    AnimLibrary lib(dir.string());
    const Status s = lib.LoadAll();
    ASSERT_FALSE(s);
    EXPECT_EQ(s.message().substr(0, std::string(c.expected).size()), c.expected) << s.message();
    // In the cases that add zz.json the monster's own file is valid, and it is still missing
    // afterwards: one error drops the whole load.
    EXPECT_EQ(lib.Machine("anim/machines/monster.json"), nullptr) << "nothing is kept";
}

// Cases with zz.json add a second machine beside the valid one. Cases with idle.json replace a
// clip the monster uses, so their message begins at the machine and passes through /states/0/clip
// before it names the clip. Indices count from 0 and include the time: in [0, 0, 500, 0] the 500
// is number 2. 1e400 does not fit a double and fails in the JSON parser, while 3.5e38 does fit and
// is refused by the range check.
INSTANTIATE_TEST_SUITE_P(
    Anim, AnimFileTest,
    ::testing::Values(
        BadFile{"unknownKey", "anim/machines/zz.json",
                R"({"states": [{"name": "A"}], "layers": 2})",
                "anim/machines/zz.json: /: unknown key \"layers\""},
        BadFile{
            "keysOutOfOrder", "anim/clips/idle.json",
            R"({"tracks": [{"bone": "", "keys": [[0.5, 0, 0, 0], [0.2, 0, 0, 0]]}]})",
            "anim/machines/monster.json: /states/0/clip: anim/clips/idle.json: /tracks/0/keys/1: "
            "key times must start at 0 or later and increase"},
        BadFile{
            "offsetPastItsRange", "anim/clips/idle.json",
            R"({"tracks": [{"bone": "", "keys": [[0, 0, 0, 0]], "offsets": [[0, 0, 500, 0]]}]})",
            "anim/machines/monster.json: /states/0/clip: anim/clips/idle.json: "
            "/tracks/0/offsets/0/2: number 500 is out of range (-100 to 100)"},
        BadFile{"unknownParameter", "anim/machines/zz.json",
                R"({"states": [{"name": "A"}, {"name": "B"}],
                    "transitions": [{"from": "A", "to": "B", "when": [{"param": "b_Fly", "is": true}]}]})",
                "anim/machines/zz.json: /transitions/0/when/0/param: no parameter \"b_Fly\""},
        BadFile{
            "transitionWithoutCondition", "anim/machines/zz.json",
            R"({"states": [{"name": "A"}, {"name": "B"}], "transitions": [{"from": "any", "to": "B"}]})",
            "anim/machines/zz.json: /transitions/0: a transition needs a condition or an exit "
            "time"},
        BadFile{"missingClip", "anim/machines/zz.json",
                R"({"states": [{"name": "A", "clip": "anim/clips/none.json"}]})",
                "anim/machines/zz.json: /states/0/clip: anim/clips/none.json: cannot be read"},
        // typos that used to throw out of the loader and abort the game
        BadFile{
            "objectForAStateName", "anim/machines/zz.json",
            R"({"states": [{"name": "A"}], "transitions": [{"from": {}, "to": "A", "exit_time": 1}]})",
            "anim/machines/zz.json: /transitions/0/from: expected the name of a state, got an "
            "object"},
        BadFile{"numberBeyondADouble", "anim/machines/zz.json",
                R"({"states": [{"name": "A", "speed": 1e400}]})",
                "anim/machines/zz.json: /states/0/speed: not valid JSON: "
                "[json.exception.out_of_range.406] number overflow parsing '1e400'"},
        BadFile{"numberBeyondAFloat", "anim/clips/idle.json",
                R"({"length": 1, "tracks": [{"keys": [[0, 0, 3.5e38, 0]]}]})",
                "anim/machines/monster.json: /states/0/clip: anim/clips/idle.json: "
                "/tracks/0/keys/0/2: number 3.5e+38 is out of range (-36000 to 36000)"},
        BadFile{
            "fadeOutOfRange", "anim/machines/zz.json",
            R"({"states": [{"name": "A"}], "transitions": [{"to": "A", "exit_time": 1, "fade": 1e9}]})",
            "anim/machines/zz.json: /transitions/0/fade: number 1e+09 is out of range (0 to "
            "60)"},
        BadFile{"deepValue", "anim/machines/zz.json",
                std::string(R"({"states": )") + std::string(100000, '['),
                "anim/machines/zz.json: /states/0/0/0"}),
    [](const auto& p) { return std::string(p.param.name); });

} // namespace
} // namespace mv
