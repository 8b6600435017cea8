/*
 * Supplies what the haptics backends share, the type names for their log lines and the lookup of
 * the current world's service, along with the backend that needs no device and turns each pulse
 * into a verbose log line.
 */
#include "platform/services/haptics.h"

#include "platform/core/log.h"
#include "platform/core/world.h"

#include <string>

namespace mv {

const char* HapticTypeName(HapticType type) {
    switch (type) {
    case HapticType::MediumImpact: return "MediumImpact";
    case HapticType::Success: return "Success";
    case HapticType::Failure: return "Failure";
    case HapticType::Selection: return "Selection";
    }
    return "?";
}

IHaptics* Haptics() {
    const World* world = World::Current();
    return world != nullptr ? world->Service<IHaptics>() : nullptr;
}

namespace {

class LoggedHaptics final : public IHaptics {
public:
    void Pulse(HapticType type) override {
        // The switch is checked here, at the pulse, so a disabled backend leaves no line in the
        // log.
        if (enabled_) {
            LogVerbose(std::string("haptic pulse ") + HapticTypeName(type));
        }
    }
    void SetEnabled(bool enabled) override { enabled_ = enabled; }
    bool Enabled() const override { return enabled_; }

private:
    bool enabled_ = true;
};

} // namespace

std::unique_ptr<IHaptics> MakeLoggedHaptics() { return std::make_unique<LoggedHaptics>(); }

} // namespace mv
