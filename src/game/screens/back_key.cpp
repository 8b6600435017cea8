#include "game/screens/back_key.h"

#include "game/level/session.h"
#include "game/screens/consent_prompt.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/ui/controls.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/widget.h"

#include <string>

namespace {

int32_t DepthOf(const mv::GameObject& o) {
    const auto* w = o.GetComponent<mv::Widget>();
    return w != nullptr ? w->depth : 0;
}

// A tap on a shown button; false when there is none to tap.
bool TapButton(mv::GameObject* button) {
    mv::UiSystem* ui = mv::UiSystem::Current();
    mv::Widget* w = button != nullptr ? button->GetComponent<mv::Widget>() : nullptr;
    return ui != nullptr && w != nullptr && ui->Tap(*w);
}

} // namespace

void Pnl_Back::Describe(mv::ClassBuilder<Pnl_Back>& c) {
    c.Field("m_BackButtons", &Pnl_Back::m_BackButtons);
}

mv::GameObject* Pnl_Back::ShownButton() const {
    for (mv::GameObject* b : m_BackButtons) {
        if (b != nullptr && b->ActiveInHierarchy()) {
            return b;
        }
    }
    return nullptr;
}

void Pnl_BackKey::Describe(mv::ClassBuilder<Pnl_BackKey>& c) {
    c.Field("m_PauseButton", &Pnl_BackKey::m_PauseButton)
        .Field("m_QuitConfirm", &Pnl_BackKey::m_QuitConfirm);
}

void Pnl_BackKey::OnFrame() {
    if (world().GetInput().TakeBack()) {
        Back();
    }
}

void Pnl_BackKey::Back() {
    // the first start's questions are answered before anything else
    if (world().FindComponent<Pnl_ConsentPrompt>() != nullptr) {
        mv::LogVerbose("back: the consent questions come first");
        return;
    }
    // 1. an open list closes first, as a press beside it would close it
    if (mv::UiSystem* ui = mv::UiSystem::Current(); ui != nullptr && ui->OpenPopup() != nullptr) {
        ui->OpenPopup()->Close();
        mv::LogVerbose("back: closed the open list");
        return;
    }
    // 2. the topmost panel that knows its way back (later in the hierarchy wins a tie)
    const Pnl_Back* top = nullptr;
    for (const Pnl_Back* panel : world().FindComponents<Pnl_Back>()) {
        if (top == nullptr || DepthOf(panel->gameObject()) >= DepthOf(top->gameObject())) {
            top = panel;
        }
    }
    if (top != nullptr) {
        mv::GameObject* button = top->ShownButton();
        if (button != nullptr && TapButton(button)) {
            mv::LogVerbose("back: " + top->gameObject().Name() + "/" + button->Name());
        } else {
            mv::LogVerbose("back: " + top->gameObject().Name() + " shows no way back");
        }
        return;
    }
    const enumLevelHandlerState state = level::Running() ? level::State() : LEVEL_IDLE;
    // 3. in play: the game's pause
    if (state == LEVEL_START || state == LEVEL_PLAY) {
        if (TapButton(m_PauseButton)) {
            mv::LogVerbose("back: paused");
        }
        return;
    }
    // 4. between levels: leave the game?
    if (state == LEVEL_IDLE || state == LEVEL_FINISH) {
        if (m_QuitConfirm != nullptr) {
            world().ActivatePanel(m_QuitConfirm);
            mv::LogVerbose("back: asks to quit");
        }
        return;
    }
    // 5. the level is ending: its result panel comes next
}
