// The chest room, the daily bonus, the weapon shop with its lottery, rate-us
// and help of the shipped game, played by clicks: where each opens, what it
// pays into the wallet and when, and what the store keeps.
#include "game/screens/chest_room.h"
#include "game/screens/daily_bonus.h"
#include "game/screens/level_result.h"
#include "game/screens/lottery.h"
#include "game/screens/shop.h"
#include "game/screens/small_panels.h"
#include "game/screens/wallet.h"
#include "panels_fixture.h"

#include <numeric>

namespace {

constexpr int32_t kToday = 20000; // days since 1970: the pinned calendar

class BetweenLevelsTest : public PanelsFixture {
protected:
    // The day is set inside the callback given to Launch, so a test names the calendar day
    // together with the start that has to see it.
    void LaunchOn(int32_t day) {
        Launch([day] { calendar::SetToday(day); });
    }
    Pnl_ChestRoom& Room() { return Get<Pnl_ChestRoom>("GameBar/ChestRoom"); }
    // Chests are numbered from 0 to 8, in line with the nine the room counts.
    Pnl_Chest& Chest(int i) {
        return Get<Pnl_Chest>("GameBar/ChestRoom/Chest" + std::to_string(i));
    }
    // Tiles are numbered from 1, while the stored day index counts from 0, so index 6 belongs to
    // the tile Day7. Callers add 1 to an index before asking for its tile.
    Pnl_DayReward& Tile(int day) {
        return Get<Pnl_DayReward>("GameBar/DailyBonus/Day" + std::to_string(day));
    }
    // Wins the first level holding `keys` keys, with 30 coins, and opens the room.
    void OpenRoomAfterAWin(int keys) {
        // The level's coins and keys are set before the launch, so the win that follows already
        // carries them. ASSERT returns only from this helper, so a failure here is recorded but
        // does not by itself stop the calling test.
        Levels(30, keys);
        Launch();
        WinLevel();
        ASSERT_TRUE(Shown("GameBar/LevelComplite/ChestRoom")) << "offered with " << keys << " keys";
        Click("GameBar/LevelComplite/ChestRoom");
        ASSERT_TRUE(Shown("GameBar/ChestRoom"));
    }
    // Runs until the room has paid and handed back to the win panel.
    void LeaveRoom(const std::string& button) {
        Click("GameBar/ChestRoom/" + button);
        // The loop ends as soon as the room closes. The cap of 600 frames keeps a room that stays
        // open from hanging the run; the caller's own checks then report it.
        for (int i = 0; i < 600 && Shown("GameBar/ChestRoom"); ++i) {
            Frame();
        }
    }
};

// ---- chest room
TEST_F(BetweenLevelsTest, ThreeKeysOpenThreeChestsAndTheirCoinsGoIntoTheWalletOnceWhenTheyLand) {
    OpenRoomAfterAWin(3);
    // This counts the chests still closed: 9 here, 6 after three keys, and 0 once all have been
    // opened.
    EXPECT_EQ(Room().i_AllCheastNum, 9);
    EXPECT_EQ(Game().i_CurentCoin, 30) << "the win's coins";
    int32_t found = 0;
    // What a chest holds is read from the chest after it opens, so the expected total follows the
    // deal instead of relying on fixed amounts.
    for (int i : {0, 4, 8}) {
        Click("GameBar/ChestRoom/Chest" + std::to_string(i));
        EXPECT_FALSE(Chest(i).b_ChestLock);
        found += Chest(i).iChestContentNum;
    }
    Click("GameBar/ChestRoom/Chest1");
    EXPECT_TRUE(Chest(1).b_ChestLock) << "no key left for a fourth";
    EXPECT_EQ(Room().i_AllCheastNum, 6);
    EXPECT_EQ(Game().i_Key, 0);
    EXPECT_EQ(Room().i_ChestRoomWallet, found);
    // The buttons are checked one frame after the last key is spent, which gives the room an
    // update in which to swap the key display for its two ways on.
    Frame();
    EXPECT_FALSE(Shown("GameBar/ChestRoom/Keys"));
    EXPECT_TRUE(Shown("GameBar/ChestRoom/MoreKeys"));
    EXPECT_TRUE(Shown("GameBar/ChestRoom/NoThanks"));
    EXPECT_EQ(Game().i_CurentCoin, 30) << "nothing paid before the coins fly";

    // The button is clicked here and again by LeaveRoom while the coins are still on their way.
    // The second click must not start a second payment, which the balance and the single log line
    // below confirm.
    Click("GameBar/ChestRoom/NoThanks");
    Run(0.3f);
    EXPECT_EQ(Game().i_CurentCoin, 30) << "nothing paid before the coins land";
    LeaveRoom("NoThanks");
    EXPECT_TRUE(Shown("GameBar/LevelComplite")) << "back on the win panel";
    EXPECT_EQ(Game().i_CurentCoin, 30 + found);
    // Two more seconds after the room has closed would expose a payment that arrives late or
    // twice.
    Run(2.0f);
    EXPECT_EQ(Game().i_CurentCoin, 30 + found) << "paid once";
    EXPECT_EQ(CountLogged("chest room: paid"), 1);
    EXPECT_EQ(StoredInt("Ad_iCoins"), 30 + found);
    EXPECT_EQ(StoredInt("Ad_Reserv_03"), 0) << "the keys spent are saved";
    EXPECT_FALSE(Shown("GameBar/LevelComplite/ChestRoom")) << "no keys, no room";
    EXPECT_EQ(Get<Pnl_LevelComplite>("GameBar/LevelComplite").i_WinCoins, 30)
        << "the win is not paid again on the way back";
}

TEST_F(BetweenLevelsTest, TheNoInternetNoticeOverTheRoomReopensTheSameRoomUndealt) {
    OpenRoomAfterAWin(3);
    for (int i : {0, 1, 2}) {
        Click("GameBar/ChestRoom/Chest" + std::to_string(i));
    }
    // The total is remembered before the notice covers the room, because a fresh deal would lose
    // it along with the opened chests.
    const int32_t found = Room().i_ChestRoomWallet;
    Frame();
    // Both settings matter: the connection check is switched on and the connection is down, so the
    // click leads to the notice and no ad is requested.
    Game().b_CheckWiFiEnable = true;
    connection.connected = false;
    Click("GameBar/ChestRoom/MoreKeys");
    EXPECT_TRUE(Shown("GameBar/WiFiPanel"));
    EXPECT_FALSE(Shown("GameBar/ChestRoom"));
    EXPECT_TRUE(ads.requests.empty());
    Click("GameBar/WiFiPanel/Ok");
    EXPECT_TRUE(Shown("GameBar/ChestRoom"));
    EXPECT_FALSE(Shown("GameBar/WiFiPanel"));
    EXPECT_EQ(Room().i_AllCheastNum, 6) << "not dealt again";
    EXPECT_EQ(Room().i_ChestRoomWallet, found);
    // One opened and one untouched chest are checked, since the count alone would not show that
    // the same chests kept their state.
    EXPECT_FALSE(Chest(0).b_ChestLock);
    EXPECT_TRUE(Chest(5).b_ChestLock);
}

TEST_F(BetweenLevelsTest, ConfirmedExtraKeysAdsGiveThreeKeysEachAndTheWeaponPrizeIsUnlocked) {
    OpenRoomAfterAWin(3);
    Game().b_AdsEnable = true;
    // Three rounds of three keys open all nine chests: the first three keys come from the level,
    // the other six from two confirmed ads. The last round leaves the loop before asking for
    // another ad, as nothing is left to open.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // Opened chests are skipped and the loop stops when the keys run out. Round 0 therefore
        // opens chests 0 to 2, round 1 opens 3 to 5 and round 2 opens 6 to 8.
        for (int i = 0; i < 9 && Game().i_Key > 0; ++i) {
            if (Chest(i).b_ChestLock) {
                Click("GameBar/ChestRoom/Chest" + std::to_string(i));
            }
        }
        Frame();
        if (round == 2) {
            break;
        }
        Click("GameBar/ChestRoom/MoreKeys");
        ads.Confirm();
        Frame();
        EXPECT_EQ(Game().i_Key, 3);
        EXPECT_EQ(ads.requests.back(), get_key);
    }
    EXPECT_EQ(Room().i_AllCheastNum, 0);
    EXPECT_TRUE(Room().b_WeaponInChest) << "certain with three chests left";
    EXPECT_TRUE(Shown("GameBar/ChestRoom/Collect"));
    EXPECT_EQ(ProFile::iGunOpenState[3], 1) << "the weapon on offer";
    EXPECT_TRUE(Logged("chest room: weapon 3 unlocked"));
    LeaveRoom("Collect");
    // The unlock was checked in memory above; this checks that it has also reached the store by
    // the time the room is left.
    EXPECT_EQ(StoredInt("QR_3"), 1);
}

TEST_F(BetweenLevelsTest, AWeaponOutsideTheGunRecordsIsNoPrize) {
    Levels(0, 3);
    Launch();
    WinLevel();
    // The weapon is set before the room opens, because opening deals the chests and judges the
    // offer. 40 lies past the last valid id, 31, so the room still opens but shows no prize.
    Room().i_FreeWeapon = 40;
    Click("GameBar/LevelComplite/ChestRoom");
    EXPECT_TRUE(Logged("weapon 40 is outside 0..31; no weapon on offer"));
    EXPECT_FALSE(Shown("GameBar/ChestRoom/Prize"));
    // Dealing directly tests the lower bound without another win. -7 must come out as -1, so that
    // one value stands for no weapon.
    Room().i_FreeWeapon = -7;
    Room().DealChestRoom();
    EXPECT_EQ(Room().i_OfferedWeapon, -1) << "any negative id: no weapon";
}

// ---- daily bonus
TEST_F(BetweenLevelsTest,
       TheDailyBonusOpensAtTheFirstMainMenuOfEachDayAndNeverInPlayOrAfterAResult) {
    LaunchOn(kToday);
    EXPECT_FALSE(Shown("GameBar/DailyBonus")) << "a new profile's first start goes to the level";
    Quit();
    // Yesterday's number in the store makes this a returning profile whose bonus is due today. It
    // is seeded between Quit and the next launch, so that launch starts from it.
    Seed([](mv::IPrefs& s) { s.SetInt("Ad_Reserv_06", kToday - 1); });
    LaunchOn(kToday);
    ASSERT_TRUE(Shown("GameBar/DailyBonus"));
    EXPECT_FALSE(Shown("GameBar/TapToPlay"));
    // The tile states used in these tests are 1 for the day that can be claimed, 2 for days to
    // come and 0 for days already past.
    EXPECT_EQ(Tile(1).i_State, 1) << "day 1 highlighted";
    for (int d = 2; d <= 7; ++d) {
        EXPECT_EQ(Tile(d).i_State, 2) << "day " << d << " to come";
    }
    Click("GameBar/DailyBonus/Close");
    EXPECT_FALSE(Shown("GameBar/DailyBonus"));
    EXPECT_TRUE(Shown("GameBar/TapToPlay")) << "the start panel";
    EXPECT_EQ(StoredInt("Ad_Reserv_06"), kToday);
    EXPECT_EQ(StoredInt("Ad_UpdateHut"), 0) << "closing claims nothing";
    // a new day during play: not over the level, and not on the way out of its result
    calendar::SetToday(kToday + 1);
    WinLevel();
    Click("GameBar/LevelComplite/NextLevel");
    Run(0.2f);
    EXPECT_FALSE(Shown("GameBar/DailyBonus"));
    Quit();
    // The calendar goes back to kToday, the very day stored when the panel was closed, so this
    // start must find the bonus already shown.
    LaunchOn(kToday);
    EXPECT_FALSE(Shown("GameBar/DailyBonus")) << "once a day";
}

TEST_F(BetweenLevelsTest, AClaimPaysWhenTheCoinsLandAdvancesTheDaySavesAndDaySevenWrapsToDayOne) {
    struct Case {
        int32_t day; // the stored day index
        int32_t coins;
        int32_t next;
    };
    // The two cases are the ends of the week: index 0 pays 50 and moves on to 1, while index 6
    // pays 400 and goes back to 0 instead of reaching 7.
    for (const Case c : {Case{0, 50, 1}, Case{6, 400, 0}}) {
        SCOPED_TRACE("day index " + std::to_string(c.day));
        // The game is closed and its store deleted before seeding, so the second case inherits
        // neither the coins nor the day left by the first.
        Quit();
        std::filesystem::remove(StoreFile());
        Seed([&](mv::IPrefs& s) {
            s.SetInt("Ad_Reserv_06", kToday - 1);
            s.SetInt("Ad_UpdateHut", c.day);
            s.SetInt("Ad_iCoins", 10);
        });
        LaunchOn(kToday);
        ASSERT_TRUE(Shown("GameBar/DailyBonus"));
        EXPECT_EQ(Tile(c.day + 1).i_State, 1);
        Click("GameBar/DailyBonus/Claim");
        // The second click comes while the first claim is still being paid and must add nothing:
        // the first case ends at 10 + 50 = 60, not 110.
        Click("GameBar/DailyBonus/Claim");
        Run(0.3f);
        EXPECT_EQ(Game().i_CurentCoin, 10) << "not before the coins land";
        // The wait is capped at 300 frames, so a panel that fails to close shows up in the next
        // check and does not hang the test.
        for (int i = 0; i < 300 && Shown("GameBar/DailyBonus"); ++i) {
            Frame();
        }
        EXPECT_FALSE(Shown("GameBar/DailyBonus"));
        EXPECT_TRUE(Shown("GameBar/TapToPlay"));
        EXPECT_EQ(Game().i_CurentCoin, 10 + c.coins) << "paid once, for one claim";
        EXPECT_EQ(StoredInt("Ad_iCoins"), 10 + c.coins);
        EXPECT_EQ(StoredInt("Ad_UpdateHut"), c.next);
        // opened again in the same run, the panel reads its day afresh
        GameBarManager::instance->SetDaylyBonus();
        EXPECT_EQ(Tile(c.next + 1).i_State, 1) << "reopened: the next day";
        Click("GameBar/DailyBonus/Close");
        Quit();
        LaunchOn(kToday + 1);
        ASSERT_TRUE(Shown("GameBar/DailyBonus"));
        EXPECT_EQ(Tile(c.next + 1).i_State, 1) << "the next day is highlighted";
        // Tile c.next is the day just claimed, because tiles count from 1: after index 0, next is
        // 1 and Day1 is past. After the wrap next is 0, and there is no tile Day0 to look at.
        if (c.next > 0) {
            EXPECT_EQ(Tile(c.next).i_State, 0) << "the claimed day is past";
        }
    }
}

TEST_F(BetweenLevelsTest, AConfirmedAdDoublesTheDaysClaim) {
    Seed([](mv::IPrefs& s) { s.SetInt("Ad_Reserv_06", kToday - 1); });
    LaunchOn(kToday);
    Game().b_AdsEnable = true;
    EXPECT_FALSE(Shown("GameBar/DailyBonus/Day2/Double")) << "only today offers it";
    Click("GameBar/DailyBonus/Day1/Double");
    // Comparing the whole list checks both the place the ad was asked for and that it was asked
    // for only once.
    EXPECT_EQ(ads.requests, std::vector<enum_RewardedWatchLocation>{get_daily_x2});
    ads.Confirm();
    Frame();
    // Day one's 50 reads 100 before the claim, and the button is gone, so the same day cannot be
    // doubled again. The wallet started empty and therefore ends at exactly 100.
    EXPECT_EQ(Text("GameBar/DailyBonus/Day1/Coins"), "100");
    EXPECT_FALSE(Shown("GameBar/DailyBonus/Day1/Double"));
    Click("GameBar/DailyBonus/Claim");
    for (int i = 0; i < 300 && Shown("GameBar/DailyBonus"); ++i) {
        Frame();
    }
    EXPECT_EQ(Game().i_CurentCoin, 100);
}

// ---- shop and lottery
TEST_F(BetweenLevelsTest,
       ALotteryWithTwoHundredCoinsUnlocksExactlyOneLockedSlotOfThePageThenCharges) {
    // 250 pays for one draw at 200 and leaves 50, so the same run can also test a draw that cannot
    // be afforded.
    Seed([](mv::IPrefs& s) { s.SetInt("Ad_iCoins", 250); });
    Launch();
    EXPECT_TRUE(Get<mv::Sprite>("GameBar/GameScreen/Menu/Shop/Badge").Enabled())
        << "the badge shows at the lottery's price";
    Click("GameBar/GameScreen/Menu/Shop");
    ASSERT_TRUE(Shown("GameBar/ShopPanel"));
    EXPECT_FALSE(Shown("GameBar/GameScreen/Hud"));
    // The shop is opened from the start panel here, before play has begun, so the game is paused
    // while the world's time scale stays at 1. The next test opens it during play, where the scale
    // drops to 0.
    EXPECT_TRUE(Game().pause);
    EXPECT_EQ(World().TimeScale(), 1.0f) << "only play's time stops";
    auto& list = Get<Pnl_ShopWeaponList>("GameBar/ShopPanel/Pages");
    EXPECT_EQ(Text("GameBar/ShopPanel/Lottery/Cost"), "200");
    EXPECT_EQ(Text("GameBar/ShopPanel/AdCoins/Reward"), "+150");
    for (int i = 1; i < 12; ++i) {
        EXPECT_TRUE(list.SlotLocked(i)) << i;
    }
    EXPECT_FALSE(list.SlotLocked(0));
    Click("GameBar/ShopPanel/Lottery");
    auto& lottery = Get<Pnl_Lottery>("GameBar/ShopPanel/Markers");
    EXPECT_TRUE(lottery.b_Lottery) << "five candidates: the pointer hops";
    EXPECT_EQ(lottery.i_PointerListNum, 5);
    EXPECT_EQ(wallet::Balance(), 250) << "charged only at the end";
    // The highest number of markers lit in any frame is kept. Expecting exactly 1 catches two
    // markers lit together as well as a pointer that never lights one.
    int lit_max = 0;
    for (int i = 0; i < 120 && lottery.b_Lottery; ++i) {
        Frame();
        int lit = 0;
        for (int m = 0; m < 6; ++m) {
            lit += Shown("GameBar/ShopPanel/Markers/Marker" + std::to_string(m)) ? 1 : 0;
        }
        lit_max = std::max(lit_max, lit);
    }
    EXPECT_EQ(lit_max, 1) << "one marker lit at a time";
    // The test stops here if the draw is still running, since the winning slot read next would
    // mean nothing yet.
    ASSERT_FALSE(lottery.b_Lottery);
    const int won = lottery.i_LastWon;
    // Page 0 holds slots 0 to 5 and slot 0 is open from the start, which leaves 1 to 5 to be won.
    EXPECT_GE(won, 1);
    EXPECT_LE(won, 5) << "a slot of the page in view";
    int locked = 0;
    for (int i = 0; i < 12; ++i) {
        locked += list.SlotLocked(i) ? 1 : 0;
    }
    // Eleven of the twelve slots were locked before the draw.
    EXPECT_EQ(locked, 10) << "exactly one slot opened";
    EXPECT_FALSE(Shown("GameBar/ShopPanel/Pages/Page0/Slot" + std::to_string(won) + "/Lock"));
    EXPECT_EQ(wallet::Balance(), 50);
    EXPECT_EQ(StoredInt("Ad_iCoins"), 50);
    EXPECT_EQ(StoredInt("QR_" + std::to_string(won)), 1);
    Frame();
    EXPECT_FALSE(Get<mv::Sprite>("GameBar/GameScreen/Menu/Shop/Badge").Enabled());

    Click("GameBar/ShopPanel/Lottery");
    EXPECT_FALSE(lottery.b_Lottery) << "50 coins buy nothing";
    // The wait gives a refused draw time to charge or unlock something late, so the unchanged
    // balance and lock count mean more than an immediate check would.
    Run(1.5f);
    EXPECT_EQ(wallet::Balance(), 50);
    locked = 0;
    for (int i = 0; i < 12; ++i) {
        locked += list.SlotLocked(i) ? 1 : 0;
    }
    EXPECT_EQ(locked, 10);

    // the won weapon is selected and kept; a locked one cannot be
    Click("GameBar/ShopPanel/Pages/Page0/Slot" + std::to_string(won));
    // Despite its name, this key keeps the selected weapon: it holds the same slot number as
    // i_CurentGun below.
    EXPECT_EQ(StoredInt("Ad_i_CurentSubLevel"), won);
    EXPECT_TRUE(Shown("GameBar/ShopPanel/Pages/Page0/Slot" + std::to_string(won) + "/Selected"));
    EXPECT_FALSE(Shown("GameBar/ShopPanel/Pages/Page0/Slot0/Selected"));
    // This picks a slot that is certainly still locked: slot 1, unless that was the one won, in
    // which case slot 2.
    const int still_locked = won == 1 ? 2 : 1;
    Click("GameBar/ShopPanel/Pages/Page0/Slot" + std::to_string(still_locked));
    EXPECT_EQ(ProFile::str_PlayerData.i_CurentGun, won);
    Click("GameBar/ShopPanel/Close");
    EXPECT_FALSE(Shown("GameBar/ShopPanel"));
    EXPECT_TRUE(Shown("GameBar/GameScreen/Hud"));
    EXPECT_FALSE(Game().pause);
}

TEST_F(BetweenLevelsTest, TheShopInPlayStopsGameTimeYetPagesDrawsAndPaysAnAd) {
    // The coins match the lottery's price exactly, and with page 0 fully open only page 1 has
    // anything left to win.
    Seed([](mv::IPrefs& s) {
        s.SetInt("Ad_iCoins", 200);
        for (int i = 1; i < 6; ++i) {
            s.SetInt("QR_" + std::to_string(i), 1); // page 0 all open
        }
    });
    Launch();
    Game().b_AdsEnable = true;
    Click("GameBar/TapToPlay/Tap");
    Run(0.2f);
    Click("GameBar/GameScreen/Menu/Shop");
    EXPECT_EQ(World().TimeScale(), 0.0f);
    // Game time is noted while the scale is 0 and compared at the end. The comparison is exact
    // because stopped time must not advance at all, even though paging, the draw and the coins all
    // run meanwhile.
    const float game_time = World().GameTime();
    auto& list = Get<Pnl_ShopWeaponList>("GameBar/ShopPanel/Pages");
    Click("GameBar/ShopPanel/Left");
    EXPECT_EQ(list.iCurentSelectPanel, 0) << "no page before the first";
    Click("GameBar/ShopPanel/Right");
    // The slide gets 1.1 seconds to finish, so the checks below see page 1 at rest at x = 0 and
    // page 0 hidden.
    Run(1.1f);
    EXPECT_EQ(list.iCurentSelectPanel, 1);
    EXPECT_TRUE(Shown("GameBar/ShopPanel/Pages/Page1/Slot6"));
    EXPECT_FALSE(Shown("GameBar/ShopPanel/Pages/Page0/Slot0")) << "the page slid out of view";
    EXPECT_FLOAT_EQ(World().Find("GameBar/ShopPanel/Pages/Page1")->transform().LocalPosition().x,
                    0.0f);
    Click("GameBar/ShopPanel/Right");
    EXPECT_EQ(list.iCurentSelectPanel, 1) << "no page after the last";

    Click("GameBar/ShopPanel/Lottery");
    Run(2.0f);
    // Page 1 begins at slot 6, so a lower number would mean the draw had used the page out of
    // view.
    EXPECT_GE(Get<Pnl_Lottery>("GameBar/ShopPanel/Markers").i_LastWon, 6) << "page 1 drew";
    EXPECT_EQ(wallet::Balance(), 0);

    Click("GameBar/ShopPanel/AdCoins");
    EXPECT_EQ(ads.requests.back(), get_shop_entry);
    ads.Confirm();
    Frame();
    EXPECT_EQ(wallet::Balance(), 0) << "not before the coins land";
    Run(3.0f);
    EXPECT_EQ(wallet::Balance(), 150) << "below the lottery's price";
    EXPECT_EQ(World().GameTime(), game_time) << "play stood still all along";
    Click("GameBar/ShopPanel/Close");
    EXPECT_EQ(World().TimeScale(), 1.0f);
    EXPECT_EQ(StoredInt("Ad_iCoins"), 150);
}

// ---- rate us, links, help
TEST_F(BetweenLevelsTest, RateUsAsksOnceAtTheFifthWinAndOpensOnlyTheListedStorePage) {
    // Three wins are already stored, so the two wins below count as the fourth and the fifth.
    Seed([](mv::IPrefs& s) { s.SetInt("Ad_Reserv_07", 3); });
    Launch();
    WinLevel();
    Click("GameBar/LevelComplite/NextLevel");
    EXPECT_FALSE(Shown("GameBar/RateUs")) << "the fourth win";
    WinLevel();
    Click("GameBar/LevelComplite/NextLevel");
    ASSERT_TRUE(Shown("GameBar/RateUs")) << "the fifth win";
    Click("GameBar/RateUs/Rate");
    EXPECT_TRUE(
        Logged("shell: open https://play.google.com/store/apps/details?id=com.marrowvale.game"));
    EXPECT_FALSE(Shown("GameBar/RateUs"));
    EXPECT_TRUE(Shown("GameBar/TapToPlay")) << "on to the next level";
    // The stored flag is what outlasts the answer; the sixth win below must then lead on without
    // the question.
    EXPECT_EQ(StoredInt("Ad_Bo011"), 1);
    WinLevel();
    Click("GameBar/LevelComplite/NextLevel");
    EXPECT_FALSE(Shown("GameBar/RateUs")) << "never again";

    // an address that is not on the game's list is never opened
    EXPECT_FALSE(links::Open("https://example.com/"));
    EXPECT_TRUE(Logged("\"https://example.com/\" is not on the game's list of addresses"));
    EXPECT_FALSE(Logged("shell: open https://example.com/"));
}

TEST_F(BetweenLevelsTest, HelpPagesTurnWithinTheirBoundsAndTheHintShowsForTheFirstThreeStarts) {
    Levels(0, 0, 3.0f);
    Launch();
    Click("GameBar/GameScreen/Menu/Options");
    Click("GameBar/OptionsPanel/OpenHelp");
    ASSERT_TRUE(Shown("GameBar/OptionsPanel/Help"));
    EXPECT_TRUE(Shown("GameBar/OptionsPanel/Help/Page0"));
    EXPECT_FALSE(Shown("GameBar/OptionsPanel/Help/Back"));
    // Three turns lead from Page0 to Page3. The loop tries five times and clicks only while the
    // button shows, so the spare tries prove that the last page offers no way further.
    for (int i = 0; i < 5; ++i) {
        if (Shown("GameBar/OptionsPanel/Help/Forward")) {
            Click("GameBar/OptionsPanel/Help/Forward");
        }
    }
    EXPECT_TRUE(Shown("GameBar/OptionsPanel/Help/Page3"));
    EXPECT_FALSE(Shown("GameBar/OptionsPanel/Help/Page0"));
    EXPECT_FALSE(Shown("GameBar/OptionsPanel/Help/Forward"));
    Click("GameBar/OptionsPanel/Help/Close");
    EXPECT_FALSE(Shown("GameBar/OptionsPanel/Help"));
    Click("GameBar/OptionsPanel/Close");

    // three level starts show the hint 1 s into play; the fourth does not
    // (each start after a restart; the first ends in a win)
    for (int start = 1; start <= 4; ++start) {
        SCOPED_TRACE("start " + std::to_string(start));
        Click("GameBar/TapToPlay/Tap");
        // The two checks at 0.8 and 1.3 seconds of play stand on either side of the moment the
        // hint is due.
        Run(0.8f);
        EXPECT_FALSE(Shown("GameBar/GameScreen/Helpful/Hint"));
        Run(0.5f);
        EXPECT_EQ(Shown("GameBar/GameScreen/Helpful/Hint"), start <= 3);
        // The counter goes up at the fourth start too, although that one no longer shows the hint.
        EXPECT_EQ(ProFile::str_PlayerData.iShowHelpful_01, start);
        if (start == 1) {
            // This brings the first start to 4.8 seconds of play, by which time the level is won
            // and its result panel can be clicked.
            Run(3.5f);
            EXPECT_FALSE(Shown("GameBar/GameScreen/Helpful/Hint")) << "gone with the play";
            Click("GameBar/LevelComplite/NextLevel");
        } else {
            // Restarting leads back to the start panel, where the next round's tap begins play
            // again.
            Click("GameBar/GameScreen/Info/Restart");
            EXPECT_FALSE(Shown("GameBar/GameScreen/Helpful/Hint")) << "gone with the play";
        }
    }
}

TEST_F(BetweenLevelsTest, WithTheHelpOptionOffTheHintNeverShows) {
    Seed([](mv::IPrefs& s) { s.SetInt("Ad_iShowHelp", 0); });
    Launch();
    Click("GameBar/TapToPlay/Tap");
    // The hint is looked for after every frame, so one that appeared only briefly would still be
    // caught.
    for (int i = 0; i < 60; ++i) {
        Frame();
        EXPECT_FALSE(Shown("GameBar/GameScreen/Helpful/Hint"));
    }
}

} // namespace
