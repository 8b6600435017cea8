#include "app/save_watch.h"

#include "platform/core/world.h"
#include "platform/ui/toast.h"

namespace mv {
namespace {
constexpr float kToastSeconds = 6.0f;

const char* InPlainWords(SaveProblem problem) {
    switch (problem) {
    case SaveProblem::ReadOnly: return "the save folder may not be written";
    case SaveProblem::DiskFull: return "the disk is full";
    case SaveProblem::Locked: return "another program holds the save file";
    case SaveProblem::Failed:
    case SaveProblem::None: break;
    }
    return "the save file could not be written";
}
} // namespace

const char* SaveFailedKey(SaveProblem problem) {
    switch (problem) {
    case SaveProblem::ReadOnly: return "save.failed.read_only";
    case SaveProblem::DiskFull: return "save.failed.disk_full";
    case SaveProblem::Locked: return "save.failed.locked";
    case SaveProblem::Failed:
    case SaveProblem::None: break;
    }
    return "save.failed.write_error";
}

void SaveWatch::AfterFrame(World& world, const IEnginePrefs& prefs) {
    const SaveState state = prefs.GetSaveState();
    if (state.failures == 0) {
        // saved again: a later failure is news again
        telling_ = false;
        return;
    }
    if (!telling_) {
        telling_ = true;
        left_ = kToastSeconds;
        key_ = SaveFailedKey(state.problem);
        ++told_;
    }
    if (left_ <= 0.0f) {
        return;
    }
    // A panel that goes (a scene load) takes its toast along: the rest of its
    // time goes on the next panel up. With none showing yet, it waits for one.
    const bool showing = !world.FindComponents<Toast>().empty();
    if (showing || ShowToast(world, key_, left_) != nullptr) {
        left_ -= world.UnscaledDeltaTime();
    }
}

std::string SaveWatch::LostProgress(const IEnginePrefs& prefs) {
    const SaveState state = prefs.GetSaveState();
    if (!state.unsaved || state.failures == 0) {
        return "";
    }
    return std::string("progress of this run was not saved: ") + InPlainWords(state.problem) +
           " (" + std::to_string(state.failures) + " failed saves, last: " + state.detail + ")";
}

} // namespace mv
