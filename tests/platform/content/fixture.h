// A content directory in a temporary folder, and component classes with one
// field of every kind.
#pragma once

#include "platform/content/content.h"
#include "platform/core/world.h"

#include "support/scratch_name.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace mv::test {

// Content gives these by the text names listed in Probe::Describe, so a new value needs an entry
// there before a template can name it.
enum class Mood { CALM = 0, ANGRY = 1 };

class Probe : public Component {
public:
    bool b_Flag = false;
    // The non-zero default lets a test tell an absent field from a zeroed one; the load tests
    // compare against this exact number.
    int i_Count = 7;
    float f_Speed = 1.5f;
    std::string s_Name = "default";
    Vec2 v_Aim{};
    Vec3 v_Offset{};
    Color c_Tint{};
    Quat q_Turn{};
    Mood en_Mood = Mood::CALM;
    GameObject* m_Target = nullptr;
    Transform* t_Point = nullptr;
    Probe* m_Peer = nullptr;
    const Template* m_Pref = nullptr;
    std::vector<GameObject*> m_List;
    std::vector<int> i_Values;
    LayerSet lm_Hit;

    // What OnCreate saw: the peer's fields must already be set.
    int peer_count_at_create = -1;

    // Binds each JSON field name to its member. Range applies to the field just before it in the
    // chain, so the order of calls matters. peer_count_at_create is left out because it records
    // what happened and is not content.
    static void Describe(ClassBuilder<Probe>& c) {
        c.Field("b_Flag", &Probe::b_Flag)
            .Field("i_Count", &Probe::i_Count)
            .Range(-1000, 1000)
            .Field("f_Speed", &Probe::f_Speed)
            .Range(0, 50)
            .Field("s_Name", &Probe::s_Name)
            .Field("v_Aim", &Probe::v_Aim)
            .Field("v_Offset", &Probe::v_Offset)
            .Field("c_Tint", &Probe::c_Tint)
            .Field("q_Turn", &Probe::q_Turn)
            .Enum("en_Mood", &Probe::en_Mood, {{"CALM", Mood::CALM}, {"ANGRY", Mood::ANGRY}})
            .Field("m_Target", &Probe::m_Target)
            .Field("t_Point", &Probe::t_Point)
            .Field("m_Peer", &Probe::m_Peer)
            .Field("m_Pref", &Probe::m_Pref)
            .Field("m_List", &Probe::m_List)
            .Field("i_Values", &Probe::i_Values)
            .Field("lm_Hit", &Probe::lm_Hit);
    }

protected:
    // With no peer the record stays at -1, which keeps "nothing was wired" apart from any count
    // read from a peer.
    void OnCreate() override {
        if (m_Peer != nullptr) {
            peer_count_at_create = m_Peer->i_Count;
        }
    }
};

// Has no fields to describe; the tests use it as a second component type to add, remove and order
// against Probe.
class Other : public Component {};

// A prop with parts it cannot work without.
class Needy : public Component {
public:
    GameObject* m_Part = nullptr;
    std::vector<GameObject*> m_Pieces;
    std::string s_Clip;
    float f_Optional = 1.0f;

    // Required marks the field named just before it, so the first three fields are required and
    // f_Optional is not.
    static void Describe(ClassBuilder<Needy>& c) {
        c.Field("m_Part", &Needy::m_Part)
            .Required()
            .Field("m_Pieces", &Needy::m_Pieces)
            .Required()
            .Field("s_Clip", &Needy::s_Clip)
            .Required()
            .Field("f_Optional", &Needy::f_Optional);
    }
};

// Owns the scratch directory, the world and the library for one test. library_ is declared after
// world and is therefore destroyed first, before the registry it was constructed with.
class ContentFixture : public ::testing::Test {
protected:
    std::filesystem::path dir;
    World world;

    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / mv::test::ScratchName("mv_content_");
        // Clears whatever an earlier run may have left under the same name; a directory that does
        // not exist is not an error.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "templates");
        std::filesystem::create_directories(dir / "scenes");
        // These names are what "type" in a template refers to. Registration comes before the first
        // call to Library().
        world.Registry().Register<Probe>("Probe");
        world.Registry().Register<Other>("Other");
        world.Registry().Register<Needy>("Needy");
        // Position in the lists is the index the tests expect: Default 0, UI 1, HitSphere 2, and
        // scenes/a.json 0, scenes/b.json 1.
        Write("project.json", R"({"layers": ["Default", "UI", "HitSphere"],
                                   "tags": ["Player", "Npc"],
                                   "scenes": ["scenes/a.json", "scenes/b.json"]})");
        Write("scenes/a.json", R"({"objects": [{"name": "Root"}]})");
        Write("scenes/b.json",
              R"({"objects": [{"name": "Level"}, {"name": "Hud", "layer": "UI"}]})");
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // The stream is a temporary that closes at the end of the statement, so the text is on file
    // before the next call reads it. An existing file is overwritten, and the folder must already
    // exist.
    void Write(const std::string& file, const std::string& text) {
        std::ofstream(dir / file) << text;
    }
    // Creates the library on first use and returns the same one afterwards, so templates fetched
    // in one test come from a single library.
    ContentLibrary& Library() {
        if (!library_) {
            library_ = std::make_unique<ContentLibrary>(dir.string(), world.Registry());
        }
        return *library_;
    }

private:
    std::unique_ptr<ContentLibrary> library_;
};

} // namespace mv::test
