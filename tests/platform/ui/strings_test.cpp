/*
 * Checks translated text at three levels: labels bound to string keys, the loading of table files
 * from a directory, and the shipped tables themselves. The label tests put small EN and DE tables
 * into the fixture's UI system, then switch language and read back both the labels and the errors
 * logged. The loading tests write files into a scratch directory and expect a load to succeed
 * whole or change nothing. The last test reads the real content directory, so it can fail through
 * a change to the content alone.
 */
#include "ui_fixture.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#ifndef MV_CONTENT_DIR
// Used when the build does not define the path; being relative, it only works when the tests run
// from the directory that holds content.
#define MV_CONTENT_DIR "content"
#endif

namespace mv::test {
namespace {

namespace fs = std::filesystem;

class StringsTest : public UiTest {
protected:
    // The base fixture is built first, so ui already exists here. The checks are EXPECT because
    // gtest's ASSERT macros return from the function, which a constructor does not allow.
    StringsTest() {
        EXPECT_TRUE(ui.Strings().AddTable("EN", "en", R"({"win.title": "Level complete!",
                                                         "fail.title": "Level failed"})"));
        EXPECT_TRUE(ui.Strings().AddTable("DE", "de", R"({"win.title": "Level geschafft!",
                                                         "fail.title": "Level verloren"})"));
    }
    // The object's active state is set before the label is added, so a hidden label has its key
    // bound while its object is already inactive.
    Label* BoundLabel(const std::string& name, const std::string& key, bool active = true) {
        GameObject* o = world.CreateObject(name, root);
        o->SetActive(active);
        auto* label = o->AddComponent<Label>();
        label->SetKey(key);
        return label;
    }
};

TEST_F(StringsTest, SwitchingTheLanguageRelabelsEveryBoundLabelAtOnce) {
    Label* shown = BoundLabel("shown", "win.title");
    Label* hidden = BoundLabel("hidden", "fail.title", false);
    Label* plain = world.CreateObject("plain", root)->AddComponent<Label>();
    plain->SetText("12 LVL");
    EXPECT_EQ(shown->Text(), "Level complete!");

    EXPECT_TRUE(ui.SetLanguage("DE"));
    EXPECT_EQ(ui.Language(), "DE");
    EXPECT_EQ(shown->Text(), "Level geschafft!");
    EXPECT_EQ(hidden->Text(), "Level verloren") << "inactive labels are relabelled too";
    EXPECT_EQ(plain->Text(), "12 LVL") << "a label with plain text keeps it";

    EXPECT_TRUE(ui.SetLanguage("en")) << "codes are matched whatever their case";
    EXPECT_EQ(shown->Text(), "Level complete!");
    EXPECT_TRUE(errors.empty());
}

// The codes fail in different ways: "XX" is well formed but has no table, the others are empty,
// too long or contain a digit. DE is chosen first so that a wrong fall back to EN would show.
TEST_F(StringsTest, UnknownCodeLeavesTheLanguageUnchanged) {
    Label* label = BoundLabel("title", "win.title");
    ASSERT_TRUE(ui.SetLanguage("DE"));
    for (const char* code : {"XX", "", "DEU", "1E"}) {
        // Cleared for each code, so the count below belongs to this one alone.
        errors.clear();
        EXPECT_FALSE(ui.SetLanguage(code)) << code;
        EXPECT_EQ(ui.Language(), "DE") << code;
        EXPECT_EQ(label->Text(), "Level geschafft!") << code;
        EXPECT_EQ(errors.size(), 1u) << code;
    }
}

// Two labels share the missing key, yet EN logs one message. Switching to DE adds the second, and
// going back to EN adds none, which makes two in all.
TEST_F(StringsTest, MissingKeyShowsTheKeyAndIsLoggedOncePerLanguage) {
    Label* a = BoundLabel("a", "shop.title");
    Label* b = BoundLabel("b", "shop.title");
    EXPECT_EQ(a->Text(), "shop.title");
    EXPECT_EQ(b->Text(), "shop.title");
    // ASSERT, since the next line indexes errors[0] and must not run on an empty list.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "strings: no EN text for key \"shop.title\"");
    ASSERT_TRUE(ui.SetLanguage("DE"));
    ASSERT_TRUE(ui.SetLanguage("EN"));
    EXPECT_EQ(errors.size(), 2u) << "once for EN, once for DE, however often it is shown";
}

TEST_F(StringsTest, SettingPlainTextUnbindsTheKey) {
    Label* label = BoundLabel("title", "win.title");
    label->SetText("150");
    ASSERT_TRUE(ui.SetLanguage("DE"));
    EXPECT_EQ(label->Text(), "150");
    EXPECT_FALSE(label->IsBound());
}

// No switch follows the label's creation, so its text must come from the language current when the
// key is set.
TEST_F(StringsTest, LabelBuiltAfterASwitchShowsTheCurrentLanguage) {
    ASSERT_TRUE(ui.SetLanguage("DE"));
    EXPECT_EQ(BoundLabel("late", "fail.title")->Text(), "Level verloren");
}

class StringFilesTest : public ::testing::Test {
protected:
    // The process id keeps test processes running at the same time out of each other's files.
    fs::path dir = fs::temp_directory_path() / ("mv_strings_" + std::to_string(::getpid()));
    // Empties the directory as well as creating it, so tests also call it directly to start afresh
    // between cases.
    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    // The temporary stream is destroyed at the end of the statement, so the text is flushed and
    // the file closed before anything loads it.
    void Write(const std::string& file, const std::string& text) const {
        std::ofstream(dir / file) << text;
    }
};

// Each bad file sits beside a valid en.json and nl.json, so a loader that kept the good files and
// skipped the bad one would be caught.
TEST_F(StringFilesTest, BadTableFailsWithOneMessageAndKeepsWhatWasLoaded) {
    struct Case {
        const char* file;
        const char* text;
        const char* message;
    };
    // Messages are compared whole, including the JSON library's own wording, so a new version of
    // that library may change the first one. Its text is 10 characters long, hence the error at
    // column 11.
    const Case cases[] = {
        {"de.json", R"({"a": "b",)",
         "strings/de.json: /: not valid JSON: [json.exception.parse_error.101] parse error at line "
         "1, column 11: syntax error while parsing object key - unexpected end of input; expected "
         "string literal"},
        {"de.json", R"(["a"])", "strings/de.json: expected an object of key to text"},
        {"de.json", R"({"win.title": 3})",
         "strings/de.json: /win.title: expected text, got number 3"},
        {"german.json", R"({})",
         "strings/german.json: a string table is named by its two-letter code"},
    };
    for (const Case& c : cases) {
        // Removes the previous case's bad file; a leftover de.json would otherwise spoil the
        // german.json case.
        SetUp();
        Write("en.json", R"({"win.title": "Level complete!"})");
        Write("nl.json", R"({"win.title": "Level voltooid!"})");
        StringTables tables;
        // "old" differs from the text in en.json, so the checks below can tell whether the failed
        // load replaced the table.
        ASSERT_TRUE(tables.AddTable("EN", "old", R"({"win.title": "old"})"));
        Write(c.file, c.text);
        const Status s = tables.LoadDirectory(dir.string());
        EXPECT_FALSE(s.ok()) << c.message;
        EXPECT_EQ(s.message(), c.message);
        EXPECT_EQ(tables.Languages(), std::vector<std::string>{"EN"}) << "nothing half-loaded";
        EXPECT_EQ(tables.TextIn("EN", "win.title"), "old");
    }
    // Clears the en.json of the last case, whose absence is what is tested next.
    SetUp();
    Write("nl.json", R"({"win.title": "Level voltooid!"})");
    StringTables tables;
    const Status s = tables.LoadDirectory(dir.string());
    EXPECT_NE(s.message().find("no en.json string table"), std::string::npos) << s.message();
}

// The shipped tables: every language the game names, each with every text of
// the English table, none left empty or showing its key.
TEST(ShippedStringsTest, EveryLanguageTranslatesEveryText) {
    StringTables tables;
    const Status s = tables.LoadDirectory(std::string(MV_CONTENT_DIR) + "/strings");
    ASSERT_TRUE(s.ok()) << s.message();
    EXPECT_EQ(tables.Languages(),
              (std::vector<std::string>{"DE", "EN", "ES", "FR", "IT", "NL", "PT"}));
    const std::vector<std::string> keys = tables.Keys("EN");
    // With no keys the loops below would compare nothing.
    ASSERT_FALSE(keys.empty());
    for (const std::string& code : tables.Languages()) {
        // Compares the whole lists, so an extra key fails just as a missing one does.
        EXPECT_EQ(tables.Keys(code), keys) << code << " has other keys than EN";
        int same_as_english = 0;
        for (const std::string& key : keys) {
            const std::string text = tables.TextIn(code, key);
            EXPECT_FALSE(text.empty()) << code << " " << key;
            EXPECT_NE(text, key) << code << " " << key << " is a placeholder";
            same_as_english += text == tables.TextIn("EN", key) ? 1 : 0;
        }
        // English matches itself on every key, so it is left out. The limit uses integer division:
        // with 100 keys, 19 equal texts pass and 20 fail.
        if (code != "EN") {
            // a few words are the same in both ("OK", "Normal"); a copied table is not
            EXPECT_LT(same_as_english, static_cast<int>(keys.size()) / 5) << code;
        }
    }
}

} // namespace
} // namespace mv::test
