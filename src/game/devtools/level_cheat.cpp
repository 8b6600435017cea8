#include "game/devtools/level_cheat.h"

#include "game/flow/game_parameter.h"
#include "game/flow/level_handler.h"
#include "platform/core/world.h"

void Dev_LevelCheat::Describe(mv::ClassBuilder<Dev_LevelCheat>& c) {
    c.Field("f_WinAfter", &Dev_LevelCheat::f_WinAfter)
        .Field("f_LoseAfter", &Dev_LevelCheat::f_LoseAfter)
        .Field("i_EarnCoinOnWin", &Dev_LevelCheat::i_EarnCoinOnWin)
        .Field("i_KeyOnWin", &Dev_LevelCheat::i_KeyOnWin);
}

void Dev_LevelCheat::OnFrame() {
    const LevelHandler* level = LevelHandler::instace;
    GameParameter* g = GameParameter::instace;
    if (level == nullptr || g == nullptr || level->en_LevelHandlerState != LEVEL_PLAY) {
        return;
    }
    played_ += world().DeltaTime();
    if (f_WinAfter >= 0.0f && played_ >= f_WinAfter && !g->bTaskComplite) {
        g->i_EarnCoin += i_EarnCoinOnWin;
        g->i_Key += i_KeyOnWin;
        g->bTaskComplite = true;
    }
    if (f_LoseAfter >= 0.0f && played_ >= f_LoseAfter) {
        g->b_GameLose = true;
    }
}
