#include "game/register.h"

#include "game/devtools/level_cheat.h"
#include "game/flow/catalogue.h"
#include "game/flow/game_parameter.h"
#include "game/flow/level_handler.h"
#include "game/flow/preloader.h"
#include "game/player/touch_controls.h"
#include "game/profile/profile.h"
#include "game/screens/game_bar_manager.h"
#include "platform/core/class_info.h"

void RegisterGameClasses(mv::ComponentRegistry& registry) {
    // Each subsystem adds its families here as it lands.
    registry.AddStaticReset(&ProFile::ResetStatics);

    registry.Register<GameParameter>("GameParameter");
    registry.Register<GamePreloader>("GamePreloader");
    registry.Register<LevelHandler>("LevelHandler");
    registry.Register<PlayGroundHandler>("PlayGroundHandler");
    registry.Register<PlayGround>("PlayGround");
    registry.Register<DontDestroy>("DontDestroy");
    registry.Register<DontDestroyOnLoadThis>("DontDestroyOnLoadThis");
    registry.Register<GameBarManager>("GameBarManager");
    registry.Register<Pnl_Tap>("Pnl_Tap");
    registry.Register<Pnl_TapToPlay>("Pnl_TapToPlay");
    registry.Register<Pnl_StartPlay>("Pnl_StartPlay");
    registry.Register<Pnl_JoyStick>("Pnl_JoyStick");
    registry.Register<MouseTarget>("MouseTarget");
    registry.Register<Dev_LevelCheat>("Dev_LevelCheat");

    // the trace: the level state first, then the game parameters' counters
    registry.AddTraceSource("LevelHandler", &LevelHandler::Trace);
    registry.AddTraceSource("GameParameter", &GameParameter::Trace);
    registry.AddTraceSource("GameBarManager", &GameBarManager::Trace);
}
