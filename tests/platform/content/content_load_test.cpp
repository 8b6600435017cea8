/*
 * Builds live objects from JSON templates and scenes in a scratch content directory and compares
 * them with what the JSON asked for. The template tests write their files, fetch a template from
 * the library, instantiate it in the fixture's world and inspect the result. Object references are
 * written as paths in the JSON and checked by pointer against the objects of the same instance.
 * The project file is loaded before a template is requested, because layer names are looked up in
 * its table.
 */
#include "fixture.h"

namespace mv::test {
namespace {

class ContentLoadTest : public ContentFixture {
protected:
    // The base SetUp goes first because it writes the project.json that LoadProject reads. A
    // failed assertion here keeps the test body from running.
    void SetUp() override {
        ContentFixture::SetUp();
        ASSERT_TRUE(Library().LoadProject());
    }
};

// The root's Probe sets each described field and the Probe on Hand sets none, so a single instance
// shows both loaded values and untouched defaults.
TEST_F(ContentLoadTest, TemplateSetsEveryKindOfFieldAndKeepsDefaultsForAbsentOnes) {
    Write("templates/bolt.json", R"({"name": "Bolt"})");
    Write("templates/rig.json", R"({
      "name": "Rig", "tag": "Npc", "layer": "HitSphere",
      "components": [{"type": "Probe", "fields": {
          "b_Flag": true, "i_Count": -3, "f_Speed": 2.25, "s_Name": "rig",
          "v_Aim": [1, 2], "v_Offset": [1, 2, 3], "c_Tint": [0.5, 0.25, 1],
          "q_Turn": [0, 90, 0], "en_Mood": "ANGRY",
          "m_Target": "Arm/Hand", "t_Point": "Arm", "m_Peer": "Arm/Hand",
          "m_Pref": "templates/bolt.json", "m_List": ["Arm", null, "."], "i_Values": [4, 5],
          "lm_Hit": ["HitSphere", "UI"]}}],
      "children": [{"name": "Arm", "position": [0, 1, 0], "children": [
          {"name": "Hand", "active": false, "components": [{"type": "Probe", "enabled": false}]}]}]
    })");
    Status status = Status::Ok();
    const Template* t = Library().GetTemplate("templates/rig.json", &status);
    ASSERT_TRUE(status) << status.message();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->Name(), "Rig");

    GameObject* parent = world.CreateObject("parent");
    parent->transform().SetPosition({10, 0, 0});
    GameObject* rig = world.Instantiate(*t, {0, 0, 5}, Quat::Identity(), parent);
    ASSERT_NE(rig, nullptr);
    EXPECT_EQ(rig->Parent(), parent);
    EXPECT_EQ(rig->Tag(), "Npc");
    // HitSphere is the third entry of the project's layer list, so its index is 2.
    EXPECT_EQ(rig->Layer(), 2);
    EXPECT_FLOAT_EQ(rig->transform().Position().z, 5.0f);

    auto* p = rig->GetComponent<Probe>();
    ASSERT_NE(p, nullptr);
    // Checking the path before following it turns a missing Hand into a failed assertion below
    // instead of a null dereference.
    GameObject* hand = rig->transform().Find("Arm/Hand")
                           ? &rig->transform().Find("Arm/Hand")->gameObject()
                           : nullptr;
    ASSERT_NE(hand, nullptr);
    EXPECT_TRUE(p->b_Flag);
    EXPECT_EQ(p->i_Count, -3);
    EXPECT_FLOAT_EQ(p->f_Speed, 2.25f);
    EXPECT_EQ(p->s_Name, "rig");
    EXPECT_EQ(p->v_Aim, (Vec2{1, 2}));
    EXPECT_EQ(p->v_Offset, (Vec3{1, 2, 3}));
    // The JSON gives three numbers for the colour; alpha is expected to come out as 1.
    EXPECT_EQ(p->c_Tint, (Color{0.5f, 0.25f, 1.0f, 1.0f}));
    // The rotation is written as Euler angles, so it is compared by the angle between the two
    // rotations, which tolerates rounding in the components.
    EXPECT_LT(Angle(p->q_Turn, Quat::Euler({0, 90, 0})), 0.01f);
    EXPECT_EQ(p->en_Mood, Mood::ANGRY);
    EXPECT_EQ(p->m_Target, hand);
    EXPECT_EQ(p->t_Point, hand->transform().Parent());
    // The path names an object, but the field holds a component pointer, so it must end at the
    // Probe on that object.
    EXPECT_EQ(p->m_Peer, hand->GetComponent<Probe>());
    EXPECT_EQ(p->m_Pref->Name(), "Bolt");
    // A null entry keeps its slot in the list, and "." stands for the template's root, here the
    // rig.
    EXPECT_EQ(p->m_List,
              (std::vector<GameObject*>{&hand->Parent()->transform().gameObject(), nullptr, rig}));
    EXPECT_EQ(p->i_Values, (std::vector<int>{4, 5}));
    // UI is layer 1 and HitSphere is layer 2, so the mask is (1 << 1) | (1 << 2) = 6.
    EXPECT_EQ(p->lm_Hit.mask, 0b110u) << "layer names resolve through project.json's table";

    auto* hand_probe = hand->GetComponent<Probe>();
    EXPECT_FALSE(hand_probe->Enabled());
    EXPECT_FALSE(hand->ActiveSelf());
    EXPECT_EQ(hand_probe->i_Count, 7) << "absent fields keep their defaults";
    EXPECT_EQ(hand_probe->s_Name, "default");
    // The value is the i_Count default of Hand's Probe, read through m_Peer in OnCreate; it would
    // still be -1 had m_Peer been null then.
    EXPECT_EQ(p->peer_count_at_create, 7) << "references are wired before OnCreate";
}

// Two instances share one template, so a reference resolved once for the template instead of once
// per instance would make both point at the same child.
TEST_F(ContentLoadTest, EachInstanceRefersToItsOwnObjects) {
    Write("templates/pair.json", R"({"name": "Pair",
      "components": [{"type": "Probe", "fields": {"m_Target": "Child"}}],
      "children": [{"name": "Child"}]})");
    const Template* t = Library().GetTemplate("templates/pair.json", nullptr);
    ASSERT_NE(t, nullptr);
    GameObject* a = world.Instantiate(*t);
    GameObject* b = world.Instantiate(*t);
    EXPECT_EQ(a->GetComponent<Probe>()->m_Target, a->Children().front());
    EXPECT_EQ(b->GetComponent<Probe>()->m_Target, b->Children().front());
}

TEST_F(ContentLoadTest, NestedTemplateIsPlacedAndReachableByPath) {
    Write("templates/eye.json", R"({"name": "Eye", "components": [{"type": "Other"}],
      "children": [{"name": "Pupil", "components": [{"type": "Probe", "fields": {"m_Target": "."}}]}]})");
    Write("templates/face.json", R"({"name": "Face",
      "components": [{"type": "Probe", "fields": {"m_Target": "LeftEye/Pupil"}}],
      "children": [{"template": "templates/eye.json", "name": "LeftEye", "position": [-1, 0, 0]},
                   {"template": "templates/eye.json", "name": "RightEye", "position": [1, 0, 0]}]})");
    const Template* t = Library().GetTemplate("templates/face.json", nullptr);
    ASSERT_NE(t, nullptr);
    GameObject* face = world.Instantiate(*t);
    ASSERT_EQ(face->Children().size(), 2u);
    GameObject* left = face->Children()[0];
    GameObject* right = face->Children()[1];
    EXPECT_EQ(left->Name(), "LeftEye");
    EXPECT_FLOAT_EQ(right->transform().LocalPosition().x, 1.0f);
    GameObject* left_pupil = left->Children().front();
    // The outer path crosses into the nested copy and uses the name given at its place, LeftEye,
    // not the nested template's own name, Eye.
    EXPECT_EQ(face->GetComponent<Probe>()->m_Target, left_pupil);
    // the eye's own reference to its root stays inside each copy
    EXPECT_EQ(left_pupil->GetComponent<Probe>()->m_Target, left);
    EXPECT_EQ(right->Children().front()->GetComponent<Probe>()->m_Target, right);
}

TEST_F(ContentLoadTest, ProjectGivesLayersAndScenesByBuildIndex) {
    ASSERT_TRUE(Library().LoadProject());
    // The world's scene count and layer lookups below are read after Attach, which connects the
    // library's project data to this world.
    Library().Attach(world);
    EXPECT_EQ(world.SceneCount(), 2);
    EXPECT_EQ(world.LayerIndex("HitSphere"), 2);
    // Build index 1 is the second entry of the project's scene list, scenes/b.json, which holds
    // Level and Hud.
    ASSERT_TRUE(world.LoadSceneNow(1));
    EXPECT_NE(world.Find("Level"), nullptr);
    EXPECT_EQ(world.Find("Hud")->Layer(), 1);
    world.LoadScene(0);
    // One frame runs after LoadScene before the result is checked, whereas LoadSceneNow above is
    // checked at once. Level must then be gone, since scene 0 replaces scene 1.
    world.Frame(0.001f);
    EXPECT_EQ(world.Find("Level"), nullptr);
    EXPECT_NE(world.Find("Root"), nullptr);
}

} // namespace
} // namespace mv::test
