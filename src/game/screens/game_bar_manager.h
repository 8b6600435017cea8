// Decides which screen panels are visible: each panel operation opens one
// panel, closes the others of its group, records the panel, sets the input
// freeze and shows or hides the tap-to-play surface. One instance per run.
#pragma once

#include "game/level/session.h"
#include "game/screens/hud_notices.h"
#include "platform/core/class_info.h"
#include "platform/render/camera.h"
#include "platform/ui/graphics.h"

#include <string>

enum enumOpenPanel : int32_t {
    PANEL_SELECT_DEFAULT = 0,
    PANEL_SELECT_PAUSE = 1,
    PANEL_SELECT_AN_PAUSE = 2,
};

enum enumMemoryPanel : int32_t {
    PANEL_MEMORY_LEVEL_NONE = 0,
    PANEL_MEMORY_LEVEL_01 = 1,
    PANEL_MEMORY_LEVEL_02 = 2,
};

class GameBarManager : public mv::Component {
public:
    static bool b_GameBarManager;
    static GameBarManager* instance;

    mv::GameObject* m_GameScreen = nullptr;
    mv::GameObject* m_LevelComplite = nullptr;
    mv::GameObject* m_LevelFail = nullptr;
    mv::GameObject* m_ChestRoom = nullptr;
    mv::GameObject* m_DailyBonus = nullptr;
    mv::GameObject* m_RateUs = nullptr;
    mv::GameObject* m_TapToPlay = nullptr;
    mv::GameObject* m_WiFiPanel = nullptr;
    mv::GameObject* m_ShopPanel = nullptr;
    mv::GameObject* m_OptionsPanel = nullptr;
    mv::GameObject* m_Hud = nullptr;
    mv::GameObject* m_KillNotify = nullptr;
    // The start panel's shop and options buttons: shown with the start panel
    // and in play, hidden while a result panel is up.
    mv::GameObject* m_MenuRow = nullptr;
    // The start panel's play button and joystick: shown only while a loaded
    // level waits for its start, hidden once any start control started it
    // and on the result panels.
    mv::GameObject* m_StartControls = nullptr;
    mv::Label* l_DebudString = nullptr;
    mv::Camera* m_GuiCamera = nullptr; // draws the panels; the player stacks it on its camera
    Pnl_SpiderPlane* m_SpiderPlane = nullptr;
    int32_t iNumLifePos = 0;
    enumOpenPanel en_OpenPanel = PANEL_SELECT_DEFAULT;
    enumMemoryPanel en_MemoryPanel = PANEL_MEMORY_LEVEL_NONE;
    mv::GameObject* RootPanel_FerstLevel = nullptr;
    // the overlay open above the panels (only the no-internet notice); null when none
    mv::GameObject* RootPanel_SecondLevel = nullptr;
    mv::GameObject* m_LastOpenPanel = nullptr;
    bool b_LastFreezeGameScreen = false;

    void SetMainMenu();
    void SetGameStartPanel();
    void SetShotPanel(bool b_Show);
    void SetLevelComplite();
    void SetLevelFail();
    void SetChestRoom();
    void SetDaylyBonus();
    void SetRateUs();
    // The shop and the options open over whatever is shown (the top bar goes)
    // and pause the game: aiming stops, and game time stops for the options
    // always and for the shop when it opens during play. Closing brings the
    // top bar back, resumes, and makes the panel recorded before it the last
    // open panel again (so the no-internet overlay returns there).
    void SetShop();
    void SetOptions();
    void CloseShop();
    void CloseOptions();
    // Opens the no-internet overlay above whatever is shown.
    void SetNoWiFi();
    // Closes the overlay and shows the last panel again.
    void ReopenLastPanel();
    void SetGameMode();
    void SetDebugString(const std::string& s_Debug);
    void SetKillNotify(int32_t i_Num);
    void SpiderLaunch();

    static void Describe(mv::ClassBuilder<GameBarManager>& c);
    // The level session's kill_notice, spider and gui_camera.
    static void RegisterLevelHooks(level::Hooks& hooks);
    static void ResetStatics();
    static bool Trace(mv::World& world, mv::TraceBlock& block);

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

private:
    // "on" is the panel activation, "off" a plain deactivation; unset panels are skipped.
    void On(mv::GameObject* panel);
    static void Off(mv::GameObject* panel);
    // The freeze flag and the panel set of one row of the panel table.
    struct Row {
        bool game_screen, complete, fail, chest, rate_us, daily;
    };
    void Apply(const Row& row);
    // The menu row and the start controls of the start panel.
    void ShowStartRow(bool menu, bool start_controls);
    // The daily bonus at the game's first main menu of a calendar day.
    void OpenDailyBonusOncePerDay();
    // Opens a panel over the others; stop_time also stops game time.
    void OpenOver(mv::GameObject* panel, bool stop_time);
    void CloseOver(mv::GameObject* panel);
    mv::GameObject* m_PanelBeforeOver =
        nullptr; // the last open panel when the shop or options opened
};
