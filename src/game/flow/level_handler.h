// Runs one level from its load to the moment the player leaves it: waits for
// a start control, plays, waits 1.5 s after a win or a loss, opens the result
// panel, and on request moves on, restarts or skips.
#pragma once

#include "game/level/session.h"
#include "platform/core/class_info.h"
#include "platform/core/layers.h"
#include "platform/core/math.h"

#include <string>

class Player_NavMesh;

const char* LevelStateName(enumLevelHandlerState state);

class LevelHandler : public mv::Component {
public:
    static LevelHandler* instace;

    enumLevelHandlerState en_LevelHandlerState = LEVEL_IDLE;
    bool b_ZeroAmbientLight = true;
    mv::ObjectHandle m_PlayGround; // the loaded level's root
    bool b_UsedCurentPlayGround = false;
    bool b_ShowResults = false;
    float f_FinishDelayTime = 0.5f;
    float f_HapticTime = 0.0f;
    std::string s_LevelName;
    bool b_NewLevelName = false;
    const mv::Template* m_VictorySfxPref = nullptr;
    mv::ObjectHandle m_VictorySfx;
    float f_EventTime_01 = 0.0f; // game time when LEVEL_COMPLITE ends
    bool b_Tap = false;          // a touch pressed in LEVEL_PLAY, not yet released

    // Where the last aim and the last shot went, for the trace; the player
    // turns its thrower and throws at these points.
    bool b_AimHit = false;
    mv::Vec3 v_AimPoint{};
    int32_t i_Shots = 0;
    mv::Vec3 v_ShotPoint{};

    void LoadPlayGround();
    void NextLevel();
    void RestartLevel();
    void SkipLevel();
    void SetWinResult();
    void SetLevelComplite();
    int SetRandomLevel() const;
    void ProcessTapEvent() {}
    // How many times a level was loaded; start controls re-arm when it changes.
    int LoadCount() const { return load_count_; }

    static void Describe(mv::ClassBuilder<LevelHandler>& c);
    // The level session's hooks the flow answers (state, root, the result
    // panels' buttons, the level name); they reach the handler through instace.
    static void RegisterLevelHooks(level::Hooks& hooks);
    static void ResetStatics() { instace = nullptr; }
    static bool Trace(mv::World& world, mv::TraceBlock& block);

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;
    void OnDestroy() override;
    void OnQuit() override;

private:
    void Play();
    // The frame's pointer events in play: a press arms a throw, its release
    // throws; while armed the thrower follows the finger.
    void ReadPointer();
    // A stake toward what lies under the pixel within reach, if anything.
    void Shoot(mv::Vec2 pixel, Player_NavMesh* player);
    // A ray from the main camera through a screen pixel against the
    // "HitSphere" layer; max_distance in units, < 0 for no limit.
    // view, when given, gets the ray.
    bool CastAim(mv::Vec2 pixel, float max_distance, mv::Vec3* point, mv::Ray* view = nullptr);
    // The level counters reset, the level at i_CurentLevel loaded, the start panel.
    void LeaveLevel();
    // A wanted index outside the catalogue loaded `index` instead: the game
    // record and the saved next level take it up.
    static void CorrectLevelIndex(int wanted, int index);
    bool b_WinApplied = false; // SetWinResult has run for the loaded level
    mv::LayerSet aim_layers_;  // "HitSphere", from the project's layer table at creation
    int load_count_ = 0;
    // The state at the end of this handler's last frame: a start control's
    // LEVEL_START is taken up on the frame after the one it was set in.
    enumLevelHandlerState seen_state_ = LEVEL_IDLE;
};
