#include "game/register.h"

#include "platform/core/class_info.h"

void RegisterGameClasses(mv::ComponentRegistry& registry) {
    // Each subsystem adds its families here as it lands (flow, player,
    // enemies, props, profile, screens, audio, ads, analytics).
    (void)registry;
}
