// The desktop around the game: the window's size and full-screen flag, the
// application's version, and the desktop's opener for web addresses. The
// options panel and the link buttons call IShell; the main loop makes one
// backend and gives it to the world as a service.
#pragma once

#include <memory>
#include <string>

namespace mv {

class Input;

class IShell {
public:
    virtual ~IShell() = default;
    // True where there is a window to size and a desktop to quit to (the
    // options show resolution, full screen and quit only then).
    virtual bool IsDesktop() const = 0;
    virtual bool FullScreen() const = 0;
    // The window (or, full screen, the display mode) becomes width x height
    // pixels. Sizes below 1 are refused with one log line.
    virtual void SetResolution(int width, int height, bool full_screen) = 0;
    // The version the build was made with, such as "0.1".
    virtual std::string Version() const = 0;
    // Hands an address to the desktop's opener (xdg-open on Linux). Only
    // http and https addresses are passed on; anything else, or an opener
    // that fails, is one log line and false. The caller decides which
    // addresses are allowed at all.
    virtual bool OpenUrl(const std::string& url) = 0;
};

// The current world's shell, or null when the app gave it none.
IShell* Shell();

// Both backends' test before opening: true for an http or https address,
// otherwise one log line and false.
bool IsWebAddress(const std::string& url);

// Headless: nothing is opened; each address is one log line ("shell: open
// https://..."), and a new resolution resizes the input's screen.
std::unique_ptr<IShell> MakeHeadlessShell(Input& input);

// Desktop: SDL2's window of the current GL context (when there is one) and
// SDL_OpenURL.
std::unique_ptr<IShell> MakeDesktopShell(Input& input);

} // namespace mv
