// The developer tools of a `--dev` window: Dear ImGui windows over the game
// (drawn through the overlay hook at order 200, above the panels):
//   Frame       frame time (last and a graph of the last 120), the renderer's
//               draw calls, shapes and lights, the panels' quads and draw calls
//   Level       win and lose cheats (the game's own end flags), a level picker
//   Animation   the browser: a monster template, its machine's states, clips
//               and parameters, play, pause and scrub on a preview stage
//   Control     a free-flying camera (W A S D, Q E down and up, arrow keys
//               turn, Shift fast) and a monster walked by I J K L
// Every action goes through game/devtools (dev::...), which the tests drive.
// Desktop GL only: Debian's prebuilt OpenGL 3 back end loads desktop GL for
// itself, so on an ES context (--gl es) the tools refuse in one line.
#pragma once

#include "app/dev_hook.h"

namespace mv {

// Registers the maker with the window loop (the executable's main calls it).
void RegisterDevTools();

// Makes the tools at once (tests); null with a line on stderr on failure.
std::unique_ptr<IDevTools> MakeDevTools(GameHost& host, const Renderer& renderer,
                                        const UiPanelDrawer& panels, bool gles);

} // namespace mv
