// The `--dev` overlay in a window under SDL's offscreen driver: it starts on
// the window's context, draws its windows over the game's frame through the
// overlay hook, reads the panels' draw calls, and goes without leaving its
// drawer behind. What its buttons do is dev_tools_test's.
#include "app/devtools/dev_overlay.h"
#include "app/host.h"
#include "platform/render/renderer.h"
#include "platform/render/ui_gl.h"
#include "platform/ui/ui_system.h"
#include "platform/window/window.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace mv {
namespace {

TEST(DevOverlayTest, DrawsItsWindowsOverTheGameAndGoesCleanly) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    GameHost host;
    HostOptions options;
    ASSERT_TRUE(host.Start(options).ok());
    WindowOptions w;
    w.vsync = false;
    std::string error;
    const std::unique_ptr<Window> window = Window::Open(w, &error);
    ASSERT_NE(window, nullptr) << error;
    std::unique_ptr<Renderer> renderer = Renderer::Create(window->Gles(), MV_CONTENT_DIR, &error);
    ASSERT_NE(renderer, nullptr) << error;
    UiArt art;
    ASSERT_TRUE(art.Load(MV_CONTENT_DIR, &UiSystem::Current()->Strings()).ok());
    UiPanelDrawer panels(host.GetWorld(), art);
    panels.Attach();
    for (int i = 0; i < 90; ++i) {
        host.Frame(1.0f / 60.0f);
    }
    Image plain;
    ASSERT_TRUE(renderer->Capture(host.GetWorld(), 1280, 720, 1, &plain).ok());
    {
        std::unique_ptr<IDevTools> dev = MakeDevTools(host, *renderer, panels, window->Gles());
        ASSERT_NE(dev, nullptr);
        Image with_tools;
        for (int i = 0; i < 3; ++i) { // the tools lay their windows out over a frame or two
            dev->BeforeFrame(1.0f / 60.0f);
            ASSERT_TRUE(renderer->Capture(host.GetWorld(), 1280, 720, 1, &with_tools).ok());
        }
        int changed = 0;
        for (size_t i = 0; i < plain.rgba.size(); i += 4) {
            changed +=
                plain.rgba[i] != with_tools.rgba[i] || plain.rgba[i + 1] != with_tools.rgba[i + 1]
                    ? 1
                    : 0;
        }
        EXPECT_GT(changed, 20000) << "the tools' windows are drawn";
        EXPECT_EQ(panels.LastDrawCalls(), 1);
    }
    Image after;
    ASSERT_TRUE(renderer->Capture(host.GetWorld(), 1280, 720, 1, &after).ok());
    EXPECT_EQ(after.rgba, plain.rgba) << "gone with the tools: nothing of them is drawn";
    // an ES context is refused in one line rather than drawing nothing
    EXPECT_EQ(MakeDevTools(host, *renderer, panels, true), nullptr);
}

} // namespace
} // namespace mv
