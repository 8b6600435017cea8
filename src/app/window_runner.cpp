/*
 * Opens a window, builds the renderer and panels on it, and drives the game until something ends
 * the run. Each pass polls events, lets the feed act, advances the world, records the trace, then
 * draws, takes screenshots and presents, so a picture shows the state just simulated. A missing
 * window or renderer returns nothing, while panel art that fails to load returns 1. Other endings
 * leave the loop and return exit_code, which only the feed is given to change.
 */
#include "app/window_runner.h"

#include "app/dev_hook.h"
#include "app/host.h"
#include "app/run_feed.h"
#include "app/runner.h"
#include "app/trace_writer.h"
#include "game/flow/focus_pause.h"
#include "platform/prefs/prefs.h"
#include "platform/render/renderer.h"
#include "platform/render/ui_gl.h"
#include "platform/ui/ui_system.h"
#include "platform/window/quit_signal.h"
#include "platform/window/window.h"

#include <cmath>
#include <ctime>
#include <ostream>

namespace mv {
namespace {

// Stays null until SetDevToolsMaker is called; --dev then prints a message and the run goes on
// without tools.
DevToolsMaker g_dev_tools_maker = nullptr;

// Taken off a frame count before rounding up, so that a tiny floating-point excess does not add a
// frame.
constexpr double kScriptSlack = 1e-9;

// A new file in the player's pictures folder: marrowvale-20270103-081500-2.png.
std::string NextScreenshotPath(int* counter) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    // The counter is raised before use, so the first file ends in -1 and two shots within one
    // second still get different names.
    return ScreenshotDirectory() + "/marrowvale-" + stamp + "-" + std::to_string(++*counter) +
           ".png";
}

} // namespace

void SetDevToolsMaker(DevToolsMaker maker) { g_dev_tools_maker = maker; }
DevToolsMaker GetDevToolsMaker() { return g_dev_tools_maker; }

std::optional<int> RunWindowLoop(const RunOptions& options, GameHost& host, RunFeed& feed,
                                 TraceWriter& trace, std::ostream& out, std::ostream& err) {
    WindowOptions window_options;
    window_options.width = options.width;
    window_options.height = options.height;
    window_options.fullscreen = options.fullscreen;
    window_options.vsync = options.vsync;
    window_options.gles = options.gles;
    std::string error;
    std::unique_ptr<Window> window = Window::Open(window_options, &error);
    if (!window) {
        err << "marrowvale: " << error << ": running headless\n";
        return std::nullopt;
    }
    std::unique_ptr<Renderer> renderer = Renderer::Create(
        window->Gles(), options.content_dir.empty() ? DefaultContentDir() : options.content_dir,
        &error);
    if (!renderer) {
        err << "marrowvale: " << error << ": running headless\n";
        return std::nullopt;
    }
    // the panels, over every drawn frame and screenshot
    UiArt ui_art;
    UiSystem* ui = UiSystem::Current();
    // Unlike the failures above, this one ends the run with an exit code, so the caller is not
    // told to go headless. Without a UI system the art is loaded with no string table.
    if (Status s =
            ui_art.Load(options.content_dir.empty() ? DefaultContentDir() : options.content_dir,
                        ui != nullptr ? &ui->Strings() : nullptr);
        !s) {
        err << "marrowvale: " << s.message() << "\n";
        return 1;
    }
    // Declared after the art and before the developer tools, which receive a reference to it.
    // Locals are destroyed in reverse order, so the tools go first, then the panels, then the art.
    UiPanelDrawer panels(host.GetWorld(), ui_art);
    panels.Attach();
    std::unique_ptr<IDevTools> dev;
    if (options.dev) {
        if (DevToolsMaker make = GetDevToolsMaker(); make == nullptr) {
            err << "marrowvale: --dev: this build has no developer tools\n";
        } else {
            dev = make(host, *renderer, panels, window->Gles());
        }
    }
    out << "marrowvale: " << (window->Offscreen() ? "drawing offscreen at " : "window ")
        << window->Width() << "x" << window->Height() << ", " << renderer->ContextName() << "\n";

    World& world = host.GetWorld();
    Input& input = world.GetInput();
    // Uses the size the window reports, which is also the size passed to the renderer below.
    input.SetScreenSize(window->Width(), window->Height());
    const bool fixed_time = window->Offscreen();
    const double fixed_step = 1.0 / options.fps;
    // A negative limit means no limit. A length in seconds, when given, replaces the frame count.
    int64_t frame_limit = options.frames;
    if (options.seconds >= 0.0) {
        // Part of a frame counts as a whole one: 0.51 seconds at 10 frames a second is 5.1, so 6
        // frames. A product of 7.000000000000001 still gives 7, and 0 seconds runs none.
        frame_limit = static_cast<int64_t>(std::ceil(options.seconds * options.fps - kScriptSlack));
    }
    const double cap_step = options.fps_cap > 0 ? 1.0 / options.fps_cap : 0.0;

    int exit_code = 0;
    int shot_counter = 0;
    double run_time = 0.0;
    double last = Window::Seconds();
    // The first Poll comes before any frame has been measured, so it gets the nominal step; later
    // polls get the step of the frame before.
    float frame_time = static_cast<float>(fixed_step);
    for (int64_t frame = 0; frame_limit < 0 || frame < frame_limit; ++frame) {
        if (const int signal_number = QuitSignal(); signal_number != 0) {
            out << "marrowvale: " << QuitSignalName(signal_number) << ": quitting\n";
            LogQuitSignal(world, signal_number);
            break;
        }
        const WindowEvents events = window->Poll(input, frame_time);
        if (events.quit) {
            out << "marrowvale: window closed: quitting\n";
            break;
        }
        if (events.resized) {
            input.SetScreenSize(window->Width(), window->Height());
        }
        if (events.focus_lost) {
            // the player may never come back: keep what they have, and hold the level
            if (world.Prefs() != nullptr) {
                world.Prefs()->Save();
            }
            PauseForFocusLoss(world);
        }
        // Files asked for by the window and by the feed are gathered here and written once the
        // world has advanced.
        std::vector<std::string> shots;
        if (events.screenshot) {
            shots.push_back(NextScreenshotPath(&shot_counter));
        }
        // Read on every pass, even with a fixed step, because last also marks the pass's start for
        // the frame cap.
        const double now = Window::Seconds();
        frame_time = static_cast<float>(fixed_time ? fixed_step : now - last);
        last = now;
        if (dev) {
            dev->BeforeFrame(frame_time);
        }
        // run_time is the sum of the earlier steps, so the first call sees 0. A false result ends
        // the run before this pass's frame is simulated or traced.
        if (!feed.Before(world, run_time, out, err, &exit_code)) {
            break;
        }
        for (std::string& file : feed.TakeScreenshots()) {
            shots.push_back(std::move(file));
        }
        world.Frame(frame_time);
        if (trace.IsOpen()) {
            trace.WriteFrame(world);
        }
        if (!window->Offscreen()) {
            // offscreen nobody watches: only the frames a screenshot takes are drawn
            renderer->DrawFrame(world, window->Width(), window->Height());
        }
        for (const std::string& file : shots) {
            // A screenshot that fails is reported and the run goes on with its exit code
            // unchanged.
            if (Status s = renderer->Screenshot(world, window->Width(), window->Height(),
                                                options.screenshot_scale, file);
                !s) {
                err << "marrowvale: screenshot: " << s.message() << "\n";
            } else {
                out << "marrowvale: screenshot " << file << "\n";
            }
        }
        if (!window->Offscreen()) {
            window->Present();
        }
        // Adds the step given to the world, not the world's own clock, so the feed's time does not
        // depend on the time scale.
        run_time += static_cast<double>(frame_time);
        // Checked after tracing and presenting, so the frame in which the game asks to quit is
        // still recorded and shown.
        if (world.QuitRequested()) {
            break;
        }
        if (cap_step > 0.0 && !fixed_time) {
            // Sleeps for what is left of the pass: with a cap of 50 a pass lasts 0.02 seconds, so
            // after 0.015 seconds of work 0.005 remain. The offscreen run skips this, as its step
            // does not follow the clock.
            Window::Sleep(last + cap_step - Window::Seconds());
        }
    }
    return exit_code;
}

} // namespace mv
