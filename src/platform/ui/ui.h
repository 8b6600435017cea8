// The widget toolkit's entry points for the main loop: its component classes
// by the names content files use, its trace block, and where a widget is on
// screen for scripted clicks.
#pragma once

#include "platform/core/math.h"
#include "platform/core/status.h"

#include <string>

namespace mv {

class ComponentRegistry;
class GameObject;
class UiSystem;

// Registers UiRoot, Widget, Label, Sprite, ProgressBar, Button, Toggle,
// Slider, PopupList, the tweens and Toast. Called once per world, before the game's
// classes and before any content is loaded.
void RegisterUiClasses(ComponentRegistry& registry);

// Adds the "ui" block to the headless trace: the language, the active panels
// (active children of each UI root, by path) and the texts of visible labels.
// Called after the game's classes, so the game's blocks come first.
void AddUiTraceBlock(ComponentRegistry& registry);

// A scene object's path from its root ("Canvas/Start/Play").
std::string ObjectPath(const GameObject& object);

// The centre of a widget in screen pixels. Fails, naming the object, when it
// is not active, has no Widget or is not under a UI root.
Status WidgetScreenCenter(const UiSystem& ui, const GameObject& object, Vec2* out);

} // namespace mv
