// The panels as pixels: the renderer's own capture of a frame (no camera, so
// only the overlay hook draws) under SDL's offscreen driver, in a desktop GL
// and an ES context: text inside its label only, a wrapped German line too,
// the pressed look, one mark in a toggle group, nothing from a panel faded
// out, a sprite's atlas image. The image is half the test world's panel
// (1280 x 640 pixels), so one pixel is two panel units.
#include "platform/render/renderer.h"
#include "platform/render/ui_gl.h"
#include "platform/window/window.h"
#include "ui_draw_fixture.h"

#include <algorithm>
#include <cstdlib>

namespace mv::test {
namespace {

// Draws widget scenes through the real renderer and judges them by reading pixels back. A test
// adds widgets to the world, calls Draw for an image of kW by kH, and uses Rect to find where an
// object should appear in it. Nothing else is drawn, so the background is black and any lit pixel
// comes from the panels. Each test runs once per context kind, with its own window, renderer and
// drawer.
constexpr int kW = 1280;
constexpr int kH = 640;

struct Pixels {
    std::vector<uint8_t> rgba;
    struct Rgb {
        int c[3];
        int operator[](int i) const { return c[i]; }
    };
    // Rows are kW pixels of four bytes, so (2, 1) starts at byte (1280 + 2) * 4 = 5128. Neither
    // coordinate is range-checked.
    Rgb At(int x, int y) const {
        const size_t i = (static_cast<size_t>(y) * kW + static_cast<size_t>(x)) * 4U;
        return {{rgba[i], rgba[i + 1], rgba[i + 2]}};
    }
    // The small threshold lets almost-black values count as background.
    bool Lit(int x, int y) const {
        const Rgb p = At(x, y);
        return p[0] > 8 || p[1] > 8 || p[2] > 8;
    }
};

// A panel rectangle in image pixels.
struct PixelRect {
    // Half-open: x1 and y1 are the first column and row outside. Here y grows downwards.
    int x0, y0, x1, y1;
};

class UiGlTest : public UiDrawTest, public ::testing::WithParamInterface<bool> {
protected:
    std::unique_ptr<Window> window;
    std::unique_ptr<Renderer> renderer;
    std::unique_ptr<UiPanelDrawer> drawer;

    void SetUp() override {
        // SDL reads this when its video starts, so it has to be set before the window opens. The
        // final 1 replaces a value already in the environment.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        WindowOptions o;
        o.width = 64;
        o.height = 64;
        o.vsync = false;
        o.gles = GetParam();
        std::string error;
        window = Window::Open(o, &error);
        // A fatal failure in SetUp skips the test body but TearDown still runs; resetting the
        // pointers that were not filled yet does nothing.
        ASSERT_NE(window, nullptr) << error;
        renderer = Renderer::Create(o.gles, MV_CONTENT_DIR, &error);
        ASSERT_NE(renderer, nullptr) << error;
        drawer = std::make_unique<UiPanelDrawer>(world, Art());
        drawer->Attach();
    }
    void TearDown() override {
        drawer.reset(); // its GL objects go while the context is there
        // The window owns the context the renderer was created on, so it goes last.
        renderer.reset();
        window.reset();
    }

    Pixels Draw() {
        Image image;
        const Status s = renderer->Capture(world, kW, kH, 1, &image);
        EXPECT_TRUE(s.ok()) << s.message();
        // After a failed capture this pads the image with zeros, so At stays in bounds and the
        // test fails on its counts instead of reading past the end.
        image.rgba.resize(static_cast<size_t>(kW) * kH * 4U);
        return {image.rgba};
    }
    // Halves panel units and flips y, so the panel's max.y becomes the top row. A 700 x 120 label
    // centred on (1280, 640) spans x 930 to 1630 and y 580 to 700, which gives columns 465 to 815
    // and rows 290 to 350.
    static PixelRect Rect(const GameObject& o) {
        const UiRect r = PlaceObject(o, {2560, 1280}).PanelBounds();
        return {static_cast<int>(r.min.x / 2), static_cast<int>((1280 - r.max.y) / 2),
                static_cast<int>(r.max.x / 2), static_cast<int>((1280 - r.min.y) / 2)};
    }
    // lit pixels inside and outside a rectangle
    static std::pair<int, int> Count(const Pixels& p, PixelRect r) {
        int in = 0;
        int out = 0;
        for (int y = 0; y < kH; ++y) {
            for (int x = 0; x < kW; ++x) {
                // The conditional picks one of the two counters itself, not its value, so the
                // increment lands on in or out.
                if (p.Lit(x, y)) {
                    (x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1 ? in : out)++;
                }
            }
        }
        return {in, out};
    }
};

TEST_P(UiGlTest, ALabelsTextLightsPixelsInsideItsRectangleAndNoneOutside) {
    const std::pair<std::string, Vec2> cases[] = {
        {"Level complete!", {700, 120}},
        // wraps into lines inside a narrow label
        {"Halte den Finger auf dem Bildschirm, um zu zielen. Lass los, um einen Pflock zu werfen.",
         {420, 300}},
    };
    for (const auto& [text, size] : cases) {
        Label* label = AddLabel("label", {1280, 640}, size, text, 44);
        const Pixels p = Draw();
        const auto [in, out] = Count(p, Rect(label->gameObject()));
        EXPECT_GT(in, 500) << text;
        EXPECT_EQ(out, 0) << text;
        // Without this the first label would still be drawn in the second case and light pixels
        // outside the narrower rectangle.
        world.Destroy(&label->gameObject());
        Frame();
    }
}

TEST_P(UiGlTest, AWrappedGermanStringStaysInsideItsLabel) {
    Label* label =
        AddLabel("hint", {1280, 640}, {360, 260}, "Öffne mit jedem Schlüssel eine Truhe", 44);
    const Pixels p = Draw();
    const auto [in, out] = Count(p, Rect(label->gameObject()));
    EXPECT_GT(in, 500);
    EXPECT_EQ(out, 0);
    // the text spans more than one line's height: it wrapped
    int top = kH;
    // The range starts inverted, so an image with no lit pixel gives -640 and fails the height
    // check below.
    int bottom = 0;
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            if (p.Lit(x, y)) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    // A 44 unit font is 22 pixels high here, so the lit rows must span more than two font heights,
    // 44 pixels.
    EXPECT_GT(bottom - top, 44 / 2 * 2) << "two lines or more";
}

TEST_P(UiGlTest, APressedButtonLooksDifferentFromANormalOne) {
    Widget* w = Add("play", nullptr, {1280, 640}, {400, 140});
    auto* face = w->gameObject().AddComponent<Sprite>();
    face->SetColor({0.2f, 0.5f, 0.9f, 1.0f});
    auto* button = w->gameObject().AddComponent<Button>();
    Widget* text = Add("text", &w->gameObject(), {1280, 640}, {400, 140});
    text->gameObject().AddComponent<Label>()->SetText("Play");
    // Both pictures come from the same world with only the press between them, so any difference
    // is due to the press.
    const Pixels normal = Draw();
    button->OnPress(true);
    const Pixels held = Draw();
    const PixelRect r = Rect(w->gameObject());
    int differ = 0;
    for (int y = r.y0; y < r.y1; ++y) {
        for (int x = r.x0; x < r.x1; ++x) {
            // Blue is the face's strongest channel, 0.9 of full or about 229, so darkening shows
            // most clearly there.
            differ += std::abs(normal.At(x, y)[2] - held.At(x, y)[2]) > 20 ? 1 : 0;
        }
    }
    // The rectangle is 200 x 70 pixels, so more than 7000 of its 14000 must change. A changed
    // label or border alone would not reach that.
    EXPECT_GT(differ, (r.x1 - r.x0) * (r.y1 - r.y0) / 2) << "darker all over";
    // Two pixels in from the corner is inside the full-size face, but outside one that has shrunk
    // about its centre.
    EXPECT_LT(held.At(r.x0 + 2, r.y0 + 2)[2], 5) << "and smaller: its corner is clear";
}

TEST_P(UiGlTest, AToggleGroupShowsExactlyOneMark) {
    std::vector<Toggle*> toggles;
    for (int i = 0; i < 3; ++i) {
        auto* t = Add("t" + std::to_string(i), nullptr,
                      {900.0f + 300.0f * static_cast<float>(i), 640}, {160, 160})
                      ->gameObject()
                      .AddComponent<Toggle>();
        t->SetGroup(7);
        toggles.push_back(t);
    }
    // Two toggles are switched on in turn. The second call has to clear the first one's mark,
    // which the zero expected for gold[2] checks.
    toggles[2]->Set(true);
    toggles[0]->Set(true);
    const Pixels p = Draw();
    int gold[3] = {};
    for (size_t i = 0; i < 3; ++i) {
        const PixelRect r = Rect(toggles[i]->gameObject());
        int n = 0;
        for (int y = r.y0; y < r.y1; ++y) {
            for (int x = r.x0; x < r.x1; ++x) {
                const Pixels::Rgb c = p.At(x, y);
                n += c[0] > 180 && c[1] > 130 && c[2] < 90 ? 1 : 0; // the mark's gold
            }
        }
        // Each toggle covers 80 x 80 pixels, so the 100 gold pixels wanted below are a small part
        // of 6400, while the other two may not have even one.
        gold[i] = n;
    }
    EXPECT_GT(gold[0], 100);
    EXPECT_EQ(gold[1], 0);
    EXPECT_EQ(gold[2], 0);
}

TEST_P(UiGlTest, APanelFadedToAlphaZeroDrawsNothing) {
    Widget* panel = Add("panel", nullptr, {1280, 640}, {1200, 900});
    panel->gameObject().AddComponent<Sprite>()->SetColor({0.1f, 0.1f, 0.1f, 0.9f});
    Widget* title = Add("title", &panel->gameObject(), {1280, 900}, {800, 120});
    title->gameObject().AddComponent<Label>()->SetText("Level failed");
    Widget* icon = Add("icon", &panel->gameObject(), {1280, 500}, {200, 200});
    icon->gameObject().AddComponent<Sprite>()->SetImage("skull");
    // The rectangle is the whole image, so every lit pixel counts as inside. This first picture
    // proves that the scene is visible before the fade; otherwise a blank second one would prove
    // nothing.
    const auto [shown, shown_out] = Count(Draw(), {0, 0, kW, kH});
    EXPECT_GT(shown, 1000);
    // Only the panel's own alpha changes; the title and the icon must vanish because they are its
    // children.
    panel->alpha = 0.0f;
    const auto [in, out] = Count(Draw(), {0, 0, kW, kH});
    EXPECT_EQ(in + out, 0);
    // Stricter than a black image: fully transparent quads must not even be submitted.
    EXPECT_EQ(drawer->LastDrawCalls(), 0);
}

TEST_P(UiGlTest, ASpriteShowsItsAtlasImage) {
    Widget* w = Add("coin", nullptr, {1280, 640}, {192, 192}); // the icon's own size in pixels
    w->gameObject().AddComponent<Sprite>()->SetImage("coin");
    const Pixels p = Draw();
    EXPECT_EQ(drawer->LastDrawCalls(), 1);
    AtlasImage image;
    // The file is read again, separately from the atlas, to have the expected pixels. Stopping on
    // failure matters because the loops below index into them.
    ASSERT_TRUE(LoadPngImage(MV_CONTENT_DIR "/ui/icons/coin.png", "coin", &image).ok());
    const PixelRect r = Rect(w->gameObject());
    int compared = 0;
    int close = 0;
    // Samples every seventh pixel and stays four away from the borders, where filtering could mix
    // in neighbouring pixels.
    for (int y = 4; y < image.height - 4; y += 7) {
        for (int x = 4; x < image.width - 4; x += 7) {
            const uint8_t* want =
                &image.rgba[(static_cast<size_t>(y) * static_cast<size_t>(image.width) +
                             static_cast<size_t>(x)) *
                            4U];
            // The 192 unit sprite is 96 pixels wide on screen, so file pixels and screen pixels
            // are matched one to one from the sprite's top left corner.
            const Pixels::Rgb got = p.At(r.x0 + x, r.y0 + y);
            bool same = true;
            for (int c = 0; c < 3; ++c) {
                // The file's alpha is applied by hand because the sprite is blended over black: a
                // channel of 200 with alpha 128 is expected as 100.
                const int over_black = want[c] * want[3] / 255;
                same = same && std::abs(over_black - got[c]) < 40;
            }
            ++compared;
            close += same ? 1 : 0;
        }
    }
    // The comparison is strict, so an image too small to give any samples fails as 0 > 0 instead
    // of passing.
    EXPECT_GT(close, compared * 9 / 10) << close << " of " << compared;
    const Pixels::Rgb middle = p.At((r.x0 + r.x1) / 2 + 20, (r.y0 + r.y1) / 2 + 20);
    EXPECT_GT(middle[0], 200) << "gold";
    EXPECT_GT(middle[1], 120);
    EXPECT_LT(middle[2], 100);
}

// The parameter is what SetUp passes on as gles. The names replace the default numeric suffixes,
// so a failure tells which context it came from.
INSTANTIATE_TEST_SUITE_P(Contexts, UiGlTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) {
                             return p.param ? "Es" : "Desktop";
                         });

} // namespace
} // namespace mv::test
