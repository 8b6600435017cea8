// Moved: the running game's record lives below the subsystems, in
// game/level/game_parameter.h. Kept for code written before the move; a
// subsystem below the flow that includes this header includes the flow.
#pragma once

#include "game/level/game_parameter.h"
