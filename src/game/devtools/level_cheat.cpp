/*
 * Adds up game time while the level handler is in LEVEL_PLAY and, at the set times, ends the level
 * through the session's own win and loss calls, so the usual flow takes over from there.
 */
#include "game/devtools/level_cheat.h"

#include "game/flow/level_handler.h"
#include "game/level/game_parameter.h"
#include "game/level/session.h"
#include "platform/core/world.h"

void Dev_LevelCheat::Describe(mv::ClassBuilder<Dev_LevelCheat>& c) {
    c.Field("f_WinAfter", &Dev_LevelCheat::f_WinAfter)
        .Field("f_LoseAfter", &Dev_LevelCheat::f_LoseAfter)
        .Field("i_EarnCoinOnWin", &Dev_LevelCheat::i_EarnCoinOnWin)
        .Field("i_KeyOnWin", &Dev_LevelCheat::i_KeyOnWin);
}

void Dev_LevelCheat::OnFrame() {
    const LevelHandler* handler = LevelHandler::instace;
    GameParameter* g = GameParameter::instace;
    if (handler == nullptr || g == nullptr || handler->en_LevelHandlerState != LEVEL_PLAY) {
        return;
    }
    played_ += world().DeltaTime();
    // Coins and keys go in before the task completes; once bTaskComplite is set nothing more is
    // granted.
    if (f_WinAfter >= 0.0f && played_ >= f_WinAfter && !g->bTaskComplite) {
        level::EarnCoins(i_EarnCoinOnWin);
        level::EarnKeys(i_KeyOnWin);
        level::TaskComplete();
    }
    if (f_LoseAfter >= 0.0f && played_ >= f_LoseAfter) {
        level::Lose();
    }
}
