// A short message over whatever panel is showing: a dark strip across the
// panel below its top row (level, coins, keys) with one localised line, long
// texts wrapped, gone after its time.
// The main loop raises it (a save that failed); game code does not need it.
#pragma once

#include "platform/core/class_info.h"
#include "platform/core/component.h"

#include <string>

namespace mv {

class GameObject;
class World;

class Toast : public Component {
public:
    // Real seconds it stays (it stays while the game is paused, too).
    float seconds = 5.0f;

    static void Describe(ClassBuilder<Toast>& c);

protected:
    void OnFrame() override;

private:
    float shown_for_ = 0.0f;
};

// Shows the text of key (current language, relabelled on a switch) on the
// last active UI root for seconds, in front of every panel; a toast already
// showing is replaced. Returns the toast's object ("<root>/Toast"), or null
// when no UI root is active, and nothing is shown.
GameObject* ShowToast(World& world, const std::string& key, float seconds);

} // namespace mv
