/*
 * Prepares the world for the coming frame and decides whether the run goes on. Before first looks
 * at the last frame's saves, then applies the script lines that are due, then the timed
 * screenshot, then the bot's move. Screenshot requests only collect in a list, which the loop
 * empties through TakeScreenshots.
 */
#include "app/run_feed.h"

#include "app/runner.h"
#include "platform/core/world.h"

#include <ostream>

namespace mv {
namespace {

// Run time is counted in whole frames so scripts and traces line up exactly.
constexpr double kScriptSlack = 1e-9;

} // namespace

bool RunFeed::Before(World& world, double run_time, std::ostream& out, std::ostream& err,
                     int* exit_code) {
    if (prefs_ != nullptr) {
        saves_.AfterFrame(world, *prefs_);
    }
    // The script is sorted by time, so the walk stops at the first line not yet due. The slack
    // lets a line through when rounding leaves run_time a hair below its time.
    while (next_line_ < script_.size() && script_[next_line_].at <= run_time + kScriptSlack) {
        const ScriptLine& line = script_[next_line_];
        std::string error;
        if (line.command == ScriptCommand::Screenshot) {
            screenshots_.push_back(line.target);
        } else if (!ApplyScriptLine(world, options_.script, line, &pointer_, &error)) {
            err << "marrowvale: " << error << "\n";
            *exit_code = 1;
            return false;
        }
        ++next_line_;
    }
    if (!shot_at_taken_ && options_.screenshot_at >= 0.0 &&
        options_.screenshot_at <= run_time + kScriptSlack) {
        shot_at_taken_ = true;
        screenshots_.push_back(options_.screenshot_file);
    }
    if (options_.autoplay) {
        bot_.BeforeFrame(world);
        // Done covers a loss as well as a full set of wins; Result tells them apart.
        if (bot_.Done()) {
            if (!bot_.Result()) {
                err << "marrowvale: " << bot_.Result().message() << "\n";
                *exit_code = 3;
            } else {
                out << "autoplay: won all " << bot_.Wins() << " levels in a row\n";
                *exit_code = 0;
            }
            out << bot_.Summary(options_.trace) << "\n";
            return false;
        }
    }
    return true;
}

std::vector<std::string> RunFeed::TakeScreenshots() {
    std::vector<std::string> out;
    out.swap(screenshots_);
    return out;
}

} // namespace mv
