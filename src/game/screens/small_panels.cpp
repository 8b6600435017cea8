/*
 * Drives small widgets whose clicks and frame steps swap active panels, page the help, time a
 * hint, open web addresses and move a widget along a path. Each address passes through
 * links::Open, which checks it against the list in GameParameter. The rate button and the hint
 * change the shared player record in ProFile::str_PlayerData and then save it. The hint and the
 * path mover carry state from frame to frame and rely on OnStart having set their timers.
 */
#include "game/screens/small_panels.h"
#include "game/analytics/analytics.h"

#include "game/level/game_parameter.h"
#include "game/level/session.h"
#include "game/profile/profile.h"
#include "game/screens/game_bar_manager.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/services/shell.h"
#include "platform/ui/tween.h"

#include <algorithm>
#include <string>

namespace {
void Show(mv::GameObject* o, bool shown) {
    if (o != nullptr) {
        o->SetActive(shown);
    }
}
bool InputFrozen() {
    const GameParameter* g = GameParameter::instace;
    return g != nullptr && g->b_FreezeGameScreenInput;
}
// Does nothing when no level is running, so the rate-us buttons need not check first.
void NextLevel() {
    if (level::Running()) {
        level::NextLevel();
    }
}
} // namespace

namespace links {
// Compares the whole string exactly, so an address that differs from its list entry by a trailing
// slash is refused. A missing GameParameter or an empty url is refused too. After that the result
// is the shell's, and a missing shell gives false without a log line.
bool Open(const std::string& url) {
    const GameParameter* g = GameParameter::instace;
    const bool allowed =
        g != nullptr && !url.empty() &&
        std::find(g->s_AllowedUrls.begin(), g->s_AllowedUrls.end(), url) != g->s_AllowedUrls.end();
    if (!allowed) {
        mv::Log("links: \"" + url + "\" is not on the game's list of addresses; not opened");
        return false;
    }
    mv::IShell* shell = mv::Shell();
    return shell != nullptr && shell->OpenUrl(url);
}
} // namespace links

// ---- rate us
bool RateUsDue() {
    // Tests for exactly five wins, so a sixth no longer asks. Closing the prompt leaves iRateUs
    // alone; only the rate button raises it.
    return ProFile::str_PlayerData.iGameWiner == 5 && ProFile::str_PlayerData.iRateUs == 0;
}

void Pnl_RateUs::Describe(mv::ClassBuilder<Pnl_RateUs>& c) {
    c.Field("ClosePanel_1", &Pnl_RateUs::ClosePanel_1);
}

void Pnl_RateUs::OnClick() {
    if (const GameParameter* g = GameParameter::instace) {
        (void)links::Open(g->s_RateUsUrl);
    }
    // Counted whether or not the address opened. Any value but 0 makes RateUsDue false.
    ProFile::str_PlayerData.iRateUs += 1;
    ProFile::SaveCurentPlayer();
    ProFile::SaveProFile();
    analytics::ReportRateUs(5, false);
    // With ClosePanel_1 unset the press is still counted and reported, but the level does not
    // advance; Pnl_RateUsClose advances either way.
    if (ClosePanel_1 != nullptr) {
        ClosePanel_1->SetActive(false);
        NextLevel();
    }
}

void Pnl_RateUsClose::Describe(mv::ClassBuilder<Pnl_RateUsClose>& c) {
    c.Field("ClosePanel_1", &Pnl_RateUsClose::ClosePanel_1);
}

void Pnl_RateUsClose::OnClick() {
    Show(ClosePanel_1, false);
    NextLevel();
    analytics::ReportRateUs(0, true);
}

// ---- help pages
void Pnl_Help::Describe(mv::ClassBuilder<Pnl_Help>& c) {
    c.Field("PageList", &Pnl_Help::PageList).Field("mButtons", &Pnl_Help::mButtons);
}

void Pnl_Help::OnEnable() {
    iNumPageList = static_cast<int32_t>(PageList.size());
    // current 1, wanted 0: the refresh always draws page 0
    iCurentPage = 1;
    iNextPage = 0;
    UpdateList();
}

// Stops at the ends instead of wrapping: with 4 pages, forward from 3 gives min(3, 4) = 3 and back
// from 0 gives max(0, -1) = 0.
void Pnl_Help::SetPage(int32_t iDirect) {
    if (iDirect <= 0) {
        iNextPage = std::max(0, iNextPage - 1);
    } else {
        iNextPage = std::min(iNumPageList - 1, iNextPage + 1);
    }
    UpdateList();
}

// Page objects are touched only when the wanted page differs from the current one, but the buttons
// are refreshed on each call. With 4 pages, page 3 hides the forward button because 3 + 1 < 4 is
// false.
void Pnl_Help::UpdateList() {
    if (iNumPageList != 0 && iCurentPage != iNextPage) {
        iCurentPage = iNextPage;
        for (int32_t i = 0; i < iNumPageList; ++i) {
            Show(PageList[static_cast<size_t>(i)], i == iCurentPage);
        }
    }
    if (!mButtons.empty()) {
        Show(mButtons[0], iCurentPage != 0);
    }
    if (mButtons.size() > 1) {
        Show(mButtons[1], iCurentPage + 1 < iNumPageList);
    }
}

void Pnl_HelpControl::Describe(mv::ClassBuilder<Pnl_HelpControl>& c) {
    c.Field("m_Pnl_Help", &Pnl_HelpControl::m_Pnl_Help)
        .Field("iListDirect", &Pnl_HelpControl::iListDirect);
}

void Pnl_HelpControl::OnClick() {
    if (m_Pnl_Help != nullptr) {
        m_Pnl_Help->SetPage(iListDirect);
    }
}

// ---- the hint
void Pnl_Helpful::Describe(mv::ClassBuilder<Pnl_Helpful>& c) {
    c.Field("m_HelpfulBody", &Pnl_Helpful::m_HelpfulBody)
        .Field("f_ShowTime", &Pnl_Helpful::f_ShowTime);
}

void Pnl_Helpful::OnStart() {
    ResetHelpfulState();
    Show(m_HelpfulBody, false);
}

// Hides the hint and sets its earliest showing one second ahead. b_AllowHelpful stays false, so
// nothing shows until OnFrame sees a level start and raises it.
void Pnl_Helpful::ResetHelpfulState() {
    b_AllowHelpful = false;
    Show(m_HelpfulBody, false);
    b_ShowHelpful = ProFile::str_PlayerData.iShowHelpful_01 < 3;
    if (m_HelpfulBody != nullptr) {
        if (auto* label = m_HelpfulBody->GetComponent<mv::Label>()) {
            label->SetColor(mv::Color{1.0f, 1.0f, 1.0f, 1.0f});
        }
        if (auto* alpha = m_HelpfulBody->GetComponent<mv::TweenAlpha>()) {
            alpha->ResetToBeginning();
        }
    }
    f_UnHideTime = world().RealTime() + 1.0f;
    b_ShowHelpfulBody = false;
}

void Pnl_Helpful::OnFrame() {
    const bool playing = level::Running() && level::State() == LEVEL_PLAY;
    // Needs both the change into play and a new load number, so going back to LEVEL_PLAY within
    // the same load neither counts again nor revives the hint.
    if (playing && !was_playing_ && level::LoadCount() != seen_load_) {
        // a level start: decided on the counter as it stood, then counted
        seen_load_ = level::LoadCount();
        ResetHelpfulState();
        // The reset has already judged the counter: a stored 2 passes the < 3 test and then
        // becomes 3, so the next start gets no hint. The counter rises even with the help option
        // off.
        b_ShowHelpful = b_ShowHelpful && ProFile::str_PlayerData.iShowHelp == 1;
        b_AllowHelpful = true;
        ProFile::str_PlayerData.iShowHelpful_01 += 1;
        ProFile::SaveCurentPlayer();
        ProFile::SaveProFile();
    }
    if (!playing && was_playing_) {
        b_AllowHelpful = false;
        Show(m_HelpfulBody, false);
    }
    was_playing_ = playing;
    if (!b_ShowHelpful || !b_AllowHelpful) {
        return;
    }
    const float now = world().RealTime();
    if (!b_ShowHelpfulBody) {
        if (f_UnHideTime < now) {
            b_ShowHelpfulBody = true;
            Show(m_HelpfulBody, true);
            if (m_HelpfulBody != nullptr) {
                if (auto* alpha = m_HelpfulBody->GetComponent<mv::TweenAlpha>()) {
                    alpha->Restart();
                }
            }
        }
        return;
    }
    // the help option switched off in the middle of it, or its time is up
    if (ProFile::str_PlayerData.iShowHelp != 1 || now > f_UnHideTime + f_ShowTime) {
        // With f_ShowTime at 5 this comes once the clock passes 6 seconds after the level start,
        // as f_UnHideTime is already one second in. Switching the option back on does not bring
        // the hint back during this level.
        b_ShowHelpful = false;
        Show(m_HelpfulBody, false);
    }
}

// ---- mechanical buttons
void Pnl_NoWiFi::OnClick() {
    if (GameBarManager* panels = GameBarManager::instance) {
        panels->ReopenLastPanel();
    }
}

void Pnl_OpenUrl::Describe(mv::ClassBuilder<Pnl_OpenUrl>& c) {
    c.Field("sUrlAdress", &Pnl_OpenUrl::sUrlAdress);
}

void Pnl_OpenUrl::OnClick() {
    if (!InputFrozen()) {
        (void)links::Open(sUrlAdress);
    }
}

void Pnl_ApplicationQuit::OnClick() {
    mv::Log("quit by the player");
    world().RequestQuit();
}

void Pnl_SwitchPanel::Describe(mv::ClassBuilder<Pnl_SwitchPanel>& c) {
    c.Field("ClosePanel_1", &Pnl_SwitchPanel::ClosePanel_1)
        .Field("OpenPanel_1", &Pnl_SwitchPanel::OpenPanel_1);
}

void Pnl_SwitchPanel::OnClick() {
    Show(ClosePanel_1, false);
    if (OpenPanel_1 != nullptr) {
        world().ActivatePanel(OpenPanel_1);
    }
}

void Pnl_SelectGameMode::Describe(mv::ClassBuilder<Pnl_SelectGameMode>& c) {
    c.Field("ClosePanel_1", &Pnl_SelectGameMode::ClosePanel_1)
        .Field("OpenPanel_1", &Pnl_SelectGameMode::OpenPanel_1);
}

void Pnl_SelectGameMode::OnClick() {
    Show(ClosePanel_1, false);
    Show(OpenPanel_1, true);
    if (GameBarManager* panels = GameBarManager::instance) {
        panels->SetGameMode();
    }
}

void Pnl_ChangeColor::Describe(mv::ClassBuilder<Pnl_ChangeColor>& c) {
    c.Field("l_CurentLabel", &Pnl_ChangeColor::l_CurentLabel)
        .Field("s_CurentSprite", &Pnl_ChangeColor::s_CurentSprite);
}

void Pnl_ChangeColor::SetNewColor(mv::Color color) {
    if (l_CurentLabel != nullptr) {
        l_CurentLabel->SetColor(color);
    }
    if (s_CurentSprite != nullptr) {
        s_CurentSprite->SetColor(color);
    }
}

void Pnl_ScreenFader::Describe(mv::ClassBuilder<Pnl_ScreenFader>& c) {
    c.Field("m_FadeOut", &Pnl_ScreenFader::m_FadeOut).Field("m_FadeIn", &Pnl_ScreenFader::m_FadeIn);
}

namespace {
// The tween restarts only after its object is active; an object without a tween is simply shown.
void ShowAndFade(mv::GameObject* shown, mv::GameObject* hidden) {
    if (shown != nullptr) {
        shown->SetActive(true);
        if (auto* alpha = shown->GetComponent<mv::TweenAlpha>()) {
            alpha->Restart();
        }
    }
    Show(hidden, false);
}
} // namespace

void Pnl_ScreenFader::SetFadeOut() { ShowAndFade(m_FadeOut, m_FadeIn); }
void Pnl_ScreenFader::SetFadeIn() { ShowAndFade(m_FadeIn, m_FadeOut); }
void Pnl_ScreenFader::FadeOutFinished() { Show(m_FadeOut, false); }

void Pnl_SignInGoogle::Describe(mv::ClassBuilder<Pnl_SignInGoogle>& c) {
    c.Field("b_LogIn", &Pnl_SignInGoogle::b_LogIn)
        .Field("m_LogIn", &Pnl_SignInGoogle::m_LogIn)
        .Field("m_LogOut", &Pnl_SignInGoogle::m_LogOut);
}

// With both objects set, one shows and the other hides: true shows m_LogOut, false shows m_LogIn.
void Pnl_SignInGoogle::UpdateButtonState(bool bLogIn) {
    b_LogIn = bLogIn;
    Show(m_LogIn, !bLogIn);
    Show(m_LogOut, bLogIn);
}

void Pnl_GoogleButton::Describe(mv::ClassBuilder<Pnl_GoogleButton>& c) {
    c.Field("b_LogOut", &Pnl_GoogleButton::b_LogOut);
}

void Pnl_GoogleButton::OnStart() {
    m_SignInGoogle = gameObject().GetComponentInParent<Pnl_SignInGoogle>();
}

void Pnl_GoogleButton::OnClick() {
    if (m_SignInGoogle != nullptr) {
        m_SignInGoogle->UpdateButtonState(b_LogOut);
    }
}

// ---- path mover
void Pnl_MoverPath::Describe(mv::ClassBuilder<Pnl_MoverPath>& c) {
    c.Field("v_VectorsPos", &Pnl_MoverPath::v_VectorsPos)
        .Field("f_StepTimeRatio", &Pnl_MoverPath::f_StepTimeRatio)
        .Field("f_DelayTime", &Pnl_MoverPath::f_DelayTime);
}

void Pnl_MoverPath::OnStart() {
    // A path of n points has n - 1 segments, so 3 points need exactly 2 ratios. On a mismatch
    // OnFrame never moves the widget, which keeps its ratio index in range.
    b_Correct = !v_VectorsPos.empty() && f_StepTimeRatio.size() + 1 == v_VectorsPos.size();
    delay_end_ = f_DelayTime + world().RealTime();
    i_StepTotal = static_cast<int32_t>(v_VectorsPos.size());
    i_CurentStepId = 0;
    i_NextStepId = i_StepTotal > 1 ? 1 : 0;
    if (!v_VectorsPos.empty()) {
        v_VectorFromPos = v_VectorsPos[0];
        v_VectorToPos = v_VectorsPos[static_cast<size_t>(i_NextStepId)];
    }
    fCurentTime = 0.0f;
}

void Pnl_MoverPath::OnFrame() {
    if (!b_DelayEnd) {
        if (world().RealTime() > delay_end_) {
            b_DelayEnd = true;
        }
        return;
    }
    if (!b_Correct || i_StepTotal < 2) {
        return;
    }
    // The ratio is progress per second: at 0.5, a frame of 0.1 s adds 0.05. Unscaled time keeps
    // the widget moving while the game's time scale is 0.
    const float t = fCurentTime + world().UnscaledDeltaTime() *
                                      f_StepTimeRatio[static_cast<size_t>(i_CurentStepId)];
    // Clamped so the widget lands on the end point; progress beyond 1 is dropped, not carried into
    // the next segment.
    fCurentTime = std::min(t, 1.0f);
    v_VectorCurentPos = v_VectorFromPos + (v_VectorToPos - v_VectorFromPos) * fCurentTime;
    transform().SetLocalPosition(v_VectorCurentPos);
    if (t > 1.0f) {
        // With 3 points the segment runs 0, 1, 0: from 1, 1 + 1 > 3 - 2 wraps to 0 and the next
        // point is 1. The widget thus jumps from the last point to the first instead of travelling
        // back.
        i_CurentStepId = i_CurentStepId + 1 > i_StepTotal - 2 ? 0 : i_CurentStepId + 1;
        i_NextStepId = i_CurentStepId + 1 == i_StepTotal ? 0 : i_CurentStepId + 1;
        v_VectorFromPos = v_VectorsPos[static_cast<size_t>(i_CurentStepId)];
        v_VectorToPos = v_VectorsPos[static_cast<size_t>(i_NextStepId)];
        fCurentTime = 0.0f;
    }
}
