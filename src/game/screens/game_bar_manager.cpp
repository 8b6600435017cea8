/*
 * Opens, closes and remembers the game's screen panels. The panel setters describe the wanted set
 * as a Row for Apply, then store the shown panel in m_LastOpenPanel, which is where
 * ReopenLastPanel returns after the no-internet overlay. The shop and options take another path,
 * OpenOver and CloseOver, which leave the other panels up and pause instead. Input freeze and
 * pause live in the shared GameParameter, so setters that freeze rely on SetMainMenu to release
 * it. The level session reaches the manager through hooks that look up the static instance.
 */
#include "game/screens/game_bar_manager.h"

#include "game/level/game_parameter.h"
#include "game/level/session.h"
#include "game/profile/profile.h"
#include "game/screens/chest_room.h"
#include "game/screens/hud_counters.h"
#include "game/screens/touch_controls.h"
#include "game/screens/wallet.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

// Set by the first OnCreate and cleared only by ResetStatics, whereas instance also goes back to
// null in OnDestroy.
bool GameBarManager::b_GameBarManager = false;
GameBarManager* GameBarManager::instance = nullptr;

// The hooks capture nothing and read instance when they fire, so they may be registered before the
// manager is created. With no manager the notices do nothing and gui_camera returns null.
void GameBarManager::RegisterLevelHooks(level::Hooks& hooks) {
    hooks.kill_notice = [](int32_t multiple) {
        if (instance != nullptr) {
            instance->SetKillNotify(multiple);
        }
    };
    hooks.spider = [] {
        if (instance != nullptr) {
            instance->SpiderLaunch();
        }
    };
    hooks.no_connection = [] {
        if (instance != nullptr) {
            instance->SetNoWiFi();
        }
    };
    hooks.gui_camera = []() -> mv::Camera* {
        return instance != nullptr ? instance->m_GuiCamera : nullptr;
    };
}

// Registers the references and iNumLifePos under their field names. Runtime state such as
// m_LastOpenPanel, m_PanelBeforeOver and RootPanel_SecondLevel is not registered.
void GameBarManager::Describe(mv::ClassBuilder<GameBarManager>& c) {
    c.Field("m_GameScreen", &GameBarManager::m_GameScreen)
        .Field("m_LevelComplite", &GameBarManager::m_LevelComplite)
        .Field("m_LevelFail", &GameBarManager::m_LevelFail)
        .Field("m_ChestRoom", &GameBarManager::m_ChestRoom)
        .Field("m_DailyBonus", &GameBarManager::m_DailyBonus)
        .Field("m_RateUs", &GameBarManager::m_RateUs)
        .Field("m_TapToPlay", &GameBarManager::m_TapToPlay)
        .Field("m_WiFiPanel", &GameBarManager::m_WiFiPanel)
        .Field("m_ShopPanel", &GameBarManager::m_ShopPanel)
        .Field("m_OptionsPanel", &GameBarManager::m_OptionsPanel)
        .Field("m_Hud", &GameBarManager::m_Hud)
        .Field("m_KillNotify", &GameBarManager::m_KillNotify)
        .Field("m_MenuRow", &GameBarManager::m_MenuRow)
        .Field("m_StartControls", &GameBarManager::m_StartControls)
        .Field("l_DebudString", &GameBarManager::l_DebudString)
        .Field("m_GuiCamera", &GameBarManager::m_GuiCamera)
        .Field("m_SpiderPlane", &GameBarManager::m_SpiderPlane)
        .Field("iNumLifePos", &GameBarManager::iNumLifePos)
        .Field("RootPanel_FerstLevel", &GameBarManager::RootPanel_FerstLevel);
}

// Both statics are cleared together: with b_GameBarManager left true, the next manager created
// would destroy its own object in OnCreate.
void GameBarManager::ResetStatics() {
    b_GameBarManager = false;
    instance = nullptr;
}

void GameBarManager::OnCreate() {
    // A second manager removes itself before touching instance, so the hooks keep reaching the
    // first one.
    if (b_GameBarManager) {
        world().Destroy(&gameObject());
        return;
    }
    instance = this;
    world().KeepOnLoad(&gameObject());
    b_GameBarManager = true;
}

void GameBarManager::OnStart() {
    en_OpenPanel = PANEL_SELECT_DEFAULT;
    en_MemoryPanel = PANEL_MEMORY_LEVEL_NONE;
}

void GameBarManager::OnDestroy() {
    // A duplicate that destroyed itself in OnCreate never became instance, so its destruction must
    // not clear the pointer to the live manager.
    if (instance == this) {
        instance = nullptr;
    }
}

void GameBarManager::On(mv::GameObject* panel) {
    if (panel != nullptr) {
        world().ActivatePanel(panel);
    }
}

void GameBarManager::Off(mv::GameObject* panel) {
    if (panel != nullptr) {
        panel->SetActive(false);
    }
}

void GameBarManager::Apply(const Row& row) {
    // Closing first, so a panel opened below sees the others already gone.
    const std::pair<mv::GameObject*, bool> panels[] = {
        {m_GameScreen, row.game_screen}, {m_LevelComplite, row.complete},
        {m_LevelFail, row.fail},         {m_ChestRoom, row.chest},
        {m_RateUs, row.rate_us},         {m_DailyBonus, row.daily}};
    // Two passes over the same table: with complete and game_screen set, the other four panels are
    // closed first, then these two are activated in table order.
    for (const auto& [panel, open] : panels) {
        if (!open) {
            Off(panel);
        }
    }
    // These two have no flag in Row, so every row closes them.
    Off(m_WiFiPanel);
    Off(m_ShopPanel);
    for (const auto& [panel, open] : panels) {
        if (open) {
            On(panel);
        }
    }
}

void GameBarManager::ShowStartRow(bool menu, bool start_controls) {
    if (m_MenuRow != nullptr) {
        m_MenuRow->SetActive(menu);
    }
    if (m_StartControls != nullptr) {
        m_StartControls->SetActive(start_controls);
    }
}

void GameBarManager::SetMainMenu() {
    mv::LogVerbose("SetMainMenu");
    // the first main menu of a new profile starts the daily-bonus cycle at day 0
    if (ProFile::str_PlayerData.iDaysCounter < 0) {
        ++ProFile::str_PlayerData.iDaysCounter;
    }
    GameParameter* g = GameParameter::instace;
    // Only the two menu states reset the level and rebuild the start panel; in any other state
    // this call just releases the input freeze.
    if (g != nullptr &&
        (g->en_MainMenuState == GAME_START_MENU || g->en_MainMenuState == GAME_PLAY_MENU)) {
        // The level goes idle before SetGameStartPanel runs, because that function shows the start
        // controls for a running level only in LEVEL_IDLE.
        if (level::Running()) {
            level::SetState(LEVEL_IDLE);
        }
        g->ResetLevelStatistic();
        SetGameStartPanel();
    }
    // Released before the daily bonus check: SetDaylyBonus freezes input again, and a release
    // after it would undo that.
    if (g != nullptr) {
        g->b_FreezeGameScreenInput = false;
    }
    OpenDailyBonusOncePerDay();
}

void GameBarManager::OpenDailyBonusOncePerDay() {
    // Only the main menu the game starts at: never over play, and never on
    // the way out of a result panel (next level, restart and skip reach the
    // main menu as GAME_PLAY_MENU).
    const GameParameter* g = GameParameter::instace;
    // Returning here leaves the stored day untouched, so a visit that cannot show the bonus does
    // not use up the day.
    if (g == nullptr || g->en_MainMenuState != GAME_START_MENU || m_DailyBonus == nullptr) {
        return;
    }
    // A reference into the profile, so assigning last below changes the player data itself. With 0
    // stored and today 100, the first visit stores 100 and shows nothing; a visit on day 101
    // stores 101, saves and opens the bonus; another visit on day 101 returns early.
    int32_t& last = ProFile::str_PlayerData.iDayLastStart;
    const int32_t today = calendar::Today();
    if (last == today) {
        return;
    }
    // a new profile's first day only starts the calendar: the first level
    // comes first (a store written before the day was kept reads 0)
    const bool first_start = last <= 0;
    last = today;
    if (first_start) {
        return; // kept with the next save
    }
    // Saved before the panel opens, so a run that ends with the bonus on screen has already
    // recorded today.
    ProFile::SaveCurentPlayer();
    ProFile::SaveProFile();
    SetDaylyBonus();
}

void GameBarManager::SetGameStartPanel() {
    mv::LogVerbose("SetGameStartPanel");
    Apply({.game_screen = true,
           .complete = false,
           .fail = false,
           .chest = false,
           .rate_us = false,
           .daily = false});
    m_LastOpenPanel = m_GameScreen;
    // the start controls only while the level waits: a start control's own
    // start comes through here with the level already starting
    ShowStartRow(true, !level::Running() || level::State() == LEVEL_IDLE);
    // Read before SetShotPanel, which activates the panel; afterwards it could no longer tell a
    // panel that stayed shown from one just opened.
    const bool tap_was_shown = m_TapToPlay != nullptr && m_TapToPlay->ActiveInHierarchy();
    SetShotPanel(true);
    // Showing the panel re-arms its tap surface; a panel that stayed shown
    // (a level loaded under it) is re-armed here, or the level could never start.
    if (tap_was_shown) {
        if (auto* tap = m_TapToPlay->GetComponent<Pnl_TapToPlay>()) {
            tap->Rearm();
        }
    }
}

void GameBarManager::SetShotPanel(bool b_Show) {
    if (m_TapToPlay == nullptr) {
        return;
    }
    if (b_Show) {
        world().ActivatePanel(m_TapToPlay);
    } else {
        m_TapToPlay->SetActive(false);
    }
}

namespace {
// Sets the flag only; SetMainMenu clears it, and ReopenLastPanel puts back the value saved by
// SetNoWiFi. Without a GameParameter nothing is frozen.
void Freeze() {
    if (GameParameter* g = GameParameter::instace) {
        g->b_FreezeGameScreenInput = true;
    }
}
} // namespace

// The game screen stays open behind the result, unlike for the chest room, daily bonus and rate-us
// panels, which replace it. The tap surface is hidden so that the result panel is not covered by a
// level start.
void GameBarManager::SetLevelComplite() {
    Freeze();
    ShowStartRow(false, false);
    Apply({.game_screen = true,
           .complete = true,
           .fail = false,
           .chest = false,
           .rate_us = false,
           .daily = false});
    SetShotPanel(false);
    m_LastOpenPanel = m_LevelComplite;
}

void GameBarManager::SetLevelFail() {
    Freeze();
    ShowStartRow(false, false);
    Apply({.game_screen = true,
           .complete = false,
           .fail = true,
           .chest = false,
           .rate_us = false,
           .daily = false});
    SetShotPanel(false);
    m_LastOpenPanel = m_LevelFail;
}

void GameBarManager::SetChestRoom() {
    Freeze();
    Apply({.game_screen = false,
           .complete = false,
           .fail = false,
           .chest = true,
           .rate_us = false,
           .daily = false});
    SetShotPanel(false);
    m_LastOpenPanel = m_ChestRoom;
    // dealt here only: the overlay's reopen shows the same room again
    if (m_ChestRoom != nullptr) {
        if (auto* room = m_ChestRoom->GetComponent<Pnl_ChestRoom>()) {
            room->DealChestRoom();
        }
    }
}

void GameBarManager::SetDaylyBonus() {
    Freeze();
    Apply({.game_screen = false,
           .complete = false,
           .fail = false,
           .chest = false,
           .rate_us = false,
           .daily = true});
    SetShotPanel(false);
    m_LastOpenPanel = m_DailyBonus;
}

// Follows the same steps as SetDaylyBonus: freeze, swap the panels, hide the tap surface, record
// the panel for the overlay's return.
void GameBarManager::SetRateUs() {
    Freeze();
    Apply({.game_screen = false,
           .complete = false,
           .fail = false,
           .chest = false,
           .rate_us = true,
           .daily = false});
    SetShotPanel(false);
    m_LastOpenPanel = m_RateUs;
}

// Example: with m_LevelFail recorded, opening the shop stores m_LevelFail in m_PanelBeforeOver and
// records the shop. Opening the options from there records the options but still keeps
// m_LevelFail.
void GameBarManager::OpenOver(mv::GameObject* panel, bool stop_time) {
    // a second opening (the overlay's reopen) keeps the panel it first covered
    if (m_LastOpenPanel != m_ShopPanel && m_LastOpenPanel != m_OptionsPanel) {
        m_PanelBeforeOver = m_LastOpenPanel;
    }
    m_LastOpenPanel = panel;
    Off(m_Hud);
    On(panel);
    // The pause flag is set for each opening, while the time scale changes only on request, so a
    // shop opened outside play pauses aiming with game time still running.
    if (GameParameter* g = GameParameter::instace) {
        g->pause = true;
    }
    if (stop_time) {
        world().SetTimeScale(0.0f);
    }
}

void GameBarManager::CloseOver(mv::GameObject* panel) {
    Off(panel);
    On(m_Hud);
    // If another operation recorded its own panel in the meantime, such as SetLevelFail under an
    // open shop, that record stays.
    if (m_LastOpenPanel == panel) {
        m_LastOpenPanel = m_PanelBeforeOver;
    }
    m_PanelBeforeOver = nullptr;
    if (GameParameter* g = GameParameter::instace) {
        g->pause = false;
    }
    // Set back to 1 whether or not the opening stopped time, so no earlier scale is remembered.
    world().SetTimeScale(1.0f);
}

void GameBarManager::SetShop() {
    OpenOver(m_ShopPanel, level::Running() && level::State() == LEVEL_PLAY);
}

void GameBarManager::SetOptions() { OpenOver(m_OptionsPanel, true); }

void GameBarManager::CloseShop() { CloseOver(m_ShopPanel); }

void GameBarManager::CloseOptions() { CloseOver(m_OptionsPanel); }

void GameBarManager::SetNoWiFi() {
    if (GameParameter* g = GameParameter::instace) {
        // Saved before the overlay forces the freeze, so that ReopenLastPanel can give back free
        // input over play or keep a result panel frozen.
        b_LastFreezeGameScreen = g->b_FreezeGameScreenInput;
        g->b_FreezeGameScreenInput = true;
    }
    // Panels are closed here without changing m_LastOpenPanel; that record is what ReopenLastPanel
    // uses to bring the right one back.
    Off(m_LevelComplite);
    Off(m_LevelFail);
    Off(m_ChestRoom);
    Off(m_DailyBonus);
    Off(m_RateUs);
    On(m_WiFiPanel);
    Off(m_ShopPanel);
    RootPanel_SecondLevel = m_WiFiPanel;
}

void GameBarManager::ReopenLastPanel() {
    if (GameParameter* g = GameParameter::instace) {
        g->b_FreezeGameScreenInput = b_LastFreezeGameScreen;
    }
    // The recorded panel is activated before the overlay is hidden. If none was recorded, On skips
    // the null and only the overlay closes.
    On(m_LastOpenPanel);
    if (RootPanel_SecondLevel != nullptr) {
        RootPanel_SecondLevel->SetActive(false);
    }
    RootPanel_SecondLevel = nullptr;
}

void GameBarManager::SetGameMode() {
    if (m_GameScreen != nullptr) {
        if (auto* screen = m_GameScreen->GetComponent<Pnl_GameScreen>()) {
            screen->SetGameMode();
        }
    }
}

void GameBarManager::SetDebugString(const std::string& s_Debug) {
    if (l_DebudString != nullptr) {
        l_DebudString->SetText(s_Debug);
    }
}

void GameBarManager::SetKillNotify(int32_t i_Num) {
    if (m_KillNotify == nullptr) {
        return;
    }
    // The count is handed over before the object is activated, so it is already passed on when the
    // notice appears.
    if (auto* notify = m_KillNotify->GetComponent<Pnl_KillNotify>()) {
        notify->SeKillNotify(i_Num);
    }
    m_KillNotify->SetActive(true);
}

void GameBarManager::SpiderLaunch() {
    if (m_SpiderPlane != nullptr) {
        m_SpiderPlane->SpiderLaunch();
    }
}

// Reports the recorded panel, the overlay and the tap surface. Unset panels are written as empty
// names, and without a manager the block is left untouched and false is returned.
bool GameBarManager::Trace(mv::World& /*world*/, mv::TraceBlock& block) {
    const GameBarManager* m = instance;
    if (m == nullptr) {
        return false;
    }
    block.Set("m_LastOpenPanel", m->m_LastOpenPanel != nullptr ? m->m_LastOpenPanel->Name() : "");
    block.Set("overlay",
              m->RootPanel_SecondLevel != nullptr ? m->RootPanel_SecondLevel->Name() : "");
    block.Set("tap_to_play", m->m_TapToPlay != nullptr && m->m_TapToPlay->ActiveInHierarchy());
    return true;
}
