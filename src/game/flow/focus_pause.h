// When the player leaves the game (the window loses focus, a phone call
// comes in) a level in play holds still the way a paused game does: game
// time stops, aiming stops, the paused overlay shows, and the next touch on
// the tap surface resumes it. The main loop calls this; outside play, or
// already paused, it does nothing.
#pragma once

namespace mv {
class World;
}

// True when it paused the level.
bool PauseForFocusLoss(mv::World& world);
