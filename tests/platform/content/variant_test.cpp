// Template variants: an instance that overrides, adds and removes what it copies.
#include "fixture.h"

namespace mv::test {
namespace {

// Shares one base template, templates/rig.json, among the tests. Arm carries an Other ahead of its
// Probe and Hand carries two Probes, which gives the overrides something to remove, reorder and
// pick by number.
class VariantTest : public ContentFixture {
protected:
    // The base SetUp has to come first: it creates the templates folder that rig.json is written
    // into and registers the component types the rig names.
    void SetUp() override {
        ContentFixture::SetUp();
        // a root that points at its hand, an arm with two components, a tail
        Write("templates/rig.json", R"({"name": "Rig",
          "components": [{"type": "Probe",
                          "fields": {"i_Count": 1, "m_Target": "Arm/Hand", "m_Peer": "Arm"}}],
          "children": [
            {"name": "Arm", "position": [0, 1, 0],
             "components": [{"type": "Other"}, {"type": "Probe", "fields": {"s_Name": "arm"}}],
             "children": [{"name": "Hand", "components": [{"type": "Probe"}, {"type": "Probe"}]}]},
            {"name": "Tail"}]})");
        ASSERT_TRUE(Library().LoadProject());
    }
    // Loads a template and instantiates it at the top level of the world. It uses EXPECT because
    // ASSERT cannot return from a function with a value; a failed load gives null, so callers
    // assert on the result before using it.
    GameObject* Build(const std::string& file) {
        Status status = Status::Ok();
        const Template* t = Library().GetTemplate(file, &status);
        EXPECT_TRUE(status) << status.message();
        return t != nullptr ? world.Instantiate(*t) : nullptr;
    }
    // The object at a path below root; a missing one fails the test and
    // stands in as an empty object.
    GameObject& At(GameObject* root, const char* path) {
        // A null root takes the same route as a missing path, so callers may pass on an unchecked
        // pointer.
        Transform* t = root != nullptr ? root->transform().Find(path) : nullptr;
        if (t == nullptr) {
            ADD_FAILURE() << "no object at " << path;
            // A real object is returned so that the caller's reference stays valid and the
            // remaining checks can run; the test has already been marked as failed.
            return *world.CreateObject("missing");
        }
        return t->gameObject();
    }
};

// Applies each kind of change in one variant: fields replaced, placement and layer changed,
// components and children added, and a component and an object removed. The plain rig is built
// afterwards to show that the base did not change.
TEST_F(VariantTest, OverridesAddsAndRemovesWhileTheRigStaysAsItIs) {
    Write("templates/big.json", R"({"template": "templates/rig.json", "name": "Big",
      "overrides": {
        ".": {"Probe": {"i_Count": 3, "f_Speed": 9, "m_Peer": null}},
        "Arm": {"position": [0, 2, 0], "layer": "UI", "Other": null,
                "components": [{"type": "Other"}],
                "children": [{"name": "Claw", "components": [
                    {"type": "Probe", "fields": {"m_Target": "Arm/Hand"}}]}]},
        "Arm/Hand": {"Probe#1": {"s_Name": "second"}},
        "Tail": null}})");
    GameObject* big = Build("templates/big.json");
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big->Name(), "Big");
    auto* root = big->GetComponent<Probe>();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->i_Count, 3) << "a field the rig set is replaced";
    EXPECT_FLOAT_EQ(root->f_Speed, 9.0f) << "a field the rig left at its default is set";
    // The override of the root's Probe does not mention m_Target, so the rig's "Arm/Hand" survives
    // and resolves inside the new instance.
    EXPECT_EQ(root->m_Target, &At(big, "Arm/Hand")) << "the rig's own reference is kept";

    // The rig has two children, Arm and Tail; giving null for Tail leaves one.
    ASSERT_EQ(big->Children().size(), 1u) << "the tail is gone";
    GameObject& arm = At(big, "Arm");
    EXPECT_FLOAT_EQ(arm.transform().LocalPosition().y, 2.0f);
    EXPECT_EQ(arm.Layer(), 1);
    // The arm starts as Other, Probe. Removing Other leaves Probe, and the added Other goes to the
    // end, giving Probe, Other. The count is two before and after, so the types are checked by
    // position as well.
    ASSERT_EQ(arm.AllComponents().size(), 2u);
    auto* arm_probe = dynamic_cast<Probe*>(arm.AllComponents()[0].get());
    ASSERT_NE(arm_probe, nullptr);
    EXPECT_EQ(arm_probe->s_Name, "arm");
    EXPECT_NE(dynamic_cast<Other*>(arm.AllComponents()[1].get()), nullptr)
        << "the removed Other went; the added one comes after the rig's components";
    ASSERT_EQ(arm.Children().size(), 2u);
    EXPECT_EQ(arm.Children()[1]->Name(), "Claw") << "an added child comes after the rig's";
    auto* claw = At(big, "Arm/Claw").GetComponent<Probe>();
    ASSERT_NE(claw, nullptr);
    // Claw sits under Arm, yet its "Arm/Hand" is followed from Big and not from Claw or Arm.
    EXPECT_EQ(claw->m_Target, &At(big, "Arm/Hand"))
        << "references in an override start from the instance's root";
    // The number after # counts components of that type from zero, so "Probe#1" is the second
    // Probe on Hand and the first keeps its default name.
    const auto hand = At(big, "Arm/Hand").GetComponents<Probe>();
    ASSERT_EQ(hand.size(), 2u);
    EXPECT_EQ(hand[0]->s_Name, "default");
    EXPECT_EQ(hand[1]->s_Name, "second");

    // The base comes from the same library that has just built the variant, so a change leaking
    // into the shared rig would show here as i_Count 3 or a missing Tail.
    GameObject* plain = Build("templates/rig.json");
    ASSERT_NE(plain, nullptr);
    auto* plain_probe = plain->GetComponent<Probe>();
    ASSERT_NE(plain_probe, nullptr);
    EXPECT_EQ(plain_probe->i_Count, 1);
    EXPECT_EQ(plain->Children().size(), 2u);
    EXPECT_EQ(At(plain, "Arm").AllComponents().size(), 2u);
}

// Places the rig twice in one template, with overrides on Left alone. Right is the control: it has
// to keep the rig's own values although both are copies of the same template.
TEST_F(VariantTest, AVariantInASceneOrAnotherTemplateOverridesTheCopyAtItsPlace) {
    Write("templates/level.json", R"({"name": "Level", "children": [
        {"name": "Marker"},
        {"template": "templates/rig.json", "name": "Left", "position": [-4, 0, 0],
         "overrides": {".": {"Probe": {"m_Target": "Arm"}}, "Arm/Hand": {"active": false}}},
        {"template": "templates/rig.json", "name": "Right"}]})");
    GameObject* level = Build("templates/level.json");
    ASSERT_NE(level, nullptr);
    GameObject& left = At(level, "Left");
    GameObject& right = At(level, "Right");
    auto* left_probe = left.GetComponent<Probe>();
    auto* right_probe = right.GetComponent<Probe>();
    ASSERT_NE(left_probe, nullptr);
    ASSERT_NE(right_probe, nullptr);
    EXPECT_FLOAT_EQ(left.transform().LocalPosition().x, -4.0f);
    // The override moves the target from the rig's "Arm/Hand" to "Arm". Both the override keys and
    // the reference are paths from Left, the instance's root, not from Level.
    EXPECT_EQ(left_probe->m_Target, &At(&left, "Arm"));
    EXPECT_FALSE(At(&left, "Arm/Hand").ActiveSelf());
    EXPECT_EQ(right_probe->m_Target, &At(&right, "Arm/Hand"));
    EXPECT_TRUE(At(&right, "Arm/Hand").ActiveSelf());
}

// One bad "overrides" value and the complete error it must produce.
struct VariantError {
    // Becomes the last part of the test's name, so it must be unique and limited to letters,
    // digits and underscores.
    const char* name;
    // Raw JSON that is pasted in as the value of "overrides", so it need not be an object; one
    // case passes a list on purpose.
    const char* overrides;
    // Compared as a whole, so rewording an error message means changing it here too.
    const char* expected;
};

// WithParamInterface adds GetParam to a fixture that already derives from ::testing::Test;
// TestWithParam would bring in a second Test base.
class VariantErrorTest : public VariantTest, public ::testing::WithParamInterface<VariantError> {};

TEST_P(VariantErrorTest, FailsWithOneErrorNamingFileAndPathAndBuildsNothing) {
    // The first case, for example, writes {"template": "templates/rig.json", "overrides": {"Leg":
    // {"active": false}}}.
    Write("templates/v.json", std::string(R"({"template": "templates/rig.json", "overrides": )") +
                                  GetParam().overrides + "}");
    Status status = Status::Ok();
    // A failed load must both return null and fill the status; the message is read only after the
    // status is known to hold an error.
    EXPECT_EQ(Library().GetTemplate("templates/v.json", &status), nullptr);
    ASSERT_FALSE(status);
    EXPECT_EQ(status.message(), GetParam().expected);
    // Nothing was instantiated, so an object in the world could only have come from the failed
    // load itself.
    EXPECT_EQ(world.ObjectCount(), 0u);
}

// Messages give the file, then the place in it as a JSON Pointer, where a slash inside a key is
// written ~1: the key "Arm/Hand" appears as /overrides/Arm~1Hand. Where the error is reported
// depends on who wrote the reference. Removing Arm while the rig's own m_Peer still names it is
// reported at the removal. When the override itself points m_Peer at Hand and also removes both of
// Hand's Probes, the error is reported at m_Peer. A path below a removed object counts as missing,
// as Tail/Tip does.
INSTANTIATE_TEST_SUITE_P(
    Content, VariantErrorTest,
    ::testing::Values(
        VariantError{
            "noSuchPath", R"({"Leg": {"active": false}})",
            "templates/v.json: /overrides/Leg: the template has no object at path \"Leg\""},
        VariantError{"noSuchComponent", R"({"Tail": {"Probe": {"i_Count": 2}}})",
                     "templates/v.json: /overrides/Tail/Probe: object \"Tail\" has no Probe "
                     "component"},
        VariantError{"noSecondComponent", R"({"Arm": {"Probe#1": {"i_Count": 2}}})",
                     "templates/v.json: /overrides/Arm/Probe#1: object \"Arm\" has no Probe#1 "
                     "component"},
        VariantError{"unknownField", R"({"Arm/Hand": {"Probe": {"f_Sped": 2}}})",
                     "templates/v.json: /overrides/Arm~1Hand/Probe/f_Sped: unknown field "
                     "\"f_Sped\" of Probe"},
        VariantError{"wrongType", R"({".": {"Probe": {"f_Speed": "fast"}}})",
                     "templates/v.json: /overrides/./Probe/f_Speed: expected a number, got text "
                     "\"fast\""},
        VariantError{"brokenReference", R"({".": {"Probe": {"m_Target": "Tail/Tip"}}})",
                     "templates/v.json: /overrides/./Probe/m_Target: no object at path "
                     "\"Tail/Tip\""},
        VariantError{"removesAReferencedObject", R"({"Arm": null})",
                     "templates/v.json: /overrides/Arm: removes \"Arm\", which \"Rig\" "
                     "Probe.m_Peer still refers to"},
        VariantError{"removesAReferencedComponent",
                     R"({"Arm/Hand": {"Probe": null, "Probe#1": null}, ".": {"Probe":
                        {"m_Peer": "Arm/Hand"}}})",
                     "templates/v.json: /overrides/./Probe/m_Peer: object \"Arm/Hand\" has no "
                     "Probe component"},
        VariantError{"removesTheRigsReferencedComponent", R"({"Arm": {"Probe": null}})",
                     "templates/v.json: /overrides/Arm/Probe: removes the Probe component that "
                     "\"Rig\" Probe.m_Peer still refers to"},
        VariantError{"belowARemovedObject", R"({"Tail": null, "Tail/Tip": {"active": false}})",
                     "templates/v.json: /overrides/Tail~1Tip: the template has no object at path "
                     "\"Tail/Tip\""},
        VariantError{"removesTheRoot", R"({".": null})",
                     "templates/v.json: /overrides/.: an instance cannot remove its own root"},
        VariantError{"renames", R"({"Arm": {"name": "Wing"}})",
                     "templates/v.json: /overrides/Arm/name: an override cannot rename \"Arm\" "
                     "(rename the instance itself)"},
        VariantError{"badPlacement", R"({"Arm": {"scale": [1, 2]}})",
                     "templates/v.json: /overrides/Arm/scale: expected a list of 3 numbers, got a "
                     "list of 2"},
        VariantError{"notAnObject", R"(["Arm"])",
                     "templates/v.json: /overrides: expected an object of paths, got a list of 1"}),
    [](const ::testing::TestParamInfo<VariantError>& p) { return p.param.name; });

} // namespace
} // namespace mv::test
