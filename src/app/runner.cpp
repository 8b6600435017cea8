#include "app/runner.h"

#include "app/autoplay.h"
#include "app/host.h"
#include "app/save_watch.h"
#include "app/script.h"
#include "app/trace_writer.h"
#include "platform/core/file.h"
#include "platform/core/world.h"
#include "platform/prefs/data_lock.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_system.h"

#include <cmath>
#include <fstream>
#include <ostream>
#include <sstream>

#ifndef MV_CONTENT_DIR
#define MV_CONTENT_DIR "content"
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
    if (Status s = ReadRegularFile(path, kMaxInputFileBytes, text); !s) {
        return Status::Error(option + ": cannot read \"" + path + "\": it " + s.message());
    }
    return Status::Ok();
}

// Applies one script line to the world's input; false with *error filled
// when the line cannot be carried out.
// `pointer` is where the script last put the finger, so a release in the
// same instant as its press lifts where it went down.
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
    case ScriptCommand::Release: input.Push({PointerAction::Release, *pointer}); return true;
    case ScriptCommand::PressAt: {
        GameObject* target = world.Find(line.target);
        const std::string where =
            script + ":" + std::to_string(line.line) + ": press-at " + line.target;
        if (target == nullptr) {
            *error = where + ": no active object has that name or path";
            return false;
        }
        Vec2 screen{};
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
        input.Push({PointerAction::Press, screen});
        input.Push({PointerAction::Release, screen});
        return true;
    }
    }
    return true;
}

} // namespace

const char* DefaultContentDir() { return MV_CONTENT_DIR; }

int RunGame(const RunOptions& options, std::ostream& out, std::ostream& err) {
    if (!options.headless) {
        // Until the renderer lands every run is headless; say so rather than
        // pretend a window opened.
        out << "marrowvale: no window yet: running headless\n";
    }
    std::vector<ScriptLine> script;
    if (!options.script.empty()) {
        std::string text;
        Status s = ReadFile("--script", options.script, &text);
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
    if (Status s = DataDirLock::Acquire(dir, &lock); !s) {
        err << "marrowvale: " << s.message() << "\n";
        return 1;
    }

    TraceWriter trace;
    if (!options.trace.empty()) {
        if (Status s = trace.Open(options.trace); !s) {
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
        World* current = nullptr;
        host_options.log_sink = [&out, &err, &trace, &current](const LogLine& line) {
            if (line.level == LogLevel::Error) {
                err << "error: " << line.text << "\n";
            } else {
                out << line.text << "\n";
            }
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

        const double frame_time = 1.0 / options.fps;
        int64_t frame_limit = options.frames;
        if (options.seconds >= 0.0) {
            frame_limit =
                static_cast<int64_t>(std::ceil(options.seconds * options.fps - kScriptSlack));
        }
        size_t next_line = 0;
        Vec2 pointer{};
        Autoplay bot;
        SaveWatch saves;
        for (int64_t frame = 0; frame_limit < 0 || frame < frame_limit; ++frame) {
            const double run_time = static_cast<double>(frame) * frame_time;
            while (next_line < script.size() && script[next_line].at <= run_time + kScriptSlack) {
                if (!ApplyScriptLine(world, options.script, script[next_line], &pointer, &error)) {
                    err << "marrowvale: " << error << "\n";
                    exit_code = 1;
                    break;
                }
                ++next_line;
            }
            if (exit_code != 0) {
                break;
            }
            if (options.autoplay) {
                bot.BeforeFrame(world);
                if (bot.Done()) {
                    if (!bot.Result()) {
                        err << "marrowvale: " << bot.Result().message() << "\n";
                        exit_code = 3;
                    } else {
                        out << "autoplay: won all " << bot.Wins() << " levels in a row\n";
                    }
                    break;
                }
            }
            world.Frame(static_cast<float>(frame_time));
            saves.AfterFrame(world, host.Prefs());
            if (trace.IsOpen()) {
                trace.WriteFrame(world);
            }
            if (world.QuitRequested()) {
                break;
            }
        }
        host.Quit();
        if (const std::string lost = SaveWatch::LostProgress(host.Prefs()); !lost.empty()) {
            err << "marrowvale: " << lost << "\n";
            exit_code = exit_code == 0 ? kExitUnsaved : exit_code;
        }
        if (Status s = host.Audio().StopRecording(); !s && exit_code == 0) {
            err << "marrowvale: --record-audio: " << s.message() << "\n";
            exit_code = 1;
        }
    }
    if (!trace.Close()) {
        err << "marrowvale: --trace: writing " << options.trace << " failed\n";
        return 1;
    }
    return exit_code;
}

} // namespace mv
