// The level scene built in code: game parameters, a catalogue of small
// levels, the panel manager with its panels, and the level handler.
#pragma once

#include "game/flow/catalogue.h"
#include "game/flow/level_handler.h"
#include "game/level/game_parameter.h"
#include "game/profile/profile.h"
#include "game/screens/game_bar_manager.h"
#include "platform/core/template.h"
#include "platform/services/haptics.h"

#include "../game_fixture.h"

// A level template: a root named after it with a PlayGround.
class TestLevel : public mv::Template {
public:
    // The name serves as the file as well, since nothing is read from disk: Build makes the whole
    // level in code.
    explicit TestLevel(std::string name) : name_(std::move(name)) {}
    const std::string& Name() const override { return name_; }
    const std::string& File() const override { return name_; }

private:
    // Names the root after the template, so LevelName can tell from the handler's current level
    // object which catalogue entry was loaded.
    mv::GameObject* Build(mv::World& world, mv::GameObject* parent) const override {
        mv::GameObject* root = world.CreateObject(name_, parent);
        root->AddComponent<PlayGround>();
        return root;
    }
    std::string name_;
};

// Stands in for the device and keeps the pulses in the order they came. A pulse sent while
// disabled is dropped and not recorded, so an empty list alone does not tell a silent game from
// one with vibration off.
class RecordingHaptics : public mv::IHaptics {
public:
    std::vector<mv::HapticType> pulses;
    bool enabled = true;
    void Pulse(mv::HapticType type) override {
        if (enabled) {
            pulses.push_back(type);
        }
    }
    void SetEnabled(bool e) override { enabled = e; }
    bool Enabled() const override { return enabled; }
};

class FlowFixture : public GameFixture {
protected:
    // Owns the templates. PlayGroundHandler gets only raw pointers to them, so this vector has to
    // stay untouched while a launched scene is in use.
    std::vector<std::unique_ptr<TestLevel>> levels;
    RecordingHaptics haptics;
    GameParameter* game = nullptr;
    LevelHandler* handler = nullptr;
    GameBarManager* panels = nullptr;

    // The number in a name is the entry's index: a count of 3 gives Level_00, Level_01 and
    // Level_02. Clearing first frees the earlier templates, which leaves pointers held by a
    // previously launched scene dangling.
    void MakeLevels(int count) {
        levels.clear();
        for (int i = 0; i < count; ++i) {
            levels.push_back(std::make_unique<TestLevel>("Level_0" + std::to_string(i)));
        }
    }

    // Scene 0's record, then the level scene; runs its first frame.
    void Launch(int level_count = 3) {
        // Registered before anything is spawned, so the saved vibration option can reach the
        // recorder during the launch.
        world->SetService<mv::IHaptics>(&haptics);
        MakeLevels(level_count);
        // Copies the profile as it is created, so a test that needs a certain saved level or
        // option must save it before calling Launch.
        game = Spawn<GameParameter>("GameParameter");
        Spawn<PlayGroundHandler>("PlayGroundHandler", [this](PlayGroundHandler& c) {
            for (const auto& l : levels) {
                c.m_PlayGroundList.push_back(l.get());
            }
        });
        panels = Spawn<GameBarManager>("GameBar", [this](GameBarManager& m) {
            mv::GameObject* bar = &m.gameObject();
            auto panel = [this, bar](const char* name) {
                mv::GameObject* p = world->CreateObject(name, bar);
                // Panels begin hidden, so one that is shown later was opened by the game code and
                // not by this setup.
                p->SetActive(false);
                return p;
            };
            m.m_GameScreen = panel("GameScreen");
            m.m_LevelComplite = panel("LevelComplite");
            m.m_LevelFail = panel("LevelFail");
            m.m_ChestRoom = panel("ChestRoom");
            m.m_DailyBonus = panel("DailyBonus");
            m.m_RateUs = panel("RateUs");
            m.m_TapToPlay = panel("TapToPlay");
            m.m_WiFiPanel = panel("WiFiPanel");
            m.m_ShopPanel = panel("ShopPanel");
            m.m_OptionsPanel = panel("OptionsPanel");
            // Parented to the game screen, so it has to come after m_GameScreen is assigned.
            m.m_Hud = world->CreateObject("Hud", m.m_GameScreen);
        });
        handler = Spawn<LevelHandler>("LevelHandler");
        Frame();
    }

    void Frame(float dt = 1.0f / 60.0f) { world->Frame(dt); }
    // Frames until the handler reaches the state, at most max_frames.
    bool RunUntil(enumLevelHandlerState state, int max_frames = 600) {
        // The state is tested before each frame, so a handler already there runs none, and a state
        // that lasts a single frame is still caught. The default 600 frames are ten seconds of
        // game time.
        for (int i = 0; i < max_frames && handler->en_LevelHandlerState != state; ++i) {
            Frame();
        }
        return handler->en_LevelHandlerState == state;
    }
    // A start control sets LEVEL_START in one frame; play begins on the next.
    void StartLevel() {
        handler->en_LevelHandlerState = LEVEL_START;
        Frame();
        // A failed ASSERT leaves only this helper; the calling test carries on with its next line.
        ASSERT_EQ(handler->en_LevelHandlerState, LEVEL_START);
        Frame();
        ASSERT_EQ(handler->en_LevelHandlerState, LEVEL_PLAY);
    }
    std::string LevelName() const {
        const mv::GameObject* root = handler->m_PlayGround.Get();
        return root != nullptr ? root->Name() : "";
    }
    bool Shown(const mv::GameObject* panel) const { return panel->ActiveSelf(); }
};
