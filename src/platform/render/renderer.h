// The renderer: draws what the render model holds (cameras, lights,
// materials, mesh renderers, the level's RenderSettings and post-processing
// volume) with OpenGL 3.3 core or OpenGL ES 3.0, whichever context is
// current. Only the main loop calls it; game code never does.
//
// A frame, in order:
//   1. the flashlight's shadow map: the first spot light that is on renders
//      the opaque shapes' depth from its own point of view
//   2. every base camera in increasing depth, each followed by its overlay
//      stack (depth cleared between them), into an offscreen colour target:
//      opaque shapes front to back, batched per shape and material (one
//      instanced draw each), then blended ones back to front; per-pixel
//      directional, point and spot lights (at most 8, range fall-off, the
//      spot's cone), ambient light and distance fog, textures with offset
//      and tiling, emission; particle emitters (particle_draw.h) go in among
//      the blended ones by distance, one draw each
//   3. post-processing into the destination (the window or a screenshot
//      target): bloom, chromatic aberration, vignette
//   4. the overlay hook (DrawOverlays): panels and developer tools
//
// Errors: a texture that cannot be loaded is one error line (once per file)
// and the surface is drawn untextured; drawing never throws.
#pragma once

#include "platform/core/status.h"
#include "platform/render/image_file.h"

#include <memory>
#include <string>

namespace mv {

class World;

struct DrawStats {
    int draw_calls = 0; // GL draw calls of the frame (shadow, scene, post)
    int shapes = 0;     // mesh renderers drawn by the cameras
    int lights = 0;     // lights that lit the frame
    bool shadow = false;
    // CPU time of the calling thread to gather, sort and submit the draw work
    // (the overlay drawers not counted; waits for the GPU not counted)
    // (on a software GPU such as llvmpipe this includes its vertex work,
    // which runs in the calling thread)
    double build_ms = 0.0;
    double gather_ms = 0.0;   // of which finding, sorting and batching the shapes
    int particles = 0;        // particles drawn (each emitter one draw call)
    double particle_ms = 0.0; // of build_ms: gathering, sorting and uploading them
    int depth_copies = 0;     // cameras whose depth soft particles read (one blit each)
};

class Renderer {
public:
    // Needs the GL context current. content_dir holds the materials'
    // textures. Null with *error filled when the shaders do not build.
    static std::unique_ptr<Renderer> Create(bool gles, std::string content_dir, std::string* error);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // "OpenGL ES 3.2 Mesa 22.3.6 (llvmpipe ...)".
    std::string ContextName() const;
    // Draws the world into the default framebuffer of width x height pixels.
    void DrawFrame(const World& world, int width, int height);
    // Draws the world again at scale times the size (1 to 4) into an
    // offscreen target and reads it back (rows top to bottom, alpha 255).
    Status Capture(const World& world, int width, int height, int scale, Image* out);
    // Capture, then a PNG at path (its folder made when missing).
    Status Screenshot(const World& world, int width, int height, int scale,
                      const std::string& path);
    const DrawStats& LastStats() const;
    // Waits until the GPU has finished everything submitted (benchmarks).
    void Finish();

private:
    Renderer();
    struct Gl;
    std::unique_ptr<Gl> gl_;
};

// Where F12 puts its pictures: $XDG_PICTURES_DIR/marrowvale, else
// ~/Pictures/marrowvale (the current folder's Pictures without a HOME).
std::string ScreenshotDirectory();

} // namespace mv
