// A run of the game: start-up, the frame loop, shut-down.
#pragma once

#include "app/options.h"

#include <iosfwd>

namespace mv {

// Returns the process exit code: 0 on a normal end, 1 when the run could not
// start or failed (one error line on err), 2 for a bad command line.
int RunGame(const RunOptions& options, std::ostream& out, std::ostream& err);

// The content directory built into the program (the source tree's content/).
const char* DefaultContentDir();

} // namespace mv
