/*
 * Checks the payout that sends coins flying from a panel to a wallet icon: how the amount is
 * divided, when coins leave and land, and what hiding the panel or pausing the game does to it.
 * GetCoins starts a payout and clears b_GetLastCoin, and the emitter raises that flag again when
 * the payout is over. The tests step frames until they see it. The coin template records what each
 * coin carried, so the division can be checked after the coins themselves are gone.
 */
#include "screens_fixture.h"

namespace {

class FlyCoinsTest : public ScreensFixture {
protected:
    // The emitter holds a pointer to this template, and its list of records keeps growing over
    // payouts until a test clears it.
    CoinTemplate coin;
    mv::GameObject* target = nullptr;

    // Overwrites target on each call, so a test that makes several emitters has to destroy the
    // earlier icon itself.
    Pnl_FlyCoins* MakeEmitter(int32_t coins, enum_WhereCoinToEnroll where = COIN_TO_CASH) {
        target = world->CreateObject("WalletIcon");
        target->transform().SetLocalPosition({300.0f, 500.0f, 0.0f});
        return Spawn<Pnl_FlyCoins>("Emitter", [&](Pnl_FlyCoins& e) {
            e.m_3D_Coins = &coin;
            e.t_TransformTo = &target->transform();
            e.i_NumCoins = coins;
            e.en_WhereCoinToEnroll = where;
        });
    }
    // Counts frames of 1/60 s rather than game time, so it also ends when game time stands still.
    // It returns at once if the flag is still up from an earlier payout, so GetCoins has to come
    // first.
    bool RunUntilPaid(Pnl_FlyCoins* emitter, float max_seconds = 5.0f) {
        for (float t = 0.0f; t < max_seconds && !emitter->b_GetLastCoin; t += 1.0f / 60.0f) {
            Frame();
        }
        return emitter->b_GetLastCoin;
    }
};

TEST_F(FlyCoinsTest, APayoutSplitsItsAmountOverTheCoinsWithTheRemainderOnTheLast) {
    struct Case {
        int32_t amount;
        int32_t coins;
        enum_WhereCoinToEnroll where;
        int32_t each;
        int32_t last;
    };
    // The share is a whole-number division: 150 over 12 gives 12 each with 6 left, so the last
    // coin carries 18. With 5 over 12 the share is 0 and the last coin carries all 5.
    const Case cases[] = {
        {150, 12, COIN_TO_CASH, 12, 18},  {5, 12, COIN_TO_CASH, 0, 5},
        {0, 12, COIN_EARN_TO_CASH, 0, 0}, {7, 1, COIN_EARN_TO_CASH, 0, 7},
        {10, 0, COIN_TO_CASH, 0, 0}, // no coins: nothing flies, the payout still ends
    };
    Launch();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.amount) + " over " + std::to_string(c.coins));
        coin.coins.clear();
        Pnl_FlyCoins* emitter = MakeEmitter(c.coins, c.where);
        emitter->GetCoins(c.amount);
        // The flag must not go up inside GetCoins itself, not even for an amount of 0 or for no
        // coins.
        EXPECT_FALSE(emitter->b_GetLastCoin);
        ASSERT_TRUE(RunUntilPaid(emitter)) << "the completion flag is raised even for 0";
        ASSERT_EQ(coin.coins.size(), static_cast<size_t>(c.coins));
        // There is no last coin to look at here, so the case cleans up and skips the division
        // checks.
        if (c.coins == 0) {
            world->Destroy(&emitter->gameObject());
            world->Destroy(target);
            Frame();
            continue;
        }
        int32_t total = 0;
        for (size_t i = 0; i < coin.coins.size(); ++i) {
            const CoinRecord& r = coin.coins[i];
            const bool is_last = i + 1 == coin.coins.size();
            // The destination decides which field carries the amount, and the other one has to
            // stay 0 or the money would be credited twice.
            const int32_t carried = c.where == COIN_TO_CASH ? r.cash : r.earn;
            EXPECT_EQ(c.where == COIN_TO_CASH ? r.earn : r.cash, 0);
            EXPECT_EQ(carried, is_last ? c.last : c.each) << "coin " << i;
            EXPECT_EQ(r.last, is_last) << "coin " << i;
            total += carried;
        }
        EXPECT_EQ(total, c.amount);
        EXPECT_TRUE(world->FindComponents<GuiCoin>().empty()) << "coins are gone on arrival";
        world->Destroy(&emitter->gameObject());
        world->Destroy(target);
        Frame();
    }
}

// Next level clicked before the coins landed hides the panel: its payout is
// over. The next one starts clean: no old coin flies again or ends it early.
TEST_F(FlyCoinsTest, HidingThePanelEndsItsPayoutAndTheNextStartsClean) {
    Launch();
    Pnl_FlyCoins* emitter = MakeEmitter(12);
    mv::GameObject& panel = emitter->gameObject();
    const auto time_to_pay = [&](int32_t amount) {
        const float started = world->GameTime();
        emitter->GetCoins(amount);
        EXPECT_TRUE(RunUntilPaid(emitter));
        return world->GameTime() - started;
    };
    // An undisturbed payout sets the time that the one after the interruption is measured against.
    const float clean = time_to_pay(120);

    coin.coins.clear();
    emitter->GetCoins(120);
    // 30 frames are half a second. Twelve coins 50 ms apart need 0.55 s just to leave, so the
    // panel is hidden with coins in the air and at least one not yet sent.
    for (int i = 0; i < 30; ++i) {
        Frame();
    }
    ASSERT_FALSE(world->FindComponents<GuiCoin>().empty()) << "coins in the air";
    panel.SetActive(false);
    Frame();
    EXPECT_TRUE(world->FindComponents<GuiCoin>(true).empty())
        << "the hidden payout's coins are gone";
    Frame();
    panel.SetActive(true);
    Frame();
    EXPECT_TRUE(world->FindComponents<GuiCoin>(true).empty()) << "nothing flies on its own";
    EXPECT_FALSE(emitter->b_GenerateCoins);

    // The records still include coins of the interrupted payout, so only the ones added from here
    // on are counted.
    const size_t before = coin.coins.size();
    // 60 is compared with the time for 120 because the duration depends on the number of coins,
    // twelve in both, and not on the amount.
    EXPECT_NEAR(time_to_pay(60), clean, 0.05f) << "the next payout reports done on time";
    EXPECT_EQ(coin.coins.size() - before, 12u) << "its own twelve coins, no more";
}

TEST_F(FlyCoinsTest, CoinsLeaveOneEvery50msPopFlyToTheTargetAndEndAQuarterSecondAfterTheLast) {
    Launch();
    Pnl_FlyCoins* emitter = MakeEmitter(12);
    emitter->GetCoins(150);
    const float started = world->GameTime();
    // Frame lengths are chosen around the 50 ms gap: the clock stands at 0.01, then 0.04 with one
    // coin, then 0.07 with two.
    Frame(0.01f);
    ASSERT_EQ(world->FindComponents<GuiCoin>().size(), 1u) << "the first coin leaves at once";
    GuiCoin* first = world->FindComponents<GuiCoin>().front();
    // Kept to show later that the coin stays in place while it pops up and waits.
    const mv::Vec3 from = first->transform().LocalPosition();
    EXPECT_FLOAT_EQ(from.z, -50.0f);
    EXPECT_LE(std::abs(from.x), 120.0f);
    EXPECT_LE(std::abs(from.y), 120.0f);
    EXPECT_EQ(first->v_EndPosition, (mv::Vec3{300.0f, 500.0f, 0.0f}));
    Frame(0.03f);
    EXPECT_EQ(world->FindComponents<GuiCoin>().size(), 1u) << "the next waits 50 ms";
    Frame(0.03f);
    EXPECT_EQ(world->FindComponents<GuiCoin>().size(), 2u);
    EXPECT_EQ(first->en_GuiCoinState, GUI_COIN_APPEAR);
    Frame(0.03f);
    Frame(0.03f);
    EXPECT_EQ(first->en_GuiCoinState, GUI_COIN_WAIT) << "popped up within a tenth of a second";
    EXPECT_GT(first->transform().LocalScale().x, 0.8f);
    EXPECT_EQ(first->transform().LocalPosition(), from) << "still where it appeared";
    ASSERT_TRUE(RunUntilPaid(emitter));
    // 11 more coins at 50 ms or more (a frame boundary past each), a 0.1 s
    // pop, a 0.35 s wait, a 2/3 s flight and the final 0.25 s
    const float took = world->GameTime() - started;
    // The parts add up to 1.91 s at the least. The upper limit of 2.32 s allows two extra frames
    // for each of the twelve coins.
    EXPECT_GT(took, 0.55f + 0.1f + 0.35f + 0.66f + 0.25f);
    EXPECT_LT(took, 0.55f + 0.1f + 0.35f + 0.67f + 0.25f + 12.0f * 2.0f / 60.0f);
}

TEST_F(FlyCoinsTest, APausedGameStillFliesItsPayoutToTheEnd) {
    // a panel that stops game time (the shop in play, the options) must not
    // strand its payout: the coins run on unscaled time
    Launch();
    Pnl_FlyCoins* emitter = MakeEmitter(12);
    emitter->GetCoins(150);
    // A coin pops for 0.1 s and waits 0.35 s, so after 0.6 s the first ones are on their way when
    // time stops.
    Run(0.6f);
    world->SetTimeScale(0.0f);
    const std::vector<GuiCoin*> flying = world->FindComponents<GuiCoin>();
    ASSERT_FALSE(flying.empty());
    const mv::Vec3 before = flying.front()->transform().LocalPosition();
    Run(0.5f);
    EXPECT_NE(flying.front()->transform().LocalPosition(), before) << "moves while paused";
    EXPECT_TRUE(RunUntilPaid(emitter)) << "the payout ends while paused";
}

TEST_F(FlyCoinsTest, ANewPayoutClearsTheCompletionFlag) {
    Launch();
    Pnl_FlyCoins* emitter = MakeEmitter(2);
    emitter->GetCoins(4);
    ASSERT_TRUE(RunUntilPaid(emitter));
    // Half a second of further frames must not lower the flag, so a panel may look at it late.
    Run(0.5f);
    EXPECT_TRUE(emitter->b_GetLastCoin) << "stays until the next payout";
    emitter->GetCoins(4);
    // Cleared within the call itself, before any frame runs, so a caller polling straight away
    // does not take the old payout's flag for the new one's.
    EXPECT_FALSE(emitter->b_GetLastCoin);
    EXPECT_TRUE(RunUntilPaid(emitter));
}

} // namespace
