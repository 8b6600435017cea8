/*
 * Turns presses on the tap surface and the start button into level starts, level taps and resumes.
 * Both controls start a level through StartLevelFromControl, each behind its own gate: the tap
 * surface needs its b_FirstStart and the shared b_FirstLevelStart, the button needs its
 * b_FirstStart and a level in LEVEL_IDLE. A start uses up the gate flags, so a control must be
 * armed again before it can start another level. A pause is recognised by a world time scale of
 * zero.
 */
#include "game/player/touch_controls.h"

#include "game/flow/game_parameter.h"
#include "game/flow/level_handler.h"
#include "game/screens/game_bar_manager.h"
#include "platform/core/world.h"

namespace {
void Show(mv::GameObject* o, bool shown) {
    if (o != nullptr) {
        o->SetActive(shown);
    }
}
} // namespace

// Each singleton is checked separately, so a missing one skips its own step and the others still
// run.
void StartLevelFromControl() {
    if (LevelHandler* level = LevelHandler::instace) {
        level->en_LevelHandlerState = LEVEL_START;
    }
    if (GameParameter* g = GameParameter::instace) {
        g->ResetLevelStatistic();
    }
    if (GameBarManager* panels = GameBarManager::instance) {
        panels->SetGameStartPanel();
    }
}

// ---- Pnl_Tap

void Pnl_Tap::Describe(mv::ClassBuilder<Pnl_Tap>& c) {
    c.Field("ClosePanel_1", &Pnl_Tap::ClosePanel_1)
        .Field("ClosePanel_2", &Pnl_Tap::ClosePanel_2)
        .Field("b_FirstStart", &Pnl_Tap::b_FirstStart);
}

void Pnl_Tap::OnPress(bool isPress) {
    if (!isPress) {
        return;
    }
    GameParameter* g = GameParameter::instace;
    if (g == nullptr) {
        return;
    }
    // With either flag clear the press counts as an ordinary tap, and reaches the level only while
    // time runs.
    if (b_FirstStart && g->b_FirstLevelStart) {
        b_FirstStart = false;
        g->b_FirstLevelStart = false;
        Show(ClosePanel_1, false);
        UpdateFirstStart();
    } else if (world().TimeScale() > 0.0f) {
        if (LevelHandler* level = LevelHandler::instace) {
            level->ProcessTapEvent();
        }
    }
    // Checked after the branches above, not as their alternative: a press that starts a level at
    // time scale 0 also sets time running.
    if (world().TimeScale() == 0.0f) {
        // a panel paused the game: this touch resumes it
        Show(ClosePanel_2, false);
        world().SetTimeScale(1.0f);
        g->pause = false;
    }
}

void Pnl_Tap::UpdateFirstStart() { StartLevelFromControl(); }

// The surface arms in any case, but the hint returns only while the shared flag is still set.
void Pnl_Tap::SetFirstStart() {
    b_FirstStart = true;
    const GameParameter* g = GameParameter::instace;
    if (ClosePanel_1 != nullptr && g != nullptr && g->b_FirstLevelStart) {
        ClosePanel_1->SetActive(true);
    }
}

void Pnl_Tap::SetFreezeState() { Show(ClosePanel_2, true); }

// ---- Pnl_TapToPlay

void Pnl_TapToPlay::Describe(mv::ClassBuilder<Pnl_TapToPlay>& c) {
    c.Field("b_FirstStart", &Pnl_TapToPlay::b_FirstStart)
        .Field("m_Pnl_Tap", &Pnl_TapToPlay::m_Pnl_Tap);
}

void Pnl_TapToPlay::Rearm() {
    if (m_Pnl_Tap != nullptr) {
        m_Pnl_Tap->SetFirstStart();
    }
    const LevelHandler* level = LevelHandler::instace;
    if (world().TimeScale() == 0.0f && level != nullptr &&
        level->en_LevelHandlerState == LEVEL_PLAY && m_Pnl_Tap != nullptr) {
        m_Pnl_Tap->SetFreezeState();
    }
}

// ---- Pnl_StartPlay

void Pnl_StartPlay::Describe(mv::ClassBuilder<Pnl_StartPlay>& c) {
    c.Field("ClosePanel_1", &Pnl_StartPlay::ClosePanel_1)
        .Field("OpenPanel_1", &Pnl_StartPlay::OpenPanel_1)
        .Field("OpenPanel_2", &Pnl_StartPlay::OpenPanel_2)
        .Field("m_HelpFul", &Pnl_StartPlay::m_HelpFul)
        .Field("b_FirstStart", &Pnl_StartPlay::b_FirstStart);
}

void Pnl_StartPlay::OnStart() { Show(m_HelpFul, false); }

void Pnl_StartPlay::OnFrame() {
    // Armed again for each level the flow loads, so the button can start
    // every level and never one that is already running or finished.
    const LevelHandler* level = LevelHandler::instace;
    // armed_for_load_ starts at -1, so even a load count of 0 arms the button once.
    if (level != nullptr && level->LoadCount() != armed_for_load_) {
        armed_for_load_ = level->LoadCount();
        b_FirstStart = true;
    }
}

void Pnl_StartPlay::OnPress(bool /*isPressed*/) {
    const GameParameter* g = GameParameter::instace;
    const LevelHandler* level = LevelHandler::instace;
    if (g == nullptr || g->b_FreezeGameScreenInput || !b_FirstStart) {
        return;
    }
    // A press refused here leaves b_FirstStart set, so the button stays armed for a later one.
    if (level == nullptr || level->en_LevelHandlerState != LEVEL_IDLE) {
        return;
    }
    UpdateFirstStart();
}

void Pnl_StartPlay::UpdateFirstStart() {
    Show(m_HelpFul, true);
    Show(ClosePanel_1, false);
    Show(OpenPanel_1, true);
    Show(OpenPanel_2, true);
    b_FirstStart = false;
    StartLevelFromControl();
}
