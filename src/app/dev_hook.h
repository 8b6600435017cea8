// Where the developer tools plug into the window loop. The tools themselves
// (Dear ImGui over SDL2 and OpenGL 3) live in their own library, which only
// the game's executable links and registers here, so no test and no headless
// run links or starts them; a `--dev` window with none registered says so in
// one line and runs without them.
#pragma once

#include <memory>

namespace mv {

class GameHost;
class Renderer;
class UiPanelDrawer;

class IDevTools {
public:
    virtual ~IDevTools() = default;
    // Once per loop, before the world's frame: the tools' keys and the
    // actions their buttons asked for in the last drawn frame. frame_time is
    // the real seconds the last loop took.
    virtual void BeforeFrame(float frame_time) = 0;
};

// Makes the tools with the window's GL context current; they draw through
// the overlay hook (order 200) until destroyed, which must happen while that
// context is still there. Null with a line on stderr when they cannot start.
using DevToolsMaker = std::unique_ptr<IDevTools> (*)(GameHost& host, const Renderer& renderer,
                                                     const UiPanelDrawer& panels, bool gles);
void SetDevToolsMaker(DevToolsMaker maker);
DevToolsMaker GetDevToolsMaker();

} // namespace mv
