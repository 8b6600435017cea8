// The shell over SDL2: the window of the current GL context, and SDL_OpenURL,
// which runs xdg-open on Linux.
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/services/shell.h"

#include <SDL.h>

#include <string>

namespace mv {
namespace {

class DesktopShell final : public IShell {
public:
    explicit DesktopShell(Input& input) : input_(input) {}
    bool IsDesktop() const override { return true; }
    bool FullScreen() const override {
        // The window is asked first because its real state can differ from the last request; the
        // stored flag answers only while there is no current GL window.
        SDL_Window* window = SDL_GL_GetCurrentWindow();
        if (window == nullptr) {
            return full_screen_;
        }
        return (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
    }
    void SetResolution(int width, int height, bool full_screen) override {
        // Refused before anything changes, so the stored flag, the window and the input keep their
        // previous state.
        if (width < 1 || height < 1) {
            Log("shell: refused the resolution " + std::to_string(width) + "x" +
                std::to_string(height));
            return;
        }
        full_screen_ = full_screen;
        if (SDL_Window* window = SDL_GL_GetCurrentWindow()) {
            if (full_screen) {
                SDL_DisplayMode mode{};
                mode.w = width;
                mode.h = height;
                SDL_DisplayMode closest{};
                // Null means that the display has no mode large enough; the window then keeps the
                // display mode it had and still goes full screen.
                if (SDL_GetClosestDisplayMode(SDL_GetWindowDisplayIndex(window), &mode, &closest) !=
                    nullptr) {
                    SDL_SetWindowDisplayMode(window, &closest);
                }
                SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN);
            } else {
                // Full screen is left before resizing, so that the new size applies to the
                // ordinary window.
                SDL_SetWindowFullscreen(window, 0);
                SDL_SetWindowSize(window, width, height);
            }
        }
        // Runs with or without a window, so the input's screen size follows each accepted request.
        input_.SetScreenSize(width, height);
    }
    std::string Version() const override { return MV_VERSION; }
    bool OpenUrl(const std::string& url) override {
        if (!IsWebAddress(url)) {
            return false;
        }
        if (SDL_OpenURL(url.c_str()) != 0) {
            Log("shell: could not open " + url + ": " + SDL_GetError());
            return false;
        }
        return true;
    }

private:
    // Held by reference: the Input must outlive this shell.
    Input& input_;
    bool full_screen_ = false;
};

} // namespace

std::unique_ptr<IShell> MakeDesktopShell(Input& input) {
    return std::make_unique<DesktopShell>(input);
}

} // namespace mv
