// The panels' GL drawing: the quad list in one draw call from one atlas
// texture, on desktop GL 3.3 core or OpenGL ES 3.0 (the shader's header is
// chosen when the program is made).
//
// Who calls what: the renderer's frame end calls `DrawOverlay` through the
// overlay hook (order 0) with a context current; everything GL is made on the
// first draw and released by `Release` (or the destructor, which must run with
// the same context current, or after the context is gone and `Release` was
// called). Nothing here is touched by a headless run.
#pragma once

#include "platform/render/overlay.h"
#include "platform/render/ui_build.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace mv {

class World;

// GL resources for one atlas and a growing vertex buffer.
class UiGlBatch {
public:
    UiGlBatch();
    ~UiGlBatch();
    UiGlBatch(const UiGlBatch&) = delete;
    UiGlBatch& operator=(const UiGlBatch&) = delete;
    UiGlBatch(UiGlBatch&&) = delete;
    UiGlBatch& operator=(UiGlBatch&&) = delete;

    // Draws the quads into the bound target of width x height pixels with
    // premultiplied alpha blending, and puts back the GL state it changed.
    // Returns the number of draw calls made (0 for an empty list, else 1), or
    // -1 when the GL program could not be made (one error line, once).
    int Draw(const UiQuadList& quads, const UiAtlas& atlas, int width_px, int height_px);
    // Frees every GL object; the next Draw makes them again.
    void Release();

private:
    struct Gl;
    std::unique_ptr<Gl> gl_;
    std::vector<uint8_t> vertices_; // reused each frame
    bool failed_ = false;
};

// The overlay drawer of the panels: builds the world's quad list and draws it.
// `Attach` puts it on the overlay hook at order 0; the destructor takes it off
// and frees its GL objects (so it goes before the context does).
class UiPanelDrawer : public IOverlayDrawer {
public:
    // Both must outlive the drawer.
    UiPanelDrawer(const World& world, const UiArt& art);
    ~UiPanelDrawer() override;
    UiPanelDrawer(const UiPanelDrawer&) = delete;
    UiPanelDrawer& operator=(const UiPanelDrawer&) = delete;
    UiPanelDrawer(UiPanelDrawer&&) = delete;
    UiPanelDrawer& operator=(UiPanelDrawer&&) = delete;

    static constexpr int kOverlayOrder = 0;
    void Attach() { AddOverlayDrawer(this, kOverlayOrder); }

    void DrawOverlay(int width_px, int height_px) override;
    void Release() { batch_.Release(); }

    // What the last frame drew (the developer overlay and the benchmark).
    int LastDrawCalls() const { return last_draw_calls_; }
    size_t LastQuadCount() const { return quads_.Size(); }
    const UiQuadList& LastQuads() const { return quads_; }

private:
    const World& world_;
    const UiArt& art_;
    UiQuadBuilder builder_;
    UiQuadList quads_;
    UiGlBatch batch_;
    int last_draw_calls_ = 0;
};

} // namespace mv
