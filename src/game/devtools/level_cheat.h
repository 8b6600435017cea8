// A developer's cheat for test levels: ends the level by itself a set time
// after it starts, as a win or a loss, so the level flow can be played
// through before a level has a route and monsters.
#pragma once

#include "platform/core/class_info.h"

class Dev_LevelCheat : public mv::Component {
public:
    float f_WinAfter = -1.0f;    // seconds of play until the task completes; < 0 never
    float f_LoseAfter = -1.0f;   // seconds of play until the level is lost; < 0 never
    int32_t i_EarnCoinOnWin = 0; // coins the level has earned when the cheat wins it
    int32_t i_KeyOnWin = 0;      // keys the player has found when the cheat wins it

    static void Describe(mv::ClassBuilder<Dev_LevelCheat>& c);

protected:
    void OnFrame() override;

private:
    float played_ = 0.0f; // seconds of game time in LEVEL_PLAY
};
