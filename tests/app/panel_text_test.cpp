// The shipped panels read on a phone held upright and in a 16:9 window: in
// every language each label's text fits its rectangle at a legible size, each
// button is big enough for a thumb, and each sprite's image is shipped.
#include "platform/core/object.h"
#include "platform/render/ui_art.h"
#include "platform/render/ui_build.h"
#include "platform/render/ui_text.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphics.h"
#include "platform/ui/layout.h"
#include "platform/ui/ui_system.h"
#include "shipped_world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace mv {
namespace {

// Recurses up to the root before appending its own name, so a child C under B under root A reads
// "A/B/C". The failure messages use it to tell apart objects that share a name.
std::string PathOf(const GameObject& o) {
    return o.Parent() != nullptr ? PathOf(*o.Parent()) + "/" + o.Name() : o.Name();
}

class PanelTextTest : public ::testing::Test {
protected:
    // Members initialise in declaration order, and the initialiser of loaded reads shipped, so
    // shipped must stay above it.
    ShippedWorld shipped;
    UiArt art;
    // Keeps the first failure: when the world did not come up, no scene load is tried and its own
    // status is carried on for SetUp to report.
    Status loaded = shipped.status.ok() ? shipped.world.LoadSceneNow(1) : shipped.status;

    void SetUp() override {
        ASSERT_TRUE(loaded.ok()) << loaded.message();
        const Status s = art.Load(MV_CONTENT_DIR, &UiSystem::Current()->Strings());
        ASSERT_TRUE(s.ok()) << s.message();
    }
};

struct Screen {
    int width, height;
};
constexpr Screen kScreens[] = {{1280, 720}, {720, 1280}};

TEST_F(PanelTextTest, EveryLabelFitsInEveryLanguageAtALegibleSize) {
    UiSystem& ui = *UiSystem::Current();
    const std::vector<Label*> labels = shipped.world.FindComponents<Label>(true);
    // Without a minimum count, an empty list would let the loops below pass having checked
    // nothing.
    ASSERT_GT(labels.size(), 20u);
    for (const std::string& code : ui.Strings().Languages()) {
        ASSERT_TRUE(ui.SetLanguage(code));
        for (const Screen s : kScreens) {
            const Vec2 panel = PanelSize(s.width, s.height);
            for (const Label* label : labels) {
                const UiPlacement place = PlaceObject(label->gameObject(), panel);
                const float size = static_cast<float>(label->FontSize());
                // The outline width passed in scales with the font size but never drops below the
                // one for kMinTextSize, so a label set smaller than that is still measured with
                // the wider outline.
                const TextLayout layout =
                    LayoutText(art.Font(), label->Text(), place.rect, size, label->Alignment(),
                               UiQuadBuilder::kOutline * std::max(size, kMinTextSize));
                EXPECT_TRUE(layout.fits)
                    << code << " " << s.width << "x" << s.height << " "
                    << PathOf(label->gameObject()) << ": \"" << label->Text() << "\" does not fit "
                    << place.rect.Size().x << " x " << place.rect.Size().y;
                // 12 pixels of line height on a screen 720 high, more on a taller one
                EXPECT_GE(layout.size, kMinTextSize) << PathOf(label->gameObject());
            }
        }
    }
}

TEST_F(PanelTextTest, EveryButtonIsAThumbWideAndEverySpriteImageIsShipped) {
    for (const Screen s : kScreens) {
        const Vec2 panel = PanelSize(s.width, s.height);
        // Placed rectangles are in panel units; this factor turns them into screen pixels. It
        // follows the height alone, so one unit covers 1280/720, about 1.78 times, as many pixels
        // on the upright screen as on the wide one.
        const float px_per_unit = static_cast<float>(s.height) / kPanelHeight;
        for (const Button* b : shipped.world.FindComponents<Button>(true)) {
            const Vec2 size = PlaceObject(b->gameObject(), panel).rect.Size();
            // The shorter side decides: a button 200 by 40 pixels fails, however wide it is.
            EXPECT_GE(std::min(size.x, size.y) * px_per_unit, 48.0f)
                << PathOf(b->gameObject()) << " at " << s.width << "x" << s.height;
        }
    }
    // Image names do not depend on the screen size, so one pass outside the loop is enough. A
    // sprite with an empty name asks for no image and is skipped.
    for (const Sprite* sprite : shipped.world.FindComponents<Sprite>(true)) {
        if (!sprite->Image().empty()) {
            EXPECT_NE(art.Atlas().Find(sprite->Image()), nullptr)
                << PathOf(sprite->gameObject()) << " names \"" << sprite->Image() << "\"";
        }
    }
}

} // namespace
} // namespace mv
