// The back key: a phone's back button, Escape and a game controller's east
// button on desktop. It never does what a finger could not: it taps a
// button the player sees, or opens the quit question.
//
// A full-screen ad takes the key before the game sees it (the ads SDK).
// What one press does in the game, first match wins:
//   0. while the first start's consent questions show: nothing (they take
//      every tap until answered);
//   1. an open popup list closes;
//   2. the topmost shown panel that carries Pnl_Back (highest widget depth)
//      gets a tap on the first of its back buttons that is shown (the
//      shop's, options' and help's Close, the daily bonus's Close, the
//      chest room's No thanks or Collect, rate-us's Later, the no-internet
//      Ok, the quit question's Stay); when none is shown (the chest room
//      while keys remain) the press does nothing;
//   3. in play: the pause button (the HUD's options, which stop the game);
//   4. on the start panel or a result panel: the quit question
//      (m_QuitConfirm), whose Quit button leaves through the game's quit path;
//   5. otherwise (the moment between the last hit and the result panel):
//      nothing.
// Each press writes one detail line naming what it did.
#pragma once

#include "platform/core/class_info.h"
#include "platform/core/component.h"

#include <vector>

// On a panel's root: the buttons the back key taps, the first shown one.
class Pnl_Back : public mv::Component {
public:
    std::vector<mv::GameObject*> m_BackButtons;

    // The first back button shown now, or null.
    mv::GameObject* ShownButton() const;

    static void Describe(mv::ClassBuilder<Pnl_Back>& c);
};

// On the panel manager's object: reads the back key once a frame.
class Pnl_BackKey : public mv::Component {
public:
    mv::GameObject* m_PauseButton = nullptr; // tapped in play
    mv::GameObject* m_QuitConfirm = nullptr; // opened on the start and result panels

    // What the key does now (the rules above); the per-frame step calls it
    // when the key went down.
    void Back();

    static void Describe(mv::ClassBuilder<Pnl_BackKey>& c);

protected:
    void OnFrame() override;
};
