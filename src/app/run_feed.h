// What every main loop does before each frame, with or without a window: the
// script lines that fall due, the autoplay bot's moves, and telling the
// player when the last frame's save failed. One feed per run.
#pragma once

#include "app/autoplay.h"
#include "app/options.h"
#include "app/save_watch.h"
#include "app/script.h"
#include "platform/core/math.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace mv {

class World;

class RunFeed {
public:
    // prefs (may be null) is the profile store the save watch looks at.
    RunFeed(const RunOptions& options, const std::vector<ScriptLine>& script,
            const IEnginePrefs* prefs = nullptr)
        : options_(options), script_(script), prefs_(prefs) {}

    // Feeds the world what is due at run_time (seconds since the run began).
    // False when the run must end now, with *exit_code set (0 when the bot
    // won every level; 1 for a script line that cannot be carried out; 3 for
    // a lost level); the line saying why has gone to out or err.
    bool Before(World& world, double run_time, std::ostream& out, std::ostream& err,
                int* exit_code);
    // The files of screenshot lines and --screenshot-at that fell due since
    // the last call, in order.
    std::vector<std::string> TakeScreenshots();

private:
    const RunOptions& options_;
    const std::vector<ScriptLine>& script_;
    size_t next_line_ = 0;
    Vec2 pointer_{};
    Autoplay bot_;
    bool shot_at_taken_ = false;
    const IEnginePrefs* prefs_;
    SaveWatch saves_;
    std::vector<std::string> screenshots_;
};

} // namespace mv
