// A run of the game: start-up, the frame loop, shut-down.
#pragma once

#include "app/options.h"
#include "app/script.h"
#include "platform/core/math.h"

#include <iosfwd>
#include <string>

namespace mv {

// Returns the process exit code: 0 on a normal end, 1 when the run could not
// start or failed (one error line on err; another game holding the data
// directory is one), 2 for a bad command line, 3 when the autoplay bot lost,
// 4 when the run ended with progress that every save since failed to write.
int RunGame(const RunOptions& options, std::ostream& out, std::ostream& err);

// The content directory built into the program (the source tree's content/).
const char* DefaultContentDir();
// "0.1", the game's version.
const char* GameVersion();

class World;
// The detail line a quit signal leaves in the log, and so as the trace's
// last line: "SIGTERM: quitting after frame N".
void LogQuitSignal(const World& world, int signal_number);
// Applies one script line to the world's input (the headless and the window
// loops share it); false with *error filled when the line cannot be carried
// out. `pointer` is where the script last put the finger, so a release in
// the same instant as its press lifts where it went down. A screenshot line
// does nothing here: the loop that draws takes it.
bool ApplyScriptLine(World& world, const std::string& script, const ScriptLine& line, Vec2* pointer,
                     std::string* error);

} // namespace mv
