#include "platform/render/ui_quads.h"

#include <algorithm>

namespace mv {

void UiQuadList::Add(const UiQuad& quad, int width_px, int height_px) {
    if (quad.rgba[3] == 0) {
        return; // a quad faded out draws nothing, so it is not sent at all
    }
    float x0 = quad.pos[0].x;
    float x1 = x0;
    float y0 = quad.pos[0].y;
    float y1 = y0;
    for (const Vec2& p : quad.pos) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    if (x1 <= 0.0f || y1 <= 0.0f || x0 >= static_cast<float>(width_px) ||
        y0 >= static_cast<float>(height_px) || x1 - x0 < 1e-4f || y1 - y0 < 1e-4f) {
        return; // off the window (what lies partly on it the viewport cuts)
    }
    quads_.push_back(quad);
}

bool UiQuadList::BoundsOf(const GameObject* source, Vec2* min, Vec2* max) const {
    bool any = false;
    for (const UiQuad& q : quads_) {
        if (q.source != source) {
            continue;
        }
        for (const Vec2& p : q.pos) {
            if (!any) {
                *min = *max = p;
                any = true;
            }
            min->x = std::min(min->x, p.x);
            min->y = std::min(min->y, p.y);
            max->x = std::max(max->x, p.x);
            max->y = std::max(max->y, p.y);
        }
    }
    return any;
}

} // namespace mv
