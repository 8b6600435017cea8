// Small controllers on the panels' widgets: the rate-the-game prompt (shown
// once, at the fifth win, unless the player has rated), the paged help, the
// timed help hint of the first level starts, the no-internet notice's
// button, link and quit buttons, a panel switch, a screen fader, a colour
// setter, a widget that moves along a path, the sign-in pair (which only
// switches which button shows) and a few buttons that do nothing.
//
// External addresses open only when they are on the game's fixed allow-list
// (GameParameter.s_AllowedUrls, content of the first scene), through the
// desktop's opener; nothing read from the profile is ever opened.
#pragma once

#include "platform/core/class_info.h"
#include "platform/core/math.h"
#include "platform/ui/graphics.h"
#include "platform/ui/widget.h"

#include <string>
#include <vector>

namespace links {
// Opens url when it is on the allow-list; otherwise one log line. True when opened.
bool Open(const std::string& url);
} // namespace links

// The rate-us panel's rate button: the store page, counted and saved, then the next level.
class Pnl_RateUs : public mv::WidgetBehaviour {
public:
    mv::GameObject* ClosePanel_1 = nullptr;
    void OnClick() override;
    static void Describe(mv::ClassBuilder<Pnl_RateUs>& c);
};

class Pnl_RateUsClose : public mv::WidgetBehaviour {
public:
    mv::GameObject* ClosePanel_1 = nullptr;
    void OnClick() override;
    static void Describe(mv::ClassBuilder<Pnl_RateUsClose>& c);
};

// Whether the next-level press of this win shows the rate-us prompt first:
// the fifth win, and the player has never rated.
bool RateUsDue();

class Pnl_Help : public mv::Component {
public:
    std::vector<mv::GameObject*> PageList;
    int32_t iNumPageList = 0;
    int32_t iCurentPage = 0;
    int32_t iNextPage = 0;
    std::vector<mv::GameObject*> mButtons; // [0] back, [1] forward

    void SetPage(int32_t iDirect);
    void UpdateList();
    static void Describe(mv::ClassBuilder<Pnl_Help>& c);

protected:
    void OnEnable() override;
};

class Pnl_HelpControl : public mv::WidgetBehaviour {
public:
    Pnl_Help* m_Pnl_Help = nullptr;
    int32_t iListDirect = 1; // <= 0 back, > 0 forward
    void OnClick() override;
    static void Describe(mv::ClassBuilder<Pnl_HelpControl>& c);
};

// The help hint of the first level starts: the counter (the profile's
// iShowHelpful_01) advances at each level start; the hint shows 1 s into
// play for the first three starts, only while the help option is on, and
// hides when the level leaves play or f_ShowTime later. Unscaled time.
class Pnl_Helpful : public mv::Component {
public:
    mv::GameObject* m_HelpfulBody = nullptr; // the hint's label object
    bool b_ShowHelpful = false;
    float f_UnHideTime = 1.0f;
    bool b_ShowHelpfulBody = false;
    bool b_AllowHelpful = false;
    float f_ShowTime = 5.0f; // seconds the hint stays

    void ResetHelpfulState();
    static void Describe(mv::ClassBuilder<Pnl_Helpful>& c);

protected:
    void OnStart() override;
    void OnFrame() override;

private:
    int seen_load_ = -1; // the level load whose start was counted
    bool was_playing_ = false;
};

class Pnl_NoWiFi : public mv::WidgetBehaviour {
public:
    void OnClick() override;
    static void Describe(mv::ClassBuilder<Pnl_NoWiFi>& /*c*/) {}
};

class Pnl_OpenUrl : public mv::WidgetBehaviour {
public:
    std::string sUrlAdress; // must be on the allow-list
    void OnClick() override;
    static void Describe(mv::ClassBuilder<Pnl_OpenUrl>& c);
};

class Pnl_ApplicationQuit : public mv::WidgetBehaviour {
public:
    void OnClick() override;
    static void Describe(mv::ClassBuilder<Pnl_ApplicationQuit>& /*c*/) {}
};

// Hides ClosePanel_1 and shows OpenPanel_1 (the options' help button and back).
class Pnl_SwitchPanel : public mv::WidgetBehaviour {
public:
    mv::GameObject* ClosePanel_1 = nullptr;
    mv::GameObject* OpenPanel_1 = nullptr;
    void OnClick() override;
    static void Describe(mv::ClassBuilder<Pnl_SwitchPanel>& c);
};

class Pnl_SelectGameMode : public mv::WidgetBehaviour {
public:
    mv::GameObject* ClosePanel_1 = nullptr;
    mv::GameObject* OpenPanel_1 = nullptr;
    void OnClick() override;
    static void Describe(mv::ClassBuilder<Pnl_SelectGameMode>& c);
};

class Pnl_ChangeColor : public mv::Component {
public:
    mv::Label* l_CurentLabel = nullptr;
    mv::Sprite* s_CurentSprite = nullptr;
    void SetNewColor(mv::Color color);
    static void Describe(mv::ClassBuilder<Pnl_ChangeColor>& c);
};

class Pnl_ScreenFader : public mv::WidgetBehaviour {
public:
    mv::GameObject* m_FadeOut = nullptr; // each with an alpha tween
    mv::GameObject* m_FadeIn = nullptr;
    void SetFadeOut();
    void SetFadeIn();
    void FadeOutFinished();
    void FadeInFinished() {}
    static void Describe(mv::ClassBuilder<Pnl_ScreenFader>& c);

protected:
    void OnStart() override { SetFadeOut(); }
};

class Pnl_SignInGoogle : public mv::Component {
public:
    bool b_LogIn = false;
    mv::GameObject* m_LogIn = nullptr;
    mv::GameObject* m_LogOut = nullptr;
    void UpdateButtonState(bool bLogIn);
    static void Describe(mv::ClassBuilder<Pnl_SignInGoogle>& c);

protected:
    void OnStart() override { UpdateButtonState(b_LogIn); }
};

class Pnl_GoogleButton : public mv::WidgetBehaviour {
public:
    bool b_LogOut = false;
    Pnl_SignInGoogle* m_SignInGoogle = nullptr;
    void OnClick() override;
    static void Describe(mv::ClassBuilder<Pnl_GoogleButton>& c);

protected:
    void OnStart() override;
};

// A widget moving through its local points, segment k taking
// 1 / f_StepTimeRatio[k] seconds, after a first delay; then from the start again.
class Pnl_MoverPath : public mv::Component {
public:
    std::vector<mv::Vec3> v_VectorsPos;
    std::vector<float> f_StepTimeRatio;
    float fCurentTime = 0.0f;
    mv::Vec3 v_VectorCurentPos{};
    mv::Vec3 v_VectorFromPos{};
    mv::Vec3 v_VectorToPos{};
    int32_t i_CurentStepId = 0;
    int32_t i_NextStepId = 0;
    int32_t i_StepTotal = 0;
    bool b_Correct = false;
    bool b_DelayEnd = false;
    float f_DelayTime = 1.0f;
    static void Describe(mv::ClassBuilder<Pnl_MoverPath>& c);

protected:
    void OnStart() override;
    void OnFrame() override;

private:
    float delay_end_ = 0.0f;
};

// Buttons that do nothing yet.
class Pnl_LiderBoard : public mv::WidgetBehaviour {
public:
    static void Describe(mv::ClassBuilder<Pnl_LiderBoard>& /*c*/) {}
};
class Pnl_WhatCanWeDo : public mv::WidgetBehaviour {
public:
    static void Describe(mv::ClassBuilder<Pnl_WhatCanWeDo>& /*c*/) {}
};
class Pnl_PlayButton : public mv::WidgetBehaviour {
public:
    static void Describe(mv::ClassBuilder<Pnl_PlayButton>& /*c*/) {}
};
