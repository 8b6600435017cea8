/*
 * Turns the text of an input script into a list of timed commands. ParseScript goes line by line:
 * it drops the comment, splits the rest into words, checks the time and then the words its command
 * needs. The first bad line ends the parse with an error naming the script and line. Names are not
 * looked up here, only stored for the run to resolve.
 */
#include "app/script.h"

#include <charconv>
#include <cmath>
#include <sstream>

namespace mv {
namespace {

// A pointer this far off any screen is a typo (and past a float, undefined).
constexpr double kMaxPixel = 1e6;

// The whole word must be a number, so "1.5s" fails, and isfinite turns away "inf" and "nan", which
// from_chars accepts. *out may have been written even when the result is false.
bool ParseFloat(const std::string& text, double* out) {
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, *out);
    return ec == std::errc() && ptr == end && !text.empty() && std::isfinite(*out);
}

// Negative positions are allowed, and the limit itself still passes.
bool ParsePixel(const std::string& text, double* out) {
    return ParseFloat(text, out) && std::fabs(*out) <= kMaxPixel;
}

} // namespace

Status ParseScript(const std::string& name, const std::string& text, std::vector<ScriptLine>* out) {
    // Collected here and moved to *out only at the end, so a failed parse leaves the caller's list
    // as it was.
    std::vector<ScriptLine> lines;
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    double last = 0.0;
    while (std::getline(in, raw)) {
        // Counted before blank lines are skipped, so error messages match the line numbers of an
        // editor.
        ++number;
        // Everything from the first # goes, wherever it stands, so a name cannot contain one.
        if (const size_t hash = raw.find('#'); hash != std::string::npos) {
            raw.erase(hash);
        }
        std::istringstream words(raw);
        std::vector<std::string> w;
        // Splits on any whitespace, so a name with a space becomes two words and fails its
        // command's count.
        for (std::string word; words >> word;) {
            w.push_back(word);
        }
        if (w.empty()) {
            continue;
        }
        const std::string where = name + ":" + std::to_string(number) + ": ";
        ScriptLine line;
        line.line = number;
        if (!ParseFloat(w[0], &line.at) || line.at < 0.0) {
            return Status::Error(where + "\"" + w[0] + "\" is not a time in seconds >= 0");
        }
        // Equal times are fine and keep their order in the file. The run walks the list forward
        // and stops at the first line not yet due, so a time that went back would be held up.
        if (line.at < last) {
            return Status::Error(where + "time " + w[0] + " comes before the line above it");
        }
        last = line.at;
        if (w.size() < 2) {
            return Status::Error(
                where +
                "a time needs a command (press, move, release, press-at, click, back, screenshot)");
        }
        const std::string& cmd = w[1];
        if (cmd == "press" || cmd == "move") {
            double x = 0.0;
            double y = 0.0;
            // The four words are time, command, X and Y; the count is tested first so that w[2]
            // and w[3] exist.
            if (w.size() != 4 || !ParsePixel(w[2], &x) || !ParsePixel(w[3], &y)) {
                return Status::Error(
                    where + cmd + " needs two pixel coordinates within 1000000: " + cmd + " X Y");
            }
            line.command = cmd == "press" ? ScriptCommand::Press : ScriptCommand::Move;
            line.position = {static_cast<float>(x), static_cast<float>(y)};
        } else if (cmd == "release") {
            if (w.size() != 2) {
                return Status::Error(where + "release takes nothing after it");
            }
            line.command = ScriptCommand::Release;
        } else if (cmd == "press-at") {
            if (w.size() != 3) {
                return Status::Error(where + "press-at needs one object name or path");
            }
            line.command = ScriptCommand::PressAt;
            line.target = w[2];
        } else if (cmd == "click") {
            if (w.size() != 3) {
                return Status::Error(where + "click needs one widget name or path");
            }
            line.command = ScriptCommand::Click;
            line.target = w[2];
        } else if (cmd == "back") {
            if (w.size() != 2) {
                return Status::Error(where + "back takes nothing after it");
            }
            line.command = ScriptCommand::Back;
        } else if (cmd == "screenshot") {
            if (w.size() != 3) {
                return Status::Error(where + "screenshot needs one file name (a .png)");
            }
            line.command = ScriptCommand::Screenshot;
            line.target = w[2];
        } else {
            return Status::Error(where + "unknown command \"" + cmd + "\"");
        }
        lines.push_back(std::move(line));
    }
    *out = std::move(lines);
    return Status::Ok();
}

} // namespace mv
