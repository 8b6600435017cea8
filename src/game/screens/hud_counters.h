// The game screen's number counters, key icons, level name and bars. Each
// follows one value of GameParameter or the profile and writes its widgets
// only when that value changed since its last write.
#pragma once

#include "platform/core/class_info.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphics.h"
#include "platform/ui/tween.h"

#include <vector>

// The counters. Each caches the value it last wrote (0 when created), so a
// watched 0 leaves the label's editor text until the value first changes.
// The marked ones restart the label's scale tween on each write.

// The wallet, GameParameter.i_CurentCoin; restarts the tween.
class Pnl_FieldCoins : public mv::Component {
public:
    mv::Label* s_Coins = nullptr;
    int32_t i_CurentCoins = 0;
    void SetCoins();
    void OnEnadle() { SetCoins(); }
    static void Describe(mv::ClassBuilder<Pnl_FieldCoins>& c);

protected:
    void OnFrame() override;
};

// GameParameter.i_CurentScore; restarts the tween.
class Pnl_FieldScore : public mv::Component {
public:
    mv::Label* s_Score = nullptr;
    int32_t i_CurentScores = 0;
    void SetScore();
    void OnEnadle() { SetScore(); }
    static void Describe(mv::ClassBuilder<Pnl_FieldScore>& c);

protected:
    void OnFrame() override;
};

// The level number shown to the player, GameParameter.i_TotalLevelCount, as "7 LVL".
class Pnl_FieldLevel : public mv::Component {
public:
    mv::Label* s_Level = nullptr;
    int32_t i_CurentLevels = 0;
    void SetLevel();
    void OnEnadle() { SetLevel(); }
    static void Describe(mv::ClassBuilder<Pnl_FieldLevel>& c);

protected:
    void OnFrame() override;
};

// The coins earned in this level, GameParameter.i_EarnCoin.
class Pnl_EarnCoin : public mv::Component {
public:
    mv::Label* s_EarnCoins = nullptr;
    int32_t i_CurentEarnCoins = 0;
    void SetCoins();
    void OnEnadle() { SetCoins(); }
    static void Describe(mv::ClassBuilder<Pnl_EarnCoin>& c);

protected:
    void OnFrame() override;
};

// The saved wallet, the profile's iCoins; restarts the tween.
class Pnl_CashCoins : public mv::Component {
public:
    mv::Label* s_CashCoins = nullptr;
    int32_t i_CurentCashCoins = 0;
    void SetCoins();
    void OnEnadle() { SetCoins(); }
    static void Describe(mv::ClassBuilder<Pnl_CashCoins>& c);

protected:
    void OnFrame() override;
};

// Keys picked up in this level, GameParameter.i_LootKey; restarts the tween.
class Pnl_KeyNum : public mv::Component {
public:
    mv::Label* s_KeyNum = nullptr;
    int32_t i_CurentKeyNum = 0;
    void SetKeyNum();
    void OnEnadle() { SetKeyNum(); }
    static void Describe(mv::ClassBuilder<Pnl_KeyNum>& c);

protected:
    void OnFrame() override;
};

// Lives, GameParameter.i_Life; restarts the tween.
class Pnl_LifeNum : public mv::Component {
public:
    mv::Label* s_LifeNum = nullptr;
    int32_t i_CurentLifeNum = 0;
    void SetLifeNum();
    void OnEnadle() { SetLifeNum(); }
    static void Describe(mv::ClassBuilder<Pnl_LifeNum>& c);

protected:
    void OnFrame() override;
};

// One icon per key held (GameParameter.i_Key), an empty slot for each missing
// key. m_KeyBackList should be at least as long as m_KeyList; missing entries
// are skipped.
class Pnl_FieldKey : public mv::Component {
public:
    std::vector<mv::GameObject*> m_KeyList;
    std::vector<mv::GameObject*> m_KeyBackList;
    int32_t i_CurentKey = -1;
    void SetKey();
    static void Describe(mv::ClassBuilder<Pnl_FieldKey>& c);

protected:
    void OnStart() override { SetKey(); }
    void OnFrame() override;
};

// Shows the name of each level template the level handler loads.
class Pnl_LevelName : public mv::Component {
public:
    mv::Label* s_Name = nullptr;
    int32_t i_Level = -1;
    static void Describe(mv::ClassBuilder<Pnl_LevelName>& c);

protected:
    void OnFrame() override;
};

// A progress bar that empties whenever it is shown.
class Pnl_LevelBar : public mv::Component {
public:
    mv::ProgressBar* m_ProgressBar = nullptr;
    void LevelBarReset() { LevelBarUpdate(0.0f); }
    // f_BarValue: 0 (empty) to 1 (full)
    void LevelBarUpdate(float f_BarValue);
    static void Describe(mv::ClassBuilder<Pnl_LevelBar>& c);

protected:
    void OnEnable() override { LevelBarReset(); }
};

enum enum_TimeBarState : int32_t { IDLE = 0, ACTIVATE = 1, UPDATE = 2 };

// A bar that fills in a tenth of a second of game time each time it is shown.
class Pnl_TimeBar : public mv::Component {
public:
    mv::ProgressBar* m_ProgressBar = nullptr;
    mv::TweenColor* m_TweenColorWarning = nullptr;
    enum_TimeBarState en_TimeBarState = IDLE;
    float f_CurentTime = 0.0f; // fill fraction, 0 to 1
    float f_TimeBarValue = 0.0f;
    void TimeBarReset();
    static void Describe(mv::ClassBuilder<Pnl_TimeBar>& c);

protected:
    void OnEnable() override { TimeBarReset(); }
    void OnFrame() override;
};

// The in-level screen. Its play timer, life and key fields are laid out in
// content; the game-mode switch the panel manager forwards changes nothing
// in this game.
class Pnl_GameScreen : public mv::Component {
public:
    mv::GameObject* m_PlayTimer = nullptr;
    mv::GameObject* m_LifeNum = nullptr;
    mv::GameObject* m_KeyNum = nullptr;
    mv::GameObject* m_StoryLifeNum = nullptr;
    void SetGameMode() {}
    static void Describe(mv::ClassBuilder<Pnl_GameScreen>& c);
};
