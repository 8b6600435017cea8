/*
 * Mirrors game, profile and level values onto labels, icons and bars. Most components poll:
 * OnFrame compares the watched value with a cached copy and, on a difference, calls the setter,
 * which refreshes the cache and writes the widget. The number counters share WriteCounter for that
 * last step. The level bar instead takes its value from a caller, and the time bar animates itself
 * after each reset.
 */
#include "game/screens/hud_counters.h"

#include "game/level/game_parameter.h"
#include "game/level/session.h"
#include "game/profile/profile.h"
#include "platform/core/object.h"
#include "platform/core/world.h"

#include <string>

namespace {

// The write every counter shares; the caller has seen the value change.
void WriteCounter(mv::Label* label, int32_t value, const char* suffix, bool pop) {
    // The callers update their cache before this call, so a counter without a label does not try
    // again each frame.
    if (label == nullptr) {
        return;
    }
    label->SetText(std::to_string(value) + suffix);
    if (pop) {
        // The tween is optional: a label without a TweenScale still gets its new text.
        if (auto* tween = label->gameObject().GetComponent<mv::TweenScale>()) {
            tween->Restart();
        }
    }
}

// May return null, so each caller tests it. The pointer is const because the counters only read
// the game's values.
const GameParameter* Game() { return GameParameter::instace; }

} // namespace

// ---- wallet
void Pnl_FieldCoins::Describe(mv::ClassBuilder<Pnl_FieldCoins>& c) {
    c.Field("s_Coins", &Pnl_FieldCoins::s_Coins);
}
// Writes without comparing, so a direct call redraws the label and restarts its tween even when
// the amount is unchanged.
void Pnl_FieldCoins::SetCoins() {
    if (const GameParameter* g = Game()) {
        i_CurentCoins = g->i_CurentCoin;
        WriteCounter(s_Coins, i_CurentCoins, "", true);
    }
}
void Pnl_FieldCoins::OnFrame() {
    // Without a GameParameter the cache stays as it is, and the comparison is made again on the
    // next frame.
    if (const GameParameter* g = Game(); g != nullptr && g->i_CurentCoin != i_CurentCoins) {
        SetCoins();
    }
}

// ---- score
void Pnl_FieldScore::Describe(mv::ClassBuilder<Pnl_FieldScore>& c) {
    c.Field("s_Score", &Pnl_FieldScore::s_Score);
}
void Pnl_FieldScore::SetScore() {
    if (const GameParameter* g = Game()) {
        i_CurentScores = g->i_CurentScore;
        WriteCounter(s_Score, i_CurentScores, "", true);
    }
}
void Pnl_FieldScore::OnFrame() {
    if (const GameParameter* g = Game(); g != nullptr && g->i_CurentScore != i_CurentScores) {
        SetScore();
    }
}

// ---- level number
void Pnl_FieldLevel::Describe(mv::ClassBuilder<Pnl_FieldLevel>& c) {
    c.Field("s_Level", &Pnl_FieldLevel::s_Level);
}
void Pnl_FieldLevel::SetLevel() {
    if (const GameParameter* g = Game()) {
        i_CurentLevels = g->i_TotalLevelCount;
        // The suffix is joined without a separator, so its leading space is needed. No tween is
        // restarted here.
        WriteCounter(s_Level, i_CurentLevels, " LVL", false);
    }
}
void Pnl_FieldLevel::OnFrame() {
    if (const GameParameter* g = Game(); g != nullptr && g->i_TotalLevelCount != i_CurentLevels) {
        SetLevel();
    }
}

// ---- earned coins
void Pnl_EarnCoin::Describe(mv::ClassBuilder<Pnl_EarnCoin>& c) {
    c.Field("s_EarnCoins", &Pnl_EarnCoin::s_EarnCoins);
}
void Pnl_EarnCoin::SetCoins() {
    if (const GameParameter* g = Game()) {
        i_CurentEarnCoins = g->i_EarnCoin;
        WriteCounter(s_EarnCoins, i_CurentEarnCoins, "", false);
    }
}
void Pnl_EarnCoin::OnFrame() {
    if (const GameParameter* g = Game(); g != nullptr && g->i_EarnCoin != i_CurentEarnCoins) {
        SetCoins();
    }
}

// ---- saved wallet
void Pnl_CashCoins::Describe(mv::ClassBuilder<Pnl_CashCoins>& c) {
    c.Field("s_CashCoins", &Pnl_CashCoins::s_CashCoins);
}
// The profile's player data is an object rather than a pointer, so this counter needs no null test
// and works without a GameParameter.
void Pnl_CashCoins::SetCoins() {
    i_CurentCashCoins = ProFile::str_PlayerData.iCoins;
    WriteCounter(s_CashCoins, i_CurentCashCoins, "", true);
}
void Pnl_CashCoins::OnFrame() {
    if (ProFile::str_PlayerData.iCoins != i_CurentCashCoins) {
        SetCoins();
    }
}

// ---- keys picked up
void Pnl_KeyNum::Describe(mv::ClassBuilder<Pnl_KeyNum>& c) {
    c.Field("s_KeyNum", &Pnl_KeyNum::s_KeyNum);
}
void Pnl_KeyNum::SetKeyNum() {
    if (const GameParameter* g = Game()) {
        i_CurentKeyNum = g->i_LootKey;
        WriteCounter(s_KeyNum, i_CurentKeyNum, "", true);
    }
}
void Pnl_KeyNum::OnFrame() {
    if (const GameParameter* g = Game(); g != nullptr && g->i_LootKey != i_CurentKeyNum) {
        SetKeyNum();
    }
}

// ---- lives
void Pnl_LifeNum::Describe(mv::ClassBuilder<Pnl_LifeNum>& c) {
    c.Field("s_LifeNum", &Pnl_LifeNum::s_LifeNum);
}
void Pnl_LifeNum::SetLifeNum() {
    if (const GameParameter* g = Game()) {
        i_CurentLifeNum = g->i_Life;
        WriteCounter(s_LifeNum, i_CurentLifeNum, "", true);
    }
}
void Pnl_LifeNum::OnFrame() {
    // Tests for inequality, so losing a life and gaining one both redraw the number and restart
    // the tween.
    if (const GameParameter* g = Game(); g != nullptr && g->i_Life != i_CurentLifeNum) {
        SetLifeNum();
    }
}

// ---- key icons
void Pnl_FieldKey::Describe(mv::ClassBuilder<Pnl_FieldKey>& c) {
    c.Field("m_KeyList", &Pnl_FieldKey::m_KeyList)
        .Field("m_KeyBackList", &Pnl_FieldKey::m_KeyBackList);
}
void Pnl_FieldKey::SetKey() {
    const GameParameter* g = Game();
    // Leaves i_CurentKey unchanged. It starts at -1, so once a GameParameter exists OnFrame sees a
    // difference even for 0 keys and draws the icons.
    if (g == nullptr) {
        return;
    }
    const int32_t keys = g->i_Key;
    for (size_t a = 0; a < m_KeyList.size(); ++a) {
        // The index is cast to a signed type so that a negative key count means no key held
        // instead of turning into a huge unsigned number. With 2 keys and 3 icons, icons 0 and 1
        // are shown along with empty slot 2; a count above the list length lights all icons.
        const bool held = static_cast<int64_t>(a) < keys;
        if (m_KeyList[a] != nullptr) {
            m_KeyList[a]->SetActive(held);
        }
        if (a < m_KeyBackList.size() && m_KeyBackList[a] != nullptr) {
            m_KeyBackList[a]->SetActive(!held);
        }
    }
    i_CurentKey = keys;
}
void Pnl_FieldKey::OnFrame() {
    if (const GameParameter* g = Game(); g != nullptr && g->i_Key != i_CurentKey) {
        SetKey();
    }
}

// ---- level name
void Pnl_LevelName::Describe(mv::ClassBuilder<Pnl_LevelName>& c) {
    c.Field("s_Name", &Pnl_LevelName::s_Name);
}
void Pnl_LevelName::OnFrame() {
    std::string name;
    // The session is asked first, so the call is made each frame even when no label is set.
    if (level::TakeNewLevelName(&name) && s_Name != nullptr) {
        s_Name->SetText(name);
    }
}

// ---- bars
void Pnl_LevelBar::Describe(mv::ClassBuilder<Pnl_LevelBar>& c) {
    c.Field("m_ProgressBar", &Pnl_LevelBar::m_ProgressBar);
}
// Passes the value on without clamping it; keeping it within range is up to the caller.
void Pnl_LevelBar::LevelBarUpdate(float f_BarValue) {
    if (m_ProgressBar != nullptr) {
        m_ProgressBar->SetValue(f_BarValue);
    }
}

void Pnl_TimeBar::Describe(mv::ClassBuilder<Pnl_TimeBar>& c) {
    c.Field("m_ProgressBar", &Pnl_TimeBar::m_ProgressBar)
        .Field("m_TweenColorWarning", &Pnl_TimeBar::m_TweenColorWarning);
}
// Can be called in any state: a fill still in progress starts again from empty.
void Pnl_TimeBar::TimeBarReset() {
    if (m_ProgressBar != nullptr) {
        m_ProgressBar->SetValue(0.0f);
    }
    en_TimeBarState = ACTIVATE;
    f_CurentTime = 0.0f;
}
void Pnl_TimeBar::OnFrame() {
    if (en_TimeBarState != ACTIVATE) {
        return;
    }
    // The factor 10 gives the tenth-of-a-second fill. With frames of 0.016 s each adds 0.16: six
    // frames reach 0.96, the seventh gives 1.12, which is cut to 1 and ends the fill.
    f_CurentTime += world().DeltaTime() * 10.0f;
    if (f_CurentTime > 1.0f) {
        f_CurentTime = 1.0f;
        en_TimeBarState = UPDATE;
    }
    // Comes after the clamp and the state change, so the last frame still writes the full bar
    // before OnFrame starts returning early.
    if (m_ProgressBar != nullptr) {
        m_ProgressBar->SetValue(f_CurentTime);
    }
}

void Pnl_GameScreen::Describe(mv::ClassBuilder<Pnl_GameScreen>& c) {
    c.Field("m_PlayTimer", &Pnl_GameScreen::m_PlayTimer)
        .Field("m_LifeNum", &Pnl_GameScreen::m_LifeNum)
        .Field("m_KeyNum", &Pnl_GameScreen::m_KeyNum)
        .Field("m_StoryLifeNum", &Pnl_GameScreen::m_StoryLifeNum);
}
