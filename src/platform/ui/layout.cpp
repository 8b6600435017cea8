/*
 * Converts between screen pixels and panel units and works out where an object lies on the panel.
 * PlaceObject climbs to the nearest UI root, then builds each object's rectangle and frame from
 * its parent's on the way back down. Nothing is cached, so each call walks the chain again and
 * sees the transforms as they are at that moment.
 */
#include "platform/ui/layout.h"

#include "platform/core/object.h"
#include "platform/ui/widget.h"

#include <algorithm>
#include <cmath>

namespace mv {
namespace {

Vec2 Mul(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }

// The root's panel: origin bottom-left, so its children's anchors are plain
// fractions of the screen.
UiPlacement RootPlacement(Vec2 panel_size) {
    UiPlacement p;
    p.in_ui = true;
    p.rect = {{0.0f, 0.0f}, panel_size};
    return p;
}

} // namespace

Vec2 PanelSize(int screen_width, int screen_height) {
    const float w = static_cast<float>(std::max(1, screen_width));
    const float h = static_cast<float>(std::max(1, screen_height));
    // A 1920 x 1080 screen gives 1280 * 1920 / 1080, about 2275.6 units of width.
    return {kPanelHeight * w / h, kPanelHeight};
}

// The panel follows the screen's aspect, so the height's factor serves both axes.
Vec2 ScreenToPanel(Vec2 screen, int /*screen_width*/, int screen_height) {
    const float h = static_cast<float>(std::max(1, screen_height));
    const float units_per_pixel = kPanelHeight / h;
    // The y axis flips: on a screen 640 pixels high a pixel is 2 units, so y 0 becomes 1280 and y
    // 640 becomes 0.
    return {screen.x * units_per_pixel, (h - screen.y) * units_per_pixel};
}

Vec2 PanelToScreen(Vec2 panel, int /*screen_width*/, int screen_height) {
    const float h = static_cast<float>(std::max(1, screen_height));
    const float pixels_per_unit = h / kPanelHeight;
    return {panel.x * pixels_per_unit, h - panel.y * pixels_per_unit};
}

bool UiFrame::ToLocal(Vec2 panel, Vec2* local) const {
    // Inverts ToPanel by Cramer's rule. A determinant near 0 means the axes have collapsed onto a
    // line or point; local is then left unwritten.
    const float det = x_axis.x * y_axis.y - x_axis.y * y_axis.x;
    if (std::fabs(det) < 1e-12f) {
        return false;
    }
    const Vec2 d = panel - origin;
    local->x = (d.x * y_axis.y - d.y * y_axis.x) / det;
    local->y = (x_axis.x * d.y - x_axis.y * d.x) / det;
    return true;
}

UiRect UiPlacement::PanelBounds() const {
    const Vec2 corners[4] = {frame.ToPanel(rect.min), frame.ToPanel({rect.max.x, rect.min.y}),
                             frame.ToPanel(rect.max), frame.ToPanel({rect.min.x, rect.max.y})};
    UiRect out{corners[0], corners[0]};
    for (const Vec2& c : corners) {
        out.min = {std::min(out.min.x, c.x), std::min(out.min.y, c.y)};
        out.max = {std::max(out.max.x, c.x), std::max(out.max.y, c.y)};
    }
    return out;
}

UiPlacement PlaceObject(const GameObject& object, Vec2 panel_size) {
    if (object.GetComponent<UiRoot>() != nullptr) {
        return RootPlacement(panel_size);
    }
    const GameObject* parent_object = object.Parent();
    if (parent_object == nullptr) {
        return {};
    }
    const UiPlacement parent = PlaceObject(*parent_object, panel_size);
    if (!parent.in_ui) {
        return {};
    }
    const Transform& t = object.transform();
    const Vec3 local = t.LocalPosition();
    UiPlacement out;
    out.in_ui = true;
    Vec2 pivot_at{local.x, local.y};
    if (const Widget* w = object.GetComponent<Widget>()) {
        const Vec2 span = parent.rect.Size();
        const Vec2 a_min = parent.rect.min + Mul(span, w->anchor_min);
        const Vec2 a_max = parent.rect.min + Mul(span, w->anchor_max);
        // Equal anchors make size the whole extent on that axis; differing ones stretch, and size
        // is added to the span. In a parent 1000 wide, anchors 0 and 1 with size.x -40 give 960.
        const Vec2 size{
            w->anchor_min.x == w->anchor_max.x ? w->size.x : a_max.x - a_min.x + w->size.x,
            w->anchor_min.y == w->anchor_max.y ? w->size.y : a_max.y - a_min.y + w->size.y};
        const Vec2 ref = a_min + Mul(a_max - a_min, w->pivot);
        pivot_at = ref + pivot_at;
        // The pivot is the local origin, so rotation and scale act about it: pivot 0.5 and width
        // 200 run from -100 to 100.
        out.rect.min = Mul(w->pivot, size) * -1.0f;
        out.rect.max = out.rect.min + size;
    } else {
        // the parent's rectangle moved along with the group, so everything in it moves too
        out.rect = parent.rect;
    }
    const Quat q = t.LocalRotation();
    const Vec3 s = t.LocalScale();
    // Only x and y of the turned axes are used below, so a turn about the x or y axis shows as a
    // shortened side, without perspective.
    const Vec3 rx = q * Vec3{s.x, 0.0f, 0.0f};
    const Vec3 ry = q * Vec3{0.0f, s.y, 0.0f};
    const UiFrame& pf = parent.frame;
    out.frame.origin = pf.ToPanel(pivot_at);
    out.frame.x_axis = pf.x_axis * rx.x + pf.y_axis * rx.y;
    out.frame.y_axis = pf.x_axis * ry.x + pf.y_axis * ry.y;
    return out;
}

} // namespace mv
