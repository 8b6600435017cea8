// Every component class of the game, by the name content files use.
#pragma once

namespace mv {
class ComponentRegistry;
}

// Called once per world, before any content is loaded.
void RegisterGameClasses(mv::ComponentRegistry& registry);
