// A headless run in a temporary folder of its own: content, data directory,
// script and trace all under `dir`, named after the test.
#pragma once

#include "app/runner.h"
#include "platform/prefs/prefs.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

class RunFixture : public ::testing::Test {
public: // table-driven set-up steps reach in
    std::filesystem::path dir;
    mv::RunOptions options;
    std::ostringstream out;
    std::ostringstream err;

    void SetUp() override {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = "mv_" + std::string(test->test_suite_name()) + "_" + test->name() + "_" +
                           std::to_string(::getpid());
        // parameterised tests are named "Prefix/Suite" and "Test/0": one folder, not a tree
        std::replace(name.begin(), name.end(), '/', '_');
        dir = std::filesystem::temp_directory_path() / name;
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "content");
        options = mv::RunOptions{};
        options.headless = true;
        options.content_dir = (dir / "content").string();
        options.data_dir = (dir / "data").string();
        options.trace = (dir / "trace.jsonl").string();
        // the same panels whatever the machine's locale
        options.language = "EN";
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // A player who answered the first start's consent questions (no to both),
    // so a script meets the start panel rather than the consent panel, which
    // takes every tap until it is answered. Call before the run.
    void AnswerConsent(bool personalised_ads = false, bool statistics = false) const {
        std::filesystem::create_directories(options.data_dir);
        std::string error;
        auto store = mv::OpenSqlitePrefs(mv::PrefsFilePath(options.data_dir), nullptr, &error);
        ASSERT_NE(store, nullptr) << error;
        store->SetInt("Marrowvale_2_AdsConsent", personalised_ads ? 1 : 0);
        store->SetInt("Marrowvale_2_AnalyticsConsent", statistics ? 1 : 0);
        ASSERT_TRUE(store->Save());
    }

    // Writes a file under dir, making its folders.
    void Write(const std::string& file, const std::string& text) const {
        std::filesystem::create_directories((dir / file).parent_path());
        std::ofstream(dir / file) << text;
    }
    // The trace's lines; with frames_only, the frame lines without the log lines.
    std::vector<nlohmann::json> Trace(bool frames_only = false) const {
        std::vector<nlohmann::json> lines;
        std::ifstream in(options.trace);
        for (std::string line; std::getline(in, line);) {
            nlohmann::json j = nlohmann::json::parse(line);
            if (!frames_only || j.contains("time")) {
                lines.push_back(std::move(j));
            }
        }
        return lines;
    }
};
