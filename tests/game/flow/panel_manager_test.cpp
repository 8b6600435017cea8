/*
 * Checks how the panel manager switches panels and how it saves and gives back the input freeze. A
 * no-internet overlay covers the current second-level panel, and ReopenLastPanel brings that panel
 * back with the freeze value it had before. The tests launch the game through the shared fixture,
 * call the manager directly, then read panel visibility, the last open panel and the freeze flag
 * on the game object.
 */
#include "flow_fixture.h"

namespace {

class PanelManagerTest : public FlowFixture {};

TEST_F(PanelManagerTest, NoInternetOverlayHidesTheResultPanelAndGivesItBack) {
    Launch();
    panels->SetLevelComplite();
    ASSERT_TRUE(game->b_FreezeGameScreenInput);
    game->b_FreezeGameScreenInput = true;
    panels->SetNoWiFi();
    EXPECT_FALSE(Shown(panels->m_LevelComplite));
    EXPECT_TRUE(Shown(panels->m_WiFiPanel));
    EXPECT_TRUE(Shown(panels->m_GameScreen)) << "the game screen stays as it was";
    EXPECT_EQ(panels->RootPanel_SecondLevel, panels->m_WiFiPanel);

    panels->ReopenLastPanel();
    EXPECT_TRUE(Shown(panels->m_LevelComplite));
    EXPECT_FALSE(Shown(panels->m_WiFiPanel));
    EXPECT_TRUE(game->b_FreezeGameScreenInput);
    EXPECT_EQ(panels->RootPanel_SecondLevel, nullptr);
}

TEST_F(PanelManagerTest, OverlayFromTheShopReopensTheShop) {
    Launch();
    panels->SetShop();
    EXPECT_FALSE(Shown(panels->m_Hud));
    // The shop leaves input unfrozen, so the check at the end needs false back, where the result
    // panel's test needs true; a restore to a fixed value would fail one of them.
    EXPECT_FALSE(game->b_FreezeGameScreenInput);
    panels->SetNoWiFi();
    EXPECT_FALSE(Shown(panels->m_ShopPanel));
    panels->ReopenLastPanel();
    EXPECT_TRUE(Shown(panels->m_ShopPanel));
    EXPECT_FALSE(game->b_FreezeGameScreenInput) << "restored as it was before the overlay";
}

TEST_F(PanelManagerTest, EachSidePanelFreezesInputAndHidesTheTapSurface) {
    Launch();
    struct Case {
        const char* name;
        std::function<void(GameBarManager&)> open;
        mv::GameObject* panel;
    };
    const Case cases[] = {
        {"chest", [](GameBarManager& m) { m.SetChestRoom(); }, panels->m_ChestRoom},
        {"daily", [](GameBarManager& m) { m.SetDaylyBonus(); }, panels->m_DailyBonus},
        {"rate", [](GameBarManager& m) { m.SetRateUs(); }, panels->m_RateUs},
        {"fail", [](GameBarManager& m) { m.SetLevelFail(); }, panels->m_LevelFail}};
    for (const Case& c : cases) {
        // Going back to the main menu clears the freeze set by the previous case, so a true below
        // comes from this case's own call.
        panels->SetMainMenu();
        ASSERT_FALSE(game->b_FreezeGameScreenInput);
        c.open(*panels);
        EXPECT_TRUE(game->b_FreezeGameScreenInput) << c.name;
        EXPECT_TRUE(Shown(c.panel)) << c.name;
        EXPECT_FALSE(Shown(panels->m_TapToPlay)) << c.name;
        EXPECT_EQ(panels->m_LastOpenPanel, c.panel) << c.name;
    }
}

TEST_F(PanelManagerTest, ASecondManagerDestroysItselfAndTheFirstKeepsWorking) {
    Launch();
    auto* second = Spawn<GameBarManager>("GameBar2");
    EXPECT_TRUE(second->gameObject().IsDestroyed());
    EXPECT_EQ(GameBarManager::instance, panels);
    Frame();
    panels->SetLevelComplite();
    EXPECT_TRUE(Shown(panels->m_LevelComplite));
}

TEST_F(PanelManagerTest, ReopenWithNoOverlayRestoresTheLastSavedFreeze) {
    Launch();
    // Opening the fail panel freezes input, and the reopen below then replaces that with the saved
    // value, which is still false.
    panels->SetLevelFail();
    panels->ReopenLastPanel();
    EXPECT_FALSE(game->b_FreezeGameScreenInput) << "false before any overlay";
    EXPECT_TRUE(Shown(panels->m_LevelFail));
}

} // namespace
