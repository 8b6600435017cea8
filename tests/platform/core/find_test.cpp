// The world's finds read per-type and per-tag lists; whatever happens to the
// scene, and whenever in a frame it happens, they must answer what a walk of
// the whole scene would.
#include "platform/core/world.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace mv::test {
namespace {

class Part : public Component {};
// Deriving from Part makes a find for Part return bones too, so a base type's list has to take in
// components added as a derived type. In the starting scene that gives seven: one on each monster,
// four bones and the loose one.
class Bone : public Part {};
// not a component: finds cross-cast to it
class Hittable {
public:
    virtual ~Hittable() = default;
};
class Target : public Component, public Hittable {};
class Other : public Component {};

// What the finds answered before the lists: a walk from every root.
template <class T> std::vector<T*> Walk(const World& world, bool include_inactive) {
    std::vector<T*> out;
    // Roots are taken in their current order and each subtree's hits appended, so the result fixes
    // an order as well as a set; the vector comparisons below fail on the right set in the wrong
    // order.
    for (GameObject* root : world.Roots()) {
        for (T* t : root->GetComponentsInChildren<T>(include_inactive)) {
            out.push_back(t);
        }
    }
    return out;
}

std::vector<GameObject*> WalkTag(const World& world, const std::string& tag) {
    std::vector<GameObject*> out;
    // depth-first in child order, skipping inactive and destroyed subtrees
    const std::function<void(GameObject*)> visit = [&](GameObject* g) {
        // Returning here prunes the whole subtree, so an active child of an inactive parent is not
        // visited. The tag finds take no include-inactive flag, hence this single mode.
        if (!g->ActiveInHierarchy() || g->IsDestroyed()) {
            return;
        }
        if (g->Tag() == tag) {
            out.push_back(g);
        }
        for (GameObject* c : g->Children()) {
            visit(c);
        }
    };
    for (GameObject* root : world.Roots()) {
        visit(root);
    }
    return out;
}

// A small scene: two monsters of bones, a panel of targets, loose parts.
struct Scene {
    GameObject* monster_a = nullptr;
    GameObject* monster_b = nullptr;
    GameObject* panel = nullptr;
    GameObject* loose = nullptr;
    // Filled in creation order: 0 is monster A's spine, 1 its head, 2 monster B's spine, 3 its
    // head. The changes below pick bones by these indices.
    std::vector<GameObject*> bones;
    explicit Scene(World& world) {
        monster_a = world.CreateObject("MonsterA");
        monster_b = world.CreateObject("MonsterB");
        panel = world.CreateObject("Panel");
        loose = world.CreateObject("Loose");
        for (GameObject* m : {monster_a, monster_b}) {
            m->SetTag("Npc");
            m->AddComponent<Part>();
            GameObject* spine = world.CreateObject("Spine", m);
            spine->AddComponent<Bone>();
            GameObject* head = world.CreateObject("Head", spine);
            head->AddComponent<Bone>();
            head->AddComponent<Target>();
            bones.push_back(spine);
            bones.push_back(head);
        }
        for (int i = 0; i < 3; ++i) {
            GameObject* t = world.CreateObject("Button" + std::to_string(i), panel);
            t->AddComponent<Target>();
            t->AddComponent<Other>();
            t->SetTag("Ui");
        }
        loose->AddComponent<Part>();
    }
};

struct Change {
    // Becomes the suffix of the test's name, so GoogleTest needs it to be unique and free of
    // spaces and punctuation.
    const char* name;
    std::function<void(World&, Scene&)> apply;
};

class FindTest : public ::testing::TestWithParam<Change> {
protected:
    // Declaration order matters: the scene is built in the world, and the id is read from the
    // scene, both during member initialization.
    World world;
    Scene scene{world};
    // Taken while monster B still exists. Its raw pointer in the scene may dangle once a frame has
    // removed it, whereas looking up the id then gives null.
    const uint64_t monster_b_id = scene.monster_b->Id();

    void ExpectLikeAWalk(const std::string& when) {
        for (const bool inactive : {false, true}) {
            const std::string where = when + (inactive ? " (with inactive)" : "");
            EXPECT_EQ(world.FindComponents<Part>(inactive), Walk<Part>(world, inactive)) << where;
            EXPECT_EQ(world.FindComponents<Bone>(inactive), Walk<Bone>(world, inactive)) << where;
            EXPECT_EQ(world.FindComponents<Hittable>(inactive), Walk<Hittable>(world, inactive))
                << where;
            EXPECT_EQ(world.FindComponents<Other>(inactive), Walk<Other>(world, inactive)) << where;
            // The single find must give the first hit of the walk, not just some hit, and null
            // when there is none.
            const std::vector<Part*> walked = Walk<Part>(world, inactive);
            EXPECT_EQ(world.FindComponent<Part>(inactive), walked.empty() ? nullptr : walked[0])
                << where;
            // (monster B may have been destroyed and removed by now)
            if (const GameObject* b = world.ObjectById(monster_b_id)) {
                EXPECT_EQ(world.FindComponentsUnder<Bone>(*b, inactive),
                          b->GetComponentsInChildren<Bone>(inactive))
                    << where;
            }
        }
        // Nothing carries Boss in the starting scene, so it checks the empty answer and the null
        // first hit until a change retags a monster.
        for (const char* tag : {"Npc", "Ui", "Untagged", "Boss"}) {
            EXPECT_EQ(world.FindWithTag(tag), WalkTag(world, tag)) << when << " tag " << tag;
            const std::vector<GameObject*> walked = WalkTag(world, tag);
            EXPECT_EQ(world.FindFirstWithTag(tag), walked.empty() ? nullptr : walked[0])
                << when << " tag " << tag;
        }
    }
};

TEST_P(FindTest, AnswersWhatAWalkWouldWhileIteratingAndAfterTheFrame) {
    ExpectLikeAWalk("before");
    // the change lands in the middle of a loop over what a find returned;
    // the loop goes on over the copy it holds
    const std::vector<Part*> parts = world.FindComponents<Part>();
    size_t seen = 0;
    for (Part* p : parts) {
        ASSERT_NE(p, nullptr);
        // The second part is the bone on monster A's spine, so DestroyAMonster destroys the very
        // object the loop stands on. The pointers held in the copy stay usable because removal
        // waits for the Frame call after the loop.
        if (++seen == 2) {
            GetParam().apply(world, scene);
            ExpectLikeAWalk("during the frame");
        }
    }
    EXPECT_EQ(seen, parts.size());
    world.Frame(0.02f);
    ExpectLikeAWalk("after the frame");
    // and what happens next frame still lines up
    world.CreateObject("Late", world.Roots().front())->AddComponent<Bone>();
    ExpectLikeAWalk("after a later add");
}

const Change kChanges[] = {
    {"Nothing", [](World&, Scene&) {}},
    {"AddOnAnEarlierObject",
     [](World& w, Scene& s) { w.CreateObject("Arm", s.monster_a)->AddComponent<Bone>(); }},
    {"AddASecondOnOneObject", [](World&, Scene& s) { s.bones[0]->AddComponent<Bone>(); }},
    {"AddANewRoot", [](World& w, Scene&) { w.CreateObject("Spawned")->AddComponent<Target>(); }},
    {"DestroyAMonster", [](World& w, Scene& s) { w.Destroy(s.monster_a); }},
    {"DestroyOneComponent",
     [](World& w, Scene& s) { w.Destroy(s.bones[1]->GetComponent<Target>()); }},
    {"DestroyThenAddUnderIt",
     [](World& w, Scene& s) {
         w.Destroy(s.monster_b);
         // bones[3] is monster B's head, already destroyed through its ancestor. The new part is
         // added after the destruction, so the finds must judge it by the state of the objects
         // above it.
         w.CreateObject("Ghost", s.bones[3])->AddComponent<Part>();
     }},
    {"ReparentUnderADestroyedObject",
     [](World& w, Scene& s) {
         w.Destroy(s.monster_a);
         // A live object moves into a destroyed subtree, so its part's standing changes without
         // any call on the part itself.
         s.loose->transform().SetParent(&s.bones[1]->transform());
     }},
    {"DeactivateAMonster", [](World&, Scene& s) { s.monster_b->SetActive(false); }},
    {"DeactivateThenActivate",
     [](World&, Scene& s) {
         s.panel->SetActive(false);
         s.panel->SetActive(true);
     }},
    {"DisableAComponent",
     [](World&, Scene& s) { s.bones[0]->GetComponent<Bone>()->SetEnabled(false); }},
    {"ReparentAcrossMonsters",
     [](World&, Scene& s) { s.bones[3]->transform().SetParent(&s.monster_a->transform()); }},
    {"ReparentToARoot", [](World&, Scene& s) { s.bones[0]->transform().SetParent(nullptr); }},
    {"MoveASiblingFirst", [](World&, Scene& s) { s.loose->transform().SetSiblingIndex(0); }},
    {"Retag",
     [](World&, Scene& s) {
         // Entries leave one tag's answer and join another's. Afterwards Npc is monster B then
         // Button1, Ui is Button0 and Button2, and Boss is monster A.
         s.monster_a->SetTag("Boss");
         s.panel->Children()[1]->SetTag("Npc");
     }},
    {"RetagThenDestroy",
     [](World& w, Scene& s) {
         s.monster_b->SetTag("Boss");
         w.Destroy(s.monster_b);
     }},
    {"AddInsideABuild",
     [](World& w, Scene& s) {
         // The batch closes when the lambda returns, so the comparison that follows sees the
         // finished build.
         World::BuildBatch batch(w);
         GameObject* g = w.CreateObject("Built", s.panel);
         g->AddComponent<Target>();
         g->SetTag("Ui");
     }},
};

INSTANTIATE_TEST_SUITE_P(Changes, FindTest, ::testing::ValuesIn(kChanges),
                         [](const auto& p) { return std::string(p.param.name); });

// A list made late (the first find of a type after the scene exists) holds
// what was there, and later additions of that type join it.
TEST(FindListTest, AFirstFindAfterTheSceneIsBuiltSeesEverything) {
    World world;
    GameObject* a = world.CreateObject("A");
    a->AddComponent<Other>();
    world.CreateObject("B", a)->AddComponent<Other>();
    // This first find comes after two components exist, while C's is added after it, which covers
    // both ways into the list.
    ASSERT_EQ(world.FindComponents<Other>().size(), 2u);
    GameObject* c = world.CreateObject("C");
    c->AddComponent<Other>();
    EXPECT_EQ(world.FindComponents<Other>(), Walk<Other>(world, false));
    // B is A's child and goes with it, which leaves C's component alone.
    world.Destroy(a);
    world.Frame(0.02f);
    EXPECT_EQ(world.FindComponents<Other>(), std::vector<Other*>{c->GetComponent<Other>()});
}

} // namespace
} // namespace mv::test
