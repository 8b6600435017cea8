/*
 * Turns the live UI objects of a world into a flat list of screen-space quads, rebuilt on each
 * Build call. Collect walks the hierarchy and records the objects with their depth and press
 * transform; Build sorts them, and EmitObject draws each one's parts from back to front. The rows
 * of open popup lists follow last, so they cover everything else. All drawing ends in EmitRect,
 * which maps local corners to pixels. Text goes through EmitTextIn, whose layouts are cached
 * across calls.
 */
#include "platform/render/ui_build.h"

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphics.h"
#include "platform/ui/layout.h"
#include "platform/ui/widget.h"

#include <algorithm>
#include <cmath>

namespace mv {
namespace {

constexpr float kPressedShade = 0.72f;
constexpr float kPressedScale = 0.94f;
constexpr Color kMarkColor{1.0f, 0.82f, 0.2f, 1.0f};
constexpr Color kBoxColor{1.0f, 1.0f, 1.0f, 0.9f};
constexpr Color kListColor{0.12f, 0.12f, 0.15f, 0.92f};
constexpr Color kRowSelected{0.32f, 0.26f, 0.1f, 0.95f};
// The cache is emptied whole once it has grown past this, and only at the start of a Build, before
// any layout is in use.
constexpr size_t kMaxCachedLayouts = 4096;
// How far each channel moves towards 1: a track channel of 0.2 becomes 0.2 + 0.8 * 0.65 = 0.72.
constexpr float kFillLift = 0.65f;

uint8_t Channel(float v) { return static_cast<uint8_t>(std::lround(Clamp01(v) * 255.0f)); }

// Stores the colour multiplied by its alpha, matching the premultiplied images in the atlas. White
// at alpha 0.5 becomes 128 in all four channels.
void SetColor(UiQuad& q, Color c, float alpha) {
    const float a = Clamp01(c.a * alpha);
    q.rgba[0] = Channel(c.r * a);
    q.rgba[1] = Channel(c.g * a);
    q.rgba[2] = Channel(c.b * a);
    q.rgba[3] = Channel(a);
}

// The nearest widget, starting with the object itself, decides the alpha and ends the walk; with
// none up to the root the object is opaque.
float WidgetAlpha(const GameObject& object) {
    for (const GameObject* o = &object; o != nullptr; o = o->Parent()) {
        if (const Widget* w = o->GetComponent<Widget>()) {
            return w->EffectiveAlpha();
        }
    }
    return 1.0f;
}

bool Live(const Component* c) { return c != nullptr && c->IsActiveAndEnabled(); }

// The part of `rect` a bar filled to `value` covers, along its direction.
UiRect Filled(const UiRect& rect, float value, FillDirection dir) {
    // `value` is used as given, so it has to lie in 0 to 1 for the result to stay inside `rect`.
    // For x from 10 to 110 and 0.25, LeftToRight gives 10 to 35 and RightToLeft 85 to 110.
    UiRect r = rect;
    const Vec2 size = rect.Size();
    switch (dir) {
    case FillDirection::LeftToRight: r.max.x = rect.min.x + size.x * value; break;
    case FillDirection::RightToLeft: r.min.x = rect.max.x - size.x * value; break;
    case FillDirection::BottomToTop: r.max.y = rect.min.y + size.y * value; break;
    case FillDirection::TopToBottom: r.min.y = rect.max.y - size.y * value; break;
    }
    return r;
}

// The same share of an atlas region, so an image bar reveals its picture.
AtlasRegion Share(const AtlasRegion& a, const UiRect& whole, const UiRect& part) {
    const Vec2 size = whole.Size();
    // An empty rectangle has no share to work out and would divide by zero below.
    if (size.x <= 0.0f || size.y <= 0.0f) {
        return a;
    }
    AtlasRegion r = a;
    const float du = a.u1 - a.u0;
    const float dv = a.v1 - a.v0;
    r.u0 = a.u0 + du * (part.min.x - whole.min.x) / size.x;
    r.u1 = a.u0 + du * (part.max.x - whole.min.x) / size.x;
    // v runs down the image while y runs up the panel
    r.v0 = a.v0 + dv * (whole.max.y - part.max.y) / size.y;
    // For the lower half of a rectangle and a region with v from 0.2 to 0.4, v0 becomes 0.3 and v1
    // stays 0.4: the lower half of the picture.
    r.v1 = a.v0 + dv * (whole.max.y - part.min.y) / size.y;
    return r;
}

// A square centred in the leftmost height-sized square of a wide rectangle, so it has equal
// margins left, above and below. A 100 x 20 rectangle with share 0.8 gives a side of 16, from x 2
// to 18.
UiRect Square(const UiRect& rect, float share) {
    const float side = std::min(rect.Size().x, rect.Size().y) * share;
    const Vec2 c{rect.min.x + std::min(rect.Size().x, rect.Size().y) * 0.5f, rect.Center().y};
    return {{c.x - side * 0.5f, c.y - side * 0.5f}, {c.x + side * 0.5f, c.y + side * 0.5f}};
}

Color Shade(Color c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }

} // namespace

Vec2 UiQuadBuilder::ToScreen(Vec2 panel) const {
    // The height alone sets the scale for both axes, so shapes keep their proportions. Panel y
    // runs up and screen y down, hence the subtraction: y = kPanelHeight lands on pixel row 0.
    const float k = static_cast<float>(height_) / kPanelHeight;
    return {panel.x * k, static_cast<float>(height_) - panel.y * k};
}

void UiQuadBuilder::Build(const World& world, int width_px, int height_px, UiQuadList* out) {
    out_ = out;
    out_->Clear();
    // At least one pixel each way, so that a zero-sized window does not give a zero scale or panel
    // size.
    width_ = std::max(1, width_px);
    height_ = std::max(1, height_px);
    panel_size_ = PanelSize(width_, height_);
    items_.clear();
    on_top_.clear();
    if (layouts_.size() > kMaxCachedLayouts) {
        layouts_.clear();
    }
    for (const GameObject* root : world.Roots()) {
        Collect(*root, 0, Press{}, false);
    }
    // The sort must be stable: objects of equal depth keep the order of the walk, in which a
    // parent comes before its children and earlier siblings before later ones.
    std::stable_sort(items_.begin(), items_.end(),
                     [](const Item& a, const Item& b) { return a.depth < b.depth; });
    for (const Item& item : items_) {
        EmitObject(item);
    }
    for (const Item& item : on_top_) {
        EmitPopupRows(item);
    }
    // The list belongs to the caller and is borrowed only for this call.
    out_ = nullptr;
}

// `press` and `in_ui` are passed by value, so what a node changes reaches its own subtree but not
// its siblings. An inactive or destroyed object drops its whole subtree.
void UiQuadBuilder::Collect(const GameObject& object, int parent_depth, Press press, bool in_ui) {
    if (!object.ActiveInHierarchy() || object.IsDestroyed()) {
        return;
    }
    in_ui = in_ui || Live(object.GetComponent<UiRoot>());
    // Outside a live UiRoot nothing is recorded, but the walk goes on, since a root may sit deeper
    // down.
    if (!in_ui) {
        for (const GameObject* child : object.Children()) {
            Collect(*child, parent_depth, press, false);
        }
        return;
    }
    int depth = parent_depth;
    if (const Widget* w = object.GetComponent<Widget>()) {
        // A child never sorts below its parent: depth 2 under a parent at 5 counts as 5.
        depth = std::max(parent_depth, static_cast<int>(w->depth));
    }
    if (const Button* b = object.GetComponent<Button>(); Live(b) && b->IsPressed()) {
        // held down: everything on the button shrinks a little about its centre
        const Vec2 c = PlaceObject(object, panel_size_).PanelCenter();
        // A point p maps to offset + p * scale, and this nests the new shrink inside any from a
        // pressed ancestor. With a centre at x = 100 the first press gives offset 6 and scale
        // 0.94: 100 stays put and 200 moves to 194.
        press.offset = press.offset + (c - c * kPressedScale) * press.scale;
        press.scale *= kPressedScale;
    }
    Item item{depth, items_.size(), &object, press};
    items_.push_back(item);
    // The list's closed field is still drawn at its normal depth from items_; the second entry is
    // for its rows alone.
    if (const PopupList* list = object.GetComponent<PopupList>(); Live(list) && list->IsOpen()) {
        on_top_.push_back(item);
    }
    for (const GameObject* child : object.Children()) {
        Collect(*child, depth, press, true);
    }
}

const AtlasRegion& UiQuadBuilder::Image(const std::string& name, const GameObject& object) {
    if (const AtlasRegion* r = art_.Atlas().Find(name)) {
        return *r;
    }
    // The insert succeeds once per name, so a missing image is logged once and not again on each
    // Build. An empty name finds the white patch and is not reported.
    if (reported_.insert(name).second) {
        LogError("ui: the sprite on \"" + object.Name() + "\" names the image \"" + name +
                 "\", which is not in ui/icons; it is drawn as a plain colour");
    }
    return art_.Atlas().White();
}

void UiQuadBuilder::EmitRect(const GameObject& object, const UiPlacement& place, const UiRect& r,
                             const AtlasRegion& uv, Color color, const Press& press,
                             UiQuadKind kind, float edge, int uv_turns) {
    UiQuad q;
    // Corners run bottom left, bottom right, top right, top left. The bottom ones take v1 because
    // v grows down the image.
    const Vec2 local[4] = {r.min, {r.max.x, r.min.y}, r.max, {r.min.x, r.max.y}};
    const Vec2 uvs[4] = {{uv.u0, uv.v1}, {uv.u1, uv.v1}, {uv.u1, uv.v0}, {uv.u0, uv.v0}};
    for (int i = 0; i < 4; ++i) {
        q.pos[i] = ToScreen(press.Apply(place.frame.ToPanel(local[i])));
        // With one turn the bottom corners take the two u1 entries, so the image's right edge ends
        // up at the bottom. `uv_turns` must not be negative, or the index would be too.
        q.uv[i] = uvs[(i + uv_turns) % 4];
    }
    SetColor(q, color, 1.0f);
    q.edge = edge;
    q.kind = kind;
    q.source = &object;
    out_->Add(q, width_, height_);
}

// Later parts cover earlier ones: sprite, bar or slider, toggle, popup field, then label. A hidden
// or fully transparent object stops here, before any quad is made.
void UiQuadBuilder::EmitObject(const Item& item) {
    const GameObject& o = *item.object;
    if (!o.Visible()) {
        return;
    }
    const UiPlacement place = PlaceObject(o, panel_size_);
    if (!place.in_ui) {
        return;
    }
    const float alpha = WidgetAlpha(o);
    if (alpha <= 0.0f) {
        return;
    }
    const UiRect& rect = place.rect;
    const Sprite* sprite = o.GetComponent<Sprite>();
    const bool has_sprite = Live(sprite);
    const Button* button = o.GetComponent<Button>();
    const bool pressed = Live(button) && button->IsPressed();
    Color sprite_color = has_sprite ? sprite->GetColor() : Color{};
    const AtlasRegion* sprite_uv = has_sprite ? &Image(sprite->Image(), o) : nullptr;
    if (has_sprite) {
        Color c = pressed ? Shade(sprite_color, kPressedShade) : sprite_color;
        c.a *= alpha;
        EmitRect(o, place, rect, *sprite_uv, c, item.press, UiQuadKind::Image, -1.0f);
    }

    // a bar's fill: the track's colour made opaque, or white on no track
    const ProgressBar* bar = o.GetComponent<ProgressBar>();
    const Slider* slider = o.GetComponent<Slider>();
    const bool has_bar = bar != nullptr;
    // A progress bar takes precedence, so an object carrying both draws one fill and no knob.
    const bool has_slider = !has_bar && Live(slider);
    if (has_bar || has_slider) {
        const float value =
            bar != nullptr ? bar->Value() : (slider != nullptr ? slider->Value() : 0.0f);
        const FillDirection dir =
            bar != nullptr ? bar->Direction()
                           : (slider != nullptr ? slider->Direction() : FillDirection::LeftToRight);
        const UiRect fill = Filled(rect, value, dir);
        // a bar's fill is its track's colour brightened and opaque (white on a
        // pale track); a slider's is the marks' gold
        Color c = has_sprite ? sprite_color : Color{};
        c = has_bar ? Color{c.r + (1.0f - c.r) * kFillLift, c.g + (1.0f - c.g) * kFillLift,
                            c.b + (1.0f - c.b) * kFillLift, 1.0f}
                    : kMarkColor;
        // The fill takes only the widget's alpha; a translucent track sprite does not make it
        // translucent.
        c.a = alpha;
        // Taking the same share of the region uncovers the track's picture as the value grows
        // instead of squeezing it into the fill.
        const AtlasRegion uv =
            sprite_uv != nullptr ? Share(*sprite_uv, rect, fill) : art_.Atlas().White();
        // At zero the fill would have no area; a slider's knob is still drawn.
        if (value > 0.0f) {
            EmitRect(o, place, fill, uv, c, item.press, UiQuadKind::Image, -1.0f);
        }
        if (!has_bar) {
            const bool across =
                dir == FillDirection::LeftToRight || dir == FillDirection::RightToLeft;
            // The knob is 1.6 times as wide as the track is thick, so it overhangs: 16 on a slider
            // 10 high. It is centred on the moving end of the fill.
            const float side = std::min(rect.Size().x, rect.Size().y) * 1.6f;
            Vec2 at = across ? Vec2{dir == FillDirection::LeftToRight ? fill.max.x : fill.min.x,
                                    rect.Center().y}
                             : Vec2{rect.Center().x,
                                    dir == FillDirection::BottomToTop ? fill.max.y : fill.min.y};
            const UiRect knob{{at.x - side * 0.5f, at.y - side * 0.5f},
                              {at.x + side * 0.5f, at.y + side * 0.5f}};
            Color k = pressed ? Shade(Color{}, kPressedShade) : Color{};
            k.a = alpha;
            EmitRect(o, place, knob, Image("knob", o), k, item.press, UiQuadKind::Image, -1.0f);
        }
    }

    if (const Toggle* toggle = o.GetComponent<Toggle>(); Live(toggle)) {
        const UiRect box = Square(rect, 0.8f);
        Color b = kBoxColor;
        b.a *= alpha;
        EmitRect(o, place, box, Image("box", o), b, item.press, UiQuadKind::Image, -1.0f);
        if (toggle->Value()) {
            Color m = kMarkColor;
            m.a *= alpha;
            EmitRect(o, place, box, Image("check", o), m, item.press, UiQuadKind::Image, -1.0f);
        }
    }

    if (const PopupList* list = o.GetComponent<PopupList>(); Live(list)) {
        if (!has_sprite) {
            Color c = kListColor;
            c.a *= alpha;
            EmitRect(o, place, rect, art_.Atlas().White(), c, item.press, UiQuadKind::Image, -1.0f);
        }
        const float h = rect.Size().y;
        // A square of 0.6 of the height with a margin of 0.2 around it: for a field 30 high, 18 x
        // 18 and 6 from the right edge.
        const UiRect arrow{{rect.max.x - h * 0.8f, rect.min.y + h * 0.2f},
                           {rect.max.x - h * 0.2f, rect.max.y - h * 0.2f}};
        Color a = kBoxColor;
        a.a *= alpha;
        // the arrow image points right; a quarter turn of its corners points it down
        EmitRect(o, place, arrow, Image("arrow", o), a, item.press, UiQuadKind::Image, -1.0f, 1);
        const UiRect text{{rect.min.x + h * 0.2f, rect.min.y}, {arrow.min.x, rect.max.y}};
        Color tc{};
        tc.a = alpha;
        // a label on a child that shows the value is left to do so alone
        bool child_label = false;
        for (const GameObject* c : o.Children()) {
            child_label = child_label || Live(c->GetComponent<Label>());
        }
        if (!child_label) {
            // The list's own address is the cache key here, while the rows use the addresses of
            // their strings, so the field and rows keep separate layouts.
            EmitTextIn(o, list->Value(), h * 0.5f, TextAlign::Left, tc, place, text, item.press,
                       list);
        }
    }

    if (const Label* label = o.GetComponent<Label>(); Live(label)) {
        EmitText(o, *label, BesideToggleBox(o, place), item.press, alpha);
    }
}

UiPlacement UiQuadBuilder::BesideToggleBox(const GameObject& o, const UiPlacement& place) const {
    // the toggle on this object or its parent draws its box at its left end;
    // the label keeps to the right of it
    const GameObject* owner = &o;
    const Toggle* toggle = o.GetComponent<Toggle>();
    // The object's own live toggle wins; the parent is asked only without one.
    if (!Live(toggle) && o.Parent() != nullptr) {
        owner = o.Parent();
        toggle = owner->GetComponent<Toggle>();
    }
    if (!Live(toggle)) {
        return place;
    }
    const UiPlacement t = owner == &o ? place : PlaceObject(*owner, panel_size_);
    const UiRect box = Square(t.rect, 0.8f);
    // The gap to the right of the box equals the one to its left: for a box from 2 to 18 in a
    // rectangle starting at 0 the label begins at 20. The point goes through panel space because
    // toggle and label may have different frames.
    const Vec2 edge_panel =
        t.frame.ToPanel({box.max.x + (box.min.x - t.rect.min.x), box.Center().y});
    Vec2 edge{};
    // The label keeps its rectangle when its frame cannot be inverted, when it already starts
    // right of the edge, or when the cut would leave it no width.
    if (!place.frame.ToLocal(edge_panel, &edge) || edge.x <= place.rect.min.x ||
        edge.x >= place.rect.max.x) {
        return place;
    }
    UiPlacement out = place;
    out.rect.min.x = edge.x;
    return out;
}

void UiQuadBuilder::EmitPopupRows(const Item& item) {
    const GameObject& o = *item.object;
    const PopupList* list = o.GetComponent<PopupList>();
    if (list == nullptr) {
        return;
    }
    const UiPlacement place = PlaceObject(o, panel_size_);
    const float alpha = WidgetAlpha(o);
    const UiRect& rect = place.rect;
    const float h = rect.Size().y;
    for (size_t i = 0; i < list->Items().size(); ++i) {
        // Rows hang below the field, each as high as the field itself. For a field from y 100 to
        // 130, row 0 covers 70 to 100 and row 1 covers 40 to 70.
        const float top = rect.min.y - h * static_cast<float>(i);
        const UiRect row{{rect.min.x, top - h}, {rect.max.x, top}};
        // A negative index matches no row, so nothing is highlighted.
        Color c = static_cast<int32_t>(i) == list->Index() ? kRowSelected : kListColor;
        c.a *= alpha;
        EmitRect(o, place, row, art_.Atlas().White(), c, item.press, UiQuadKind::Image, -1.0f);
        const UiRect text{{row.min.x + h * 0.2f, row.min.y}, {row.max.x - h * 0.2f, row.max.y}};
        Color tc{};
        tc.a = alpha;
        EmitTextIn(o, list->Items()[i], h * 0.5f, TextAlign::Left, tc, place, text, item.press,
                   &list->Items()[i]);
    }
}

void UiQuadBuilder::EmitText(const GameObject& object, const Label& label, const UiPlacement& place,
                             const Press& press, float alpha) {
    if (label.Text().empty()) {
        return;
    }
    Color c = label.GetColor();
    c.a *= alpha;
    EmitTextIn(object, label.Text(), static_cast<float>(label.FontSize()), label.Alignment(), c,
               place, place.rect, press, &label);
}

void UiQuadBuilder::EmitTextIn(const GameObject& object, std::string_view text, float size,
                               TextAlign align, Color color, const UiPlacement& place,
                               const UiRect& rect, const Press& press, const void* cache_key) {
    if (text.empty() || color.a <= 0.0f) {
        return;
    }
    // The key is only an address, which another object may come to reuse, so the inputs are
    // compared as well before a layout is kept. Colour is not among them: a fade or a new colour
    // needs no new layout. A size of 0 marks an entry that has just been created.
    Cached& cached = layouts_[cache_key];
    const int align_key = static_cast<int>(align);
    if (cached.text != text || cached.size != size || !(cached.rect.min == rect.min) ||
        !(cached.rect.max == rect.max) || cached.align != align_key || cached.layout.size == 0.0f) {
        cached.text = std::string(text);
        cached.size = size;
        cached.rect = rect;
        cached.align = align_key;
        cached.layout = LayoutText(art_.Font(), text, rect, size, align,
                                   kOutline * std::max(size, kMinTextSize));
    }
    const TextLayout& layout = cached.layout;
    // Glyph boxes scale by the size stored in the layout, not by the size asked for.
    const float s = layout.size;
    // a dark outline under light text, a light one under dark text
    const float luminance = 0.3f * color.r + 0.59f * color.g + 0.11f * color.b;
    Color outline =
        luminance < 0.35f ? Color{1.0f, 1.0f, 1.0f, 0.7f} : Color{0.0f, 0.0f, 0.0f, 0.85f};
    // The outline fades along with its text.
    outline.a *= color.a;
    const float outline_edge = art_.Font().EdgeValue(kOutline);
    const float fill_edge = art_.Font().EdgeValue(0.0f);
    // All outlines go down before any fill; otherwise the outline of one letter would cover the
    // edge of the letter before it.
    for (int pass = 0; pass < 2; ++pass) {
        for (const LaidGlyph& lg : layout.glyphs) {
            const UiGlyph& g = *lg.glyph;
            UiRect box{{lg.pen.x + g.x0 * s, lg.pen.y + g.y0 * s},
                       {lg.pen.x + g.x1 * s, lg.pen.y + g.y1 * s}};
            // never outside the label: the box (its field's padding too) is cut to the rectangle
            UiRect cut{{std::max(box.min.x, rect.min.x), std::max(box.min.y, rect.min.y)},
                       {std::min(box.max.x, rect.max.x), std::min(box.max.y, rect.max.y)}};
            // This skips glyphs wholly outside the rectangle and those with an empty box, before
            // their region is read.
            if (cut.min.x >= cut.max.x || cut.min.y >= cut.max.y) {
                continue;
            }
            // A box 10 wide cut to its left 5 takes the left half of the glyph's region, so the
            // letter is clipped and not squeezed.
            const AtlasRegion uv = Share(*g.region, box, cut);
            if (pass == 0) {
                EmitRect(object, place, cut, uv, outline, press, UiQuadKind::Outline, outline_edge);
            } else {
                EmitRect(object, place, cut, uv, color, press, UiQuadKind::Glyph, fill_edge);
            }
        }
    }
}

// Returns the layout from the last time the label's text was drawn, or null if there has been none
// since the cache was last emptied. The pointer should not be kept across a Build, which may clear
// the cache.
const TextLayout* UiQuadBuilder::LayoutOf(const Label* label) const {
    const auto it = layouts_.find(label);
    return it != layouts_.end() ? &it->second.layout : nullptr;
}

} // namespace mv
