// The quad list built from the widget model: order, colour and alpha,
// turning and scaling, the window's edges, text in its rectangle, and what
// each control kind adds.
#include "ui_draw_fixture.h"

#include <algorithm>
#include <cmath>

namespace mv::test {
namespace {

// Checks the quad list as data, without a window or a GL context. Tests put widgets into the
// fixture's world, call Build, and read each quad's source, kind, colour, corners and atlas
// coordinates. Each Build replaces the previous list, so a test can change a widget and build
// again to compare. Widget positions have y upwards and quads have y downwards, which is why
// expected heights are written as 1280 minus the panel value.
Sprite* AddSprite(Widget* w, Color c, const std::string& image = "") {
    auto* s = w->gameObject().AddComponent<Sprite>();
    s->SetColor(c);
    s->SetImage(image);
    return s;
}

// Runs of quads from one object collapse into one name, so a widget with several quads counts
// once. If another object's quads cut into the run, the name appears twice and the comparison
// fails.
std::vector<std::string> Order(const UiQuadList& quads) {
    std::vector<std::string> names;
    for (const UiQuad& q : quads.Quads()) {
        if (names.empty() || names.back() != q.source->Name()) {
            names.push_back(q.source->Name());
        }
    }
    return names;
}

TEST_F(UiDrawTest, QuadsGoByDepthThenHierarchyAndAChildNeverUnderItsParent) {
    // Added first but at depth 2, so order of creation alone would wrongly put it at the front.
    AddSprite(Add("high", nullptr, {400, 400}, {100, 100}, 2), {});
    Widget* low = Add("low", nullptr, {600, 400}, {100, 100}, 0);
    AddSprite(low, {});
    AddSprite(Add("low_child", &low->gameObject(), {1280, 640}, {50, 50}, 0), {});
    Widget* button = Add("button", nullptr, {800, 400}, {100, 100}, 3);
    AddSprite(button, {});
    // depth 0 under a depth-3 button: still drawn over it
    AddSprite(Add("button_text", &button->gameObject(), {1280, 640}, {50, 50}, 0), {});
    // Ties with low at depth 0 and was added after it, so it follows low's whole subtree, yet
    // still precedes the deeper widgets.
    AddSprite(Add("later_low", nullptr, {1000, 400}, {100, 100}, 0), {});
    Build();
    EXPECT_EQ(Order(quads), (std::vector<std::string>{"low", "low_child", "later_low", "high",
                                                      "button", "button_text"}));
}

TEST_F(UiDrawTest, ColourIsPremultipliedByItsAlphaAndEveryWidgetAlphaAbove) {
    Widget* panel = Add("panel", nullptr, {1280, 640}, {600, 600});
    panel->alpha = 0.5f;
    Widget* inner = Add("inner", &panel->gameObject(), {1280, 640}, {100, 100});
    inner->alpha = 0.5f;
    AddSprite(inner, {1.0f, 0.5f, 0.0f, 1.0f});
    Build();
    // The panel has no sprite and adds no quad, but its alpha still counts for the child.
    ASSERT_EQ(quads.Size(), 1u);
    const UiQuad& q = quads.Quads()[0];
    // The alphas multiply to 0.5 * 0.5 = 0.25, and 255 * 0.25 rounds to 64. Green is half of that
    // again, 31.875, which rounds to 32.
    EXPECT_EQ(q.rgba[3], 64);
    EXPECT_EQ(q.rgba[0], 64);
    EXPECT_EQ(q.rgba[1], 32);
    EXPECT_EQ(q.rgba[2], 0);
}

TEST_F(UiDrawTest, NothingClearOrOffTheWindowIsSent) {
    Widget* faded = Add("faded", nullptr, {400, 400}, {100, 100});
    faded->alpha = 0.0f;
    AddSprite(faded, {});
    // Its own alpha is untouched; it must be dropped because of its parent's.
    AddSprite(Add("faded_child", &faded->gameObject(), {1280, 640}, {50, 50}), {});
    AddLabel("clear_text", {800, 400}, {300, 100}, "Hello")->SetAlpha(0.0f);
    AddSprite(Add("clear_sprite", nullptr, {1200, 400}, {100, 100}), {1, 1, 1, 0});
    // Spans x -250 to -150, wholly left of the window. The next one starts at y 1450, above the
    // panel's top at 1280.
    AddSprite(Add("off_left", nullptr, {-200, 400}, {100, 100}), {});
    AddSprite(Add("off_top", nullptr, {400, 1500}, {100, 100}), {});
    Widget* hidden = Add("inactive", nullptr, {400, 400}, {100, 100});
    AddSprite(hidden, {});
    hidden->gameObject().SetActive(false);
    // Spans x -50 to 50, so half of it shows. Only quads wholly outside may be dropped.
    Widget* edge = Add("on_the_edge", nullptr, {0, 400}, {100, 100});
    AddSprite(edge, {});
    Build();
    EXPECT_EQ(Order(quads), std::vector<std::string>{"on_the_edge"});
}

TEST_F(UiDrawTest, RotationAndScaleTurnTheQuadAboutThePivot) {
    Widget* w = Add("bar", nullptr, {1000, 600}, {200, 40});
    AddSprite(w, {});
    w->gameObject().transform().SetLocalRotation(Quat::Euler({0, 0, 90}));
    // The scale applies along the bar's own x axis, before the turn. Were it applied after the
    // turn, the result would be 80 x 200 instead of 40 x 400.
    w->gameObject().transform().SetLocalScale({2, 1, 1});
    Build();
    ASSERT_EQ(quads.Size(), 1u);
    Vec2 min{};
    Vec2 max{};
    ASSERT_TRUE(quads.BoundsOf(&w->gameObject(), &min, &max));
    // 400 x 40 turned a quarter: 40 wide, 400 high, about the same centre
    EXPECT_NEAR(max.x - min.x, 40.0f, 0.01f);
    EXPECT_NEAR(max.y - min.y, 400.0f, 0.01f);
    EXPECT_NEAR((min.x + max.x) * 0.5f, 1000.0f, 0.01f);
    EXPECT_NEAR((min.y + max.y) * 0.5f, 1280.0f - 600.0f, 0.01f);
}

TEST_F(UiDrawTest, AHeldButtonDrawsDarkerAndSmallerWithItsText) {
    Widget* w = Add("play", nullptr, {1280, 640}, {400, 120});
    AddSprite(w, {0.5f, 0.5f, 0.5f, 1.0f});
    auto* button = w->gameObject().AddComponent<Button>();
    Build();
    // A copy, not a reference, because the next Build refills the list it comes from.
    const UiQuad normal = quads.Quads()[0];
    button->OnPress(true);
    Build();
    const UiQuad held = quads.Quads()[0];
    EXPECT_LT(held.rgba[0], normal.rgba[0]);
    EXPECT_LT(held.pos[1].x - held.pos[0].x, normal.pos[1].x - normal.pos[0].x);
    // The sum of the left and right edges is twice the centre, so equal sums mean the centre did
    // not move.
    EXPECT_NEAR(held.pos[0].x + held.pos[1].x, normal.pos[0].x + normal.pos[1].x, 0.01f)
        << "it shrinks about its centre";
}

TEST_F(UiDrawTest, ABarFillsItsShareInItsTracksColourBrightenedAndOpaque) {
    Widget* w = Add("bar", nullptr, {1280, 640}, {400, 20});
    AddSprite(w, {1, 1, 1, 0.25f});
    auto* bar = w->gameObject().AddComponent<ProgressBar>();
    // The track runs from x 1080 to 1480 and a quarter of its 400 is 100, so the moving edge is at
    // 1180 from the left or 1380 from the right.
    const std::pair<FillDirection, float> cases[] = {
        {FillDirection::LeftToRight, 1080.0f + 100.0f},
        {FillDirection::RightToLeft, 1480.0f - 100.0f}};
    for (const auto& [dir, edge] : cases) {
        bar->SetDirection(dir);
        bar->SetValue(0.25f);
        Build();
        ASSERT_EQ(quads.Size(), 2u);
        // The track is quad 0 and the fill follows it, so the fill is drawn on top.
        const UiQuad& fill = quads.Quads()[1];
        EXPECT_EQ(fill.rgba[3], 255);
        // Takes the edge that moves with the value: the right one when filling rightwards, the
        // left one otherwise.
        const float x = dir == FillDirection::LeftToRight ? fill.pos[1].x : fill.pos[0].x;
        EXPECT_NEAR(x, edge, 0.01f);
    }
    bar->SetValue(0.0f);
    Build();
    EXPECT_EQ(quads.Size(), 1u) << "an empty bar is only its track";
}

TEST_F(UiDrawTest, OneToggleOfAGroupShowsItsMark) {
    std::vector<Toggle*> toggles;
    for (int i = 0; i < 3; ++i) {
        auto* t = Add("t" + std::to_string(i), nullptr,
                      {600.0f + 200.0f * static_cast<float>(i), 640}, {100, 100})
                      ->gameObject()
                      .AddComponent<Toggle>();
        t->SetGroup(1);
        toggles.push_back(t);
    }
    toggles[1]->Set(true);
    Build();
    // The mark is recognised by its atlas region, since a toggle's quads all share the same source
    // object.
    const AtlasRegion* check = Art().Atlas().Find("check");
    ASSERT_NE(check, nullptr);
    int marks = 0;
    for (const UiQuad& q : quads.Quads()) {
        // An exact comparison: corner 3 must carry the region's u0 and v0 unchanged.
        if (q.uv[3].x == check->u0 && q.uv[3].y == check->v0) {
            ++marks;
            EXPECT_EQ(q.source, &toggles[1]->gameObject());
        }
    }
    EXPECT_EQ(marks, 1);
}

TEST_F(UiDrawTest, ASpriteDrawsItsAtlasImageAndAnUnknownOneItsPlainColourWithOneError) {
    Widget* coin = Add("coin", nullptr, {400, 400}, {100, 100});
    AddSprite(coin, {}, "coin");
    Widget* bad = Add("bad", nullptr, {800, 400}, {100, 100});
    AddSprite(bad, {}, "no_such_image");
    Build();
    // The second build repeats the failed lookup, but the single error expected below means a
    // missing image is reported once and not on each build.
    Build();
    const AtlasRegion* region = Art().Atlas().Find("coin");
    ASSERT_NE(region, nullptr);
    ASSERT_EQ(quads.Size(), 2u);
    EXPECT_EQ(quads.Quads()[0].uv[3].x, region->u0);
    // A missing image falls back to the atlas's white region, so the quad is still drawn and shows
    // the sprite's colour alone.
    EXPECT_EQ(quads.Quads()[1].uv[0].x, Art().Atlas().White().u0);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("no_such_image"), std::string::npos);
}

TEST_F(UiDrawTest, TextStaysInsideItsLabelAtEachAlignmentAndOutlinesGoFirst) {
    const TextAlign aligns[] = {TextAlign::Left, TextAlign::Center, TextAlign::Right};
    for (TextAlign align : aligns) {
        Label* label = AddLabel("label", {1280, 640}, {600, 100}, "Jackpot!", 48, align);
        Build();
        const auto glyphs = Of(label->gameObject(), UiQuadKind::Glyph);
        const auto outlines = Of(label->gameObject(), UiQuadKind::Outline);
        // The text has eight characters, each with one glyph quad and one outline quad.
        ASSERT_EQ(glyphs.size(), 8u);
        ASSERT_EQ(outlines.size(), 8u);
        // Both pointers lead into the same list, so comparing addresses compares drawing order:
        // the last outline comes before the first glyph.
        EXPECT_LT(outlines.back(), glyphs.front()) << "every outline under every glyph";
        Vec2 min{};
        Vec2 max{};
        ASSERT_TRUE(quads.BoundsOf(&label->gameObject(), &min, &max));
        // The label spans x 980 to 1580 and panel y 590 to 690. BoundsOf covers its outlines too,
        // so those must stay inside as well.
        EXPECT_GE(min.x, 980.0f);
        EXPECT_LE(max.x, 1580.0f);
        EXPECT_GE(min.y, 1280.0f - 690.0f);
        EXPECT_LE(max.y, 1280.0f - 590.0f);
        const TextLayout* layout = builder.LayoutOf(label);
        ASSERT_NE(layout, nullptr);
        EXPECT_EQ(layout->lines, 1);
        if (align == TextAlign::Left) {
            // Ink is measured from the label's centre and half the width is 300, so left-aligned
            // text must begin within 50 units of the left edge.
            EXPECT_LT(layout->ink.min.x, -250.0f);
        } else if (align == TextAlign::Right) {
            EXPECT_GT(layout->ink.max.x, 250.0f);
        } else {
            EXPECT_NEAR(layout->ink.min.x, -layout->ink.max.x, 1.0f);
        }
        world.Destroy(&label->gameObject());
        Frame();
    }
}

TEST_F(UiDrawTest, LongTextWrapsThenShrinksButNeverBelowTheLegibleSize) {
    Label* wrapped = AddLabel("wrapped", {1280, 900}, {420, 200},
                              "Halte den Finger auf dem Bildschirm, um zu zielen.", 40);
    Label* shrunk = AddLabel("shrunk", {1280, 600}, {160, 90}, "Level überspringen", 30);
    // One long word in a tiny box: there is no space to wrap at, and even the smallest size is too
    // wide.
    Label* hopeless = AddLabel("hopeless", {1280, 300}, {60, 30}, "Pixelgeschwindigkeit", 40);
    Build();
    const TextLayout* w = builder.LayoutOf(wrapped);
    ASSERT_NE(w, nullptr);
    EXPECT_GE(w->lines, 2);
    EXPECT_TRUE(w->fits);
    // Still the requested size, so wrapping is tried before shrinking.
    EXPECT_EQ(w->size, 40.0f);
    const TextLayout* s = builder.LayoutOf(shrunk);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->fits);
    EXPECT_LT(s->size, 30.0f);
    EXPECT_GE(s->size, kMinTextSize);
    const TextLayout* h = builder.LayoutOf(hopeless);
    ASSERT_NE(h, nullptr);
    // The size stops at the minimum even though the text doesn't fit, and fits reports that to the
    // caller.
    EXPECT_FALSE(h->fits);
    EXPECT_EQ(h->size, kMinTextSize);
    // Includes the text that does not fit: whatever quads it sends must still stay within its
    // label.
    for (const Label* l : {wrapped, shrunk, hopeless}) {
        const UiRect r = PlaceObject(l->gameObject(), {2560, 1280}).PanelBounds();
        Vec2 min{};
        Vec2 max{};
        ASSERT_TRUE(quads.BoundsOf(&l->gameObject(), &min, &max));
        EXPECT_GE(min.x, r.min.x - 0.01f) << l->Text();
        EXPECT_LE(max.x, r.max.x + 0.01f) << l->Text();
        EXPECT_GE(min.y, 1280.0f - r.max.y - 0.01f) << l->Text();
        EXPECT_LE(max.y, 1280.0f - r.min.y + 0.01f) << l->Text();
    }
}

TEST_F(UiDrawTest, AnOpenPopupListsItsRowsOverEverything) {
    Widget* w = Add("language", nullptr, {1280, 800}, {300, 80}, 0);
    auto* list = w->gameObject().AddComponent<PopupList>();
    list->AddItem("English");
    list->AddItem("Deutsch");
    list->Select(1, false);
    // Depth 9 against the popup's 0, so by depth alone the cover would be drawn last and hide the
    // open rows.
    AddSprite(Add("cover", nullptr, {1280, 700}, {600, 300}, 9), {});
    list->Open();
    Build();
    ASSERT_FALSE(quads.Quads().empty());
    EXPECT_EQ(quads.Quads().back().source, &w->gameObject()) << "the rows come last";
    EXPECT_EQ(quads.Quads().back().kind, UiQuadKind::Glyph);
}

// Malformed input yields U+FFFD and decoding carries on. After a lead byte without a follower, the
// next character is kept, not swallowed.
TEST(Utf8Test, DecodesAndReplacesWhatIsMalformed) {
    // In the first case C3 9F gives (0x03 << 6) | 0x1F = 0xDF. Some literals are split in two
    // because A and b are hex digits and would otherwise be read as part of the escape before
    // them.
    const std::pair<std::string, std::vector<uint32_t>> cases[] = {
        {"A\xC3\x9F", {'A', 0xDF}},      // ß
        {"\xE2\x82\xAC", {0x20AC}},      // €
        {"\xF0\x9F\x98\x80", {0x1F600}}, // four bytes
        {"\xC3", {0xFFFD}},              // cut short
        {"\xC3"
         "A",
         {0xFFFD, 'A'}}, // a lead with no follower
        {"\xFF"
         "b",
         {0xFFFD, 'b'}}, // never a lead byte
    };
    for (const auto& [text, want] : cases) {
        EXPECT_EQ(DecodeUtf8(text), want) << text;
    }
}

} // namespace
} // namespace mv::test
