// The shipped level scene's screens: their references are wired to the
// right objects, and laid out on a phone held upright, a 16:9 window and a
// 4:3 one every text and button of the panels shown together lies on screen
// and clear of every other.
#include "game/register.h"
#include "game/screens/fly_coins.h"
#include "game/screens/game_bar_manager.h"
#include "game/screens/level_result.h"
#include "platform/content/content.h"
#include "platform/core/object.h"
#include "platform/nav/nav.h"
#include "platform/physics/physics.h"
#include "platform/render/light.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphics.h"
#include "platform/ui/layout.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_system.h"
#include "shipped_world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace mv {
namespace {

// One text or button as laid out: the path names it in failure messages, and the rectangle is in
// panel units, not pixels.
struct Placed {
    std::string path;
    UiRect rect;
};

// Climbs to the root first and adds names on the way back, which gives paths in the form
// World::Find takes, such as "GameBar/LevelFail/SkipLevel".
std::string PathOf(const GameObject& o) {
    return o.Parent() != nullptr ? PathOf(*o.Parent()) + "/" + o.Name() : o.Name();
}

// Labels and buttons active under the panel; a button's own texts lie inside it.
void Collect(const GameObject& o, Vec2 panel_size, std::vector<Placed>& out) {
    // An inactive object hides its whole subtree, so the walk does not go below it.
    if (!o.ActiveInHierarchy()) {
        return;
    }
    const bool button = o.GetComponent<Button>() != nullptr;
    if (button || o.GetComponent<Label>() != nullptr) {
        out.push_back({PathOf(o), PlaceObject(o, panel_size).PanelBounds()});
    }
    // Going further would collect the button's own label, which would then be reported as
    // overlapping the button.
    if (button) {
        return;
    }
    for (const GameObject* c : o.Children()) {
        Collect(*c, panel_size, out);
    }
}

// Two rectangles overlap only if their ranges cross on both axes by more than kTouch. If one ends
// at x = 100 and the next starts at 100, then 100.01 < 100 is false and they are clear; a start at
// 99.9 would count as crossing on x.
bool Overlap(const UiRect& a, const UiRect& b) {
    constexpr float kTouch = 0.01f; // rectangles that only touch are clear
    return a.min.x + kTouch < b.max.x && b.min.x + kTouch < a.max.x && a.min.y + kTouch < b.max.y &&
           b.min.y + kTouch < a.max.y;
}

// A missing object or label gives a fixed text, so a comparison fails with a readable message and
// not with a null access.
std::string TextOf(const GameObject* o) {
    const Label* label = o != nullptr ? o->GetComponent<Label>() : nullptr;
    return label != nullptr ? label->Text() : "(no label)";
}

// The level scene as the runner builds it, without its first frame.
class LevelScene : public ShippedWorld {
public:
    // The base class is built before this member, so its status is known here. A failed set-up is
    // passed on as it is, and the scene is not loaded.
    Status loaded = status.ok() ? world.LoadSceneNow(1) : status;
};

// Follows the references that the scene file sets between objects. Pointers that are used further
// on are asserted, so a missing one ends the test before it is dereferenced; the others are only
// expected.
TEST(LevelScreensLayoutTest, TheKillNoticeAndTheLevelCompletePanelAreWired) {
    LevelScene scene;
    ASSERT_TRUE(scene.loaded.ok()) << scene.loaded.message();
    GameBarManager* panels = GameBarManager::instance;
    ASSERT_NE(panels, nullptr);
    ASSERT_NE(panels->m_SpiderPlane, nullptr);
    ASSERT_NE(panels->m_SpiderPlane->m_Spider, nullptr);
    // The notices lie under GameScreen and count as active only if their parents are too, so the
    // start panel is set before any notice.
    panels->SetGameStartPanel();
    // The two calls must fill separate notices: 1 gives "Double kill!" in Notice0 and 2 gives
    // "Triple kill!" in Notice1, with the first text left standing.
    panels->SetKillNotify(1);
    panels->SetKillNotify(2);
    const auto* first = scene.world.Find("GameBar/GameScreen/KillNotify/Notice0");
    const auto* second = scene.world.Find("GameBar/GameScreen/KillNotify/Notice1");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(first->ActiveInHierarchy());
    EXPECT_EQ(TextOf(first), "Double kill!");
    EXPECT_EQ(TextOf(second), "Triple kill!");

    const auto* complete = scene.world.Find("GameBar/LevelComplite");
    ASSERT_NE(complete, nullptr);
    const auto* panel = complete->GetComponent<Pnl_LevelComplite>();
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(panel->m_CoinsEmiter, nullptr);
    EXPECT_NE(panel->m_CoinsEmiter->m_3D_Coins, nullptr);
    EXPECT_NE(panel->m_CoinsEmiter->t_TransformTo, nullptr);
    EXPECT_NE(panel->m_Victory, nullptr);
    ASSERT_NE(panel->m_BoostPrize, nullptr);
    const auto* boost = panel->m_BoostPrize->GetComponent<Pnl_BoostPrize>();
    ASSERT_NE(boost, nullptr);
    EXPECT_NE(boost->m_Pointer, nullptr);
    const auto* fail_skip = scene.world.Find("GameBar/LevelFail/SkipLevel");
    ASSERT_NE(fail_skip, nullptr);
    const auto* skip = fail_skip->GetComponent<Pnl_SkipLevel>();
    // The skip button on the fail panel must carry this flag, and the null test comes first so
    // that a missing component fails the check without a crash.
    EXPECT_TRUE(skip != nullptr && skip->b_OnResultPanel);
}

TEST(LevelScreensLayoutTest, ShownPanelsFitTheScreenWithoutOverlapsAtEveryAspect) {
    LevelScene scene;
    ASSERT_TRUE(scene.loaded.ok()) << scene.loaded.message();
    World& world = scene.world;

    // the panels between the levels cover the screen and take every press,
    // so each is checked on its own; their hidden parts are shown too, as
    // they appear at some point (the chest room's three buttons at once,
    // the help pages over the options)
    const std::vector<std::vector<std::string>> shown_together = {
        {"GameBar/GameScreen", "GameBar/TapToPlay"},
        {"GameBar/GameScreen", "GameBar/GameScreen/KillNotify"},
        {"GameBar/GameScreen", "GameBar/LevelComplite", "GameBar/LevelComplite/ChestRoom"},
        {"GameBar/GameScreen", "GameBar/LevelFail"},
        {"GameBar/GameScreen", "GameBar/GameScreen/Helpful/Hint"},
        {"GameBar/OptionsPanel"},
        {"GameBar/OptionsPanel/Help"},
        {"GameBar/DailyBonus"},
        {"GameBar/ChestRoom", "GameBar/ChestRoom/MoreKeys", "GameBar/ChestRoom/NoThanks",
         "GameBar/ChestRoom/Collect", "GameBar/ChestRoom/Chest4/Open"},
        {"GameBar/ShopPanel"},
        {"GameBar/RateUs"},
        {"GameBar/WiFiPanel"},
    };
    // everything any combination shows is hidden before the next one
    std::vector<std::string> panels;
    for (const auto& combo : shown_together) {
        for (const std::string& p : combo) {
            if (std::find(panels.begin(), panels.end(), p) == panels.end()) {
                panels.push_back(p);
            }
        }
    }
    struct Screen {
        int width, height;
    };
    for (const Screen s : {Screen{720, 1280}, Screen{1280, 720}, Screen{1024, 768}}) {
        const Vec2 size = PanelSize(s.width, s.height);
        for (const auto& combo : shown_together) {
            SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height) + " " +
                         combo.back());
            for (const std::string& p : panels) {
                world.Find(p)->SetActive(false);
            }
            for (const std::string& p : combo) {
                world.ActivatePanel(world.Find(p));
            }
            // the shop and options buttons go while a result panel is up
            const bool result = combo.size() > 1 && (combo[1] == "GameBar/LevelComplite" ||
                                                     combo[1] == "GameBar/LevelFail");
            world.Find("GameBar/GameScreen/Menu")->SetActive(!result);
            // the play button and the joystick only while a level waits for its start
            world.Find("GameBar/GameScreen/StartControls")
                ->SetActive(combo.size() > 1 && combo[1] == "GameBar/TapToPlay");
            std::vector<Placed> placed;
            // a panel shown over another (the help over the options) stands alone
            const GameObject* top = world.Find(combo.back());
            const bool over =
                combo.size() == 1 && top->Parent() != nullptr && top->Parent()->Name() != "GameBar";
            if (over) {
                world.ActivatePanel(top->Parent());
                world.ActivatePanel(const_cast<GameObject*>(top));
            }
            for (const std::string& p : combo) {
                const GameObject* panel = world.Find(p);
                if (panel->Parent() != nullptr && panel->Parent()->Name() != "GameBar" && !over &&
                    p != combo.front()) {
                    continue; // a part of a panel already collected
                }
                for (const GameObject* c : panel->Children()) {
                    if (c->Name() != "KillNotify" && (over || c->Name() != "Help")) {
                        Collect(*c, size, placed);
                    }
                }
            }
            // the kill notices take turns in one place: one stands for both
            std::erase_if(placed,
                          [](const Placed& p) { return p.path.ends_with("KillNotify/Notice1"); });
            ASSERT_GE(placed.size(), 3u); // the no-internet notice: a title, a text, a button
            for (size_t i = 0; i < placed.size(); ++i) {
                const UiRect& r = placed[i].rect;
                EXPECT_TRUE(r.min.x >= -0.01f && r.min.y >= -0.01f && r.max.x <= size.x + 0.01f &&
                            r.max.y <= size.y + 0.01f)
                    << placed[i].path << " leaves the screen";
                // the menus' banner covers the bottom 112 units under the panels between levels
                if (combo.front() != "GameBar/GameScreen") {
                    EXPECT_GE(r.min.y, 112.0f - 0.01f)
                        << placed[i].path << " lies under the banner";
                }
                for (size_t j = i + 1; j < placed.size(); ++j) {
                    EXPECT_FALSE(Overlap(r, placed[j].rect))
                        << placed[i].path << " overlaps " << placed[j].path;
                }
            }
        }
    }
}

} // namespace
} // namespace mv
