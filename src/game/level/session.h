// The level session: the one way into the running level for the subsystems
// below the flow (audio, enemies, props, player, screens, ads, analytics).
// They report what happened through these plain functions and never include
// another subsystem's internals; the contract writes the game's record
// (GameParameter's level counters, ProFile's working record) and reaches
// upward only through the hooks the flow, the player and the panels
// register. Every function is safe with nothing registered: a report with
// no record or no listener does nothing, a query answers as if no level runs.
//
// Who answers which hook; RegisterGameClasses registers them all once. Each
// hook reaches its class through the class's static instance, so none can
// outlive what it reaches, and with no instance it does nothing:
//   the flow (LevelHandler)   running, state, load_count, set_state, root,
//                             next_level, restart_level, skip_level, win_result,
//                             take_level_name
//   the player (Player_NavMesh) player, player_down, monster_left, flicker
//   the panels (GameBarManager) kill_notice, spider, no_connection, gui_camera
//   the stakes (Stake)        pin_stake
//   analytics (register.cpp)  board_reported
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace mv {
class Camera;
class GameObject;
} // namespace mv

enum enumLevelHandlerState : int32_t {
    LEVEL_IDLE = 0,     // level loaded, start panel shown, waiting for a start control
    LEVEL_START = 1,    // a start control asked to start; handled on the next frame
    LEVEL_PLAY = 2,     // being played; touches aim and shoot
    LEVEL_WIN = 3,      // open the win panel (one frame)
    LEVEL_COMPLITE = 4, // ended, won or lost; waiting for f_EventTime_01
    LEVEL_FAIL = 5,     // open the fail panel (one frame)
    LEVEL_FINISH = 6,   // result panel shown or level being replaced
    LEVEL_NEXT_PLAY_GROUND = 7,
};

namespace level {

// ---- what happened, reported by the subsystems

// Coins earned in this level (a skewered monster, a jackpot board), banked
// into the wallet at the win. coins >= 0.
void EarnCoins(int32_t coins);
// Keys earned in this level (a developer tool's win). keys >= 0.
void EarnKeys(int32_t keys);
// Loot picked up: a life, or coins straight into the wallet (saved with the
// next BankAndSaveWallet). >= 0.
void EarnLives(int32_t lives);
void PickUpCoins(int32_t coins);
// The route is done: the level is won once the flow sees it.
void TaskComplete();
// The level is lost (a developer tool; monsters report PlayerDown).
void Lose();
// A monster's attack landed: while the level is in play it is lost, and the
// player goes down (once).
void PlayerDown();
// A monster counted in the player's fight is out of it (dead or removed).
void MonsterLeftFight();
// A stake carries `multiple` (>= 1) live monsters at once: the kill notice.
void ShowKillNotice(int32_t multiple);
// A stake stuck in a jackpot board: counted in the saved record; returns
// the new count.
int32_t BoardPinned();
// Reports a board hit to the game's analytics (its first few only).
void ReportBoardPinned();
// A horror sting's extras: the spider crosses the screen, the flashlight flickers.
void LaunchSpider();
void FlickerFlashlight();
// A reward button found no network: the no-connection overlay.
void ShowNoConnection();
// The stake object hit a live monster and stays stuck in it.
void PinStake(mv::GameObject* stake);

// Adds deposit (saturating; negative for a purchase the caller checked) to
// the wallet, copies the wallet and the keys into the working record and
// saves the record and the profile. The one way the wallet is banked: the
// win, next level, skip, the boost, quitting and the side panels' wallet
// (wallet::Pay, wallet::Spend) all call it. False when no game record
// exists (nothing changes).
bool BankAndSaveWallet(int64_t deposit = 0);

// ---- what the subsystems may ask

// Whether a level flow runs (the level scene is loaded).
bool Running();
// The flow's state; LEVEL_IDLE while no level flow runs.
enumLevelHandlerState State();
// How many times a level was loaded; start controls re-arm when it changes.
int LoadCount();
// The start controls (LEVEL_START) and the panel manager (LEVEL_IDLE).
void SetState(enumLevelHandlerState state);
// The loaded level's root object, or null.
mv::GameObject* Root();
// The level's player object, or null.
mv::GameObject* Player();
// The panels' camera, drawn over the level camera; null when none.
mv::Camera* GuiCamera();
// The result panels' buttons.
void NextLevel();
void RestartLevel();
void SkipLevel();
void SetWinResult();
// The level's name once after each load: true and *name set the first time asked.
bool TakeNewLevelName(std::string* name);

// ---- registration (the flow, the player, the panels)

struct Hooks {
    std::function<bool()> running;
    std::function<enumLevelHandlerState()> state;
    std::function<int()> load_count;
    std::function<void(enumLevelHandlerState)> set_state;
    std::function<mv::GameObject*()> root;
    std::function<void()> next_level;
    std::function<void()> restart_level;
    std::function<void()> skip_level;
    std::function<void()> win_result;
    std::function<bool(std::string*)> take_level_name;
    std::function<mv::GameObject*()> player;
    std::function<void()> player_down;
    std::function<void()> monster_left;
    std::function<void()> flicker;
    std::function<void(int32_t)> kill_notice;
    std::function<void()> spider;
    std::function<void()> no_connection;
    std::function<mv::Camera*()> gui_camera;
    std::function<void(mv::GameObject*)> pin_stake;
    std::function<void()> board_reported;
};
// The registered hooks.
Hooks& Registered();

} // namespace level
