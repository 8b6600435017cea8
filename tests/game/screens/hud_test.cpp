/*
 * Drives the in-game display panels and checks what they show. Most panels poll: a test changes a
 * value in the game or profile state, runs a frame, and reads the label, icon or bar. Notices, the
 * spider, the popup and the timers are instead started by a direct call, some of them through the
 * shared panels object. Launch comes first in each test because it sets up the state the panels
 * read.
 */
#include "game/screens/hud_counters.h"
#include "game/screens/hud_notices.h"
#include "screens_fixture.h"

#include <functional>

namespace {

class HudTest : public ScreensFixture {};

// One counter class: how to put it on a label, and the value it watches.
struct CounterCase {
    const char* name;
    // Adds the counter and hands it its label in one go. The caller wraps this in a build batch,
    // so the label is assigned before the batch closes.
    std::function<void(mv::GameObject&, mv::Label*)> add;
    std::function<void(int32_t)> set_watched;
    // Text the counter puts after the number, as in "42 LVL".
    const char* suffix;
    bool pops; // restarts the label's scale tween
};

std::vector<CounterCase> Counters() {
    // Looks the game state up at the time of the call and not when the table is built, so the
    // setters keep no pointer of their own.
    auto game = [] { return GameParameter::instace; };
    return {
        {"Pnl_FieldCoins",
         [](mv::GameObject& o, mv::Label* l) { o.AddComponent<Pnl_FieldCoins>()->s_Coins = l; },
         [game](int32_t v) { game()->i_CurentCoin = v; }, "", true},
        {"Pnl_FieldScore",
         [](mv::GameObject& o, mv::Label* l) { o.AddComponent<Pnl_FieldScore>()->s_Score = l; },
         [game](int32_t v) { game()->i_CurentScore = v; }, "", true},
        {"Pnl_FieldLevel",
         [](mv::GameObject& o, mv::Label* l) { o.AddComponent<Pnl_FieldLevel>()->s_Level = l; },
         [game](int32_t v) { game()->i_TotalLevelCount = v; }, " LVL", false},
        {"Pnl_EarnCoin",
         [](mv::GameObject& o, mv::Label* l) { o.AddComponent<Pnl_EarnCoin>()->s_EarnCoins = l; },
         [game](int32_t v) { game()->i_EarnCoin = v; }, "", false},
        {"Pnl_CashCoins",
         [](mv::GameObject& o, mv::Label* l) { o.AddComponent<Pnl_CashCoins>()->s_CashCoins = l; },
         [](int32_t v) { ProFile::str_PlayerData.iCoins = v; }, "", true},
        {"Pnl_KeyNum",
         [](mv::GameObject& o, mv::Label* l) { o.AddComponent<Pnl_KeyNum>()->s_KeyNum = l; },
         [game](int32_t v) { game()->i_LootKey = v; }, "", true},
        {"Pnl_LifeNum",
         [](mv::GameObject& o, mv::Label* l) { o.AddComponent<Pnl_LifeNum>()->s_LifeNum = l; },
         [game](int32_t v) { game()->i_Life = v; }, "", true},
    };
}

// Takes each counter through four steps: a watched 0 that leaves the text alone, a change to 42, a
// frame without a change, and a return to 0.
TEST_F(HudTest, CountersWriteOnlyWhenTheWatchedValueChangesSoAWatchedZeroKeepsTheEditorText) {
    Launch();
    for (const CounterCase& c : Counters()) {
        SCOPED_TRACE(c.name);
        // Put at 0 before the counter exists, so that a value left by the launch can't count as a
        // change.
        c.set_watched(0);
        mv::Label* label = MakeLabel(std::string(c.name) + "Label", "editor");
        {
            mv::World::BuildBatch batch(*world);
            c.add(*world->CreateObject(c.name), label);
        }
        Frame();
        Frame();
        EXPECT_EQ(label->Text(), "editor") << "a watched 0 equals the cache of 0";
        EXPECT_FALSE(Restarted(label));

        c.set_watched(42);
        Frame();
        EXPECT_EQ(label->Text(), std::string("42") + c.suffix);
        // Checked for both outcomes: a counter that doesn't pop must leave the tween alone even
        // though its text changed.
        EXPECT_EQ(Restarted(label), c.pops);

        // no rewrite while the value stands still
        label->SetText("scratch");
        Frame();
        EXPECT_EQ(label->Text(), "scratch");

        // The cache holds 42 by now, so 0 is a real change here, unlike the 0 at the start.
        c.set_watched(0);
        Frame();
        EXPECT_EQ(label->Text(), std::string("0") + c.suffix) << "a change back to 0 is written";
    }
}

TEST_F(HudTest, CountersWithoutALabelStillFollowTheirValue) {
    Launch();
    auto* coins = Spawn<Pnl_FieldCoins>("Coins");
    game->i_CurentCoin = 9;
    Frame();
    // The cached value moves on although there is no label to write to, so a counter without a
    // label must not fail in its update.
    EXPECT_EQ(coins->i_CurentCoins, 9);
}

TEST_F(HudTest, TheWalletCounterFollowsTheBankedWinAndTheNextLevel) {
    Launch();
    mv::Label* label = MakeLabel("Wallet", "0");
    Spawn<Pnl_FieldCoins>("Coins", [&](Pnl_FieldCoins& c) { c.s_Coins = label; });
    StartLevel();
    // The coins are earned in the level and reach the wallet with the win. The label is read once
    // after the win and once after the move to the next level, which shows that they are banked a
    // single time; the store must agree.
    game->i_EarnCoin = 25;
    game->bTaskComplite = true;
    ASSERT_TRUE(RunUntil(LEVEL_FINISH));
    Frame();
    EXPECT_EQ(label->Text(), "25");
    handler->NextLevel();
    Frame();
    EXPECT_EQ(label->Text(), "25") << "moving on neither loses nor doubles the banked coins";
    EXPECT_EQ(store->GetInt("Ad_iCoins"), 25);
}

TEST_F(HudTest, KeyIconsShowOneIconPerKeyAndAnEmptySlotForEachMissingKey) {
    Launch();
    std::vector<mv::GameObject*> keys;
    std::vector<mv::GameObject*> backs;
    for (int i = 0; i < 4; ++i) {
        keys.push_back(world->CreateObject("Key" + std::to_string(i)));
        backs.push_back(world->CreateObject("Back" + std::to_string(i)));
    }
    struct Row {
        int32_t keys;
        std::vector<bool> shown;
    };
    // Icon a is lit while a is below the number of keys, and its back slot shows the opposite.
    // With 3 keys, icons 0 to 2 are lit and slot 3 is empty. With 6 keys and four icons, all four
    // are lit and nothing beyond the list is touched.
    for (const Row& row : {Row{0, {false, false, false, false}}, Row{3, {true, true, true, false}},
                           Row{6, {true, true, true, true}}}) {
        SCOPED_TRACE(row.keys);
        game->i_Key = row.keys;
        auto* field = Spawn<Pnl_FieldKey>("Keys", [&](Pnl_FieldKey& f) {
            f.m_KeyList = keys;
            f.m_KeyBackList = backs;
        });
        Frame();
        for (size_t a = 0; a < keys.size(); ++a) {
            EXPECT_EQ(keys[a]->ActiveSelf(), row.shown[a]) << "key " << a;
            EXPECT_EQ(backs[a]->ActiveSelf(), !row.shown[a]) << "slot " << a;
        }
        // The full count is kept, 6 in the last row, and isn't cut down to the number of icons.
        EXPECT_EQ(field->i_CurentKey, row.keys);
        // The next row uses the same icons, so this panel has to go or two panels would drive
        // them.
        world->Destroy(&field->gameObject());
    }
    // a key spent later is followed on the next frame
    auto* field = Spawn<Pnl_FieldKey>("Keys", [&](Pnl_FieldKey& f) { f.m_KeyList = keys; });
    game->i_Key = 2;
    Frame();
    game->i_Key = 1;
    Frame();
    EXPECT_TRUE(keys[0]->ActiveSelf());
    EXPECT_FALSE(keys[1]->ActiveSelf());
    EXPECT_EQ(field->i_CurentKey, 1);
}

TEST_F(HudTest, TheLevelNameFollowsEachLoadedTemplate) {
    Launch();
    mv::Label* label = MakeLabel("Name", "editor");
    Spawn<Pnl_LevelName>("LevelName", [&](Pnl_LevelName& n) { n.s_Name = label; });
    Frame();
    EXPECT_EQ(label->Text(), "Level_01");
    // Showing the name uses up the handler's flag, so the label is written once for each loaded
    // level.
    EXPECT_FALSE(handler->b_NewLevelName);
    StartLevel();
    game->bTaskComplite = true;
    ASSERT_TRUE(RunUntil(LEVEL_FINISH));
    handler->NextLevel();
    Frame();
    EXPECT_EQ(label->Text(), "Level_02");
}

TEST_F(HudTest, TheTimeBarFillsInATenthOfASecondAfterEachEnableAndTheLevelBarEmpties) {
    Launch();
    mv::ProgressBar* bar = nullptr;
    mv::ProgressBar* level_bar = nullptr;
    Pnl_TimeBar* time_bar = Spawn<Pnl_TimeBar>("TimeBar", [&](Pnl_TimeBar& t) {
        bar = t.gameObject().AddComponent<mv::ProgressBar>();
        t.m_ProgressBar = bar;
    });
    Spawn<Pnl_LevelBar>("LevelBar", [&](Pnl_LevelBar& l) {
        level_bar = l.gameObject().AddComponent<mv::ProgressBar>();
        l.m_ProgressBar = level_bar;
    });
    // The fill takes 0.1 s, so 0.05 s gives 0.5. The next 0.06 s brings the time to 0.11 s, where
    // the value stops at 1 and the state moves on to UPDATE.
    Frame(0.05f);
    EXPECT_NEAR(bar->Value(), 0.5f, 1e-4f);
    EXPECT_EQ(time_bar->en_TimeBarState, ACTIVATE);
    Frame(0.06f);
    EXPECT_FLOAT_EQ(bar->Value(), 1.0f);
    EXPECT_EQ(time_bar->en_TimeBarState, UPDATE);
    // Switching the object off and on begins the fill again at once; the bar is read with no frame
    // in between.
    time_bar->gameObject().SetActive(false);
    time_bar->gameObject().SetActive(true);
    EXPECT_FLOAT_EQ(bar->Value(), 0.0f);
    EXPECT_EQ(time_bar->en_TimeBarState, ACTIVATE);

    // Filled to 0.7 first, so that the 0 after the switch off and on comes from being enabled and
    // not from the bar's starting value.
    level_bar->gameObject().GetComponent<Pnl_LevelBar>()->LevelBarUpdate(0.7f);
    level_bar->gameObject().SetActive(false);
    level_bar->gameObject().SetActive(true);
    EXPECT_FLOAT_EQ(level_bar->Value(), 0.0f);
}

TEST_F(HudTest, KillNoticesTakeTheLabelsInTurnAndIgnoreAnIndexBeyondTheTexts) {
    Launch();
    mv::GameObject* holder = panels->m_KillNotify = world->CreateObject("KillNotify");
    // Hidden to begin with, which lets the test show that SetKillNotify itself brings the holder
    // up.
    holder->SetActive(false);
    mv::Label* first = MakeLabel("Notice0", "", holder);
    mv::Label* second = MakeLabel("Notice1", "", holder);
    // the designer's fade-in starts from clear red
    first->gameObject().GetComponent<mv::TweenColor>()->from = {1.0f, 0.2f, 0.2f, 0.0f};
    Pnl_KillNotify* notify = nullptr;
    {
        mv::World::BuildBatch batch(*world);
        notify = holder->AddComponent<Pnl_KillNotify>();
        // Two labels serve three texts. The index passed to SetKillNotify picks the text, while
        // i_LastNotify picks the label and says which one comes next.
        notify->m_KillNotifyList = {&first->gameObject(), &second->gameObject()};
        notify->m_TextList = {"hud.kill_single", "hud.kill_double", "hud.kill_triple"};
    }

    // Text 1 goes to label 0 and i_LastNotify becomes 1. Text 2 then goes to label 1 and
    // i_LastNotify wraps to 0.
    panels->SetKillNotify(1);
    EXPECT_TRUE(holder->ActiveSelf());
    EXPECT_EQ(first->Text(), "hud.kill_double") << "no string table here: the key shows";
    EXPECT_EQ(first->Key(), "hud.kill_double");
    EXPECT_EQ(first->GetColor(), (mv::Color{1.0f, 0.2f, 0.2f, 0.0f})) << "the fade starts over";
    EXPECT_TRUE(Restarted<mv::TweenScale>(first));
    EXPECT_TRUE(Restarted<mv::TweenColor>(first));
    EXPECT_TRUE(Restarted<mv::TweenPosition>(first));
    EXPECT_FALSE(Restarted<mv::TweenScale>(second));
    EXPECT_EQ(notify->i_LastNotify, 1);

    // the next notice while the first still plays goes to the other label
    panels->SetKillNotify(2);
    EXPECT_EQ(first->Text(), "hud.kill_double");
    EXPECT_EQ(second->Text(), "hud.kill_triple");
    EXPECT_EQ(notify->i_LastNotify, 0) << "back to the first at the end of the list";

    // With three texts, 3 is the first index out of range. It must neither change a label nor use
    // up a turn, so text 0 still lands on the first label.
    panels->SetKillNotify(3);
    EXPECT_EQ(notify->i_LastNotify, 0) << "an index beyond the texts is ignored";
    EXPECT_EQ(first->Text(), "hud.kill_double");
    panels->SetKillNotify(0);
    EXPECT_EQ(first->Text(), "hud.kill_single");
    EXPECT_EQ(notify->i_LastNotify, 1);
}

TEST_F(HudTest, TheSpiderCrossesToTheMirrorPointInTwoAndAHalfSeconds) {
    Launch();
    // without a picture a launch does nothing
    auto* empty = Spawn<Pnl_SpiderPlane>("EmptyPlane");
    panels->m_SpiderPlane = empty;
    panels->SpiderLaunch();
    EXPECT_FALSE(empty->bSpiderRun);

    mv::GameObject* spider = nullptr;
    auto* plane = Spawn<Pnl_SpiderPlane>("SpiderPlane", [&](Pnl_SpiderPlane& p) {
        spider = world->CreateObject("Spider", &p.gameObject());
        spider->transform().SetLocalPosition({400.0f, 100.0f, 0.0f});
        p.m_Spider = spider;
    });
    panels->m_SpiderPlane = plane;
    // The first frame hides the spider and works out the end point by negating the start: (400,
    // 100) gives (-400, -100).
    Frame(0.25f);
    EXPECT_FALSE(spider->ActiveSelf()) << "hidden until launched";
    EXPECT_EQ(plane->vSpiderEndPos, (mv::Vec3{-400.0f, -100.0f, 0.0f}));

    panels->SpiderLaunch();
    EXPECT_TRUE(spider->ActiveSelf());
    EXPECT_TRUE(plane->bSpiderRun);
    // Five frames of 0.25 s are 1.25 s, half of the 2.5 s run. The path is symmetric about the
    // origin, so x is 0 there.
    for (int i = 0; i < 5; ++i) {
        Frame(0.25f);
    }
    EXPECT_NEAR(spider->transform().LocalPosition().x, 0.0f, 1e-3f) << "halfway at 1.25 s";
    // a launch during a run starts it again from the start
    panels->SpiderLaunch();
    EXPECT_EQ(spider->transform().LocalPosition(), plane->vSpiderStartPos);
    // Ten frames add up to exactly 2.5 s, so the spider may be hidden on the tenth or on the one
    // after it. Had the second launch not reset the clock, the run would have ended after five
    // frames.
    for (int i = 0; i < 10; ++i) {
        Frame(0.25f);
        EXPECT_TRUE(spider->ActiveSelf() || i == 9) << "still running at " << i;
    }
    Frame(0.25f);
    EXPECT_FALSE(plane->bSpiderRun);
    EXPECT_FALSE(spider->ActiveSelf());
    EXPECT_EQ(spider->transform().LocalPosition(), plane->vSpiderEndPos);
}

TEST_F(HudTest, PopupNumberAndTimerTexts) {
    Launch();
    mv::Label* popup_label = MakeLabel("Popup", "editor");
    auto* popup = Spawn<Pnl_PopupNumber>(
        "PopupNumber", [&](Pnl_PopupNumber& p) { p.m_ResultsNum = &popup_label->gameObject(); });
    // Fills in the text and restarts both tweens even though the popup has been shown no number
    // before.
    popup->ResetPopupNumber();
    EXPECT_EQ(popup_label->Text(), "+100");
    EXPECT_TRUE(Restarted<mv::TweenColor>(popup_label));
    EXPECT_TRUE(Restarted(popup_label));

    std::vector<mv::GameObject*> timers;
    std::vector<mv::Label*> labels;
    for (int i = 0; i < 2; ++i) {
        mv::Label* l = MakeLabel("Timer" + std::to_string(i));
        labels.push_back(l);
        mv::World::BuildBatch batch(*world);
        l->gameObject().AddComponent<Pnl_ExplosiveTimer>()->sCurentTime = l;
        timers.push_back(&l->gameObject());
    }
    auto* list = Spawn<Pnl_TimerList>("Timers", [&](Pnl_TimerList& t) { t.m_Timer = timers; });
    // GetTimer hands out the lowest free index and marks it as taken, so two timers give 0, 1 and
    // then -1. Callers have to check for -1 before they use the index.
    EXPECT_EQ(list->GetTimer(), 0);
    EXPECT_EQ(list->GetTimer(), 1);
    EXPECT_EQ(list->GetTimer(), -1) << "every timer busy";
    struct Case {
        int32_t time;
        const char* text;
    };
    // The last two digits go behind the colon and the rest in front: 1234 splits into 12 and 34,
    // and 5 into 0 and 05. Negative times show as 0:00.
    for (const Case& c :
         {Case{1234, "12:34"}, Case{5, "0:05"}, Case{0, "0:00"}, Case{-3, "0:00"}}) {
        list->SetTime(1, c.time);
        EXPECT_EQ(labels[1]->Text(), c.text);
    }
    list->ShowTimer(0, false);
    EXPECT_FALSE(timers[0]->ActiveSelf());
    // Timer 0 is hidden already, so the reset shows its effect on timer 1, which was still visible
    // and in use.
    list->ResetTimerList();
    EXPECT_FALSE(timers[1]->ActiveSelf());
    EXPECT_EQ(list->GetTimer(), 0) << "free again after a reset";
    // The list has indices 0 and 1. The call must return without touching a timer, so running past
    // this line is the whole check.
    list->SetTime(7, 100); // outside the list: nothing
}

} // namespace
