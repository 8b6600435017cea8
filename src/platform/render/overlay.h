#pragma once
// The overlay hook: what is drawn over the finished 3D frame (the panels, the
// developer tools, house advertisements).
//
// Who calls it: the renderer, once per drawn frame, after the 3D scene and its
// post-processing, with the GL context current, the default framebuffer (or
// the screenshot target) bound, depth test off and alpha blending on. Drawers
// run in ascending `order` (panels 0, advertisements 100, developer tools 200);
// equal orders run in the order they were added.
// Who owns what: the caller keeps the drawer alive until it removes it. A
// headless run never calls a drawer (there is no GL context).
// Units: pixels of the target being drawn, origin top-left, y down.

namespace mv {

class IOverlayDrawer {
public:
    virtual ~IOverlayDrawer() = default;
    // Draws into the bound target of `width_px` x `height_px` pixels. Must not
    // leave GL state other than what it found (program, buffers, textures).
    virtual void DrawOverlay(int width_px, int height_px) = 0;
};

// Adds a drawer; a drawer already added is moved to the new order.
void AddOverlayDrawer(IOverlayDrawer* drawer, int order);
// Removes a drawer; removing one never added does nothing.
void RemoveOverlayDrawer(IOverlayDrawer* drawer);
// Calls every drawer in order. The renderer's frame end calls this.
void DrawOverlays(int width_px, int height_px);

} // namespace mv
