// Where widgets are, in panel units. The panel is 1280 units high and as wide
// as the screen's aspect ratio makes it; its origin is the bottom-left corner,
// x to the right, y up. Layout is pure geometry: drawing reads it, hit-testing
// reads it, and neither lives here.
#pragma once

#include "platform/core/math.h"

namespace mv {

class GameObject;

constexpr float kPanelHeight = 1280.0f;

// Panel size for a screen of width x height pixels (both >= 1).
Vec2 PanelSize(int screen_width, int screen_height);
// Screen pixels (top-left origin, y down) to panel units and back.
Vec2 ScreenToPanel(Vec2 screen, int screen_width, int screen_height);
Vec2 PanelToScreen(Vec2 panel, int screen_width, int screen_height);

// An axis-aligned rectangle in some frame's local units.
struct UiRect {
    Vec2 min{};
    Vec2 max{};
    Vec2 Size() const { return max - min; }
    Vec2 Center() const { return (min + max) * 0.5f; }
    bool Contains(Vec2 p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
    }
};

// A 2D affine frame: panel = origin + local.x * x_axis + local.y * y_axis.
// The axes carry the accumulated rotation and scale of the object's chain.
struct UiFrame {
    Vec2 origin{};
    Vec2 x_axis{1.0f, 0.0f};
    Vec2 y_axis{0.0f, 1.0f};

    Vec2 ToPanel(Vec2 local) const { return origin + x_axis * local.x + y_axis * local.y; }
    // False when the frame is degenerate (a scale of 0 on an axis).
    bool ToLocal(Vec2 panel, Vec2* local) const;
};

// One object's place: its frame and its rectangle in that frame. Objects
// without a widget are groups: they carry their parent's rectangle, moved,
// turned and scaled by their own transform, so everything below them follows.
struct UiPlacement {
    bool in_ui = false; // false when no UiRoot is above the object
    UiFrame frame;
    UiRect rect;
    // The rectangle's corners in panel units (a bounding box when rotated).
    UiRect PanelBounds() const;
    Vec2 PanelCenter() const { return frame.ToPanel(rect.Center()); }
};

// Computes the object's place from the nearest UiRoot above it (or on it),
// for a panel of panel_size units.
UiPlacement PlaceObject(const GameObject& object, Vec2 panel_size);

} // namespace mv
