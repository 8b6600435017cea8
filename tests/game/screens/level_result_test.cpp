#include "game/rewarded/reward_exchange.h"
#include "game/screens/level_result.h"
#include "screens_fixture.h"

#include "../../common/test_ad_front.h"

namespace {

class LevelResultTest : public ScreensFixture {
protected:
    StandInAds ads;
    StandInConnection connection;
    CoinTemplate coin;
    Pnl_LevelComplite* complete = nullptr;
    Pnl_BoostPrize* boost = nullptr;
    Pnl_Pointer* needle = nullptr;
    Pnl_FlyCoins* emitter = nullptr;

    void SetUp() override {
        ScreensFixture::SetUp();
        // The panels reach ads and connectivity through these static pointers, so each test has to
        // point them at its own members; a pointer left from an earlier test would name a
        // destroyed object.
        RewardedAdFront::instace = &ads;
        ConnectivityCheck::instace = &connection;
    }
    void EnableAds() { game->b_AdsEnable = true; }

    // The level-complete panel's controller, boost button and needle on the
    // fixture's panel, which the panel manager opens at a win.
    void BuildCompletePanel() {
        // Objects are created and wired to each other inside one batch, which ends with the
        // method. Launch() must have run before, because the controllers go on the panel object
        // that the panel manager holds.
        mv::World::BuildBatch batch(*world);
        mv::GameObject* panel = panels->m_LevelComplite;
        complete = panel->AddComponent<Pnl_LevelComplite>();
        emitter = panel->AddComponent<Pnl_FlyCoins>();
        emitter->m_3D_Coins = &coin;
        complete->m_CoinsEmiter = emitter;
        // The needle is a child of the button, so switching the button off after a used boost
        // takes the needle out of play with it.
        mv::GameObject* button = world->CreateObject("BoostPrize", panel);
        boost = button->AddComponent<Pnl_BoostPrize>();
        needle = world->CreateObject("Needle", button)->AddComponent<Pnl_Pointer>();
        boost->m_Pointer = needle;
        complete->m_BoostPrize = button;
        world->CreateObject("NextLevel", panel);
    }
    // Ends the level as won with the given coins. The earnings are set after StartLevel() and
    // before the completion flag, so they are in place when the win is handled. A failed ASSERT
    // here leaves this helper but not the calling test.
    void Win(int32_t earned) {
        StartLevel();
        game->i_EarnCoin = earned;
        game->bTaskComplite = true;
        ASSERT_TRUE(RunUntil(LEVEL_FINISH));
    }
    void Lose() {
        StartLevel();
        game->b_GameLose = true;
        ASSERT_TRUE(RunUntil(LEVEL_FINISH));
    }
};

TEST_F(LevelResultTest, NeedleZonesWithStrictBounds) {
    struct Case {
        float angle;
        int32_t boost;
    };
    // The zones are open intervals: x3 between -118 and -62, x2 from -158 to -118 and from -62 to
    // -22, x1 elsewhere. An angle exactly on a bound belongs to neither neighbour and gives 1, so
    // -118 yields 1 while -118.1 yields 2 and -117.9 yields 3.
    const Case cases[] = {{-158.0f, 1}, {-118.0f, 1}, {-62.0f, 1}, {-22.0f, 1},  {-90.0f, 3},
                          {-140.0f, 2}, {-40.0f, 2},  {-10.0f, 1}, {-170.0f, 1}, {-157.9f, 2},
                          {-118.1f, 2}, {-117.9f, 3}, {-61.9f, 2}, {-22.1f, 2},  {-2.0f, 1}};
    for (const Case& c : cases) {
        EXPECT_EQ(Pnl_Pointer::BoostAt(c.angle), c.boost) << c.angle;
    }
}

TEST_F(LevelResultTest, TheNeedleSweepsFromMinusFiveToMinus175InSeventeenSecondsAndBack) {
    Launch();
    auto* p = Spawn<Pnl_Pointer>("Needle");
    // A frame of zero length starts the component without moving the needle, so the starting angle
    // can be read. The transform reports angles from 0 to 360, hence -2 reads as 358.
    Frame(0.0f);
    EXPECT_FLOAT_EQ(p->f_CurentAngel, -2.0f) << "starts at -2, moving towards -175";
    EXPECT_NEAR(p->transform().LocalEulerAngles().z, 358.0f, 1e-3f);
    p->f_CurentAngel = -5.0f;
    // steps of a quarter second are exact in binary: 2.5 degrees each
    for (int i = 0; i < 67; ++i) {
        Frame(0.25f);
    }
    EXPECT_FLOAT_EQ(p->f_CurentAngel, -172.5f) << "16.75 s in";
    EXPECT_TRUE(p->b_DirectRight);
    Frame(0.25f);
    EXPECT_FLOAT_EQ(p->f_CurentAngel, -175.0f) << "17 s in";
    EXPECT_EQ(p->GetPrizeBoost(), 1);
    // Turning takes a frame of its own: this one flips b_DirectRight and leaves the angle alone,
    // and the next one moves back by 2.5 degrees.
    Frame(0.25f);
    EXPECT_FLOAT_EQ(p->f_CurentAngel, -175.0f) << "held at the end as it turns";
    EXPECT_FALSE(p->b_DirectRight);
    Frame(0.25f);
    EXPECT_FLOAT_EQ(p->f_CurentAngel, -172.5f);
    EXPECT_NEAR(p->transform().LocalEulerAngles().z, 187.5f, 1e-3f);
    p->StopPointer(true);
    Frame(0.25f);
    EXPECT_FLOAT_EQ(p->f_CurentAngel, -172.5f) << "a stopped needle stands still";
}

TEST_F(LevelResultTest, ABoostAdAddsTheExtraMultipleOfTheWonCoinsAndSavesIt) {
    Launch();
    BuildCompletePanel();
    EnableAds();
    // A wallet that is not empty separates the two payments: 10 + 40 = 50 at the win, then 2 x 40
    // = 80 more for the boost, 130 in all. Multiplying the wallet instead of the winnings would
    // give 150.
    game->i_CurentCoin = 10;
    Win(40);
    ASSERT_TRUE(Shown(panels->m_LevelComplite));
    EXPECT_EQ(game->i_CurentCoin, 50) << "banked at the win";
    EXPECT_EQ(complete->i_WinCoins, 40);
    EXPECT_TRUE(emitter->b_GenerateCoins) << "the won coins fly to the wallet";
    EXPECT_EQ(emitter->i_CoinsWallet, 40);

    // The angle is set by hand just before the click, with no frame between, so the needle cannot
    // drift out of the x3 zone. The click stops the needle and fixes the multiplier before the ad
    // is answered.
    needle->f_CurentAngel = -90.0f;
    boost->OnClick();
    EXPECT_TRUE(needle->b_Stop);
    EXPECT_EQ(boost->iCurentBoost, 3);
    EXPECT_TRUE(complete->b_Rewarded);
    EXPECT_EQ(ads.requests, std::vector<enum_RewardedWatchLocation>{get_finish_multiplier});
    boost->OnClick();
    EXPECT_EQ(ads.requests.size(), 1u) << "one request at a time";
    Run(0.5f);
    EXPECT_EQ(game->i_CurentCoin, 50) << "nothing while the ad plays";

    // Confirming only sets the state; the payout happens in the next frame, which also puts the
    // state back to REWARD_DISABLE so that one ad cannot pay twice.
    ads.en_RewardedState = REWARD_CONFIRM;
    Frame();
    EXPECT_EQ(ads.en_RewardedState, REWARD_DISABLE);
    EXPECT_EQ(game->i_CurentCoin, 130) << "x3: two more times the 40 won";
    EXPECT_EQ(ProFile::str_PlayerData.iCoins, 130);
    EXPECT_EQ(store->GetInt("Ad_iCoins"), 130) << "saved at once";
    EXPECT_FALSE(boost->gameObject().ActiveSelf()) << "the boost is used for this win";
    EXPECT_TRUE(panels->m_LevelComplite->ActiveSelf());
    EXPECT_EQ(emitter->i_CoinsWallet, 80) << "the bonus flies too";

    handler->NextLevel();
    Frame();
    EXPECT_EQ(store->GetInt("Ad_iCoins"), 130) << "moving on keeps the boosted wallet";
}

TEST_F(LevelResultTest, AFailedBoostAdLetsTheNeedleSwingAgainAndGrantsNothing) {
    Launch();
    BuildCompletePanel();
    EnableAds();
    Win(40);
    // With no ad ready the request fails within the click itself. The next frame consumes the
    // failure, clears the waiting flag and releases the needle, so the player can try again; the
    // wallet keeps the plain 40.
    ads.ready = false;
    needle->f_CurentAngel = -40.0f;
    boost->OnClick();
    EXPECT_EQ(ads.en_RewardedState, REWARD_FAILURE);
    Frame();
    EXPECT_EQ(ads.en_RewardedState, REWARD_DISABLE);
    EXPECT_FALSE(boost->b_ReadyForWait);
    EXPECT_FALSE(needle->b_Stop);
    EXPECT_TRUE(boost->gameObject().ActiveSelf());
    EXPECT_EQ(game->i_CurentCoin, 40);
}

TEST_F(LevelResultTest, WithoutAdsOrWithoutAConnectionTheBoostRequestsNothing) {
    Launch();
    BuildCompletePanel();
    Win(40);
    needle->f_CurentAngel = -90.0f;
    boost->OnClick();
    EXPECT_TRUE(ads.requests.empty()) << "ads disabled: the click does nothing";
    EXPECT_FALSE(needle->b_Stop);

    // Ads are now allowed, so the connection check is what stops the click. It swaps the result
    // panel for the notice and makes no request.
    EnableAds();
    game->b_CheckWiFiEnable = true;
    connection.connected = false;
    boost->OnClick();
    EXPECT_TRUE(ads.requests.empty());
    EXPECT_TRUE(Shown(panels->m_WiFiPanel)) << "the no-internet notice opens";
    EXPECT_FALSE(Shown(panels->m_LevelComplite));
    const int32_t coins_before = emitter->i_CoinsWallet;
    // The marker -1 is a value no payout writes, so it shows whether reopening the panel starts
    // the coin flight again. Comparing with the old count would not tell, since a second payout
    // would write the same 40.
    emitter->i_CoinsWallet = -1;
    panels->ReopenLastPanel();
    EXPECT_TRUE(Shown(panels->m_LevelComplite));
    EXPECT_EQ(emitter->i_CoinsWallet, -1) << "closing the notice does not pay the win again";
    emitter->i_CoinsWallet = coins_before;
    EXPECT_TRUE(game->b_FreezeGameScreenInput);

    // The refused clicks must leave no waiting state behind, or this one would be ignored as a
    // repeat.
    connection.connected = true;
    boost->OnClick();
    EXPECT_EQ(ads.requests.size(), 1u);
}

TEST_F(LevelResultTest, EveryWonLevelOffersTheBoostAgain) {
    Launch();
    BuildCompletePanel();
    EnableAds();
    Win(10);
    boost->OnClick();
    ads.en_RewardedState = REWARD_CONFIRM;
    Frame();
    ASSERT_FALSE(boost->gameObject().ActiveSelf());
    // The first win used up the boost and left its button inactive. Going through the next level
    // and winning again has to bring back the button, the swinging needle and a cleared
    // b_Rewarded.
    handler->NextLevel();
    Frame();
    ASSERT_FALSE(Shown(panels->m_LevelComplite));

    Win(20);
    EXPECT_TRUE(boost->gameObject().ActiveSelf()) << "offered again on the next win";
    EXPECT_FALSE(needle->b_Stop) << "and the needle swings";
    EXPECT_FALSE(complete->b_Rewarded);
    EXPECT_EQ(complete->i_WinCoins, 20);
    const float angle = needle->f_CurentAngel;
    Frame();
    EXPECT_NE(needle->f_CurentAngel, angle);
}

TEST_F(LevelResultTest, RestartIsIgnoredWhileInputIsFrozenAndReloadsTheLevelOtherwise) {
    Launch();
    auto* restart = Spawn<Pnl_Restart>(
        "Restart", [this](Pnl_Restart& r) { r.ClosePanel_1 = panels->m_TapToPlay; });
    Lose();
    ASSERT_TRUE(game->b_FreezeGameScreenInput);
    // Kept for comparing identity: a reload builds a new playground object, so a changed pointer
    // proves the reload even though the level name stays the same.
    const mv::GameObject* level = handler->m_PlayGround.Get();
    restart->OnClick();
    Frame();
    EXPECT_EQ(handler->m_PlayGround, level);
    EXPECT_EQ(handler->en_LevelHandlerState, LEVEL_FINISH);
    EXPECT_TRUE(Shown(panels->m_LevelFail));

    // A loss freezes the input, and lifting the freeze by hand is the one difference between the
    // ignored click and the one that works.
    game->b_FreezeGameScreenInput = false;
    restart->OnClick();
    Frame();
    EXPECT_NE(handler->m_PlayGround, level);
    EXPECT_EQ(LevelName(), "Level_01");
    EXPECT_EQ(handler->en_LevelHandlerState, LEVEL_IDLE);
    EXPECT_FALSE(Shown(panels->m_LevelFail));
}

TEST_F(LevelResultTest, SkipAfterAConfirmedAdAdvancesExactlyAsAWin) {
    // the same level won, in a first launch on another store
    int32_t won_total = 0;
    int32_t won_next = 0;
    std::string won_level;
    {
        // The expected values come from a real win rather than from constants, so skip and win are
        // held to the same progress whatever the level order is.
        Launch();
        Win(0);
        handler->NextLevel();
        Frame();
        won_total = store->GetInt("Ad_CurLevel");
        won_next = store->GetInt("Ad_i_NextLevel");
        won_level = LevelName();
    }
    store = mv::MakeMemoryPrefs();
    Start();
    RewardedAdFront::instace = &ads;
    Launch();
    EnableAds();
    auto* skip = Spawn<Pnl_SkipLevel>("Skip");
    StartLevel();
    game->b_FreezeGameScreenInput = false;
    skip->OnClick();
    ASSERT_EQ(ads.requests, std::vector<enum_RewardedWatchLocation>{get_skip_lvl});
    Frame();
    EXPECT_EQ(LevelName(), "Level_01") << "nothing until the ad is confirmed";
    ads.en_RewardedState = REWARD_CONFIRM;
    Frame();
    Frame();
    EXPECT_EQ(ads.en_RewardedState, REWARD_DISABLE);
    EXPECT_EQ(store->GetInt("Ad_CurLevel"), won_total);
    EXPECT_EQ(store->GetInt("Ad_i_NextLevel"), won_next);
    EXPECT_EQ(LevelName(), won_level);
    EXPECT_EQ(game->i_TotalLevelCount, 2);
    EXPECT_EQ(handler->en_LevelHandlerState, LEVEL_IDLE);
}

TEST_F(LevelResultTest, SkipRespectsTheFreezeExceptOnTheResultPanelItSitsOn) {
    Launch();
    EnableAds();
    auto* skip = Spawn<Pnl_SkipLevel>("Skip");
    // Both buttons meet the same frozen screen after the loss and differ in b_OnResultPanel alone,
    // so the flag is what lets the second one through.
    auto* fail_skip =
        Spawn<Pnl_SkipLevel>("FailSkip", [](Pnl_SkipLevel& s) { s.b_OnResultPanel = true; });
    Lose();
    skip->OnClick();
    EXPECT_TRUE(ads.requests.empty()) << "a frozen game screen ignores the skip";
    fail_skip->OnClick();
    ASSERT_EQ(ads.requests.size(), 1u) << "the fail panel's own skip works";
    ads.en_RewardedState = REWARD_FAILURE;
    Frame();
    EXPECT_EQ(ads.en_RewardedState, REWARD_DISABLE);
    EXPECT_FALSE(fail_skip->b_ReadyForWait);
    EXPECT_TRUE(Shown(panels->m_LevelFail)) << "a failed ad keeps the level";

    // The failed ad cleared b_ReadyForWait, which is why the same button can ask again.
    fail_skip->OnClick();
    ads.en_RewardedState = REWARD_CONFIRM;
    Frame();
    Frame();
    EXPECT_EQ(LevelName(), "Level_02");
    EXPECT_EQ(store->GetInt("Ad_CurLevel"), 2);
    EXPECT_FALSE(game->b_FreezeGameScreenInput);
}

TEST_F(LevelResultTest, NextLevelOnTheFailPanelReloadsTheLostLevel) {
    Launch();
    auto* next = Spawn<Pnl_NextLevel>("TryAgain");
    Lose();
    const mv::GameObject* lost = handler->m_PlayGround.Get();
    // After a loss the next-level button acts as a retry: the playground is rebuilt, but the level
    // name and the total count stay where they were.
    next->OnClick();
    Frame();
    EXPECT_NE(handler->m_PlayGround, lost);
    EXPECT_EQ(LevelName(), "Level_01");
    EXPECT_EQ(game->i_TotalLevelCount, 1);
    EXPECT_FALSE(Shown(panels->m_LevelFail));
    EXPECT_FALSE(game->b_FreezeGameScreenInput);
}

TEST_F(LevelResultTest, TheLevelStripShowsThePreviousCurrentAndNextNumbers) {
    Launch();
    mv::Label* l0 = MakeLabel("L0", "editor");
    mv::Label* l1 = MakeLabel("L1", "editor");
    mv::Label* l2 = MakeLabel("L2", "editor");
    Spawn<Pnl_WinLevelCount>("Strip", [&](Pnl_WinLevelCount& s) {
        s.s_Level_0 = l0;
        s.s_Level_1 = l1;
        s.s_Level_2 = l2;
    });
    // The middle label is the total level count, with one less and one more beside it: 1 gives 0,
    // 1, 2, and after a win 2 gives 1, 2, 3.
    ASSERT_EQ(game->i_TotalLevelCount, 1);
    Frame();
    EXPECT_EQ(l0->Text(), "0");
    EXPECT_EQ(l1->Text(), "1");
    EXPECT_EQ(l2->Text(), "2");
    Win(0);
    handler->NextLevel();
    Frame();
    EXPECT_EQ(l0->Text(), "1");
    EXPECT_EQ(l1->Text(), "2");
    EXPECT_EQ(l2->Text(), "3");
}

TEST_F(LevelResultTest, TheResultsHeaderShowsTheWalletAndTheLevelNumber) {
    Launch();
    mv::Label* coins = MakeLabel("Coins");
    mv::Label* level = MakeLabel("Level");
    auto* header = Spawn<Pnl_HudResultsPanel>("Header", [&](Pnl_HudResultsPanel& h) {
        h.sCurentCoins = coins;
        h.sTotalLevel = level;
    });
    // The two numbers have different sources: the wallet is read from the running game, the level
    // number from the saved profile. UpdateAllCoins() later refreshes the wallet label alone.
    game->i_CurentCoin = 77;
    ProFile::str_PlayerData.i_TotalLevelCount = 4;
    header->ResetResultPanel();
    EXPECT_EQ(coins->Text(), "77");
    EXPECT_EQ(level->Text(), "4");
    game->i_CurentCoin = 78;
    header->UpdateAllCoins();
    EXPECT_EQ(coins->Text(), "78");
}

} // namespace
