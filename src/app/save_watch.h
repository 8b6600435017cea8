// What the main loop does about saves that fail: the profile store keeps a
// failed save's values in memory and the game's next save point tries again;
// the watch tells the player once per run of failures (a toast on the panel
// showing, the reason in plain words) and says at the end of the run whether
// progress was lost, so the process can exit non-zero.
#pragma once

#include "platform/prefs/prefs.h"

#include <string>

namespace mv {

class World;

// The string-table key of the toast for a problem ("save.failed.disk_full").
const char* SaveFailedKey(SaveProblem problem);

class SaveWatch {
public:
    // After every frame.
    void AfterFrame(World& world, const IEnginePrefs& prefs);
    // At the end of the run: "" when nothing set is left unsaved after a
    // failure, else one line for the player ("progress since ... was not
    // saved: the disk is full").
    static std::string LostProgress(const IEnginePrefs& prefs);
    // How many times the player was told (tests).
    int Told() const { return told_; }

private:
    bool telling_ = false; // a run of failures is under way and was told
    float left_ = 0.0f;    // seconds the toast has yet to show
    std::string key_;
    int told_ = 0;
};

} // namespace mv
