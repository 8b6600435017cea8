// A whole run where saving fails: the player is told once on screen, in the
// words of the language playing, the run still plays through, and the
// process ends non-zero so the loss is not silent. A second game on the same
// data directory stops at start and leaves the first alone.
#include "../support/faulty_vfs.h"
#include "platform/prefs/data_lock.h"
#include "platform/prefs/prefs.h"
#include "run_fixture.h"

namespace {

using mv::test::DiskFault;
using mv::test::FaultyDisk;

class SaveFailureRunTest : public RunFixture {
protected:
    void SetUp() override {
        RunFixture::SetUp();
        options.content_dir = mv::DefaultContentDir();
        options.autoplay = true;
    }
    // A profile from an earlier run, so the store exists.
    void MakeProfile() {
        auto store = mv::OpenSqlitePrefs(
            mv::PrefsFilePath(mv::PrefsDirectory(options.data_dir, nullptr)), nullptr, nullptr);
        ASSERT_NE(store, nullptr);
        store->SetInt("Mv_Version", 1);
        ASSERT_TRUE(store->Save());
    }
    // The frames a toast shows in, and the texts it showed.
    std::pair<int, std::set<std::string>> Toasts() const {
        int frames = 0;
        std::set<std::string> texts;
        for (const nlohmann::json& line : Trace(true)) {
            if (!line.contains("ui")) {
                continue;
            }
            for (const nlohmann::json& label :
                 line["ui"].value("labels", nlohmann::json::array())) {
                if (label["path"].get<std::string>().ends_with("/Toast/Text")) {
                    ++frames;
                    texts.insert(label["text"].get<std::string>());
                }
            }
        }
        return {frames, texts};
    }
};

TEST_F(SaveFailureRunTest, EverySaveFailingIsToldOnceAndEndsNonZero) {
    struct Case {
        const char* name;
        DiskFault fault;
        const char* toast;
        const char* last_line;
    };
    const Case cases[] = {
        {"read-only", DiskFault::ReadOnly,
         "Progress cannot be saved: the save folder is read-only.",
         "progress of this run was not saved: the save folder may not be written"},
        {"disk full", DiskFault::Full, "Progress cannot be saved: the disk is full.",
         "progress of this run was not saved: the disk is full"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        MakeProfile();
        {
            FaultyDisk disk(c.fault);
            EXPECT_EQ(mv::RunGame(options, out, err), 4) << err.str();
        }
        EXPECT_NE(out.str().find("autoplay: won all"), std::string::npos) << "it still plays";
        const std::string e = err.str();
        EXPECT_NE(e.find(std::string("marrowvale: ") + c.last_line), std::string::npos) << e;
        const auto [frames, texts] = Toasts();
        EXPECT_EQ(texts, std::set<std::string>{c.toast});
        // one toast, six seconds long (give or take the frame it starts on)
        EXPECT_NEAR(frames, 6 * 60, 1);
        TearDown();
        out.str("");
        err.str("");
    }
}

TEST_F(SaveFailureRunTest, ASecondGameOnTheSameDataDirectoryStopsAtStart) {
    const std::string data = mv::PrefsDirectory(options.data_dir, nullptr);
    std::unique_ptr<mv::DataDirLock> first;
    ASSERT_TRUE(mv::DataDirLock::Acquire(data, &first));
    options.autoplay = false;
    options.frames = 3;
    EXPECT_EQ(mv::RunGame(options, out, err), 1);
    const std::string e = err.str();
    EXPECT_EQ(e.rfind("marrowvale: another marrowvale is already running on " + data, 0), 0u) << e;
    EXPECT_EQ(std::count(e.begin(), e.end(), '\n'), 1) << e;
    EXPECT_FALSE(std::filesystem::exists(mv::PrefsFilePath(data))) << "the store is not touched";
}

} // namespace
