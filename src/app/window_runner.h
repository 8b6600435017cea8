// The main loop with a window (or SDL's offscreen driver): real frame time,
// the window's events as input, a drawn frame each loop, screenshots.
#pragma once

#include "app/options.h"

#include <iosfwd>
#include <optional>

namespace mv {

class GameHost;
class RunFeed;
class TraceWriter;

// Runs the started host's frames in a window until the game, the player
// (closing the window), a quit signal or the frame limit ends it, and
// returns the exit code; the caller runs the quit path after it. Returns
// nothing, after one line on err, when no window or GL context can be made:
// the caller runs headless then.
//
// Frame time is real time, except under the offscreen driver, where nobody
// watches: each frame is 1 / --fps of game time, so offscreen runs and
// their screenshots repeat exactly, and only the frames a screenshot takes
// are drawn.
std::optional<int> RunWindowLoop(const RunOptions& options, GameHost& host, RunFeed& feed,
                                 TraceWriter& trace, std::ostream& out, std::ostream& err);

} // namespace mv
