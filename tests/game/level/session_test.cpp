// The level session: the one bank for the wallet, and reports that are safe
// with nothing to hear them.
#include "../game_fixture.h"
#include "game/level/game_parameter.h"
#include "game/level/session.h"
#include "game/profile/profile.h"

#include <limits>

namespace {

class SessionTest : public GameFixture {};

TEST_F(SessionTest, TheBankAddsToTheWalletAndSavesItWithTheKeys) {
    GameParameter* game = Spawn<GameParameter>("GameParameter");
    world->Frame(0.01f);
    game->i_CurentCoin = 40;
    game->i_Key = 2;
    // The amount is added to the record's coins, 40 + 25 = 65, and the same total must reach the
    // profile and the store. The true result says there was a record to bank into.
    ASSERT_TRUE(level::BankAndSaveWallet(25));
    EXPECT_EQ(game->i_CurentCoin, 65);
    EXPECT_EQ(ProFile::str_PlayerData.iCoins, 65);
    EXPECT_EQ(store->GetInt("Ad_iCoins"), 65) << "saved at once";
    EXPECT_EQ(store->GetInt("Ad_Reserv_03"), 2) << "the keys with it";

    ASSERT_TRUE(level::BankAndSaveWallet(-15)) << "a purchase the caller checked";
    // A negative amount is simply added: 65 - 15 = 50.
    EXPECT_EQ(store->GetInt("Ad_iCoins"), 50);

    // One below the limit plus 10 would overflow a signed 32-bit integer, which is undefined in
    // C++, so the sum has to stop at the limit.
    game->i_CurentCoin = std::numeric_limits<int32_t>::max() - 1;
    level::BankAndSaveWallet(10);
    EXPECT_EQ(game->i_CurentCoin, std::numeric_limits<int32_t>::max()) << "saturates";
}

// No GameParameter is spawned here, so the calls below run without a record to read or write.
TEST_F(SessionTest, WithNoRecordAndNoListenersEveryReportDoesNothing) {
    EXPECT_FALSE(level::BankAndSaveWallet(10));
    EXPECT_FALSE(store->HasKey("Ad_iCoins")) << "nothing saved without a record";
    level::EarnCoins(5);
    level::TaskComplete();
    level::Lose();
    level::PlayerDown();
    level::MonsterLeftFight();
    level::ShowKillNotice(2);
    level::PinStake(nullptr);
    level::NextLevel();
    EXPECT_FALSE(level::Running());
    EXPECT_EQ(level::State(), LEVEL_IDLE);
    EXPECT_EQ(level::Root(), nullptr);
    EXPECT_EQ(level::Player(), nullptr);
    std::string name;
    EXPECT_FALSE(level::TakeNewLevelName(&name));
}

TEST_F(SessionTest, AnAttackLosesTheLevelOnlyInPlay) {
    GameParameter* game = Spawn<GameParameter>("GameParameter");
    world->Frame(0.01f);
    level::PlayerDown(); // no level flow: not in play
    EXPECT_FALSE(game->b_GameLose);
    level::EarnCoins(30);
    level::EarnCoins(10);
    // Earnings add up outside play too, 30 + 10 = 40, in the level's own counter and not in the
    // wallet.
    EXPECT_EQ(game->i_EarnCoin, 40);
}

} // namespace
