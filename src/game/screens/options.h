// The options panel: sound, music and vibration switches, the effects and
// music volumes, the sensitivity and glue sliders, difficulty, the help
// switch, and on a desktop the resolution and full screen; the version. Each
// control reads its saved value from the profile when it starts and writes
// every change into the profile and, where the running game uses it, into
// the game parameters and the sound manager. Opening pauses the game (aiming
// and game time); closing saves the profile and resumes.
#pragma once

#include "platform/core/class_info.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphics.h"
#include "platform/ui/widget.h"

#include <string>
#include <vector>

enum enumToggleType : int32_t { DEFAULT = 0, TIME_BAR = 1, SHOW_HELP = 2 };

// The button that opens the options (on the start panel and in play).
class Pnl_OpenOptions : public mv::WidgetBehaviour {
public:
    void OnClick() override;
    static void Describe(mv::ClassBuilder<Pnl_OpenOptions>& /*c*/) {}
};

// On the panel itself.
class Pnl_Options : public mv::Component {
public:
    static void Describe(mv::ClassBuilder<Pnl_Options>& /*c*/) {}

protected:
    void OnEnable() override;
};

// The close button: saves the profile and closes the panel.
class Pnl_OptionsClosed : public mv::WidgetBehaviour {
public:
    mv::GameObject* OpenPanel = nullptr;    // shown on closing, if set
    mv::GameObject* ClosePanel_1 = nullptr; // hidden on closing, if set
    void OnClick() override;
    static void Describe(mv::ClassBuilder<Pnl_OptionsClosed>& c);
};

// The effects (b_SoundOrMusic) or music switch: on is volume 1, off is 0.
class Pnl_TogleSound : public mv::WidgetBehaviour {
public:
    bool b_SoundOrMusic = true;      // true: effects, false: music
    mv::GameObject* m_Off = nullptr; // the "off" mark, optional
    void OnValueChange() override;
    static void Describe(mv::ClassBuilder<Pnl_TogleSound>& c);

protected:
    void OnStart() override;
};

class Pnl_TogleVibration : public mv::WidgetBehaviour {
public:
    mv::GameObject* m_Off = nullptr;
    void OnValueChange() override;
    static void Describe(mv::ClassBuilder<Pnl_TogleVibration>& c);

protected:
    void OnStart() override;
};

// Desktop only: the window's full-screen flag (not saved).
class Pnl_TogleFullScreen : public mv::WidgetBehaviour {
public:
    void OnValueChange() override;
    static void Describe(mv::ClassBuilder<Pnl_TogleFullScreen>& /*c*/) {}

protected:
    void OnStart() override;
};

// A generic switch; SHOW_HELP is the current player's iShowHelp.
class Pnl_Togle : public mv::WidgetBehaviour {
public:
    bool b_ToggleState = false;
    enumToggleType en_ToggleType = DEFAULT;
    void OnValueChange() override;
    static void Describe(mv::ClassBuilder<Pnl_Togle>& c);

protected:
    void OnEnable() override;
};

// The effects volume slider (0 to 1); closing the panel saves it.
class Pnl_OptionsSoundVol : public mv::WidgetBehaviour {
public:
    void OnValueChange() override;
    static void Describe(mv::ClassBuilder<Pnl_OptionsSoundVol>& /*c*/) {}

protected:
    void OnStart() override;
};

class Pnl_OptionsMusicVol : public mv::WidgetBehaviour {
public:
    void OnValueChange() override;
    static void Describe(mv::ClassBuilder<Pnl_OptionsMusicVol>& /*c*/) {}

protected:
    void OnStart() override;
};

// The sensitivity slider: stored in OPTONS_Rezerv_02, shown x 20 with one decimal.
class Pnl_PixelSpeed : public mv::WidgetBehaviour {
public:
    mv::Label* sPixelSpeed = nullptr;
    void OnValueChange() override;
    static void Describe(mv::ClassBuilder<Pnl_PixelSpeed>& c);

protected:
    void OnStart() override;
};

// The glue slider: stored in OPTONS_Rezerv_03, shown x 10 with one decimal.
class Pnl_Glue : public mv::WidgetBehaviour {
public:
    mv::Label* sGlue = nullptr;
    void OnValueChange() override;
    static void Describe(mv::ClassBuilder<Pnl_Glue>& c);

protected:
    void OnStart() override;
};

// Desktop only: the supported resolutions at least 1024 wide.
class Pnl_PopUp_Resolution : public mv::WidgetBehaviour {
public:
    mv::Label* l_CurentResolution = nullptr;
    int32_t iListCount = 0;
    int32_t index = -1;
    void OnSelectionChange() override;
    static void Describe(mv::ClassBuilder<Pnl_PopUp_Resolution>& c);

protected:
    void OnStart() override;
};

// The difficulty list. L_DeffList holds the string keys of the difficulty
// names, in difficulty order; the popup's items are their texts in the
// language of the moment the panel first opens.
class Pnl_PopUp_Diffficulty : public mv::WidgetBehaviour {
public:
    mv::Label* l_CurentDifficulty = nullptr;
    int32_t iListCount = 0;
    int32_t index = -1;
    std::vector<std::string> L_DeffList;
    void OnSelectionChange() override;
    static void Describe(mv::ClassBuilder<Pnl_PopUp_Diffficulty>& c);

protected:
    void OnStart() override;
};

// "v. 0.1"
class Pnl_Version : public mv::Component {
public:
    mv::Label* s_Version = nullptr;
    static void Describe(mv::ClassBuilder<Pnl_Version>& c);

protected:
    void OnStart() override;
};

// "Version0.1"
class Pnl_AvtoVersion : public mv::Component {
public:
    mv::Label* s_Version = nullptr;
    static void Describe(mv::ClassBuilder<Pnl_AvtoVersion>& c);

protected:
    void OnStart() override;
};

// Shows its object only on a desktop (resolution, full screen and quit rows).
class Pnl_DesktopOnly : public mv::Component {
public:
    static void Describe(mv::ClassBuilder<Pnl_DesktopOnly>& /*c*/) {}

protected:
    void OnEnable() override;
};
