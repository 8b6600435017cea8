/*
 * Reports either change the shared records directly or go out through one table of hooks, and
 * queries read that same table. The table starts empty, so a query answers false, 0, LEVEL_IDLE or
 * null until its hook is assigned through Registered(). Coins, keys, lives and the end flags
 * change in the game record first; coins and keys reach the saved profile when BankAndSaveWallet
 * runs.
 */
#include "game/level/session.h"

#include "game/level/game_parameter.h"
#include "game/profile/profile.h"

#include <limits>

namespace level {
namespace {

Hooks g_hooks;

GameParameter* Record() { return GameParameter::instace; }

// Adds in 64 bits and clamps to the 32-bit range, so 2147483600 + 100 gives 2147483647 instead of
// wrapping to a negative wallet.
int32_t SaturatingAdd(int32_t a, int64_t b) {
    const int64_t sum = static_cast<int64_t>(a) + b;
    if (sum > std::numeric_limits<int32_t>::max()) {
        return std::numeric_limits<int32_t>::max();
    }
    if (sum < std::numeric_limits<int32_t>::min()) {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(sum);
}

// Calling an empty std::function throws, so an unassigned hook is skipped here.
template <class F, class... A> void Call(const F& hook, A&&... args) {
    if (hook) {
        hook(std::forward<A>(args)...);
    }
}

} // namespace

Hooks& Registered() { return g_hooks; }

void EarnCoins(int32_t coins) {
    if (GameParameter* g = Record()) {
        g->i_EarnCoin += coins;
    }
}

void EarnKeys(int32_t keys) {
    if (GameParameter* g = Record()) {
        g->i_Key += keys;
    }
}

void EarnLives(int32_t lives) {
    if (GameParameter* g = Record()) {
        g->i_Life += lives;
    }
}

void PickUpCoins(int32_t coins) {
    if (GameParameter* g = Record()) {
        g->i_CurentCoin = SaturatingAdd(g->i_CurentCoin, coins);
    }
}

void TaskComplete() {
    if (GameParameter* g = Record()) {
        g->bTaskComplite = true;
    }
}

void Lose() {
    if (GameParameter* g = Record()) {
        g->b_GameLose = true;
    }
}

void PlayerDown() {
    // Outside LEVEL_PLAY the loss flag stays as it is, so a hit that lands after a win cannot turn
    // it into a loss. The hook below still runs in every state.
    if (GameParameter* g = Record(); g != nullptr && State() == LEVEL_PLAY) {
        g->b_GameLose = true;
    }
    Call(g_hooks.player_down);
}

void MonsterLeftFight() { Call(g_hooks.monster_left); }
void ShowKillNotice(int32_t multiple) { Call(g_hooks.kill_notice, multiple); }
int32_t BoardPinned() { return ProFile::str_PlayerData.iItem_PinToTarget += 1; }
void ReportBoardPinned() { Call(g_hooks.board_reported); }
void LaunchSpider() { Call(g_hooks.spider); }
void FlickerFlashlight() { Call(g_hooks.flicker); }
void ShowNoConnection() { Call(g_hooks.no_connection); }
void PinStake(mv::GameObject* stake) {
    if (stake != nullptr) {
        Call(g_hooks.pin_stake, stake);
    }
}

bool BankAndSaveWallet(int64_t deposit) {
    GameParameter* g = Record();
    if (g == nullptr) {
        return false;
    }
    // The order matters: the wallet changes first, the working record copies it, and the saves
    // come last, or they would run with the old amounts. A wallet of 120 with a deposit of -50
    // leaves 70 in both records.
    g->i_CurentCoin = SaturatingAdd(g->i_CurentCoin, deposit);
    ProFile::str_PlayerData.iCoins = g->i_CurentCoin;
    ProFile::str_PlayerData.iKey = g->i_Key;
    ProFile::SaveCurentPlayer();
    ProFile::SaveProFile();
    return true;
}

bool Running() { return g_hooks.running ? g_hooks.running() : false; }
int LoadCount() { return g_hooks.load_count ? g_hooks.load_count() : 0; }
void SkipLevel() { Call(g_hooks.skip_level); }
enumLevelHandlerState State() { return g_hooks.state ? g_hooks.state() : LEVEL_IDLE; }
void SetState(enumLevelHandlerState state) { Call(g_hooks.set_state, state); }
mv::GameObject* Root() { return g_hooks.root ? g_hooks.root() : nullptr; }
mv::GameObject* Player() { return g_hooks.player ? g_hooks.player() : nullptr; }
mv::Camera* GuiCamera() { return g_hooks.gui_camera ? g_hooks.gui_camera() : nullptr; }
void NextLevel() { Call(g_hooks.next_level); }
void RestartLevel() { Call(g_hooks.restart_level); }
void SetWinResult() { Call(g_hooks.win_result); }
bool TakeNewLevelName(std::string* name) {
    return g_hooks.take_level_name ? g_hooks.take_level_name(name) : false;
}

} // namespace level
