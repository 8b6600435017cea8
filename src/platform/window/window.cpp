/*
 * Opens an SDL window with a GL context and turns SDL's event queue into pointer and back-key
 * input. Open probes the display first, then creates the window and context, and the destructor
 * releases whatever was made. Poll is the per-frame step: it drains the events, then moves the
 * controller cursor from the stick. Mouse, finger and controller button share one pointer through
 * three flags in Sdl. Positions pushed to Input use the drawable size that UpdateSize stores.
 */
#include "platform/window/window.h"

#include <SDL2/SDL.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace mv {
namespace {

// Cursor speed at full stick, in screen heights per second.
constexpr float kCursorSpeed = 0.9f;
// Stick travel below this is drift, not intent.
constexpr float kStickDeadZone = 0.2f;

} // namespace

// Owns the SDL handles, which ~Window releases. At most one of the three down flags is true,
// because Poll sets one only when none is set. finger has meaning only while finger_down is true.
struct Window::Sdl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    SDL_GameController* controller = nullptr;
    SDL_FingerID finger = 0;
    bool finger_down = false;
    bool mouse_down = false;
    bool pad_down = false;
    Vec2 cursor{};
};

// A result other than NONE leaves the video subsystem running, and Open relies on that.
DisplayKind ProbeDisplay(std::string* why) {
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    // SDL counts subsystem starts. Skipping the start when video already runs keeps a probe
    // followed by Open at one count, which the single quit in ~Window balances.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        *why = std::string("no display (") + SDL_GetError() + ")";
        return DisplayKind::NONE;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool offscreen = driver != nullptr && (std::strcmp(driver, "offscreen") == 0 ||
                                                 std::strcmp(driver, "dummy") == 0);
    // With the variable unset and "offscreen" chosen, this is a fallback and gives NONE; with it
    // set to "offscreen" the strings match and the probe goes on. The whole string is compared, so
    // a list such as "x11,offscreen" does not match.
    if (offscreen && (asked == nullptr || std::strcmp(asked, driver) != 0)) {
        // SDL fell back to a screenless driver by itself: nobody would see a window.
        *why = "no display (no X11 or Wayland; SDL_VIDEODRIVER=offscreen draws without one)";
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return DisplayKind::NONE;
    }
    // Reached with "dummy" only when the variable asked for exactly that driver.
    if (offscreen && std::strcmp(driver, "dummy") == 0) {
        *why = "no display (the dummy video driver draws nothing)";
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return DisplayKind::NONE;
    }
    return offscreen ? DisplayKind::OFFSCREEN : DisplayKind::SCREEN;
}

std::unique_ptr<Window> Window::Open(const WindowOptions& options, std::string* error) {
    std::string why;
    const DisplayKind kind = ProbeDisplay(&why);
    if (kind == DisplayKind::NONE) {
        *error = why;
        return nullptr;
    }
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0"); // a touch is a touch, not also a click
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    // The GL attributes must be set before the window is created, since SDL picks the window's
    // pixel format from them.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        options.gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, options.gles ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    // The constructor is private, so std::make_unique cannot reach it.
    std::unique_ptr<Window> w(new Window());
    // Once sdl_ exists, each early return below runs ~Window, which copes with a missing window or
    // context. The error text is built before that cleanup, while SDL_GetError still describes the
    // failure.
    w->sdl_ = std::make_unique<Sdl>();
    w->offscreen_ = kind == DisplayKind::OFFSCREEN;
    w->gles_ = options.gles;
    w->sdl_->window =
        SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         options.width, options.height, flags);
    if (w->sdl_->window == nullptr) {
        *error = std::string("cannot open a ") + std::to_string(options.width) + "x" +
                 std::to_string(options.height) + " window: " + SDL_GetError();
        return nullptr;
    }
    w->sdl_->context = SDL_GL_CreateContext(w->sdl_->window);
    if (w->sdl_->context == nullptr) {
        *error = std::string("cannot make an ") + (options.gles ? "OpenGL ES 3.0" : "OpenGL 3.3") +
                 " context: " + SDL_GetError();
        return nullptr;
    }
    // The swap interval belongs to the current context, so this has to follow its creation.
    SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
    // Must come before the cursor is centred: width_ and height_ are still 0 here. A 1280x720
    // drawable puts the cursor at (640, 360).
    w->UpdateSize();
    w->sdl_->cursor = {static_cast<float>(w->width_) * 0.5f, static_cast<float>(w->height_) * 0.5f};
    return w;
}

Window::~Window() {
    if (!sdl_) {
        return;
    }
    // Handles go before the subsystems they belong to, and the context before its window.
    if (sdl_->controller != nullptr) {
        SDL_GameControllerClose(sdl_->controller);
    }
    if (sdl_->context != nullptr) {
        SDL_GL_DeleteContext(sdl_->context);
    }
    if (sdl_->window != nullptr) {
        SDL_DestroyWindow(sdl_->window);
    }
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Window::UpdateSize() {
    SDL_GL_GetDrawableSize(sdl_->window, &width_, &height_);
    // A size of at least 1 keeps the upper bound of Poll's cursor clamp, width_ - 1, from falling
    // below its lower bound of 0.
    width_ = std::max(width_, 1);
    height_ = std::max(height_, 1);
}

// Mouse events come in window units, which differ from drawable pixels on high-DPI screens. With a
// window 1280 wide and a drawable 2560 wide, x = 100 becomes 200.
Vec2 Window::MouseToPixels(int x, int y) const {
    int ww = 1;
    int wh = 1;
    SDL_GetWindowSize(sdl_->window, &ww, &wh);
    const float sx = static_cast<float>(width_) / static_cast<float>(std::max(ww, 1));
    const float sy = static_cast<float>(height_) / static_cast<float>(std::max(wh, 1));
    return {static_cast<float>(x) * sx, static_cast<float>(y) * sy};
}

WindowEvents Window::Poll(Input& input, float frame_time) {
    WindowEvents out;
    Sdl& s = *sdl_;
    // The primary pointer is one of the three at a time: whichever went down first holds it.
    const auto busy = [&s] { return s.mouse_down || s.finger_down || s.pad_down; };
    SDL_Event e;
    while (SDL_PollEvent(&e) != 0) {
        switch (e.type) {
        case SDL_QUIT: out.quit = true; break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                UpdateSize();
                out.resized = true;
            } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                out.focus_lost = true;
            }
            break;
        case SDL_KEYDOWN:
            // Held keys send repeated key-down events; only the first one counts.
            if (e.key.repeat == 0 && e.key.keysym.sym == SDLK_F12) {
                out.screenshot = true;
            } else if (e.key.repeat == 0 && e.key.keysym.sym == SDLK_ESCAPE) {
                input.PushBack();
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            // The touch-id test drops mouse events that SDL makes from touches. A press while
            // another device holds the pointer is ignored, not queued.
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT &&
                !busy()) {
                s.mouse_down = true;
                input.Push({PointerAction::Press, MouseToPixels(e.button.x, e.button.y)});
            }
            break;
        case SDL_MOUSEBUTTONUP:
            // A release is passed on only if its press was, so Input gets no stray Release from a
            // click that busy() refused.
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT &&
                s.mouse_down) {
                s.mouse_down = false;
                input.Push({PointerAction::Release, MouseToPixels(e.button.x, e.button.y)});
            }
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID && s.mouse_down) {
                input.Push({PointerAction::Move, MouseToPixels(e.motion.x, e.motion.y)});
            }
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // SDL gives finger positions as fractions of the window: 0.25 across a 1280-pixel
            // drawable is x = 320.
            const Vec2 at{e.tfinger.x * static_cast<float>(width_),
                          e.tfinger.y * static_cast<float>(height_)};
            if (e.type == SDL_FINGERDOWN && !busy()) {
                s.finger_down = true;
                s.finger = e.tfinger.fingerId;
                input.Push({PointerAction::Press, at});
            } else if (s.finger_down && e.tfinger.fingerId == s.finger) {
                // Only the finger that made the press gets here; other fingers neither move nor
                // release the pointer.
                if (e.type == SDL_FINGERUP) {
                    s.finger_down = false;
                    input.Push({PointerAction::Release, at});
                } else {
                    input.Push({PointerAction::Move, at});
                }
            }
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
            if (s.controller == nullptr) {
                // In the added event, which is a device index; in the removed event below it is an
                // instance id, hence the different lookup there.
                s.controller = SDL_GameControllerOpen(e.cdevice.which);
            }
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (s.controller != nullptr && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(
                                               s.controller)) == e.cdevice.which) {
                SDL_GameControllerClose(s.controller);
                s.controller = nullptr;
                // An unplugged controller can send no button-up, so the held press is released
                // here. Otherwise pad_down would stay true and block the mouse and touch.
                if (s.pad_down) {
                    s.pad_down = false;
                    input.Push({PointerAction::Release, s.cursor});
                }
            }
            break;
        case SDL_CONTROLLERBUTTONDOWN:
            if (e.cbutton.button == SDL_CONTROLLER_BUTTON_A && !busy()) {
                s.pad_down = true;
                input.Push({PointerAction::Press, s.cursor});
            } else if (e.cbutton.button == SDL_CONTROLLER_BUTTON_B) {
                input.PushBack(); // east, the phone's back button
            }
            break;
        case SDL_CONTROLLERBUTTONUP:
            if (e.cbutton.button == SDL_CONTROLLER_BUTTON_A && s.pad_down) {
                s.pad_down = false;
                input.Push({PointerAction::Release, s.cursor});
            }
            break;
        default: break;
        }
    }
    if (s.controller != nullptr) {
        const auto axis = [&s](SDL_GameControllerAxis a) {
            const float v =
                static_cast<float>(SDL_GameControllerGetAxis(s.controller, a)) / 32767.0f;
            // Drift reads as 0, and the clamp trims the raw minimum, -32768 / 32767, to -1.
            return std::fabs(v) < kStickDeadZone ? 0.0f : std::clamp(v, -1.0f, 1.0f);
        };
        // Scaled by height for both axes, so speed is equal across and down. At 720 pixels and
        // 1/60 s, full stick moves 0.9 * 720 / 60 = 10.8 pixels.
        const float step = kCursorSpeed * static_cast<float>(height_) * frame_time;
        const Vec2 moved{std::clamp(s.cursor.x + axis(SDL_CONTROLLER_AXIS_LEFTX) * step, 0.0f,
                                    static_cast<float>(width_ - 1)),
                         std::clamp(s.cursor.y + axis(SDL_CONTROLLER_AXIS_LEFTY) * step, 0.0f,
                                    static_cast<float>(height_ - 1))};
        // Also true with the stick at rest if the window shrank past the cursor: the clamp pulls
        // it back inside.
        if (moved.x != s.cursor.x || moved.y != s.cursor.y) {
            s.cursor = moved;
            if (s.pad_down) {
                input.Push({PointerAction::Move, s.cursor});
            }
        }
    }
    return out;
}

void Window::Present() { SDL_GL_SwapWindow(sdl_->window); }

std::string Window::ContextName() const {
    // The GL entry points live in the renderer; SDL can still name the driver.
    const char* driver = SDL_GetCurrentVideoDriver();
    // The version is the one Open asked for, giving for example "OpenGL 3.3 core on x11". The "?"
    // avoids appending a null pointer.
    return std::string(gles_ ? "OpenGL ES 3.0" : "OpenGL 3.3 core") + " on " +
           (driver != nullptr ? driver : "?");
}

bool Window::ControllerCursor(Vec2* where) const {
    *where = sdl_->cursor;
    return sdl_->controller != nullptr;
}

double Window::Seconds() {
    return static_cast<double>(SDL_GetPerformanceCounter()) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

void Window::Sleep(double seconds) {
    if (seconds > 0.0) {
        // The cast drops the fraction of a millisecond: 0.0169 s asks for 16 ms.
        SDL_Delay(static_cast<Uint32>(seconds * 1000.0));
    }
}

} // namespace mv
