// A ragdoll as content declares one: nested bones, each a body with a
// collider, jointed to the bone above.
#include "fixture.h"

#include "platform/content/content.h"
#include "platform/core/log.h"
#include "platform/core/template.h"
#include "platform/physics/joint.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace mv::test {
namespace {

// Positions are local to the parent, which puts the pelvis at y = 1.0, the spine at 1.45, the head
// at 1.9 and the thigh at 0.6. Each connectedBody is a path from the template's root. Bones start
// kinematic, so the figure holds its pose until a test releases it.
constexpr const char* kRagdoll = R"({
  "name": "Ragdoll",
  "children": [{
    "name": "Pelvis", "position": [0, 1.0, 0],
    "components": [
      {"type": "RigidBody", "fields": {"mass": 0.3, "drag": 0.2, "isKinematic": true}},
      {"type": "BoxCollider", "fields": {"size": [0.4, 0.25, 0.25]}}],
    "children": [{
      "name": "Spine", "position": [0, 0.45, 0],
      "components": [
        {"type": "RigidBody", "fields": {"mass": 0.3, "isKinematic": true}},
        {"type": "CapsuleCollider", "fields": {"radius": 0.15, "height": 0.6}},
        {"type": "ConeTwistJoint", "fields": {"connectedBody": "Pelvis", "anchor": [0, -0.3, 0],
                                              "axis": [0, 1, 0], "swingSpan1": 30,
                                              "swingSpan2": 30, "twistSpan": 20}}],
      "children": [{
        "name": "Head", "position": [0, 0.45, 0],
        "components": [
          {"type": "RigidBody", "fields": {"mass": 0.3, "isKinematic": true}},
          {"type": "SphereCollider", "fields": {"radius": 0.12}},
          {"type": "ConeTwistJoint", "fields": {"connectedBody": "Pelvis/Spine",
                                                "anchor": [0, -0.15, 0], "axis": [0, 1, 0]}}]
      }]
    }, {
      "name": "Thigh", "position": [0.12, -0.4, 0],
      "components": [
        {"type": "RigidBody", "fields": {"mass": 0.3, "isKinematic": true}},
        {"type": "CapsuleCollider", "fields": {"radius": 0.08, "height": 0.5}},
        {"type": "HingeJoint", "fields": {"connectedBody": "Pelvis", "anchor": [0, 0.25, 0],
                                          "axis": [1, 0, 0], "minAngle": -20, "maxAngle": 90}}]
    }]
  }]
})";

// Writes a small project to disk, loads the ragdoll through the content library and instantiates
// it above a floor, so the tests also cover how joints and body references are read from content.
class RagdollTest : public PhysicsTest {
protected:
    void SetUp() override {
        // The process id keeps test processes that run side by side out of each other's files.
        dir = std::filesystem::temp_directory_path() / ("mv_ragdoll_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "templates");
        std::filesystem::create_directories(dir / "scenes");
        std::ofstream(dir / "project.json") << R"({"scenes": ["scenes/a.json"]})";
        std::ofstream(dir / "scenes/a.json") << R"({"objects": []})";
        std::ofstream(dir / "templates/ragdoll.json") << kRagdoll;
        // The template names physics classes by string, so they are registered before any content
        // is loaded.
        RegisterPhysicsClasses(world.Registry());
        library = std::make_unique<ContentLibrary>(dir.string(), world.Registry());
        ASSERT_TRUE(library->LoadProject());
        Status status = Status::Ok();
        const Template* t = library->GetTemplate("templates/ragdoll.json", &status);
        ASSERT_NE(t, nullptr) << status.message();
        Floor();
        ragdoll = world.Instantiate(*t);
        // This order fixes the indices used by the tests: 0 pelvis, 1 spine, 2 head, 3 thigh.
        for (const char* name : {"Pelvis", "Pelvis/Spine", "Pelvis/Spine/Head", "Pelvis/Thigh"}) {
            bones.push_back(
                ragdoll->transform().Find(name)->gameObject().GetComponent<RigidBody>());
        }
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // How far each joint's two halves have come apart, in units.
    float WorstJointGap() const {
        float worst = 0.0f;
        for (const Joint* j : ragdoll->GetComponentsInChildren<Joint>()) {
            const Vec3 on_a = j->transform().TransformPoint(j->anchor);
            // at() throws for a joint that was not recorded, so RecordAnchors has to run first.
            const Vec3 on_b = j->connectedBody->transform().TransformPoint(anchors_in_b.at(j));
            worst = std::max(worst, Distance(on_a, on_b));
        }
        return worst;
    }
    // Stores each joint's anchor in the connected body's space, as the reference for
    // WorstJointGap. Call it while the bones still hold the authored pose, or an existing gap
    // becomes the zero point. For the spine, the anchor is at y = 1.15 and the pelvis at 1.0, so
    // (0, 0.15, 0) is stored.
    void RecordAnchors() {
        for (const Joint* j : ragdoll->GetComponentsInChildren<Joint>()) {
            anchors_in_b[j] = j->connectedBody->transform().InverseTransformPoint(
                j->transform().TransformPoint(j->anchor));
        }
    }

    std::filesystem::path dir;
    std::unique_ptr<ContentLibrary> library;
    GameObject* ragdoll = nullptr;
    std::vector<RigidBody*> bones;
    std::map<const Joint*, Vec3> anchors_in_b;
};

TEST_F(RagdollTest, KinematicBonesFollowTheCharacterThenGoLimpAndStayJointed) {
    RecordAnchors();
    Steps(10);
    for (const Joint* j : ragdoll->GetComponentsInChildren<Joint>()) {
        EXPECT_TRUE(j->IsConnected()) << j->gameObject().Name();
    }
    // 1.9 is the sum of the nested offsets 1.0 + 0.45 + 0.45.
    EXPECT_NEAR(bones[2]->transform().Position().y, 1.9f, 1e-4f) << "kinematic: held up";
    ragdoll->transform().Translate({1, 0, 0}); // the animated character walks
    Steps(1);
    EXPECT_NEAR(bones[2]->transform().Position().x, 1.0f, 1e-4f);

    for (RigidBody* b : bones) {
        b->SetKinematic(false);
        b->SetVelocity({0.5f, 0, 0});
    }
    // The pelvis starts 10% faster than the rest, at 0.55, so the joints are strained from the
    // first step.
    bones[0]->SetVelocity(Vec3{0.5f, 0, 0} * 1.1f);
    float worst_gap = 0.0f;
    for (int i = 0; i < 200; ++i) {
        Steps(1);
        // Measured after each step, because a gap that opens and closes again would not show at
        // the end.
        worst_gap = std::max(worst_gap, WorstJointGap());
    }
    EXPECT_LT(worst_gap, 0.05f) << "the bones stay connected at their joints";
    EXPECT_LT(bones[2]->transform().Position().y, 0.6f) << "the head falls to the floor";
    for (RigidBody* b : bones) {
        EXPECT_GT(b->transform().Position().y, 0.0f) << "nothing sinks through the floor";
    }
}

TEST_F(RagdollTest, BoneCarriedOffByAStakeDragsTheLimpBody) {
    for (RigidBody* b : bones) {
        b->SetKinematic(false);
    }
    // The bones are already dynamic, but no step has run since, so the authored pose is still
    // intact.
    RecordAnchors();
    // The struck bone goes kinematic under a flying stake; the rest hangs on it.
    GameObject* stake = world.CreateObject("Stake");
    // The stake starts at the head's position, so from then on the head's offset from it is zero
    // and its path equals the stake's.
    stake->transform().SetPosition(bones[2]->transform().Position());
    bones[2]->SetKinematic(true);
    bones[2]->transform().SetParent(&stake->transform());
    for (int i = 0; i < 60; ++i) {
        stake->transform().Translate({0.05f, 0.02f, 0}); // 2.5 units/s sideways, rising
        Steps(1);
    }
    // 60 moves of 0.05 make 3.0. The tight tolerance shows that the weight of the other bones does
    // not hold back a kinematic one.
    EXPECT_NEAR(bones[2]->transform().Position().x, 3.0f, 1e-3f);
    EXPECT_GT(bones[0]->transform().Position().x, 1.5f) << "the pelvis is dragged along";
    EXPECT_LT(WorstJointGap(), 0.1f);
}

} // namespace
} // namespace mv::test

namespace mv::test {
namespace {

using JointTest = PhysicsTest;

TEST_F(JointTest, HingeLimitsHoldAboutTheAuthoredPoseWhenTheBodyIsRebuilt) {
    // The door is 1 wide and centred at x = 0.5, so its hinge side is at x = 0. No connectedBody
    // is set, and the hinge point is expected to stay fixed in the world at (0, 1, 0).
    GameObject* door = Box("Door", {0.5f, 1, 0}, {1, 2, 0.05f}, true);
    auto* body = door->GetComponent<RigidBody>();
    body->SetKinematic(true);
    auto* hinge = door->AddComponent<HingeJoint>();
    hinge->anchor = {-0.5f, 0, 0}; // the hinge side, local to the door
    hinge->axis = {0, 1, 0};
    hinge->minAngle = -10;
    hinge->maxAngle = 10;
    Steps(2);
    ASSERT_TRUE(hinge->IsConnected());
    // Animated open past the limit while kinematic, then let go.
    door->transform().SetPositionAndRotation({0.25f, 1, 0.433f}, Quat::Euler({0, -60, 0}));
    Steps(2);
    body->SetKinematic(false);
    Steps(100);
    EXPECT_TRUE(hinge->IsConnected());
    const Vec3 hinge_point = door->transform().TransformPoint(hinge->anchor);
    EXPECT_LT(Distance(hinge_point, {0, 1, 0}), 0.05f) << "still hanging on its hinge";
    const float open = Angle(door->transform().Rotation(), Quat::Identity());
    // The limit is 10 degrees, with 2 to spare. Had the limits been taken afresh from the open
    // pose, the door could have stayed near 60.
    EXPECT_LT(open, 12.0f) << "the limit is about the pose the hinge was made in";
}

} // namespace
} // namespace mv::test

namespace mv::test {
namespace {

TEST_F(JointTest, JointsThatCannotBeMadeSaySoOnceAndHarmNothing) {
    std::vector<std::string> errors;
    // Keeps only errors, so other log lines cannot upset the count below.
    world.GetLogger().AddSink([&errors](const LogLine& l) {
        if (l.level == LogLevel::Error) {
            errors.push_back(l.text);
        }
    });
    GameObject* loose = world.CreateObject("Loose");
    loose->AddComponent<HingeJoint>();
    GameObject* self = Box("Self", {0, 2, 0}, Vec3::One(), true);
    auto* cone = self->AddComponent<ConeTwistJoint>();
    cone->connectedBody = self->GetComponent<RigidBody>();
    // Many steps rather than one: a joint that reported its failure on each step would leave far
    // more than two errors.
    Steps(20);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], "physics: HingeJoint on \"Loose\": its object has no RigidBody");
    EXPECT_EQ(errors[1], "physics: ConeTwistJoint on \"Self\": connectedBody is its own body");
    EXPECT_FALSE(cone->IsConnected());
    EXPECT_LT(self->transform().Position().y, 2.0f) << "the body falls as if unjointed";
}

} // namespace
} // namespace mv::test
