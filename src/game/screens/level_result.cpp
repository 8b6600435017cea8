/*
 * Takes the player from the end of one level to the next: shows the win's payout, offers an
 * advert-backed multiplier on it, and handles the next, restart and skip buttons.
 * Pnl_LevelComplite::OnEnable begins a new win by flying its coins and calling
 * Pnl_BoostPrize::Offer, which sets the Pnl_Pointer needle swinging. A click on the boost stops
 * the needle and keeps its multiplier; a later frame polls the advert and, once it is confirmed,
 * calls back into GrantBoost. The skip button follows the same request-then-poll pattern. The
 * level strip and the results header copy counters from GameParameter and the profile into labels.
 */
#include "game/screens/level_result.h"

#include "game/level/game_parameter.h"
#include "game/level/session.h"
#include "game/profile/profile.h"
#include "game/screens/chest_room.h"
#include "game/screens/fly_coins.h"
#include "game/screens/game_bar_manager.h"
#include "game/screens/small_panels.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/ui/tween.h"

#include <limits>
#include <string>

namespace {

// Without a GameParameter the answer is false, so restart and skip still react when there is no
// game state to freeze them.
bool InputFrozen() {
    const GameParameter* g = GameParameter::instace;
    return g != nullptr && g->b_FreezeGameScreenInput;
}

// Overlay closing: the panel manager reopens the last panel while its
// overlay reference is still set.
bool ReopeningAfterOverlay() {
    const GameBarManager* m = GameBarManager::instance;
    return m != nullptr && m->RootPanel_SecondLevel != nullptr;
}

} // namespace

// ---- level complete
void Pnl_LevelComplite::Describe(mv::ClassBuilder<Pnl_LevelComplite>& c) {
    c.Field("m_BoostPrize", &Pnl_LevelComplite::m_BoostPrize)
        .Field("m_NextLevel", &Pnl_LevelComplite::m_NextLevel)
        .Field("m_Victory", &Pnl_LevelComplite::m_Victory)
        .Field("m_3D_Coins", &Pnl_LevelComplite::m_3D_Coins)
        .Field("t_TransformTo", &Pnl_LevelComplite::t_TransformTo)
        .Field("t_Shift", &Pnl_LevelComplite::t_Shift)
        .Field("i_NumCoins", &Pnl_LevelComplite::i_NumCoins)
        .Field("m_CoinsEmiter", &Pnl_LevelComplite::m_CoinsEmiter)
        .Field("m_ChestRoomButton", &Pnl_LevelComplite::m_ChestRoomButton);
}

// The title and the button layout are refreshed on each opening, ahead of the test that stops a
// repeated payout. The order matters after a visit to the chest room, where the key count may have
// changed: the buttons must be right even though the win is not processed again.
void Pnl_LevelComplite::OnEnable() {
    if (m_Victory != nullptr) {
        if (auto* colour = m_Victory->GetComponent<mv::TweenColor>()) {
            colour->Restart();
        }
        if (auto* scale = m_Victory->GetComponent<mv::TweenScale>()) {
            scale->Restart();
        }
    }
    const GameParameter* g = GameParameter::instace;
    if (m_ChestRoomButton != nullptr && g != nullptr) {
        // The button's own component sets how many keys are needed; 3 applies only when that
        // component is absent. Holding exactly the needed number is enough.
        const auto* open = m_ChestRoomButton->GetComponent<Pnl_OpenChestRoom>();
        const int32_t needed = open != nullptr ? open->i_KeysNeeded : 3;
        const bool offered = g->i_Key >= needed;
        m_ChestRoomButton->SetActive(offered);
        // next level sits beside the chest room's button, or alone in the middle
        if (m_NextLevel != nullptr) {
            // Only x is replaced, so the height from the layout is kept. With the chest-room
            // button at x = 150, the next-level button goes to the mirror point, x = -150.
            mv::Vec3 at = m_NextLevel->transform().LocalPosition();
            at.x = offered ? -m_ChestRoomButton->transform().LocalPosition().x : 0.0f;
            m_NextLevel->transform().SetLocalPosition(at);
        }
    }
    // back from the overlay or the chest room: the same win, paid already
    const int load = level::Running() ? level::LoadCount() : -1;
    // With no level running, load is -1, and the load >= 0 test keeps it from matching the initial
    // -1 of shown_for_load_. With a level running, a second opening under the same load count ends
    // here, so the win counter, the payout and the boost offer happen at most once per load.
    if (ReopeningAfterOverlay() || (load >= 0 && load == shown_for_load_)) {
        return;
    }
    shown_for_load_ = load;
    // a new win: counted for the rate-us prompt
    ProFile::str_PlayerData.iGameWiner += 1;
    ProFile::SaveCurentPlayer();
    ProFile::SaveProFile();
    // Kept as a copy because GrantBoost multiplies this amount later, when the advert has
    // finished.
    i_WinCoins = g != nullptr ? g->i_EarnCoin : 0;
    b_Rewarded = false;
    if (m_BoostPrize != nullptr) {
        // A confirmed boost switches this object off, so a new win has to switch it on again
        // before Offer resets its state.
        m_BoostPrize->SetActive(true);
        if (auto* boost = m_BoostPrize->GetComponent<Pnl_BoostPrize>()) {
            boost->Offer();
        }
    }
    if (m_CoinsEmiter != nullptr) {
        m_CoinsEmiter->GetCoins(i_WinCoins);
    }
}

// The win's own coins are in the wallet already, so only the part above them is added: 50 coins at
// x3 give (3 - 1) * 50 = 100, making 150 in all. A multiplier of 1 or less returns early and
// leaves the wallet alone.
void Pnl_LevelComplite::GrantBoost(int32_t iBoost) {
    GameParameter* g = GameParameter::instace;
    if (g == nullptr || iBoost <= 1) {
        return;
    }
    // Widened before the multiplication, since a product of two 32-bit values could overflow.
    const int64_t bonus = static_cast<int64_t>(iBoost - 1) * i_WinCoins;
    level::BankAndSaveWallet(bonus);
    mv::Log("Boosted prize x" + std::to_string(iBoost) + ": +" + std::to_string(bonus) + " coins");
    // The wallet is dealt with before the animation starts, so the bonus does not depend on an
    // emitter being set. A win of 0 coins has a bonus of 0 and flies nothing.
    if (m_CoinsEmiter != nullptr && bonus > 0) {
        m_CoinsEmiter->GetCoins(static_cast<int32_t>(bonus));
    }
}

// Reads state without changing the panel. On false the block has not been touched. The needle
// entries are written only when the boost object has both its prize component and a pointer, so
// whoever reads the block must allow for their absence.
bool Pnl_LevelComplite::Trace(mv::World& world, mv::TraceBlock& block) {
    const Pnl_LevelComplite* panel = world.FindComponent<Pnl_LevelComplite>(true);
    if (panel == nullptr) {
        return false;
    }
    block.Set("shown", panel->gameObject().ActiveInHierarchy());
    block.Set("i_WinCoins", panel->i_WinCoins);
    block.Set("coins_flying", static_cast<int>(world.FindComponents<GuiCoin>().size()));
    block.Set("payout_done",
              panel->m_CoinsEmiter != nullptr && panel->m_CoinsEmiter->b_GetLastCoin);
    const mv::GameObject* boost = panel->m_BoostPrize;
    block.Set("boost_offered", boost != nullptr && boost->ActiveInHierarchy());
    if (boost != nullptr) {
        if (const auto* prize = boost->GetComponent<Pnl_BoostPrize>();
            prize != nullptr && prize->m_Pointer != nullptr) {
            block.Set("needle", prize->m_Pointer->f_CurentAngel);
            block.Set("needle_stopped", prize->m_Pointer->b_Stop);
            block.Set("boost", prize->m_Pointer->GetPrizeBoost());
        }
    }
    block.Set("b_Rewarded", panel->b_Rewarded);
    return true;
}

// ---- next level
void Pnl_NextLevel::Describe(mv::ClassBuilder<Pnl_NextLevel>& c) {
    c.Field("ClosePanel_1", &Pnl_NextLevel::ClosePanel_1)
        .Field("m_HidenButton", &Pnl_NextLevel::m_HidenButton)
        .Field("m_LevelComplite", &Pnl_NextLevel::m_LevelComplite);
}

void Pnl_NextLevel::OnClick() {
    // on the win panel (m_LevelComplite set) the fifth win asks for a rating
    // first; the prompt's buttons go on to the next level
    if (m_LevelComplite != nullptr && RateUsDue()) {
        // Without a panel manager the prompt cannot be shown, so the click falls through and loads
        // the next level instead of being lost.
        if (GameBarManager* panels = GameBarManager::instance) {
            panels->SetRateUs();
            return;
        }
    }
    if (level::Running()) {
        level::NextLevel();
    }
}

void Pnl_NextLevel::HideButton() {
    if (m_HidenButton != nullptr) {
        if (auto* label = m_HidenButton->GetComponent<mv::Label>()) {
            label->SetColor(mv::Color{1.0f, 1.0f, 1.0f, 0.0f});
        }
    }
    f_UnHideTime = world().GameTime() + 3.0f;
    b_Hide = true;
    if (m_HidenButton != nullptr) {
        if (auto* alpha = m_HidenButton->GetComponent<mv::TweenAlpha>()) {
            alpha->SetEnabled(false);
            alpha->ResetToBeginning();
        }
    }
    b_Click = false;
}

// ---- needle
void Pnl_Pointer::Describe(mv::ClassBuilder<Pnl_Pointer>& c) {
    c.Field("PointerSpeed", &Pnl_Pointer::PointerSpeed)
        .Field("f_CurentAngel", &Pnl_Pointer::f_CurentAngel);
}

// The zones lie evenly about -90 degrees: -90 gives 3, -140 and -40 give 2, -170 and -10 give 1.
// The comparisons are strict, so exactly -118 matches neither neighbour and falls through to 1.
int32_t Pnl_Pointer::BoostAt(float a) {
    if (a > -158.0f && a < -118.0f) {
        return 2;
    }
    if (a > -118.0f && a < -62.0f) {
        return 3;
    }
    if (a > -62.0f && a < -22.0f) {
        return 2;
    }
    return 1;
}

int32_t Pnl_Pointer::GetPrizeBoost() const { return BoostAt(f_CurentAngel); }

void Pnl_Pointer::OnStart() { transform().SetLocalEulerAngles({0.0f, 0.0f, f_CurentAngel}); }

// f_CurentAngel is the master value and the transform only a copy of it, which keeps the
// multiplier in step with the drawn needle. While the needle is stopped neither changes.
void Pnl_Pointer::OnFrame() {
    if (b_Stop) {
        return;
    }
    const float d = PointerSpeed * world().DeltaTime();
    if (b_DirectRight) {
        f_CurentAngel -= d;
        // Clamped to the end before turning, so a long frame cannot carry the needle out of its
        // range. At speed 10 and a 0.1 s frame the step is 1 degree: -174.5 would become -175.5,
        // is set to -175, and the next such frame moves back to -174.
        if (f_CurentAngel < -175.0f) {
            f_CurentAngel = -175.0f;
            b_DirectRight = false;
        }
    } else {
        f_CurentAngel += d;
        if (f_CurentAngel > -5.0f) {
            f_CurentAngel = -5.0f;
            b_DirectRight = true;
        }
    }
    transform().SetLocalEulerAngles({0.0f, 0.0f, f_CurentAngel});
}

// ---- boost
void Pnl_BoostPrize::Describe(mv::ClassBuilder<Pnl_BoostPrize>& c) {
    c.Field("m_Pointer", &Pnl_BoostPrize::m_Pointer);
}

// iCurentBoost may keep its old value here, because a click with a needle present overwrites it
// before it is used.
void Pnl_BoostPrize::Offer() {
    b_ReadyForWait = false;
    if (m_Pointer != nullptr) {
        m_Pointer->StopPointer(false);
    }
}

// The multiplier is copied at the click, so the grant matches the zone the needle stopped in,
// however long the advert takes. Without a needle iCurentBoost keeps the value it had, 2 by
// default. Setting b_ReadyForWait blocks a second click while the request is pending.
void Pnl_BoostPrize::OnClick() {
    if (b_ReadyForWait || !rewarded::MayRequest()) {
        return;
    }
    if (m_Pointer != nullptr) {
        m_Pointer->StopPointer(true);
        iCurentBoost = m_Pointer->GetPrizeBoost();
    }
    b_ReadyForWait = true;
    // Marks the request, not its success: a failed advert leaves b_Rewarded true until the next
    // new win clears it.
    if (auto* panel = gameObject().GetComponentInParent<Pnl_LevelComplite>()) {
        panel->b_Rewarded = true;
    }
    rewarded::Request(get_finish_multiplier);
}

void Pnl_BoostPrize::OnFrame() {
    switch (rewarded::Poll(b_ReadyForWait, get_finish_multiplier)) {
    case rewarded::Outcome::Confirmed:
        // Granted before the object is switched off; switching it off is what limits the boost to
        // one per win.
        if (auto* panel = gameObject().GetComponentInParent<Pnl_LevelComplite>()) {
            panel->GrantBoost(iCurentBoost);
        }
        gameObject().SetActive(false);
        break;
    case rewarded::Outcome::Failed:
        // After a failed advert the needle swings again, so a later click picks a fresh
        // multiplier.
        if (m_Pointer != nullptr) {
            m_Pointer->StopPointer(false);
        }
        break;
    case rewarded::Outcome::Waiting: break;
    }
}

// ---- restart
void Pnl_Restart::Describe(mv::ClassBuilder<Pnl_Restart>& c) {
    c.Field("ClosePanel_1", &Pnl_Restart::ClosePanel_1);
}

void Pnl_Restart::OnClick() {
    if (InputFrozen()) {
        return;
    }
    // ClosePanel_1 serves only as a switch here: the object itself is not touched, and the panel
    // manager does the hiding.
    if (ClosePanel_1 != nullptr) {
        if (GameBarManager* panels = GameBarManager::instance) {
            panels->SetShotPanel(false);
        }
    }
    if (level::Running()) {
        level::RestartLevel();
    }
}

// ---- skip
void Pnl_SkipLevel::Describe(mv::ClassBuilder<Pnl_SkipLevel>& c) {
    c.Field("b_OnResultPanel", &Pnl_SkipLevel::b_OnResultPanel);
}

void Pnl_SkipLevel::OnClick() {
    if ((InputFrozen() && !b_OnResultPanel) || b_ReadyForWait || !rewarded::MayRequest()) {
        return;
    }
    b_ReadyForWait = true;
    rewarded::Request(get_skip_lvl);
}

// Any outcome other than a confirmed one leaves the level as it is, so a failed advert neither
// wins nor skips it.
void Pnl_SkipLevel::OnFrame() {
    if (rewarded::Poll(b_ReadyForWait, get_skip_lvl) != rewarded::Outcome::Confirmed) {
        return;
    }
    if (level::Running()) {
        // The win has to be recorded while the skipped level is still the current one, so
        // SkipLevel comes second.
        level::SetWinResult();
        level::SkipLevel();
    }
}

// ---- level strip
void Pnl_WinLevelCount::Describe(mv::ClassBuilder<Pnl_WinLevelCount>& c) {
    c.Field("s_Level_0", &Pnl_WinLevelCount::s_Level_0)
        .Field("s_Level_1", &Pnl_WinLevelCount::s_Level_1)
        .Field("s_Level_2", &Pnl_WinLevelCount::s_Level_2);
}

// Remembers the shown count in i_CurentLevels, which OnFrame compares to decide on a redraw. A
// count of 7 puts 6, 7 and 8 on the strip.
void Pnl_WinLevelCount::SetLevel() {
    const GameParameter* g = GameParameter::instace;
    if (g == nullptr) {
        return;
    }
    i_CurentLevels = g->i_TotalLevelCount;
    // The neighbours are computed in 64 bits, so adding 1 to the largest 32-bit count cannot
    // overflow.
    const std::pair<mv::Label*, int64_t> strip[] = {{s_Level_0, int64_t{i_CurentLevels} - 1},
                                                    {s_Level_1, int64_t{i_CurentLevels}},
                                                    {s_Level_2, int64_t{i_CurentLevels} + 1}};
    for (const auto& [label, number] : strip) {
        if (label != nullptr) {
            label->SetText(std::to_string(number));
        }
    }
}

// Compares first, so the texts are rebuilt only when the count has moved. i_CurentLevels starts at
// 0, so a different count fills the strip on the first frame.
void Pnl_WinLevelCount::OnFrame() {
    const GameParameter* g = GameParameter::instace;
    if (g != nullptr && g->i_TotalLevelCount != i_CurentLevels) {
        SetLevel();
    }
}

// ---- results header
void Pnl_HudResultsPanel::Describe(mv::ClassBuilder<Pnl_HudResultsPanel>& c) {
    c.Field("m_NextLevelButton", &Pnl_HudResultsPanel::m_NextLevelButton)
        .Field("m_ReconstructButton", &Pnl_HudResultsPanel::m_ReconstructButton)
        .Field("sCurentCoins", &Pnl_HudResultsPanel::sCurentCoins)
        .Field("m_TopClose", &Pnl_HudResultsPanel::m_TopClose)
        .Field("sTotalLevel", &Pnl_HudResultsPanel::sTotalLevel);
}

// The two numbers come from different places: the level from the saved player data, the coins from
// the running GameParameter.
void Pnl_HudResultsPanel::ResetResultPanel() {
    if (m_TopClose != nullptr) {
        world().ActivatePanel(m_TopClose);
    }
    UpdateAllCoins();
    if (sTotalLevel != nullptr) {
        sTotalLevel->SetText(std::to_string(ProFile::str_PlayerData.i_TotalLevelCount));
    }
}

// Can be called alone to refresh the coins without activating m_TopClose again. Without a
// GameParameter the label keeps its last text.
void Pnl_HudResultsPanel::UpdateAllCoins() {
    if (sCurentCoins != nullptr && GameParameter::instace != nullptr) {
        sCurentCoins->SetText(std::to_string(GameParameter::instace->i_CurentCoin));
    }
}
