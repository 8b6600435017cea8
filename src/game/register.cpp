#include "game/register.h"

#include "game/flow/game_parameter.h"
#include "game/profile/profile.h"
#include "platform/core/class_info.h"

void RegisterGameClasses(mv::ComponentRegistry& registry) {
    // Each subsystem adds its families here as it lands.
    registry.AddStaticReset(&ProFile::ResetStatics);

    registry.Register<GameParameter>("GameParameter");
    registry.AddTraceSource("GameParameter", &GameParameter::Trace);
}
