#include "game/flow/level_handler.h"

#include "game/ads/ads_handler.h"
#include "game/analytics/analytics.h"

#include "game/audio/sound_manager.h"
#include "game/flow/catalogue.h"
#include "game/level/game_parameter.h"
#include "game/player/player_navmesh.h"
#include "game/profile/profile.h"
#include "game/screens/game_bar_manager.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/services/haptics.h"
#include "platform/ui/controls.h"
#include "platform/ui/ui_system.h"

LevelHandler* LevelHandler::instace = nullptr;

namespace {

constexpr float kEndWait = 1.5f;      // seconds from a win or a loss to its panel
constexpr float kCompleteWait = 1.0f; // the wait of SetLevelComplite
constexpr float kNoLimit = -1.0f;     // a ray with no distance limit
constexpr float kShotReach = 10.0f;   // units: a release fires at what lies this near

void Pulse(mv::HapticType type) {
    if (mv::IHaptics* h = mv::Haptics()) {
        h->Pulse(type);
    }
}

GameBarManager* Panels() { return GameBarManager::instance; }

// The player of the loaded level, as its PlayGround names it.
Player_NavMesh* PlayerOf(const mv::GameObject* level) {
    // The level object may be gone or already marked destroyed, so callers must be ready for null.
    if (level == nullptr || level->IsDestroyed()) {
        return nullptr;
    }
    const PlayGround* ground = level->GetComponent<PlayGround>();
    return ground != nullptr ? ground->m_Player_NavMesh : nullptr;
}

} // namespace

const char* LevelStateName(enumLevelHandlerState state) {
    // There is no default case, so a compiler can warn when a new state lacks a name; a value
    // outside the enumeration falls through to "?".
    switch (state) {
    case LEVEL_IDLE: return "LEVEL_IDLE";
    case LEVEL_START: return "LEVEL_START";
    case LEVEL_PLAY: return "LEVEL_PLAY";
    case LEVEL_WIN: return "LEVEL_WIN";
    case LEVEL_COMPLITE: return "LEVEL_COMPLITE";
    case LEVEL_FAIL: return "LEVEL_FAIL";
    case LEVEL_FINISH: return "LEVEL_FINISH";
    case LEVEL_NEXT_PLAY_GROUND: return "LEVEL_NEXT_PLAY_GROUND";
    }
    return "?";
}

void LevelHandler::Describe(mv::ClassBuilder<LevelHandler>& c) {
    c.Field("b_ZeroAmbientLight", &LevelHandler::b_ZeroAmbientLight)
        .Field("m_PlayGround", &LevelHandler::m_PlayGround)
        .Field("b_UsedCurentPlayGround", &LevelHandler::b_UsedCurentPlayGround)
        .Field("f_FinishDelayTime", &LevelHandler::f_FinishDelayTime)
        .Range(0, 600)
        .Field("m_VictorySfxPref", &LevelHandler::m_VictorySfxPref);
}

void LevelHandler::RegisterLevelHooks(level::Hooks& hooks) {
    hooks.running = [] { return instace != nullptr; };
    hooks.load_count = [] { return instace != nullptr ? instace->LoadCount() : 0; };
    hooks.skip_level = [] {
        if (instace != nullptr) {
            instace->SkipLevel();
        }
    };
    hooks.state = [] { return instace != nullptr ? instace->en_LevelHandlerState : LEVEL_IDLE; };
    hooks.set_state = [](enumLevelHandlerState state) {
        if (instace != nullptr) {
            instace->en_LevelHandlerState = state;
        }
    };
    hooks.root = []() -> mv::GameObject* {
        return instace != nullptr ? instace->m_PlayGround.Get() : nullptr;
    };
    hooks.next_level = [] {
        if (instace != nullptr) {
            instace->NextLevel();
        }
    };
    hooks.restart_level = [] {
        if (instace != nullptr) {
            instace->RestartLevel();
        }
    };
    hooks.win_result = [] {
        if (instace != nullptr) {
            instace->SetWinResult();
        }
    };
    hooks.take_level_name = [](std::string* name) {
        if (instace == nullptr || !instace->b_NewLevelName) {
            return false;
        }
        *name = instace->s_LevelName;
        instace->b_NewLevelName = false;
        return true;
    };
}

void LevelHandler::OnCreate() {
    instace = this;
    aim_layers_ = {world().MaskOf({"HitSphere"})};
    if (b_ZeroAmbientLight) {
        world().SetAmbientLight({0.0f, 0.0f, 0.0f, 0.0f});
    }
}

void LevelHandler::OnDestroy() {
    // Another handler may have taken the pointer since, and its entry must not be cleared.
    if (instace == this) {
        instace = nullptr;
    }
}

void LevelHandler::OnStart() {
    if (mv::IHaptics* h = mv::Haptics()) {
        h->SetEnabled(ProFile::str_ProFileData.OPTONS_iVibration != 0);
    }
    if (ProFile::str_PlayerData.i_TotalLevelCount >= 0) {
        if (GameBarManager* panels = Panels()) {
            panels->SetMainMenu();
        }
    }
    // GameParameter outlives the scene, so counters left from before are overwritten here:
    // earnings start at 0, and the wallet and keys come from the profile.
    if (GameParameter* g = GameParameter::instace) {
        g->i_EarnScore = 0;
        g->i_CurentScore = ProFile::str_PlayerData.iScoress;
        g->i_EarnCoin = 0;
        g->i_CurentCoin = ProFile::str_PlayerData.iCoins;
        g->i_Life = 3;
        g->i_LootKey = 0;
        g->i_Key = ProFile::str_PlayerData.iKey;
    }
    LoadPlayGround();
}

void LevelHandler::LoadPlayGround() {
    GameParameter* g = GameParameter::instace;
    if (b_UsedCurentPlayGround && m_PlayGround != nullptr) {
        b_UsedCurentPlayGround = false;
    } else {
        if (mv::GameObject* old = m_PlayGround.Get()) {
            if (auto* level = old->GetComponent<PlayGround>()) {
                level->DeleteNavMeshSurface();
            }
            world().Destroy(old);
            m_PlayGround = nullptr;
        }
        const PlayGroundHandler* catalogue = PlayGroundHandler::instace;
        if (catalogue != nullptr && g != nullptr) {
            const int wanted = g->i_CurentLevel;
            const int index = catalogue->ValidIndex(wanted);
            if (index < 0) {
                mv::LogError("LoadPlayGround: the level catalogue is empty");
            } else {
                if (index != wanted) {
                    mv::Log("LoadPlayGround: level index " + std::to_string(wanted) +
                            " is outside the catalogue of " +
                            std::to_string(catalogue->m_PlayGroundList.size()) + "; loading " +
                            std::to_string(index));
                    CorrectLevelIndex(wanted, index);
                }
                const mv::Template* level = catalogue->GetPlayGround(index);
                if (level != nullptr) {
                    m_PlayGround =
                        world().Instantiate(*level, mv::Vec3{}, mv::Quat::Identity(), nullptr);
                    s_LevelName = level->Name();
                    b_NewLevelName = true;
                }
            }
        }
    }
    b_WinApplied = false;
    ++load_count_;
    // the banner shows in the menus between levels; an ad outcome no panel
    // took is dropped with the level it was asked in
    ads::ShowBanner();
    ads::DropUnconsumedOutcome();
    if (g != nullptr) {
        g->b_FirstLevelStart = true;
    }
}

void LevelHandler::CorrectLevelIndex(int wanted, int index) {
    // The level that loads is the one the game and the saved profile record,
    // so a win moves on from it rather than replaying it.
    GameParameter* g = GameParameter::instace;
    g->i_CurentLevel = index;
    if (g->i_NextLevel == wanted) {
        g->i_NextLevel = index;
    }
    structPlayerData& player = ProFile::str_PlayerData;
    if (player.i_NextLevel == wanted) {
        player.i_NextLevel = index;
        ProFile::SaveCurentPlayer();
        ProFile::SaveProFile();
    }
}

// Shared end of next, restart and skip. GameParameter must exist; the three callers check that.
// b_GameLose has to be cleared, because Play ends the level as lost on its first frame if it is
// still set.
void LevelHandler::LeaveLevel() {
    GameParameter* g = GameParameter::instace;
    g->i_Life = 3;
    g->i_LootKey = 0;
    g->b_GameLose = false;
    LoadPlayGround();
    if (GameBarManager* panels = Panels()) {
        panels->SetMainMenu();
    }
}

void LevelHandler::NextLevel() {
    GameParameter* g = GameParameter::instace;
    if (g == nullptr) {
        return;
    }
    if (m_VictorySfx != nullptr) {
        world().Destroy(m_VictorySfx.Get());
        m_VictorySfx = nullptr;
    }
    g->en_MainMenuState = GAME_PLAY_MENU;
    ProFile::str_PlayerData.iScoress += g->i_EarnScore;
    g->i_TotalLevelCount = ProFile::str_PlayerData.i_TotalLevelCount;
    g->i_CurentLevel = g->i_NextLevel;
    g->i_EarnScore = 0;
    g->i_EarnCoin = 0;
    level::BankAndSaveWallet();
    LeaveLevel();
    ads::ShowInterstitial();
}

void LevelHandler::RestartLevel() {
    GameParameter* g = GameParameter::instace;
    if (g == nullptr) {
        return;
    }
    en_LevelHandlerState = LEVEL_FINISH;
    g->en_MainMenuState = GAME_PLAY_MENU;
    g->i_EarnScore = 0;
    g->i_EarnCoin = 0;
    str_LevelStatistic::fRestartSpendTime = world().GameTime() - str_LevelStatistic::fStartTime;
    analytics::ReportLevelRestart();
    LeaveLevel();
}

void LevelHandler::SkipLevel() {
    GameParameter* g = GameParameter::instace;
    if (g == nullptr) {
        return;
    }
    g->en_MainMenuState = GAME_PLAY_MENU;
    g->i_TotalLevelCount = ProFile::str_PlayerData.i_TotalLevelCount;
    g->i_CurentLevel = g->i_NextLevel;
    g->i_EarnScore = 0;
    g->i_EarnCoin = 0;
    str_LevelStatistic::fRestartSpendTime = world().GameTime() - str_LevelStatistic::fStartTime;
    analytics::ReportLevelSkip();
    level::BankAndSaveWallet();
    // A skip leaves the lost level behind as a next level does; otherwise
    // a skip from the fail panel would fail the next level at once.
    LeaveLevel();
}

void LevelHandler::SetWinResult() {
    // Once per loaded level: a skip right after a win must not advance twice.
    if (b_WinApplied) {
        return;
    }
    b_WinApplied = true;
    structPlayerData& player = ProFile::str_PlayerData;
    player.i_NextLevel += 1;
    player.i_TotalLevelCount += 1;
    const PlayGroundHandler* catalogue = PlayGroundHandler::instace;
    const int count =
        catalogue != nullptr ? static_cast<int>(catalogue->m_PlayGroundList.size()) : 0;
    // With 5 templates, winning level 4 makes the next 5, which wraps to 1, while
    // i_TotalLevelCount keeps growing. An absent or empty catalogue also gives 1, and with a
    // single template ValidIndex later turns that 1 into 0.
    if (player.i_NextLevel >= count) {
        // template 0 is played only until the first win
        player.i_NextLevel = 1;
    }
    if (GameParameter* g = GameParameter::instace) {
        g->i_NextLevel = player.i_NextLevel;
    }
}

// Starts the wait without setting a result: when it ends, the level counts as won if bTaskComplite
// is set and as failed otherwise.
void LevelHandler::SetLevelComplite() {
    en_LevelHandlerState = LEVEL_COMPLITE;
    f_EventTime_01 = world().GameTime() + kCompleteWait;
}

// Draws an index and loads nothing; 0 stands in when there is no catalogue.
int LevelHandler::SetRandomLevel() const {
    const PlayGroundHandler* catalogue = PlayGroundHandler::instace;
    return catalogue != nullptr ? catalogue->GetRandomPlayGroundId(true) : 0;
}

void LevelHandler::OnQuit() {
    // Quitting keeps what the wallet holds, as moving on would.
    level::BankAndSaveWallet();
}

void LevelHandler::Play() {
    GameParameter* g = GameParameter::instace;
    const float now = world().GameTime();
    if (!g->b_GameLose && g->bTaskComplite) {
        en_LevelHandlerState = LEVEL_COMPLITE;
        sfx::Play(WIN_01);
        Pulse(mv::HapticType::Success);
        f_EventTime_01 = now + kEndWait;
    } else if (g->b_GameLose) {
        // A landed attack loses the level even when the route's end was
        // reached in the same frame: the player is down.
        g->bTaskComplite = false;
        sfx::Play(FAIL_01);
        Pulse(mv::HapticType::Failure);
        en_LevelHandlerState = LEVEL_COMPLITE;
        f_EventTime_01 = now + kEndWait;
    }
    ReadPointer();
}

namespace {
// A press on one of the screen's buttons (options, restart, skip, shop) is
// the button's: it neither aims nor throws. The tap surface under the whole
// screen is no button, so a press anywhere else still aims.
bool OverButton(mv::Vec2 pixel) {
    const mv::UiSystem* ui = mv::UiSystem::Current();
    const mv::Widget* under = ui != nullptr ? ui->HitTest(pixel) : nullptr;
    return under != nullptr && under->gameObject().GetComponent<mv::Button>() != nullptr;
}
} // namespace

void LevelHandler::ReadPointer() {
    const GameParameter* g = GameParameter::instace;
    if (g == nullptr || g->pause) {
        // a paused game neither aims nor throws, nor keeps a throw for later
        b_Tap = false;
        b_AimHit = false;
        return;
    }
    Player_NavMesh* player = PlayerOf(m_PlayGround.Get());
    const mv::Input& input = world().GetInput();
    // Every press and release of the frame, in the order they came: a click
    // whose press and release share a frame throws, and a press that began
    // before play (the start tap) throws nothing when it lifts.
    for (const mv::PointerEvent& e : input.Events()) {
        if (e.action == mv::PointerAction::Press) {
            b_Tap = !OverButton(e.position);
        } else if (e.action == mv::PointerAction::Release && b_Tap) {
            b_Tap = false;
            Shoot(e.position, player);
        }
    }
    if (b_Tap) {
        b_AimHit = CastAim(input.PointerPosition(), kNoLimit, &v_AimPoint);
        if (b_AimHit && player != nullptr) {
            player->RotateStakeThrower(v_AimPoint, false);
        }
    } else {
        b_AimHit = false;
        if (player != nullptr) {
            player->RotateStakeThrower(mv::Vec3{}, true);
        }
    }
}

void LevelHandler::Shoot(mv::Vec2 pixel, Player_NavMesh* player) {
    // a release over nothing within reach fires nothing
    mv::Vec3 point{};
    mv::Ray view;
    if (!CastAim(pixel, kShotReach, &point, &view)) {
        return;
    }
    v_ShotPoint = point;
    ++i_Shots;
    if (player != nullptr) {
        player->TakeShot(point, &view);
    }
}

bool LevelHandler::CastAim(mv::Vec2 pixel, float max_distance, mv::Vec3* point, mv::Ray* view) {
    const mv::Camera* camera = mv::Camera::Main(world());
    if (camera == nullptr) {
        return false;
    }
    if (aim_layers_.mask == 0) {
        return false;
    }
    mv::RaycastHit hit;
    const mv::Ray ray = camera->ScreenPointToRay(pixel);
    if (!mv::physics::Raycast(world(), ray, max_distance, aim_layers_.mask, &hit)) {
        return false;
    }
    *point = hit.point;
    if (view != nullptr) {
        *view = ray;
    }
    return true;
}

void LevelHandler::OnFrame() {
    GameParameter* g = GameParameter::instace;
    if (g == nullptr) {
        return;
    }
    const float now = world().GameTime();
    if (en_LevelHandlerState == LEVEL_START && seen_state_ != LEVEL_START) {
        // set this frame (the widget toolkit delivers presses before the
        // per-frame steps): the level starts on the next one
        seen_state_ = LEVEL_START;
        return;
    }
    switch (en_LevelHandlerState) {
    case LEVEL_START:
        f_EventTime_01 = 0.0f;
        en_LevelHandlerState = LEVEL_PLAY;
        sfx::PlayMusicList(true);
        str_LevelStatistic::fStartTime = now;
        str_LevelStatistic::fSpendTime = 0.0f;
        analytics::ReportLevelStart();
        Pulse(mv::HapticType::MediumImpact);
        if (Player_NavMesh* player = PlayerOf(m_PlayGround.Get())) {
            player->SetMove();
        }
        ads::HideBanner();
        // a press in this frame already belongs to play
        ReadPointer();
        break;
    case LEVEL_PLAY: Play(); break;
    case LEVEL_COMPLITE:
        if (f_EventTime_01 < now) {
            sfx::PlayMusicList(false);
            en_LevelHandlerState = g->bTaskComplite ? LEVEL_WIN : LEVEL_FAIL;
        }
        break;
    case LEVEL_WIN:
        if (GameBarManager* panels = Panels()) {
            panels->SetShotPanel(false);
        }
        en_LevelHandlerState = LEVEL_FINISH;
        SetWinResult();
        if (const Player_NavMesh* player = PlayerOf(m_PlayGround.Get());
            m_VictorySfxPref != nullptr && player != nullptr) {
            const mv::Vec3 at = player->m_VictorySfx != nullptr
                                    ? player->m_VictorySfx->transform().Position()
                                    : player->transform().Position();
            m_VictorySfx = world().Instantiate(*m_VictorySfxPref, at, mv::Quat::Identity(),
                                               m_PlayGround.Get());
        }
        // The won level's coins go into the wallet, and the win is saved at
        // once: quitting on the win panel loses nothing.
        level::BankAndSaveWallet(g->i_EarnCoin);
        if (GameBarManager* panels = Panels()) {
            panels->SetLevelComplite();
        }
        str_LevelStatistic::fSpendTime = now - str_LevelStatistic::fStartTime;
        analytics::ReportLevelEnd();
        break;
    case LEVEL_FAIL:
        if (GameBarManager* panels = Panels()) {
            panels->SetShotPanel(false);
        }
        en_LevelHandlerState = LEVEL_FINISH;
        if (GameBarManager* panels = Panels()) {
            panels->SetLevelFail();
        }
        str_LevelStatistic::fSpendTime = now - str_LevelStatistic::fStartTime;
        analytics::ReportLevelFail();
        break;
    case LEVEL_IDLE:
    case LEVEL_FINISH:
    case LEVEL_NEXT_PLAY_GROUND: break;
    }
    seen_state_ = en_LevelHandlerState;
}

bool LevelHandler::Trace(mv::World& /*world*/, mv::TraceBlock& block) {
    const LevelHandler* h = instace;
    if (h == nullptr) {
        return false;
    }
    block.Set("en_LevelHandlerState", LevelStateName(h->en_LevelHandlerState));
    block.Set("s_LevelName", h->s_LevelName);
    block.Set("f_EventTime_01", h->f_EventTime_01);
    block.Set("b_Tap", h->b_Tap);
    block.Set("b_AimHit", h->b_AimHit);
    block.Set("i_Shots", h->i_Shots);
    // Before the first shot v_ShotPoint has no meaning, so the block is left out.
    if (h->i_Shots > 0) {
        mv::TraceBlock& shot = block.Child("v_ShotPoint");
        shot.Set("x", h->v_ShotPoint.x);
        shot.Set("y", h->v_ShotPoint.y);
        shot.Set("z", h->v_ShotPoint.z);
    }
    return true;
}
