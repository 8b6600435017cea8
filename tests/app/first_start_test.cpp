// The shipped content on an empty data directory: what a new player's first
// launch leaves in the store.
#include "app/prefs_command.h"
#include "run_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <unistd.h>

namespace mv {
namespace {

namespace fs = std::filesystem;

// The shipped content, run for a moment.
class FirstStartTest : public RunFixture {
protected:
    // The base set-up must run first, since it resets options and would undo the three changes
    // made after it.
    void SetUp() override {
        RunFixture::SetUp();
        // The fixture's own content folder is empty, so its path is cleared and the run takes the
        // shipped content. The data directory stays under the temporary folder.
        options.content_dir.clear();
        options.trace.clear();
        options.seconds = 0.1;
    }
};

TEST_F(FirstStartTest, TheStoreHoldsExactlyTheFirstRunProfile) {
    ASSERT_EQ(RunGame(options, out, err), 0) << err.str();

    // The store is read back through the prefs command once the run has ended, so the check sees
    // what was really saved.
    std::ostringstream dump;
    ASSERT_EQ(RunPrefsCommand({"dump", "--data-dir", options.data_dir}, dump, err), 0) << err.str();
    std::map<std::string, std::string> lines;
    std::istringstream in(dump.str());
    for (std::string line; std::getline(in, line);) {
        // Only the first tab splits the line, so the type stays with the value: "Ad_iDiff\tint\t1"
        // becomes key "Ad_iDiff" and value "int\t1".
        const size_t tab = line.find('\t');
        lines[line.substr(0, tab)] = line.substr(tab + 1);
    }
    // the version key, 61 profile keys, and a gun and a bonus key for each of 32 slots
    EXPECT_EQ(lines.size(), 1u + 61u + 64u);
    // Floats are dumped with up to nine significant digits, which shows their single precision:
    // 1.333 reads 1.33299994.
    const std::pair<const char*, const char*> expected[] = {
        {"Marrowvale_2_Ver", "int\t1"},
        {"Ad_iScrWidth", "int\t1"},
        {"Ad_iScrHeight", "int\t768"},
        {"Ad_CurLevel", "int\t1"},
        {"Ad_i_NextLevel", "int\t1"},
        {"Ad_iDiff", "int\t1"},
        {"Ad_iShowHelp", "int\t1"},
        {"Ad_UpdateHut", "int\t-1"},
        {"Ad_Reserv_06", "int\t-1"},
        {"QR_0", "int\t1"},
        {"QR_31", "int\t0"},
        {"BS_0", "int\t0"},
        {"Ad_iCoins", "int\t0"},
        {"Ad_dAspectRatio", "float\t1.33299994"},
        {"Ad_dSoundVol", "float\t1"},
        {"Ad_dMusicVol", "float\t1"},
        {"Ad_dSFXVol", "float\t1"},
        {"Ad_Rezerv_01", "float\t18"},
        {"Ad_Rezerv_02", "float\t0.300000012"},
        {"Ad_Rezerv_04", "float\t0.300000012"},
        {"Ad_sPlayerName", "text\tPlayer_0"}};
    for (const auto& [key, value] : expected) {
        // Indexing the map adds an empty entry for a missing key, so the key count has to be
        // checked before this loop.
        EXPECT_EQ(lines[key], value) << key;
    }
}

TEST_F(FirstStartTest, AStoreFileThatIsNotAStoreIsKeptAsideAndTheGameStartsFresh) {
    const std::string garbage = "this is not a preferences store\n";
    // Write makes the data folder as well, so the bad file is in place before the game first opens
    // its store.
    Write("data/prefs.sqlite", garbage);
    ASSERT_EQ(RunGame(options, out, err), 0) << err.str();
    EXPECT_NE(err.str().find("prefs.sqlite"), std::string::npos) << "one error line names the file";

    std::ifstream kept(dir / "data/prefs.sqlite.bad-1");
    std::ostringstream text;
    text << kept.rdbuf();
    EXPECT_EQ(text.str(), garbage) << "the bad file is kept as it was";
    std::ostringstream dump;
    ASSERT_EQ(RunPrefsCommand({"dump", "--data-dir", options.data_dir}, dump, err), 0);
    // The version key in the dump shows that a new, readable store now stands under the old file's
    // name.
    EXPECT_NE(dump.str().find("Marrowvale_2_Ver\tint\t1"), std::string::npos);
}

} // namespace
} // namespace mv
