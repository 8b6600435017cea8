// The consent panel at the first start: whether ads may be personalised and
// whether play statistics may be sent. It shows while either question is
// unanswered (a new install, or a profile saved before the questions
// existed), over the game's panels and under any ad; both toggles start off,
// and Continue stores both answers, after which the ad SDK and the analytics
// services may start. Until then it dims the game and takes every tap.
#pragma once

#include "platform/core/class_info.h"
#include "platform/ui/widget.h"

namespace mv {
class Toggle;
}

class Pnl_ConsentPrompt : public mv::WidgetBehaviour {
public:
    mv::Toggle* m_AdsToggle = nullptr;
    mv::Toggle* m_StatsToggle = nullptr;
    mv::Widget* m_Continue = nullptr;

    static void Describe(mv::ClassBuilder<Pnl_ConsentPrompt>& c);
    // Both answers given (the panel has nothing to ask).
    static bool Answered();
    // Stores the toggles' answers and closes the panel.
    void Continue();

protected:
    void OnCreate() override;
};
