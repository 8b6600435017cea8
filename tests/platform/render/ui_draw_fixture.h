// The widget test world (one pixel per panel unit, y flipped) with the
// shipped panel art loaded once per test program and a quad builder.
#pragma once

#include "../ui/ui_fixture.h"
#include "platform/render/ui_art.h"
#include "platform/render/ui_build.h"

#include <memory>

namespace mv::test {

// Gives drawing tests a quad builder over shared panel art, on top of the widget world from
// UiTest. A test adds widgets, calls Build to fill quads, then reads that list directly or through
// Of. The art outlives every single test, while the builder and the list are new for each one.
class UiDrawTest : public UiTest {
protected:
    static const UiArt& Art() {
        // Loaded on the first call, then reused. The checks inside are EXPECT because ASSERT
        // returns without a value, which a lambda returning the art can't do.
        static const std::unique_ptr<UiArt> art = [] {
            auto a = std::make_unique<UiArt>();
            StringTables strings;
            const Status s = strings.LoadDirectory(MV_CONTENT_DIR "/strings");
            EXPECT_TRUE(s.ok()) << s.message();
            const Status l = a->Load(MV_CONTENT_DIR, &strings);
            EXPECT_TRUE(l.ok()) << l.message();
            return a;
        }();
        return *art;
    }

    UiQuadBuilder builder{Art()};
    UiQuadList quads;

    void Build(int width = 2560, int height = 1280) { builder.Build(world, width, height, &quads); }

    // Keeps list order. The pointers lead into quads, so use them before the next Build.
    std::vector<const UiQuad*> Of(const GameObject& o, UiQuadKind kind) const {
        std::vector<const UiQuad*> out;
        for (const UiQuad& q : quads.Quads()) {
            if (q.source == &o && q.kind == kind) {
                out.push_back(&q);
            }
        }
        return out;
    }
    Label* AddLabel(const std::string& name, Vec2 center, Vec2 size, const std::string& text,
                    int font_size = 40, TextAlign align = TextAlign::Center) {
        Widget* w = Add(name, nullptr, center, size, 0, false);
        auto* label = w->gameObject().AddComponent<Label>();
        label->SetText(text);
        label->SetFontSize(font_size);
        label->SetAlignment(align);
        return label;
    }
};

} // namespace mv::test
