// The desktop window: an SDL2 window with an OpenGL 3.3 core context (or
// OpenGL ES 3.0 when asked), made current on the main thread, and the events
// the main loop reads from it each frame.
//
// Under SDL_VIDEODRIVER=offscreen the window is an EGL surface with no
// screen (Mesa's llvmpipe): everything draws, nothing shows. Screenshots and
// image tests run that way on machines without X or Wayland.
//
// Input: the left mouse button and the first finger are the one primary
// pointer (a touch never also arrives as a mouse press); a game controller's
// left stick moves a cursor and its south button presses there. Escape and
// the controller's east button are the back key (Input::PushBack).
// Positions are drawable pixels, origin top-left, y down (as Input wants).
#pragma once

#include "platform/core/input.h"
#include "platform/core/status.h"

#include <memory>
#include <string>

namespace mv {

enum class DisplayKind {
    NONE,      // no X11, no Wayland, no offscreen driver asked for
    SCREEN,    // a real window a person sees
    OFFSCREEN, // SDL_VIDEODRIVER=offscreen: drawn, never shown
};

// Starts SDL's video and says what kind of display there is. NONE when SDL
// has no display to offer; *why names the reason for the one log line.
DisplayKind ProbeDisplay(std::string* why);

struct WindowOptions {
    int width = 1280; // drawable pixels wanted; the window is resizable
    int height = 720;
    bool fullscreen = false; // desktop full screen
    bool vsync = true;
    bool gles = false; // OpenGL ES 3.0 rather than OpenGL 3.3 core
    std::string title = "Marrowvale";
};

// What happened since the last Poll, besides the pointer events it pushed.
struct WindowEvents {
    bool quit = false;       // the window was closed (or the system asked)
    bool resized = false;    // Width()/Height() changed
    bool focus_lost = false; // the player went to another window
    bool screenshot = false; // F12
};

class Window {
public:
    // Opens the window and its GL context (current on return). Null with
    // *error filled when SDL or the driver refuses.
    static std::unique_ptr<Window> Open(const WindowOptions& options, std::string* error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Reads every pending event; pointer events and the back key go to input
    // in arrival order.
    // frame_time (seconds) moves the controller cursor.
    WindowEvents Poll(Input& input, float frame_time);
    void Present();

    int Width() const { return width_; } // drawable pixels
    int Height() const { return height_; }
    bool Offscreen() const { return offscreen_; }
    bool Gles() const { return gles_; }
    // "OpenGL ES 3.2 Mesa ..." as the driver names its context.
    std::string ContextName() const;
    // Where the controller's cursor is, and whether a controller is connected.
    bool ControllerCursor(Vec2* where) const;

    // Monotonic seconds, and a sleep for the frame-rate cap.
    static double Seconds();
    static void Sleep(double seconds);

private:
    Window() = default;
    void UpdateSize();
    Vec2 MouseToPixels(int x, int y) const;

    struct Sdl;
    std::unique_ptr<Sdl> sdl_;
    int width_ = 0;
    int height_ = 0;
    bool offscreen_ = false;
    bool gles_ = false;
};

} // namespace mv
