#include "platform/render/overlay.h"

#include <algorithm>
#include <vector>

namespace mv {
namespace {

struct Entry {
    IOverlayDrawer* drawer;
    int order;
};

std::vector<Entry>& Drawers() {
    static std::vector<Entry> drawers;
    return drawers;
}

} // namespace

void AddOverlayDrawer(IOverlayDrawer* drawer, int order) {
    if (drawer == nullptr)
        return;
    RemoveOverlayDrawer(drawer);
    auto& drawers = Drawers();
    // Stable: after every drawer of the same or a lower order.
    auto at = std::upper_bound(drawers.begin(), drawers.end(), order,
                               [](int o, const Entry& e) { return o < e.order; });
    drawers.insert(at, Entry{drawer, order});
}

void RemoveOverlayDrawer(IOverlayDrawer* drawer) {
    auto& drawers = Drawers();
    std::erase_if(drawers, [drawer](const Entry& e) { return e.drawer == drawer; });
}

void DrawOverlays(int width_px, int height_px) {
    // A copy: a drawer may add or remove drawers while drawing.
    const std::vector<Entry> drawers = Drawers();
    for (const Entry& e : drawers)
        e.drawer->DrawOverlay(width_px, height_px);
}

} // namespace mv
