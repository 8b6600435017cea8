/*
 * Writes small JSON files into a scratch folder, loads them through MaterialLibrary and checks
 * what comes back. Good input is followed from the file to a shared Material and on to two
 * renderers, one of which takes its own copy to change. Bad input must give one exact message and
 * no material. The fixture makes the folder before each test and removes it afterwards, so no file
 * carries over.
 */
#include "platform/core/world.h"
#include "platform/render/material.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace mv {
namespace {

namespace fs = std::filesystem;

class MaterialTest : public ::testing::Test {
protected:
    // The process id keeps test processes running side by side out of each other's files.
    fs::path dir = fs::temp_directory_path() / ("mv_material_" + std::to_string(::getpid()));
    void SetUp() override { fs::create_directories(dir / "materials"); }
    void TearDown() override { fs::remove_all(dir); }
    // The temporary stream closes at the end of the statement, so the text is on file before a
    // Load follows. A second write to the same name replaces the first. Folders are not created
    // here.
    void Write(const std::string& file, const std::string& text) const {
        std::ofstream(dir / file) << text;
    }
};

TEST_F(MaterialTest, LoadsOnceAndEachRendererMayOwnACopy) {
    Write("materials/blood.json", R"({"color": [0.6, 0, 0], "emission": [0.2, 0, 0, 1],
                                      "texture": "stone", "texture_offset": [0.5, 0],
                                      "texture_world_size": 1.5, "edge_fade": 0.25})");
    // Declared before the world, so it is destroyed after the renderers that point at its
    // material.
    MaterialLibrary lib(dir.string());
    const Material* m = nullptr;
    ASSERT_TRUE(lib.Load("materials/blood.json", &m));
    const Material* again = nullptr;
    ASSERT_TRUE(lib.Load("materials/blood.json", &again));
    // The same address, not just equal values: the second load hands back the first one's
    // material.
    EXPECT_EQ(m, again);
    // The file lists three numbers, so the alpha of 1 is filled in by the loader.
    EXPECT_EQ(m->color, (Color{0.6f, 0, 0, 1}));
    EXPECT_EQ(m->texture, "stone");
    EXPECT_EQ(m->texture_offset, (Vec2{0.5f, 0}));
    EXPECT_EQ(m->texture_world_size, 1.5f);
    EXPECT_EQ(m->edge_fade, 0.25f);

    World world;
    auto* a = world.CreateObject("a")->AddComponent<MeshRenderer>();
    auto* b = world.CreateObject("b")->AddComponent<MeshRenderer>();
    a->SetMaterial(m);
    b->SetMaterial(m);
    // Gives this renderer a copy of the shared material and changes only the copy's emission. The
    // checks below need the other fields carried over and the shared original unchanged.
    a->OwnMaterial().emission = {1, 1, 1, 1};
    EXPECT_EQ(b->CurrentMaterial(), m) << "the other renderer keeps the shared one";
    EXPECT_EQ(a->CurrentMaterial()->color, m->color);
    EXPECT_EQ(a->CurrentMaterial()->texture_world_size, 1.5f) << "the copy keeps the laying";
    EXPECT_EQ(a->CurrentMaterial()->edge_fade, 0.25f) << "and the soft border";
    EXPECT_EQ(m->emission, (Color{0.2f, 0, 0, 1}));
    // Visibility belongs to the object, so hiding one leaves the other drawn.
    a->gameObject().SetVisible(false);
    EXPECT_FALSE(a->IsDrawn());
    EXPECT_TRUE(b->IsDrawn());
}

TEST_F(MaterialTest, ABadFileIsOneErrorNamingFileAndKey) {
    // Messages read file, then place, then problem. The place is a path into the JSON counted from
    // 0, so /color/2 is the third number and / the whole document. 1e400 is too big for a double
    // and fails in the parser, whose own wording is part of the expected text. 3.5e38 parses but
    // exceeds the largest float, about 3.4e38, and must still be quoted as a number, not as
    // infinity.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"colour": [1, 1, 1]})", "materials/bad.json: /: unknown key \"colour\""},
        {R"({"color": [1, 1]})",
         "materials/bad.json: /color: expected a list of 3 or 4 numbers, got a list of 2"},
        {R"({"texture_offset": "left"})",
         "materials/bad.json: /texture_offset: expected a list of 2 numbers, got text \"left\""},
        {R"([1, 2])", "materials/bad.json: /: expected an object, got a list of 2"},
        {R"({"color": [1, 1, 1e400]})",
         "materials/bad.json: /color/2: not valid JSON: [json.exception.out_of_range.406] number "
         "overflow parsing '1e400'"},
        {R"({"emission": [0, 3.5e38, 0]})",
         "materials/bad.json: /emission/1: number 3.5e+38 is out of range (0 to 16)"},
        {R"({"texture_world_size": 0})",
         "materials/bad.json: /texture_world_size: number 0 is out of range (0.05 to 100)"},
        {R"({"texture_world_size": [2]})",
         "materials/bad.json: /texture_world_size: expected a number, got a list of 1"},
        {R"({"edge_fade": 0.6})",
         "materials/bad.json: /edge_fade: number 0.6 is out of range (0 to 0.5)"},
        {R"({"color": [1, 1, 1], "color": [0, 0, 0]})",
         "materials/bad.json: /color: key \"color\" is given twice"}};
    for (const auto& [text, message] : cases) {
        Write("materials/bad.json", text);
        // A new library for each case, because all of them reuse one path and an earlier result
        // must not answer for the new text.
        MaterialLibrary lib(dir.string());
        const Material* m = nullptr;
        const Status s = lib.Load("materials/bad.json", &m);
        EXPECT_EQ(s.message(), message) << text;
        // A failed load must leave the caller's pointer null.
        EXPECT_EQ(m, nullptr);
    }
}

} // namespace
} // namespace mv
