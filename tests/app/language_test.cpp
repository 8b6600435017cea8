// The game starts in the player's language: --lang, else the system's
// preferred locale when it is one of ours, else English.
#include "run_fixture.h"
#include "support/scoped_env.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace mv {
namespace {

class LanguageTest : public RunFixture {
protected:
    void SetUp() override {
        RunFixture::SetUp();
        options.content_dir = DefaultContentDir();
        options.frames = 3;
    }
    // The language the panels show on the last frame.
    std::string Shown() const {
        const std::vector<nlohmann::json> frames = Trace(true);
        if (frames.empty() || !frames.back().contains("ui")) {
            return "(no ui block)";
        }
        return frames.back()["ui"]["language"];
    }
    // Nothing of the machine running the tests leaks in.
    ScopedEnv language_{"LANGUAGE", nullptr};
    ScopedEnv lc_all_{"LC_ALL", nullptr};
    ScopedEnv lc_messages_{"LC_MESSAGES", nullptr};
};

TEST_F(LanguageTest, TheSystemsLocaleOrTheCommandLineChoosesTheLanguage) {
    const struct {
        const char* lang;        // LANG
        const char* lc_messages; // LC_MESSAGES
        const char* option;      // --lang, "" for none
        const char* shown;
    } cases[] = {
        {"de_DE.UTF-8", nullptr, "", "DE"},
        {"pt_BR.UTF-8", nullptr, "", "PT"},
        {"en_US.UTF-8", "nl_NL.UTF-8", "", "NL"},
        {"ja_JP.UTF-8", nullptr, "", "EN"},
        {"C", nullptr, "", "EN"},
        {nullptr, nullptr, "", "EN"},
        {"de_DE.UTF-8", nullptr, "FR", "FR"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.lang != nullptr ? c.lang : "(no LANG)") + " --lang " + c.option);
        const ScopedEnv lang("LANG", c.lang);
        const ScopedEnv messages("LC_MESSAGES", c.lc_messages);
        options.language = c.option;
        std::filesystem::remove_all(options.data_dir);
        ASSERT_EQ(RunGame(options, out, err), 0) << err.str();
        EXPECT_EQ(Shown(), c.shown);
    }
}

} // namespace
} // namespace mv
