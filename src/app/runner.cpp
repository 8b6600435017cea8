/*
 * Takes a run from start-up to its exit code. RunGame reads the script, locks the data directory,
 * opens the trace and starts the host, then gives the frames to the window loop or, without a
 * window, to its own loop. There each frame goes through RunFeed::Before, World::Frame and the
 * trace, in that order. The feed calls back into ApplyScriptLine, which turns script lines into
 * events on the world's input. Afterwards the host quits, and unsaved progress, the recording and
 * the trace are checked in turn, each able to change the exit code.
 */
#include "app/runner.h"

#include "app/host.h"
#include "app/run_feed.h"
#include "app/save_watch.h"
#include "app/script.h"
#include "app/trace_writer.h"
#include "app/window_runner.h"
#include "platform/core/file.h"
#include "platform/core/world.h"
#include "platform/prefs/data_lock.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_system.h"
#include "platform/window/quit_signal.h"
#include "platform/window/window.h"

#include <cmath>
#include <fstream>
#include <ostream>
#include <sstream>

#ifndef MV_CONTENT_DIR
// Used when the build defines no directory; being relative, it depends on the working directory.
#define MV_CONTENT_DIR "content"
#endif
#ifndef MV_VERSION
#define MV_VERSION "0"
#endif

namespace mv {
namespace {

// Run time is counted in whole frames so scripts and traces line up exactly.
constexpr double kScriptSlack = 1e-9;
// The run ended with progress only in memory: every save since some point failed.
constexpr int kExitUnsaved = 4;

// A script is a regular file of at most 16 MB: a directory is not an empty
// script, and /dev/zero is not an endless one.
Status ReadFile(const std::string& option, const std::string& path, std::string* text) {
    // The message from ReadRegularFile completes the sentence after "it".
    if (Status s = ReadRegularFile(path, kMaxInputFileBytes, text); !s) {
        return Status::Error(option + ": cannot read \"" + path + "\": it " + s.message());
    }
    return Status::Ok();
}

} // namespace

bool ApplyScriptLine(World& world, const std::string& script, const ScriptLine& line, Vec2* pointer,
                     std::string* error) {
    Input& input = world.GetInput();
    switch (line.command) {
    case ScriptCommand::Press:
        *pointer = line.position;
        input.Push({PointerAction::Press, line.position});
        return true;
    case ScriptCommand::Move:
        *pointer = line.position;
        input.Push({PointerAction::Move, line.position});
        return true;
    // A release line has no position of its own, so it lifts where the finger was last put.
    case ScriptCommand::Release: input.Push({PointerAction::Release, *pointer}); return true;
    case ScriptCommand::PressAt: {
        // Looked up when the line falls due, not when the script is read, so the target may be an
        // object that appears during the run.
        GameObject* target = world.Find(line.target);
        const std::string where =
            script + ":" + std::to_string(line.line) + ": press-at " + line.target;
        if (target == nullptr) {
            *error = where + ": no active object has that name or path";
            return false;
        }
        Vec2 screen{};
        // On failure *pointer keeps its old value and nothing is queued.
        if (!world.WorldToScreen(target->transform().Position(), &screen)) {
            *error = where + ": no main camera sees it";
            return false;
        }
        *pointer = screen;
        input.Push({PointerAction::Press, screen});
        return true;
    }
    case ScriptCommand::Click: {
        const std::string where =
            script + ":" + std::to_string(line.line) + ": click " + line.target;
        GameObject* target = world.Find(line.target);
        UiSystem* ui = UiSystem::Current();
        // Having no UI system at this moment gives the same error as a missing object.
        if (target == nullptr || ui == nullptr) {
            *error = where + ": no object has that name or path";
            return false;
        }
        Vec2 screen{};
        if (Status s = WidgetScreenCenter(*ui, *target, &screen); !s) {
            *error = where + ": " + s.message();
            return false;
        }
        // through the same queue a finger uses, so the toolkit cannot tell them apart
        *pointer = screen;
        // Press and release are queued together at one point, and *pointer stays there for later
        // lines.
        input.Push({PointerAction::Press, screen});
        input.Push({PointerAction::Release, screen});
        return true;
    }
    case ScriptCommand::Back: input.PushBack(); return true;
    case ScriptCommand::Screenshot: return true; // the drawing loop takes it
    }
    return true;
}

void LogQuitSignal(const World& world, int signal_number) {
    LogVerbose(std::string(QuitSignalName(signal_number)) + ": quitting after frame " +
               std::to_string(world.FrameCount()));
}

const char* DefaultContentDir() { return MV_CONTENT_DIR; }
const char* GameVersion() { return MV_VERSION; }

int RunGame(const RunOptions& options, std::ostream& out, std::ostream& err) {
    // Ctrl-C and SIGTERM quit through the game's quit path, with or without a window.
    InstallQuitSignals();
    bool windowed = false;
    if (!options.headless) {
        std::string why;
        windowed = ProbeDisplay(&why) != DisplayKind::NONE;
        if (!windowed) {
            out << "marrowvale: " << why << ": running headless\n";
        }
    }
    // Read before the data directory is touched, so a bad script ends the run with 2 and leaves
    // nothing behind.
    std::vector<ScriptLine> script;
    if (!options.script.empty()) {
        std::string text;
        Status s = ReadFile("--script", options.script, &text);
        // A read error skips the parser and falls through to the same message and exit code as a
        // parse error.
        if (s) {
            s = ParseScript(options.script, text, &script);
        }
        if (!s) {
            err << "marrowvale: " << s.message() << "\n";
            return 2;
        }
    }

    std::string error;
    const std::string dir = PrefsDirectory(options.data_dir, &error);
    if (dir.empty()) {
        err << "marrowvale: " << error << "\n";
        return 1;
    }
    // Held to the end of the run: a second game on this directory stops here.
    std::unique_ptr<DataDirLock> lock;
    // The lock is declared before the host, so it is released only after the host has been
    // destroyed.
    if (Status s = DataDirLock::Acquire(dir, &lock); !s) {
        err << "marrowvale: " << s.message() << "\n";
        return 1;
    }

    // Declared outside the host's block because the log sink refers to it; it is closed once that
    // block has ended.
    TraceWriter trace;
    if (!options.trace.empty()) {
        if (Status s =
                trace.Open(options.trace, options.trace_direct ? TraceWriter::Mode::kDirect
                                                               : TraceWriter::Mode::kBuffered);
            !s) {
            err << "marrowvale: " << s.message() << "\n";
            return 2;
        }
    }

    int exit_code = 0;
    {
        GameHost host;
        HostOptions host_options;
        host_options.seed = options.seed;
        host_options.headless = options.headless;
        host_options.prefs_file = PrefsFilePath(dir);
        host_options.content_dir = options.content_dir;
        host_options.width = options.width;
        host_options.height = options.height;
        // Headless is silent unless asked to record, which renders through the
        // loopback device at the run's own pace.
        host_options.audio = !options.record_audio.empty() ? AudioOutput::LOOPBACK
                             : options.headless            ? AudioOutput::SILENT
                                                           : AudioOutput::SPEAKERS;
        host_options.record_audio = options.record_audio;
        host_options.language = options.language;
        // Null until Start has succeeded, so lines logged during start-up are traced as frame 0.
        World* current = nullptr;
        host_options.log_sink = [&out, &err, &trace, &current,
                                 verbose = options.verbose](const LogLine& line) {
            if (line.level == LogLevel::Error) {
                err << "error: " << line.text << "\n";
            } else if (line.level == LogLevel::Info || verbose) {
                out << line.text << "\n";
            }
            // The trace is handed every line, whatever its level; verbose decides only what is
            // printed.
            trace.WriteLog(current != nullptr ? current->FrameCount() : 0, line);
        };
        if (Status s = host.Start(host_options); !s) {
            err << "marrowvale: " << s.message() << "\n";
            return 1;
        }
        World& world = host.GetWorld();
        current = &world;
        // Not a log line: the trace is the same whichever output plays.
        out << host.AudioNote() << "\n";

        // One feed serves both loops, so a headless loop that takes over from the window goes on
        // from the same script position.
        RunFeed feed(options, script, &host.Prefs());
        bool drawn = false;
        if (windowed) {
            // Any code, 0 included, means the window loop carried out the run; no value means the
            // loop below has to.
            if (const std::optional<int> code =
                    RunWindowLoop(options, host, feed, trace, out, err)) {
                exit_code = *code;
                drawn = true;
            } // else it said why, and the game goes on headless
        }
        const double frame_time = 1.0 / options.fps;
        int64_t frame_limit = options.frames;
        if (options.seconds >= 0.0) {
            // --seconds replaces --frames when both are given. A part frame rounds up: 0.51 s at
            // 60 fps is 30.6, so 31 frames. The slack stops rounding noise from adding one: 0.07 *
            // 100 comes out just above 7 and would otherwise give 8. 0 seconds gives no frames.
            frame_limit =
                static_cast<int64_t>(std::ceil(options.seconds * options.fps - kScriptSlack));
        }
        // A negative limit never ends the loop; a quit signal, the feed or the game itself has to.
        for (int64_t frame = 0; !drawn && (frame_limit < 0 || frame < frame_limit); ++frame) {
            if (const int signal_number = QuitSignal(); signal_number != 0) {
                out << "marrowvale: " << QuitSignalName(signal_number) << ": quitting\n";
                // The line above goes straight to out; this one goes through the log and so
                // reaches the trace.
                LogQuitSignal(world, signal_number);
                break;
            }
            // Multiplied from the frame number rather than summed, so rounding errors do not build
            // up over a long run.
            const double run_time = static_cast<double>(frame) * frame_time;
            // The feed has already printed the reason and set exit_code; leaving by break still
            // runs the shut-down below.
            if (!feed.Before(world, run_time, out, err, &exit_code)) {
                break;
            }
            // Taking the list also empties it, so each request is reported once.
            for (const std::string& file : feed.TakeScreenshots()) {
                err << "marrowvale: screenshot " << file << ": a headless run draws nothing\n";
            }
            world.Frame(static_cast<float>(frame_time));
            if (trace.IsOpen()) {
                trace.WriteFrame(world);
            }
            // Tested after the trace is written, so the frame that asked to quit is in it.
            if (world.QuitRequested()) {
                break;
            }
        }
        // Every way out of the loops comes through here, and the progress check follows so that it
        // sees the store as quitting left it.
        host.Quit();
        if (const std::string lost = SaveWatch::LostProgress(host.Prefs()); !lost.empty()) {
            err << "marrowvale: " << lost << "\n";
            // An earlier failure keeps its code: a bot loss stays 3, and only 0 becomes 4.
            exit_code = exit_code == 0 ? kExitUnsaved : exit_code;
        }
        // The call stands first in the condition, so recording is stopped whatever the exit code
        // is; a failure turns only 0 into 1.
        if (Status s = host.Audio().StopRecording(); !s && exit_code == 0) {
            err << "marrowvale: --record-audio: " << s.message() << "\n";
            exit_code = 1;
        }
    }
    // A trace that failed to write outranks the run's own result, so even a 3 becomes 1.
    if (!trace.Close()) {
        err << "marrowvale: --trace: writing " << options.trace << " failed\n";
        return 1;
    }
    return exit_code;
}

} // namespace mv
