/*
 * Provides a preferences store with no file behind it: values live in the shared map, and saving
 * only empties the pending set.
 */
#include "platform/prefs/prefs_map.h"

namespace mv {
namespace {

class MemoryPrefs final : public prefs_internal::PrefsMap {
public:
    MemoryPrefs() : PrefsMap(nullptr) {}

    bool Save() override {
        ClearPending();
        return true;
    }

    const std::string& Path() const override { return path_; }

private:
    std::string path_;
};

} // namespace

std::unique_ptr<IEnginePrefs> MakeMemoryPrefs() { return std::make_unique<MemoryPrefs>(); }

} // namespace mv
