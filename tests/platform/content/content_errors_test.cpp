/*
 * Feeds broken content files to the library and compares the error, which has to name the file and
 * the JSON path of the fault. Each case writes its files over the valid ones of the fixture and
 * then loads either the project or one template. Afterwards there must be no template or scene,
 * and no object in the world. A second group of cases covers components that demand certain
 * fields, and two plain tests add the successful load and the hint where a missing file was looked
 * for.
 */
#include "fixture.h"

#include <map>

namespace mv::test {
namespace {

// One fault and the error it must cause. The table below fills it in this order.
struct ErrorCase {
    const char* name;
    // Holds more than one file where the fault lies between files, such as two templates that
    // contain each other.
    std::map<std::string, std::string> files; // written over the fixture's
    // Decides which call must fail: "project" means LoadProject, anything else is passed to
    // GetTemplate.
    const char* load;                         // a template file, or "project"
    // A std::string because one case joins it from a generated path.
    std::string expected;                     // the whole error names file and JSON path
};

// An object with a chain of `levels` children below it.
std::string DeepChildren(int levels) {
    std::string text;
    // Opens all levels first; the second loop closes as many. Two levels give {"children":
    // [{"children": [{}]}]}, so the innermost object is empty and valid, and the depth is the only
    // possible fault.
    for (int i = 0; i < levels; ++i) {
        text += R"({"children": [)";
    }
    text += "{}";
    for (int i = 0; i < levels; ++i) {
        text += "]}";
    }
    return text;
}

// The JSON path of the innermost object that DeepChildren makes with the same number of levels: 2
// gives /children/0/children/0.
std::string ChildrenPath(int levels) {
    std::string path;
    for (int i = 0; i < levels; ++i) {
        path += "/children/0";
    }
    return path;
}

// Joins the content folder and world of the fixture with one ErrorCase for each test.
class ContentErrorTest : public ContentFixture, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(ContentErrorTest, FailsWithOneErrorNamingFileAndPathAndBuildsNothing) {
    const ErrorCase& c = GetParam();
    // The files have to be in place before the first use of the library below, because the project
    // is read from them.
    for (const auto& [file, text] : c.files) {
        Write(file, text);
    }
    Status status = Status::Ok();
    // Compared as a std::string, since == on two char pointers would compare addresses.
    if (std::string(c.load) == "project") {
        status = Library().LoadProject();
        // A project that fails must not keep the scenes it read before the fault.
        EXPECT_EQ(Library().SceneCount(), 0);
    } else {
        // The project itself has to load, for it declares the tags and layers a template may use.
        // It succeeds with the broken template on disk, so the fault is found by GetTemplate and
        // can be told apart from a project error.
        ASSERT_TRUE(Library().LoadProject());
        EXPECT_EQ(Library().GetTemplate(c.load, &status), nullptr);
    }
    ASSERT_FALSE(status);
    // the message may go on (a missing file names where it was looked for)
    EXPECT_EQ(status.message().substr(0, c.expected.size()), c.expected) << status.message();
    // Loading alone, whether it fails early or late, must not put objects into the world.
    EXPECT_EQ(world.ObjectCount(), 0u);
}

// Serves both as the file to write and as the file to load, so the two cannot drift apart.
const char* const kT = "templates/t.json";

INSTANTIATE_TEST_SUITE_P(
    Content, ContentErrorTest,
    ::testing::Values(
        ErrorCase{"unknownComponent",
                  {{kT, R"({"children": [{"components": [{"type": "Ghost"}]}]})"}},
                  kT,
                  "templates/t.json: /children/0/components/0/type: unknown component \"Ghost\""},
        ErrorCase{
            "unknownField",
            {{kT, R"({"components": [{"type": "Probe", "fields": {"f_Sped": 1}}]})"}},
            kT,
            "templates/t.json: /components/0/fields/f_Sped: unknown field \"f_Sped\" of Probe"},
        ErrorCase{
            "wrongType",
            {{kT, R"({"components": [{"type": "Probe", "fields": {"f_Speed": "fast"}}]})"}},
            kT,
            "templates/t.json: /components/0/fields/f_Speed: expected a number, got text \"fast\""},
        ErrorCase{
            "fractionForInt",
            {{kT, R"({"components": [{"type": "Probe", "fields": {"i_Count": 1.5}}]})"}},
            kT,
            "templates/t.json: /components/0/fields/i_Count: expected an int, got number 1.5"},
        ErrorCase{
            "intOutOfRange",
            {{kT,
              R"({"components": [{"type": "Probe", "fields": {"i_Values": [1, 4294967296]}}]})"}},
            kT,
            "templates/t.json: /components/0/fields/i_Values/1: int 4294967296 is out of range"},
        ErrorCase{"shortVector",
                  {{kT, R"({"components": [{"type": "Probe", "fields": {"v_Offset": [1, 2]}}]})"}},
                  kT,
                  "templates/t.json: /components/0/fields/v_Offset: expected a list of 3 numbers, "
                  "got a list"},
        ErrorCase{"rawLayerMask",
                  {{kT, R"({"components": [{"type": "Probe", "fields": {"lm_Hit": 8}}]})"}},
                  kT,
                  "templates/t.json: /components/0/fields/lm_Hit: layer mask \"lm_Hit\" takes a "
                  "list of layer names, e.g. [\"Level\", \"Npc\"], got number 8"},
        ErrorCase{"rawLayerInMask",
                  {{kT, R"({"components": [{"type": "Probe", "fields": {"lm_Hit": ["UI", 2]}}]})"}},
                  kT,
                  "templates/t.json: /components/0/fields/lm_Hit/1: layer mask \"lm_Hit\" takes "
                  "layer names, got number 2"},
        ErrorCase{"unknownLayerInMask",
                  {{kT, R"({"components": [{"type": "Probe", "fields": {"lm_Hit": ["Land"]}}]})"}},
                  kT,
                  "templates/t.json: /components/0/fields/lm_Hit/0: unknown layer \"Land\" "
                  "(layers are declared in project.json)"},
        ErrorCase{"unknownEnumName",
                  {{kT, R"({"components": [{"type": "Probe", "fields": {"en_Mood": "SAD"}}]})"}},
                  kT,
                  "templates/t.json: /components/0/fields/en_Mood: unknown value \"SAD\" (one of "
                  "CALM, ANGRY)"},
        ErrorCase{
            "brokenReference",
            {{kT, R"({"components": [{"type": "Probe", "fields": {"m_Target": "Arm/Hand"}}],
                            "children": [{"name": "Arm"}]})"}},
            kT,
            "templates/t.json: /components/0/fields/m_Target: no object at path \"Arm/Hand\""},
        ErrorCase{
            "referenceToWrongComponent",
            {{kT, R"({"components": [{"type": "Probe", "fields": {"m_Peer": "Arm"}}],
                            "children": [{"name": "Arm", "components": [{"type": "Other"}]}]})"}},
            kT,
            "templates/t.json: /components/0/fields/m_Peer: object \"Arm\" has no Probe component"},
        ErrorCase{
            "missingTemplate",
            {{kT,
              R"({"components": [{"type": "Probe", "fields": {"m_Pref": "templates/none.json"}}]})"}},
            kT,
            "templates/t.json: /components/0/fields/m_Pref: templates/none.json: cannot be read"},
        ErrorCase{
            "templateContainsItself",
            {{kT, R"({"children": [{"template": "templates/u.json"}]})"},
             {"templates/u.json", R"({"children": [{"template": "templates/t.json"}]})"}},
            kT,
            "templates/t.json: /children/0/template: templates/u.json: /children/0/template: "
            "templates/t.json: template contains itself (templates/t.json -> templates/u.json -> "
            "templates/t.json)"},
        ErrorCase{
            "pathOutsideContent",
            {{kT,
              R"({"components": [{"type": "Probe", "fields": {"m_Pref": "../secret.json"}}]})"}},
            kT,
            "templates/t.json: /components/0/fields/m_Pref: ../secret.json: not a .json file path "
            "inside the content directory"},
        ErrorCase{
            "unknownTag",
            {{kT, R"({"tag": "Boss"})"}},
            kT,
            "templates/t.json: /tag: unknown tag \"Boss\" (tags are declared in project.json)"},
        ErrorCase{
            "unknownLayer",
            {{kT, R"({"children": [{"layer": "Water"}]})"}},
            kT,
            "templates/t.json: /children/0/layer: unknown layer \"Water\" (layers are declared in "
            "project.json)"},
        ErrorCase{"unknownObjectKey",
                  {{kT, R"({"name": "A", "colour": "red"})"}},
                  kT,
                  "templates/t.json: /: unknown key \"colour\""},
        ErrorCase{
            "badJson",
            {{kT, "{\"name\": \"A\",\n \"children\": [}"}},
            kT,
            "templates/t.json: /children/0: not valid JSON: [json.exception.parse_error.101] parse "
            "error at "
            "line 2, column 15: syntax error while parsing value - unexpected '}'; expected '[', "
            "'{', or a literal"},
        ErrorCase{"numberBeyondADouble",
                  {{kT, R"({"components": [{"type": "Probe", "fields": {"f_Speed": 1e400}}]})"}},
                  kT,
                  "templates/t.json: /components/0/fields/f_Speed: not valid JSON: "
                  "[json.exception.out_of_range.406] number overflow parsing '1e400'"},
        ErrorCase{"tunedFloatOutOfItsRange",
                  {{kT, R"({"components": [{"type": "Probe", "fields": {"f_Speed": 51}}]})"}},
                  kT,
                  "templates/t.json: /components/0/fields/f_Speed: number 51 is out of range (0 to "
                  "50)"},
        ErrorCase{
            "tunedIntOutOfItsRange",
            {{kT, R"({"components": [{"type": "Probe", "fields": {"i_Count": -1001}}]})"}},
            kT,
            "templates/t.json: /components/0/fields/i_Count: int -1001 is out of range (-1000 "
            "to 1000)"},
        ErrorCase{"deepChildren",
                  {{kT, DeepChildren(20000)}},
                  kT,
                  "templates/t.json: /children/0/children/0/children/0/"},
        ErrorCase{"childrenJustTooDeep",
                  {{kT, DeepChildren(64)}},
                  kT,
                  "templates/t.json: " + ChildrenPath(64) +
                      ": objects nested deeper than 64 levels"},
        ErrorCase{"deepValue",
                  {{kT, R"({"components": [{"type": "Probe", "fields": {"v_Aim": )" +
                            std::string(100000, '[')}},
                  kT,
                  "templates/t.json: /components/0/fields/v_Aim/0/0/0/0"},
        ErrorCase{"hugeTextNotQuotedWhole",
                  {{kT, R"({"name": [")" + std::string(100000, 'x') + R"("]})"}},
                  kT,
                  "templates/t.json: /name: expected a name, got a list of 1"},
        ErrorCase{"wrongTypedLayerList",
                  {{"project.json", R"({"layers": {}, "scenes": ["scenes/a.json"]})"}},
                  "project",
                  "project.json: /layers: expected a list of at most 32 layer names"},
        ErrorCase{
            "badJsonInProject",
            {{"project.json", R"({"scenes": ["scenes/a.json", 1e400]})"}},
            "project",
            "project.json: /scenes/1: not valid JSON: [json.exception.out_of_range.406] number "
            "overflow parsing '1e400'"},
        ErrorCase{"badSceneInProject",
                  {{"scenes/b.json",
                    R"({"objects": [{"name": "Level", "components": [{"type": "Nope"}]}]})"}},
                  "project",
                  "scenes/b.json: /objects/0/components/0/type: unknown component \"Nope\""},
        ErrorCase{"projectWithoutScenes",
                  {{"project.json", R"({"tags": []})"}},
                  "project",
                  "project.json: /scenes: expected a list of scene files"}),
    [](const auto& p) { return std::string(p.param.name); });

// A prop missing a part it needs is refused at load, naming the field.
// Needy needs m_Part, a non-empty m_Pieces and s_Clip.
std::string NeedyProp(const std::string& fields) {
    // Builds a template with one Needy on the root, whose fields are the given text pasted between
    // the braces. Door and Plank exist as children, so references to them resolve, and a case
    // fails only for the part it leaves out or empties.
    return R"({"name": "Prop", "components": [{"type": "Needy", "fields": {)" + fields +
           R"(}}], "children": [{"name": "Door"}, {"name": "Plank"}]})";
}
// The complete set of needed fields. The variant cases use it for a valid base, so that their
// fault comes from the override alone.
const char* const kWhole = R"("m_Part": "Door", "m_Pieces": ["Plank"], "s_Clip": "creak")";

// Runs the same test body over a second table, under its own prefix. The path tells two faults
// apart: a field that is absent is reported at the component, /components/0, while one that is
// given as null or empty is reported at the field itself, such as /components/0/fields/m_Part. A
// list is checked as a whole and entry by entry, so a null in second place ends in /m_Pieces/1. In
// the variant cases prop.json is valid and the error has to point into the overrides of t.json,
// where "." stands for the root object.
INSTANTIATE_TEST_SUITE_P(
    Parts, ContentErrorTest,
    ::testing::Values(
        ErrorCase{"partMissing",
                  {{kT, NeedyProp(R"("m_Pieces": ["Plank"], "s_Clip": "creak")")}},
                  kT,
                  "templates/t.json: /components/0: Needy needs its field \"m_Part\""},
        ErrorCase{"partNull",
                  {{kT, NeedyProp(R"("m_Part": null, "m_Pieces": ["Plank"], "s_Clip": "a")")}},
                  kT,
                  "templates/t.json: /components/0/fields/m_Part: \"m_Part\" is a part that must "
                  "be given, got null"},
        ErrorCase{"listMissing",
                  {{kT, NeedyProp(R"("m_Part": "Door", "s_Clip": "creak")")}},
                  kT,
                  "templates/t.json: /components/0: Needy needs its field \"m_Pieces\" (a list "
                  "of at least one)"},
        ErrorCase{"listEmpty",
                  {{kT, NeedyProp(R"("m_Part": "Door", "m_Pieces": [], "s_Clip": "creak")")}},
                  kT,
                  "templates/t.json: /components/0/fields/m_Pieces: \"m_Pieces\" needs at least "
                  "one entry, got an empty list"},
        ErrorCase{
            "listWithANullEntry",
            {{kT, NeedyProp(R"("m_Part": "Door", "m_Pieces": ["Plank", null], "s_Clip": "a")")}},
            kT,
            "templates/t.json: /components/0/fields/m_Pieces/1: \"m_Pieces\" is a part that "
            "must be given, got null"},
        ErrorCase{"textEmpty",
                  {{kT, NeedyProp(R"("m_Part": "Door", "m_Pieces": ["Plank"], "s_Clip": "")")}},
                  kT,
                  "templates/t.json: /components/0/fields/s_Clip: \"s_Clip\" is a part that must "
                  "be given, got text \"\""},
        ErrorCase{
            "variantTakesThePartAway",
            {{"templates/prop.json", NeedyProp(kWhole)}, {kT, R"({"template": "templates/prop.json",
                            "overrides": {".": {"Needy": {"m_Pieces": []}}}})"}},
            kT,
            "templates/t.json: /overrides/./Needy/m_Pieces: \"m_Pieces\" needs at least one "
            "entry, got an empty list"},
        ErrorCase{
            "variantAddsOneWithoutItsParts",
            {{"templates/prop.json", NeedyProp(kWhole)}, {kT, R"({"template": "templates/prop.json",
                            "overrides": {"Door": {"components": [{"type": "Needy"}]}}})"}},
            kT,
            "templates/t.json: /overrides/Door/components/0: Needy needs its field "
            "\"m_Part\""}),
    [](const auto& p) { return std::string(p.param.name); });

// The counterpart to the cases above: without it they would also pass if Needy were refused every
// time. It shares the fixture but has no parameter, so GetParam must not be called here.
TEST_F(ContentErrorTest, APropWithAllItsPartsLoads) {
    Write(kT, NeedyProp(kWhole));
    ASSERT_TRUE(Library().LoadProject());
    Status status = Status::Ok();
    const Template* t = Library().GetTemplate(kT, &status);
    // An assertion that stops the test, because the template is dereferenced in the next step; the
    // status text says why the load failed.
    ASSERT_NE(t, nullptr) << status.message();
    GameObject* prop = world.Instantiate(*t);
    const auto* needy = prop->GetComponent<Needy>();
    ASSERT_NE(needy, nullptr);
    // The reference has to lead to the Door of this very instance, so the addresses are compared
    // and not the names.
    EXPECT_EQ(needy->m_Part, &prop->transform().Find("Door")->gameObject());
    ASSERT_EQ(needy->m_Pieces.size(), 1u);
    EXPECT_EQ(needy->f_Optional, 1.0f) << "a field not marked keeps its default";
}

// The other cases compare only how a message begins, so the hint that follows the error has a test
// of its own.
TEST_F(ContentErrorTest, MissingFileNamesWhereItLooked) {
    // The fixture's files are enough here; the template asked for is deliberately not written.
    ASSERT_TRUE(Library().LoadProject());
    Status status = Status::Ok();
    EXPECT_EQ(Library().GetTemplate("templates/none.json", &status), nullptr);
    // Searched for anywhere in the message, and with the full path on disk, where the error itself
    // begins with the path inside the content folder.
    EXPECT_NE(status.message().find("looked for " + (dir / "templates/none.json").string()),
              std::string::npos);
}

} // namespace
} // namespace mv::test
