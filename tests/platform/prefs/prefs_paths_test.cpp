// Where the store goes when the command line does not say.
#include "prefs_test_support.h"

namespace mv::prefs_test {
namespace {

// Checks how the store directory is chosen and created, and how the file name is joined to it. The
// cases expect an explicit directory to win, then an absolute XDG_DATA_HOME, then HOME with
// .local/share, and an empty result with an error text when none is usable. Paths in the table are
// relative to a scratch root and get its prefix in the loop.
struct DirCase {
    const char* name;
    std::string data_dir; // relative to the scratch dir; "" for none
    std::optional<std::string> xdg;
    std::optional<std::string> home;
    std::string expected; // relative to the scratch dir; "" for an error
};

TEST(PrefsDirectoryTest, PicksAndCreatesTheDirectory) {
    TempDir root;
    const std::string r = root.Path();
    const DirCase cases[] = {
        {"override wins", "/custom/a", r + "/xdg", r + "/home", "/custom/a"},
        {"xdg", "", r + "/xdg", r + "/home", "/xdg/marrowvale"},
        {"relative xdg is ignored", "", "relative/xdg", r + "/home",
         "/home/.local/share/marrowvale"},
        {"empty xdg is ignored", "", "", r + "/home", "/home/.local/share/marrowvale"},
        {"home", "", std::nullopt, r + "/home2", "/home2/.local/share/marrowvale"},
        {"nothing set", "", std::nullopt, std::nullopt, ""},
        {"override under a file", "/file/sub", std::nullopt, r + "/home", ""},
    };
    // Has to exist before the loop, so that the override "/file/sub" asks for a directory below a
    // plain file.
    WriteBytes(root.File("file"), "x");
    for (const DirCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A null value unsets the variable. Both are restored at the end of the iteration, so no
        // case sees another's environment.
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg ? c.xdg->c_str() : nullptr);
        ScopedEnv home("HOME", c.home ? c.home->c_str() : nullptr);
        std::string error;
        // "No override" must be passed as "", because the bare root would count as one.
        const std::string dir = PrefsDirectory(c.data_dir.empty() ? "" : r + c.data_dir, &error);
        if (c.expected.empty()) {
            EXPECT_EQ(dir, "");
            EXPECT_FALSE(error.empty());
        } else {
            EXPECT_EQ(dir, r + c.expected) << error;
            EXPECT_TRUE(std::filesystem::is_directory(dir));
        }
    }
}

TEST(PrefsDirectoryTest, ExistingDirectoryIsKept) {
    TempDir root;
    WriteBytes(root.File("prefs.sqlite"), "kept");
    std::string error;
    EXPECT_EQ(PrefsDirectory(root.Path(), &error), root.Path()) << error;
    EXPECT_EQ(ReadBytes(root.File("prefs.sqlite")), "kept");
}

TEST(PrefsFilePathTest, JoinsTheFileName) {
    EXPECT_EQ(PrefsFilePath("/data/marrowvale"), "/data/marrowvale/prefs.sqlite");
    // A trailing slash must not be doubled.
    EXPECT_EQ(PrefsFilePath("/data/marrowvale/"), "/data/marrowvale/prefs.sqlite");
    EXPECT_EQ(PrefsFilePath("rel"), "rel/prefs.sqlite");
}

} // namespace
} // namespace mv::prefs_test
