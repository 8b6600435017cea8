/*
 * Connects the options widgets to the stored settings and to the systems that act on them. On
 * start or on opening, most components load their widget from the profile, the player data or the
 * shell; on a change they write the new value back and apply it. Saving differs by widget: the
 * switches for sound, music and vibration save at once, while the volume and tuning sliders only
 * update the profile in memory, and closing the panel saves it. Screen size and full screen are
 * read from the input and the shell and are not stored in the profile here.
 */
#include "game/screens/options.h"
#include "game/analytics/analytics.h"

#include "game/audio/sound_manager.h"
#include "game/level/game_parameter.h"
#include "game/profile/profile.h"
#include "game/screens/game_bar_manager.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/services/haptics.h"
#include "platform/services/shell.h"
#include "platform/ui/ui_system.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace {

void Show(mv::GameObject* o, bool shown) {
    if (o != nullptr) {
        o->SetActive(shown);
    }
}

// Finds a widget on the component's own object. Callers test the result for null, so a component
// placed without its widget does nothing with it.
template <class T> T* Own(const mv::Component& c) { return c.gameObject().GetComponent<T>(); }

// Both saves are needed: volumes and vibration live in str_ProFileData, while difficulty and the
// help flag live in str_PlayerData.
void SaveAll() {
    ProFile::SaveCurentPlayer();
    ProFile::SaveProFile();
}

// The effects volume reaches the store, the widget clicks, the game and the sound manager.
void SetEffectsVolume(float x) {
    // Changes the profile in memory only. The slider calls this on each change, so saving is left
    // to the callers.
    ProFile::str_ProFileData.OPTONS_dSoundVol = static_cast<double>(x);
    if (mv::UiSystem* ui = mv::UiSystem::Current()) {
        ui->SetSoundVolume(x);
    }
    if (GameParameter* g = GameParameter::instace) {
        g->fSoundVolume = x;
    }
    if (SoundManager* sound = SoundManager::instance) {
        sound->ChangeSoundVolume(x);
    }
}

// The sound manager follows GameParameter.fMusicVolume by itself.
void SetMusicVolume(float x) {
    ProFile::str_ProFileData.OPTONS_dMusicVol = static_cast<double>(x);
    if (GameParameter* g = GameParameter::instace) {
        g->fMusicVolume = x;
    }
}

// Rounds for display only; the stored value keeps its full precision.
std::string OneDecimal(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", v);
    return text;
}

// Resolutions are compared by this text, so the popup's entries and the later search for a mode
// must both be built here.
std::string SizeText(int w, int h) { return std::to_string(w) + "x" + std::to_string(h); }

} // namespace

// ---- open, panel, close
void Pnl_OpenOptions::OnClick() {
    if (GameBarManager* panels = GameBarManager::instance) {
        panels->SetOptions();
    }
}

void Pnl_Options::OnEnable() { analytics::ReportFreeEvent("show_settings"); }

void Pnl_OptionsClosed::Describe(mv::ClassBuilder<Pnl_OptionsClosed>& c) {
    c.Field("OpenPanel", &Pnl_OptionsClosed::OpenPanel)
        .Field("ClosePanel_1", &Pnl_OptionsClosed::ClosePanel_1);
}

void Pnl_OptionsClosed::OnClick() {
    // One panel is hidden before the other is activated, and the manager is told after both.
    Show(ClosePanel_1, false);
    if (OpenPanel != nullptr) {
        world().ActivatePanel(OpenPanel);
    }
    // closing resumes the game, also in play: the options paused it, so
    // the player should not need a second touch to get it back
    if (GameBarManager* panels = GameBarManager::instance) {
        panels->CloseOptions();
    }
    // This save is what keeps volume and tuning slider changes, since their handlers write to
    // memory alone.
    SaveAll();
}

// ---- sound and music switches
void Pnl_TogleSound::Describe(mv::ClassBuilder<Pnl_TogleSound>& c) {
    c.Field("b_SoundOrMusic", &Pnl_TogleSound::b_SoundOrMusic)
        .Field("m_Off", &Pnl_TogleSound::m_Off);
}

void Pnl_TogleSound::OnStart() {
    // b_SoundOrMusic true means the effects volume, false the music volume. Any volume other than
    // 0 counts as on, so a slider left at 0.3 shows the switch on.
    const double v = b_SoundOrMusic ? ProFile::str_ProFileData.OPTONS_dSoundVol
                                    : ProFile::str_ProFileData.OPTONS_dMusicVol;
    const bool on = v != 0.0;
    if (auto* toggle = Own<mv::Toggle>(*this)) {
        toggle->Set(on, false);
    }
    Show(m_Off, !on);
}

void Pnl_TogleSound::OnValueChange() {
    const auto* toggle = Own<mv::Toggle>(*this);
    if (toggle == nullptr) {
        return;
    }
    // The switch knows only full and silent: turning a volume of 0.3 off and on again gives 1.0,
    // not 0.3.
    const float x = toggle->Value() ? 1.0f : 0.0f;
    if (b_SoundOrMusic) {
        SetEffectsVolume(x);
    } else {
        SetMusicVolume(x);
    }
    SaveAll();
    Show(m_Off, !toggle->Value());
}

// ---- vibration
void Pnl_TogleVibration::Describe(mv::ClassBuilder<Pnl_TogleVibration>& c) {
    c.Field("m_Off", &Pnl_TogleVibration::m_Off);
}

void Pnl_TogleVibration::OnStart() {
    // Stored as a number; anything other than 0 counts as on, while the handler below writes only
    // 1 or 0.
    const bool on = ProFile::str_ProFileData.OPTONS_iVibration != 0;
    if (auto* toggle = Own<mv::Toggle>(*this)) {
        toggle->Set(on, false);
    }
    Show(m_Off, !on);
}

void Pnl_TogleVibration::OnValueChange() {
    const auto* toggle = Own<mv::Toggle>(*this);
    if (toggle == nullptr) {
        return;
    }
    const bool on = toggle->Value();
    ProFile::str_ProFileData.OPTONS_iVibration = on ? 1 : 0;
    // The choice is already in the profile, so it is kept even without a haptics service. Enabling
    // comes before the pulse, which lets the player feel that vibration is on.
    if (mv::IHaptics* h = mv::Haptics()) {
        h->SetEnabled(on);
        if (on) {
            h->Pulse(mv::HapticType::Selection);
        }
    }
    SaveAll();
    Show(m_Off, !on);
}

// ---- full screen
void Pnl_TogleFullScreen::OnStart() {
    // The shell is asked for the real window state, so the switch is right even if the mode was
    // changed elsewhere.
    const mv::IShell* shell = mv::Shell();
    if (auto* toggle = Own<mv::Toggle>(*this); toggle != nullptr && shell != nullptr) {
        toggle->Set(shell->FullScreen(), false);
    }
}

void Pnl_TogleFullScreen::OnValueChange() {
    const auto* toggle = Own<mv::Toggle>(*this);
    if (mv::IShell* shell = mv::Shell(); shell != nullptr && toggle != nullptr) {
        // The current screen size is passed back unchanged, so only the full-screen flag differs.
        const mv::Input& input = world().GetInput();
        shell->SetResolution(input.ScreenWidth(), input.ScreenHeight(), toggle->Value());
    }
}

// ---- generic switch
void Pnl_Togle::Describe(mv::ClassBuilder<Pnl_Togle>& c) {
    c.Field("b_ToggleState", &Pnl_Togle::b_ToggleState)
        .Enum("en_ToggleType", &Pnl_Togle::en_ToggleType,
              {{"DEFAULT", DEFAULT}, {"TIME_BAR", TIME_BAR}, {"SHOW_HELP", SHOW_HELP}});
}

// Runs on each opening, and the type decides what survives: DEFAULT always starts off, SHOW_HELP
// follows the player data, and TIME_BAR keeps the b_ToggleState it had.
void Pnl_Togle::OnEnable() {
    switch (en_ToggleType) {
    case DEFAULT: b_ToggleState = false; break;
    case SHOW_HELP: b_ToggleState = ProFile::str_PlayerData.iShowHelp == 1; break;
    case TIME_BAR: break;
    }
    if (auto* toggle = Own<mv::Toggle>(*this)) {
        toggle->Set(b_ToggleState, false);
    }
}

void Pnl_Togle::OnValueChange() {
    const auto* toggle = Own<mv::Toggle>(*this);
    if (toggle == nullptr) {
        return;
    }
    b_ToggleState = toggle->Value();
    switch (en_ToggleType) {
    case SHOW_HELP:
        ProFile::str_PlayerData.iShowHelp = b_ToggleState ? 1 : 0;
        ProFile::SaveCurentPlayer();
        break;
    case TIME_BAR: ProFile::SaveCurentPlayer(); break;
    case DEFAULT: break;
    }
}

// ---- volumes
void Pnl_OptionsSoundVol::OnStart() {
    if (auto* slider = Own<mv::Slider>(*this)) {
        slider->Set(static_cast<float>(ProFile::str_ProFileData.OPTONS_dSoundVol), false);
    }
}

// The new volume is heard while the slider moves, because it is applied here and not when the
// panel closes.
void Pnl_OptionsSoundVol::OnValueChange() {
    if (const auto* slider = Own<mv::Slider>(*this)) {
        SetEffectsVolume(slider->Value());
    }
}

void Pnl_OptionsMusicVol::OnStart() {
    if (auto* slider = Own<mv::Slider>(*this)) {
        slider->Set(static_cast<float>(ProFile::str_ProFileData.OPTONS_dMusicVol), false);
    }
}

void Pnl_OptionsMusicVol::OnValueChange() {
    if (const auto* slider = Own<mv::Slider>(*this)) {
        SetMusicVolume(slider->Value());
    }
}

// ---- tuning sliders
namespace {
// The slider works on the raw stored value and only the label is scaled: 0.5 with a factor of 20
// reads "10.0".
void StartTuning(const mv::Component& c, double stored, mv::Label* label, double factor) {
    if (auto* slider = Own<mv::Slider>(c)) {
        slider->Set(static_cast<float>(stored), false);
    }
    if (label != nullptr) {
        label->SetText(OneDecimal(stored * factor));
    }
}
// Writes through the pointer straight into the profile field. Without a slider the stored value
// stays as it was and the label is simply drawn again from it.
void ChangeTuning(const mv::Component& c, double* stored, mv::Label* label, double factor) {
    if (const auto* slider = Own<mv::Slider>(c)) {
        *stored = static_cast<double>(slider->Value());
    }
    if (label != nullptr) {
        label->SetText(OneDecimal(*stored * factor));
    }
}
} // namespace

void Pnl_PixelSpeed::Describe(mv::ClassBuilder<Pnl_PixelSpeed>& c) {
    c.Field("sPixelSpeed", &Pnl_PixelSpeed::sPixelSpeed);
}
// Start and change must name the same profile field and the same factor, or the label would jump
// at the first touch of the slider. Here that is OPTONS_Rezerv_02 and 20.
void Pnl_PixelSpeed::OnStart() {
    StartTuning(*this, ProFile::str_ProFileData.OPTONS_Rezerv_02, sPixelSpeed, 20.0);
}
void Pnl_PixelSpeed::OnValueChange() {
    ChangeTuning(*this, &ProFile::str_ProFileData.OPTONS_Rezerv_02, sPixelSpeed, 20.0);
}

void Pnl_Glue::Describe(mv::ClassBuilder<Pnl_Glue>& c) { c.Field("sGlue", &Pnl_Glue::sGlue); }
// The same pairing as above, with OPTONS_Rezerv_03 and a factor of 10: a stored 0.5 reads "5.0".
void Pnl_Glue::OnStart() {
    StartTuning(*this, ProFile::str_ProFileData.OPTONS_Rezerv_03, sGlue, 10.0);
}
void Pnl_Glue::OnValueChange() {
    ChangeTuning(*this, &ProFile::str_ProFileData.OPTONS_Rezerv_03, sGlue, 10.0);
}

// ---- resolution
void Pnl_PopUp_Resolution::Describe(mv::ClassBuilder<Pnl_PopUp_Resolution>& c) {
    c.Field("l_CurentResolution", &Pnl_PopUp_Resolution::l_CurentResolution);
}

void Pnl_PopUp_Resolution::OnStart() {
    const mv::Input& input = world().GetInput();
    if (l_CurentResolution != nullptr) {
        l_CurentResolution->SetText(SizeText(input.ScreenWidth(), input.ScreenHeight()));
    }
    auto* popup = Own<mv::PopupList>(*this);
    if (popup == nullptr) {
        return;
    }
    for (const mv::ScreenResolution& r : input.Resolutions()) {
        // Narrow modes are left out of the list, so 800x600 is not offered while 1024x768 is.
        // Positions in the popup therefore differ from positions in Resolutions().
        if (r.width >= 1024) {
            popup->AddItem(SizeText(r.width, r.height));
        }
    }
    // the list shows the size of the moment, among the modes or ahead of them
    const std::string now = SizeText(input.ScreenWidth(), input.ScreenHeight());
    // Fails when the current size is not among the entries, for example in a 900x700 window. The
    // entries are then copied out, the list is cleared, and the current size goes in first with
    // the old entries behind it, so that index 0 is the one to select.
    if (!popup->SetValue(now, false)) {
        std::vector<std::string> items = popup->Items();
        popup->ClearItems();
        popup->AddItem(now);
        for (std::string& item : items) {
            popup->AddItem(std::move(item));
        }
        popup->Select(0, false);
    }
    // Counted last, so it includes the current size when that was added in front.
    iListCount = static_cast<int32_t>(popup->Items().size());
}

// Looks the chosen text up among the supported modes instead of using the popup's position, which
// the width filter and an added first entry shift. With modes 800x600 and 1024x768, the popup's
// first entry can be mode 1. If several modes share a size, the first is taken.
void Pnl_PopUp_Resolution::OnSelectionChange() {
    const auto* popup = Own<mv::PopupList>(*this);
    if (popup == nullptr) {
        return;
    }
    index = -1;
    if (l_CurentResolution != nullptr) {
        l_CurentResolution->SetText(popup->Value());
    }
    const auto& supported = world().GetInput().Resolutions();
    for (size_t i = 0; i < supported.size(); ++i) {
        if (SizeText(supported[i].width, supported[i].height) == popup->Value()) {
            index = static_cast<int32_t>(i);
            break;
        }
    }
    mv::IShell* shell = mv::Shell();
    // An entry that is only the window's own size matches no mode and leaves index at -1; the
    // label changes but the shell is not called. Otherwise the full-screen state is passed on as
    // it is.
    if (index >= 0 && shell != nullptr) {
        const mv::ScreenResolution& r = supported[static_cast<size_t>(index)];
        shell->SetResolution(r.width, r.height, shell->FullScreen());
    }
}

// ---- difficulty
void Pnl_PopUp_Diffficulty::Describe(mv::ClassBuilder<Pnl_PopUp_Diffficulty>& c) {
    c.Field("l_CurentDifficulty", &Pnl_PopUp_Diffficulty::l_CurentDifficulty)
        .Field("L_DeffList", &Pnl_PopUp_Diffficulty::L_DeffList);
}

namespace {
// Checks the index itself, so callers may pass a stored value directly. Without a UI system the
// localisation key is shown in place of the translated text.
std::string DifficultyName(const std::vector<std::string>& keys, int32_t i) {
    if (i < 0 || i >= static_cast<int32_t>(keys.size())) {
        return "";
    }
    const std::string& key = keys[static_cast<size_t>(i)];
    mv::UiSystem* ui = mv::UiSystem::Current();
    return ui != nullptr ? ui->Strings().Text(key) : key;
}
} // namespace

// The entries are added in the order of L_DeffList, so a popup position is also an index into that
// list and into the stored difficulty. OnSelectionChange relies on this.
void Pnl_PopUp_Diffficulty::OnStart() {
    iListCount = static_cast<int32_t>(L_DeffList.size());
    auto* popup = Own<mv::PopupList>(*this);
    if (popup != nullptr) {
        popup->ClearItems();
        for (int32_t i = 0; i < iListCount; ++i) {
            popup->AddItem(DifficultyName(L_DeffList, i));
        }
        // the profile keeps the index inside the list (it is clamped on load)
        popup->Select(ProFile::str_PlayerData.iDifficult, false);
    }
    if (l_CurentDifficulty != nullptr) {
        l_CurentDifficulty->SetText(DifficultyName(L_DeffList, ProFile::str_PlayerData.iDifficult));
    }
}

void Pnl_PopUp_Diffficulty::OnSelectionChange() {
    const auto* popup = Own<mv::PopupList>(*this);
    if (popup == nullptr) {
        return;
    }
    index = popup->Index();
    // A negative index means nothing is selected; leaving here keeps it out of both the running
    // game and the player data.
    if (index < 0) {
        return;
    }
    if (l_CurentDifficulty != nullptr) {
        l_CurentDifficulty->SetText(DifficultyName(L_DeffList, index));
    }
    // The running game gets the value at once and the player data keeps it for later; if only one
    // were set, the two would disagree.
    if (GameParameter* g = GameParameter::instace) {
        g->iDifficulty = index;
    }
    ProFile::str_PlayerData.iDifficult = index;
    ProFile::SaveCurentPlayer();
}

// ---- version
namespace {
// Both version labels take the number from here and differ only in the prefix they add.
std::string AppVersion() {
    const mv::IShell* shell = mv::Shell();
    return shell != nullptr ? shell->Version() : "";
}
} // namespace

void Pnl_Version::Describe(mv::ClassBuilder<Pnl_Version>& c) {
    c.Field("s_Version", &Pnl_Version::s_Version);
}
void Pnl_Version::OnStart() {
    if (s_Version != nullptr) {
        s_Version->SetText("v. " + AppVersion());
    }
}

void Pnl_AvtoVersion::Describe(mv::ClassBuilder<Pnl_AvtoVersion>& c) {
    c.Field("s_Version", &Pnl_AvtoVersion::s_Version);
}
void Pnl_AvtoVersion::OnStart() {
    if (s_Version != nullptr) {
        s_Version->SetText("Version" + AppVersion());
    }
}

// No shell counts as not being on a desktop. The test runs whenever the object is enabled, so
// activating it again elsewhere switches it straight back off.
void Pnl_DesktopOnly::OnEnable() {
    const mv::IShell* shell = mv::Shell();
    if (shell == nullptr || !shell->IsDesktop()) {
        gameObject().SetActive(false);
    }
}
