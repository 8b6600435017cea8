// Haptic pulses: what the game calls (IHaptics) and the two backends.
#pragma once

#include <memory>

namespace mv {

enum class HapticType { MediumImpact, Success, Failure, Selection };

const char* HapticTypeName(HapticType type);

class IHaptics {
public:
    virtual ~IHaptics() = default;
    // One pulse of the type; nothing while switched off.
    virtual void Pulse(HapticType type) = 0;
    virtual void SetEnabled(bool enabled) = 0;
    virtual bool Enabled() const = 0;
};

// The current world's haptics, or null when the app gave it none.
IHaptics* Haptics();

// No device: each pulse is one log line ("haptic pulse Success"), so the
// trace shows it.
std::unique_ptr<IHaptics> MakeLoggedHaptics();

// Desktop: rumbles the first game controller when one is plugged in, and
// otherwise logs the pulse as the headless backend does.
std::unique_ptr<IHaptics> MakeControllerHaptics();

} // namespace mv
