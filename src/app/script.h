// Timed input for headless runs. One "<seconds> <command>" a line; "#" starts
// a comment. The seconds are unscaled run time (frames x frame time since
// the start), so a script goes on while the game is paused.
//   press X Y      the primary pointer goes down at screen pixel (X, Y)
//   move X Y       it moves there
//   release        it lifts where it is
//   press-at NAME  it goes down where the main camera sees the named object
//   click WIDGET   it goes down and lifts at the centre of the widget with
//                  that name or path ("Canvas/Start/Play"), in one frame
//   back           the back key (Escape, a phone's back button)
//   screenshot FILE  writes the next drawn frame to FILE as a PNG (a run
//                  with a window or SDL_VIDEODRIVER=offscreen; a headless
//                  run draws nothing and says so once)
#pragma once

#include "platform/core/math.h"
#include "platform/core/status.h"

#include <string>
#include <vector>

namespace mv {

enum class ScriptCommand { Press, Move, Release, PressAt, Click, Back, Screenshot };

struct ScriptLine {
    double at = 0.0; // seconds of run time, >= 0
    ScriptCommand command = ScriptCommand::Press;
    Vec2 position{};
    std::string target; // object name or path for press-at and click; the file of a screenshot
    int line = 0;       // 1-based line number in the file
};

// Lines must come in time order. Errors name the file and the line number.
Status ParseScript(const std::string& name, const std::string& text, std::vector<ScriptLine>* out);

} // namespace mv
