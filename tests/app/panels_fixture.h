// The shipped game in-process on a store file of its own, with test levels
// that a cheat wins: the panels between the levels, clicked as a player
// clicks them (a press and a release at the widget's centre).
#pragma once

#include "app/host.h"
#include "app/runner.h"
#include "game/flow/level_handler.h"
#include "game/level/game_parameter.h"
#include "game/profile/profile.h"
#include "game/screens/game_bar_manager.h"
#include "platform/core/object.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/graphics.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_system.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <unistd.h>
#include <vector>

#include "../common/test_ad_front.h"

class PanelsFixture : public ::testing::Test {
public:
    std::filesystem::path dir;
    std::unique_ptr<mv::GameHost> host;
    std::vector<std::string> log; // every line since the last launch
    StandInAds ads;
    StandInConnection connection;

    void SetUp() override {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = std::filesystem::temp_directory_path() /
              ("mv_" + std::string(test->test_suite_name()) + "_" + test->name() + "_" +
               std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        std::filesystem::copy(mv::DefaultContentDir(), dir / "content",
                              std::filesystem::copy_options::recursive);
        Levels(0, 0);
    }
    void TearDown() override {
        host.reset();
        std::filesystem::remove_all(dir);
    }

    // Every test level is won win_after seconds into play with these coins and keys.
    void Levels(int coins, int keys, float win_after = 1.0f) const {
        for (const auto& file :
             std::filesystem::directory_iterator(dir / "content/templates/levels")) {
            const std::string level = file.path().stem().string();
            std::ofstream(file.path())
                << R"({"name": ")" << level << R"(", "components": [{"type": "PlayGround"},
                   {"type": "Dev_LevelCheat", "fields": {"f_WinAfter": )"
                << win_after << R"(, "i_EarnCoinOnWin": )" << coins << R"(, "i_KeyOnWin": )" << keys
                << "}}]}";
        }
    }
    std::string StoreFile() const { return (dir / "prefs.sqlite").string(); }
    // Writes keys into the store before a launch, as an earlier run would have.
    void Seed(const std::function<void(mv::IPrefs&)>& write) const {
        std::string error;
        auto store = mv::OpenSqlitePrefs(StoreFile(), nullptr, &error);
        ASSERT_NE(store, nullptr) << error;
        if (!store->HasKey("Marrowvale_2_Ver")) {
            store->SetInt("Marrowvale_2_Ver", 1);
            store->SetInt("Ad_i_NextLevel", 1);
            store->SetInt("Ad_CurLevel", 1);
            store->SetInt("Ad_iShowHelp", 1);
            store->SetInt("QR_0", 1);
            store->SetFloat("Ad_dSoundVol", 1.0f);
            store->SetFloat("Ad_dMusicVol", 1.0f);
            store->SetInt("Ad_iScrWidth", 1);
            store->SetInt("Ad_iDiff", 1);
        }
        write(*store);
        ASSERT_TRUE(store->Save());
    }
    // The value a key holds in the store file now.
    int StoredInt(const std::string& key) const {
        std::string error;
        auto store = mv::OpenSqlitePrefs(StoreFile(), nullptr, &error);
        return store != nullptr ? store->GetInt(key) : -12345;
    }
    float StoredFloat(const std::string& key) const {
        std::string error;
        auto store = mv::OpenSqlitePrefs(StoreFile(), nullptr, &error);
        return store != nullptr ? store->GetFloat(key) : -12345.0f;
    }

    // Starts the game on the store file; `before_menu` runs once the first
    // scene is up, before the level scene's main menu.
    void Launch(const std::function<void()>& before_menu = {}, int width = 720, int height = 1280) {
        host.reset();
        log.clear();
        {
            // the first start's consent questions answered (no to both), so
            // the start panel is what the player meets
            std::string error;
            auto store = mv::OpenSqlitePrefs(StoreFile(), nullptr, &error);
            ASSERT_NE(store, nullptr) << error;
            if (!store->HasKey("Marrowvale_2_AdsConsent")) {
                store->SetInt("Marrowvale_2_AdsConsent", 0);
                store->SetInt("Marrowvale_2_AnalyticsConsent", 0);
                ASSERT_TRUE(store->Save());
            }
        }
        host = std::make_unique<mv::GameHost>();
        mv::HostOptions o;
        o.prefs_file = StoreFile();
        o.content_dir = (dir / "content").string();
        o.width = width;
        o.height = height;
        o.log_sink = [this](const mv::LogLine& line) { log.push_back(line.text); };
        ASSERT_TRUE(host->Start(o).ok());
        RewardedAdFront::instace = &ads;
        ConnectivityCheck::instace = &connection;
        if (before_menu) {
            before_menu();
        }
        for (int i = 0; i < 120 && LevelHandler::instace == nullptr; ++i) {
            Frame();
        }
        ASSERT_NE(LevelHandler::instace, nullptr) << "the level scene never came";
        Run(0.1f);
    }
    void Quit() { host.reset(); }
    mv::World& World() { return host->GetWorld(); }
    void Frame() { host->Frame(1.0f / 60.0f); }
    void Run(float seconds) {
        for (float t = 0.0f; t < seconds; t += 1.0f / 60.0f) {
            Frame();
        }
    }
    // The component of kind T on the object at path; a missing one ends the test run.
    template <class T> T& Get(const std::string& path) {
        mv::GameObject* o = World().Find(path);
        T* c = o != nullptr ? o->GetComponent<T>() : nullptr;
        if (c == nullptr) {
            ADD_FAILURE() << "no " << typeid(T).name() << " at " << path;
            std::abort();
        }
        return *c;
    }
    std::string Text(const std::string& path) { return Get<mv::Label>(path).Text(); }
    bool Shown(const std::string& path) {
        const mv::GameObject* o = World().Find(path);
        return o != nullptr && o->ActiveInHierarchy();
    }
    // A finger's press and release at the widget's centre, and the frame they land in.
    void Click(const std::string& path) {
        mv::GameObject* o = World().Find(path);
        ASSERT_NE(o, nullptr) << path;
        ASSERT_TRUE(o->ActiveInHierarchy()) << path << " is not shown";
        mv::Vec2 at{};
        ASSERT_TRUE(mv::WidgetScreenCenter(*mv::UiSystem::Current(), *o, &at).ok()) << path;
        World().GetInput().Push({mv::PointerAction::Press, at});
        World().GetInput().Push({mv::PointerAction::Release, at});
        Frame();
    }
    // Starts the level and plays it to its win panel.
    void WinLevel() {
        Click("GameBar/TapToPlay/Tap");
        Run(1.2f + 1.6f);
        ASSERT_TRUE(Shown("GameBar/LevelComplite")) << "no win panel";
    }
    bool Logged(const std::string& part) const {
        for (const std::string& l : log) {
            if (l.find(part) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
    int CountLogged(const std::string& part) const {
        int n = 0;
        for (const std::string& l : log) {
            n += l.find(part) != std::string::npos ? 1 : 0;
        }
        return n;
    }
    GameParameter& Game() { return *GameParameter::instace; }
};
