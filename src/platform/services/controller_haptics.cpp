// Rumble through SDL2's game-controller API.
#include "platform/core/log.h"
#include "platform/services/haptics.h"

#include <SDL.h>

#include <string>

namespace mv {
namespace {

struct Rumble {
    uint16_t low;  // 0 to 65535
    uint16_t high; // 0 to 65535
    uint32_t ms;
};

// Gives each pulse type its low- and high-frequency motor strengths and its length in
// milliseconds. Success, for instance, runs the low motor at 0x3000 (12288 of 65535, about 19%)
// and the high one at 0xA000 (40960, about 63%) for 120 ms.
Rumble RumbleOf(HapticType type) {
    switch (type) {
    case HapticType::MediumImpact: return {0x8000, 0x4000, 60};
    case HapticType::Success: return {0x3000, 0xA000, 120};
    case HapticType::Failure: return {0xC000, 0x2000, 250};
    case HapticType::Selection: return {0x0000, 0x3000, 20};
    }
    // Reached only by a value outside the four enumerators; zero strengths mean no rumble.
    return {0, 0, 0};
}

class ControllerHaptics final : public IHaptics {
public:
    ControllerHaptics() {
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {
            initialised_ = true;
        } else {
            Log(std::string("haptics: no game-controller support: ") + SDL_GetError());
        }
    }
    ~ControllerHaptics() override {
        if (controller_ != nullptr) {
            SDL_GameControllerClose(controller_);
        }
        // Balances only an init that succeeded, since SDL counts subsystem users. The controller
        // is closed before this because its handle needs the subsystem.
        if (initialised_) {
            SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        }
    }
    ControllerHaptics(const ControllerHaptics&) = delete;
    ControllerHaptics& operator=(const ControllerHaptics&) = delete;

    void Pulse(HapticType type) override {
        if (!enabled_) {
            return;
        }
        SDL_GameController* pad = Controller();
        const Rumble r = RumbleOf(type);
        // A missing pad and a failed rumble call end the same way, in a log line, so the pulse
        // still leaves a trace.
        if (pad == nullptr || SDL_GameControllerRumble(pad, r.low, r.high, r.ms) != 0) {
            LogVerbose(std::string("haptic pulse ") + HapticTypeName(type));
        }
    }
    void SetEnabled(bool enabled) override { enabled_ = enabled; }
    bool Enabled() const override { return enabled_; }

private:
    // The first controller, opened on first use and again after it is unplugged.
    SDL_GameController* Controller() {
        if (!initialised_) {
            return nullptr;
        }
        if (controller_ != nullptr && SDL_GameControllerGetAttached(controller_) == SDL_TRUE) {
            return controller_;
        }
        // The handle of an unplugged controller is released before the search, so a replacement
        // never leaks it.
        if (controller_ != nullptr) {
            SDL_GameControllerClose(controller_);
            controller_ = nullptr;
        }
        // Refreshes SDL's device state first, so the loop sees controllers plugged in since the
        // last call.
        SDL_GameControllerUpdate();
        for (int i = 0; i < SDL_NumJoysticks(); ++i) {
            if (SDL_IsGameController(i) == SDL_TRUE) {
                controller_ = SDL_GameControllerOpen(i);
                break;
            }
        }
        return controller_;
    }

    bool initialised_ = false;
    bool enabled_ = true;
    SDL_GameController* controller_ = nullptr;
};

} // namespace

std::unique_ptr<IHaptics> MakeControllerHaptics() { return std::make_unique<ControllerHaptics>(); }

} // namespace mv
