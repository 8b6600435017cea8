// A run of the game: start-up, the frame loop, shut-down.
#pragma once

#include "app/options.h"

#include <iosfwd>

namespace mv {

// Returns the process exit code: 0 on a normal end, 1 when the run could not
// start or failed (one error line on err; another game holding the data
// directory is one), 2 for a bad command line, 3 when the autoplay bot lost,
// 4 when the run ended with progress that every save since failed to write.
int RunGame(const RunOptions& options, std::ostream& out, std::ostream& err);

// The content directory built into the program (the source tree's content/).
const char* DefaultContentDir();

} // namespace mv
