// A launch of the game on the headless platform: a world with the game's
// classes, on a memory store that outlives it as the file on disk does.
#pragma once

#include "game/register.h"
#include "platform/core/world.h"
#include "platform/prefs/prefs.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

class GameFixture : public ::testing::Test {
protected:
    std::unique_ptr<mv::IEnginePrefs> store = mv::MakeMemoryPrefs();
    std::vector<mv::LogLine> log;
    std::vector<std::string> languages; // every code the game switched to
    std::unique_ptr<mv::World> world;

    void SetUp() override { Start(); }
    void TearDown() override { world.reset(); }

    // A new launch: a fresh world on the same store.
    void Start() {
        world.reset();
        world = std::make_unique<mv::World>();
        world->SetPrefs(store.get());
        RegisterGameClasses(world->Registry());
        world->GetLogger().AddSink([this](const mv::LogLine& l) { log.push_back(l); });
        world->SetLanguageSink([this](std::string_view code) { languages.emplace_back(code); });
    }

    // A component of class T on a new object, its fields set by `setup`
    // before its creation hooks run, as content sets them.
    template <class T, class F> T* Spawn(const std::string& name, F&& setup) {
        mv::World::BuildBatch batch(*world);
        T* c = world->CreateObject(name)->AddComponent<T>();
        setup(*c);
        return c;
    }
    template <class T> T* Spawn(const std::string& name) {
        return Spawn<T>(name, [](T&) {});
    }
    bool Logged(const std::string& part) const {
        for (const mv::LogLine& l : log) {
            if (l.text.find(part) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
};
