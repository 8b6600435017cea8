// Turns the widget model into the quad list, once per drawn frame.
//
// What is drawn: every object active in the hierarchy under an active UI
// root, each kind on it in this order: its sprite (a bar's or slider's
// track), a progress bar's or slider's fill and a slider's knob, a toggle's
// box and (when on) its mark, a popup list's box, value (unless a label on a
// child shows it) and arrow, then its label's text (to the right of the box
// when it is on a toggle or a toggle's child); its children after it. Objects are ordered by depth
// (a child never draws under its parent: its depth is at least its parent's), equal depths in
// hierarchy order; an open popup list's rows go over everything. A bar's fill is its track's colour
// brightened and opaque, a slider's the marks' gold. Alpha: each colour's alpha times the widget's
// alpha times its ancestors'. A button held down draws darker and 6 % smaller, with everything on
// it. Text is laid out by LayoutText, outlined, and never drawn outside its label's rectangle. A
// sprite naming an image that is not in the atlas is drawn in its plain colour, with one error line
// per name.
#pragma once

#include "platform/render/ui_art.h"
#include "platform/render/ui_quads.h"
#include "platform/render/ui_text.h"
#include "platform/ui/layout.h"

#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace mv {

class GameObject;
class Label;
class World;
struct UiPlacement;

class UiQuadBuilder {
public:
    // The art must outlive the builder.
    explicit UiQuadBuilder(const UiArt& art) : art_(art) {}

    // Clears `out` and fills it with every UI root of the world, for a window
    // of width x height pixels (both >= 1).
    void Build(const World& world, int width_px, int height_px, UiQuadList* out);

    // The layout the last Build gave a label (tests and the layout checks);
    // null when it drew no text.
    const TextLayout* LayoutOf(const Label* label) const;

    // The outline's reach around each glyph, per unit of line height.
    static constexpr float kOutline = 0.09f;

private:
    struct Press {
        float scale = 1.0f;
        Vec2 offset{};
        Vec2 Apply(Vec2 p) const { return p * scale + offset; }
    };
    struct Item {
        int depth = 0;
        size_t order = 0;
        const GameObject* object = nullptr;
        Press press;
    };
    struct Cached {
        std::string text;
        float size = 0.0f;
        UiRect rect{};
        int align = 0;
        TextLayout layout;
    };

    void Collect(const GameObject& object, int parent_depth, Press press, bool in_ui);
    void EmitObject(const Item& item);
    void EmitText(const GameObject& object, const Label& label, const UiPlacement& place,
                  const Press& press, float alpha);
    void EmitTextIn(const GameObject& object, std::string_view text, float size, TextAlign align,
                    Color color, const UiPlacement& place, const UiRect& rect, const Press& press,
                    const void* cache_key);
    void EmitRect(const GameObject& object, const UiPlacement& place, const UiRect& rect,
                  const AtlasRegion& uv, Color color, const Press& press, UiQuadKind kind,
                  float edge, int uv_turns = 0);
    void EmitPopupRows(const Item& item);
    UiPlacement BesideToggleBox(const GameObject& object, const UiPlacement& place) const;
    const AtlasRegion& Image(const std::string& name, const GameObject& object);
    Vec2 ToScreen(Vec2 panel) const;

    const UiArt& art_;
    UiQuadList* out_ = nullptr;
    int width_ = 1;
    int height_ = 1;
    Vec2 panel_size_{};
    std::vector<Item> items_;
    std::vector<Item> on_top_; // open popup lists
    // by what the text belongs to (a label, a popup list's item); the inputs
    // are compared too, so an address used again is harmless
    std::unordered_map<const void*, Cached> layouts_;
    std::set<std::string, std::less<>> reported_;
};

} // namespace mv
