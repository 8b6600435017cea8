// What the window makes of SDL's events: the keys and buttons that are the
// back key, and what is not, pushed as SDL would deliver them to a real
// window (here SDL's offscreen driver, no display needed).
#include "platform/window/window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace mv {
namespace {

class WindowInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        WindowOptions o;
        o.width = 64;
        o.height = 64;
        o.vsync = false;
        std::string error;
        window = Window::Open(o, &error);
        ASSERT_NE(window, nullptr) << error;
    }
    // Pushes the events, lets the window read them and starts a frame.
    WindowEvents Deliver(std::initializer_list<SDL_Event> events) {
        for (SDL_Event e : events) {
            SDL_PushEvent(&e);
        }
        const WindowEvents out = window->Poll(input, 1.0f / 60.0f);
        input.BeginFrame();
        return out;
    }
    static SDL_Event Key(SDL_Keycode key, bool repeat = false) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = key;
        e.key.repeat = repeat ? 1 : 0;
        return e;
    }
    static SDL_Event PadButton(Uint8 button) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERBUTTONDOWN;
        e.cbutton.button = button;
        return e;
    }
    std::unique_ptr<Window> window;
    Input input;
};

TEST_F(WindowInputTest, EscapeAndTheControllersEastButtonAreTheBackKeyOnceAFrame) {
    struct Case {
        const char* name;
        SDL_Event event;
        bool back;
    };
    const Case cases[] = {
        {"Escape", Key(SDLK_ESCAPE), true},
        {"the controller's B", PadButton(SDL_CONTROLLER_BUTTON_B), true},
        {"Escape held (a key repeat)", Key(SDLK_ESCAPE, true), false},
        {"F12 takes a screenshot instead", Key(SDLK_F12), false},
        {"another key", Key(SDLK_SPACE), false},
    };
    for (const Case& c : cases) {
        Deliver({c.event});
        EXPECT_EQ(input.TakeBack(), c.back) << c.name;
        EXPECT_FALSE(input.TakeBack()) << c.name << ": taken once";
        EXPECT_TRUE(input.Events().empty()) << c.name << ": no pointer event";
    }
    Deliver({Key(SDLK_ESCAPE), Key(SDLK_ESCAPE)});
    EXPECT_TRUE(input.TakeBack());
    EXPECT_FALSE(input.TakeBack()) << "two presses in one frame are one back";
    Deliver({});
    EXPECT_FALSE(input.TakeBack()) << "nothing carried into the next frame";
    EXPECT_TRUE(Deliver({Key(SDLK_F12)}).screenshot);
}

} // namespace
} // namespace mv
