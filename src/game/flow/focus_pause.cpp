/*
 * Pauses a level in play through state that others read: the world's time scale, the pause flag
 * that makes LevelHandler::ReadPointer drop an armed throw, and the tap surface's frozen state.
 */
#include "game/flow/focus_pause.h"

#include "game/flow/level_handler.h"
#include "game/level/game_parameter.h"
#include "game/screens/touch_controls.h"
#include "platform/core/world.h"

bool PauseForFocusLoss(mv::World& world) {
    GameParameter* g = GameParameter::instace;
    const LevelHandler* level = LevelHandler::instace;
    // A time scale of 0 counts as already paused, even when the flag is not set.
    if (g == nullptr || level == nullptr || level->en_LevelHandlerState != LEVEL_PLAY || g->pause ||
        world.TimeScale() == 0.0f) {
        return false;
    }
    world.SetTimeScale(0.0f);
    g->pause = true;
    // the surface a touch resumes from shows the paused overlay
    if (Pnl_Tap* tap = world.FindComponent<Pnl_Tap>()) {
        tap->SetFreezeState();
    }
    return true;
}
