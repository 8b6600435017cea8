// The primary pointer: the left mouse button on desktop, the first finger on
// a phone. Screen positions are in pixels, origin at the top-left corner of
// the screen, x to the right, y downwards. And the back key: a phone's back
// button (Escape and a game controller's east button on desktop).
#pragma once

#include "platform/core/math.h"

#include <utility>
#include <vector>

namespace mv {

enum class PointerAction { Press, Move, Release };

struct ScreenResolution {
    int width = 1280;
    int height = 720;
    int refresh_hz = 60;
};

struct PointerEvent {
    PointerAction action = PointerAction::Move;
    Vec2 position{};
};

class Input {
public:
    // Held at the end of this frame's input.
    bool PointerHeld() const { return held_; }
    // A press or release arrived this frame.
    bool PointerPressedThisFrame() const { return pressed_; }
    bool PointerReleasedThisFrame() const { return released_; }
    // The last known position (also after a release).
    Vec2 PointerPosition() const { return position_; }
    // This frame's events in arrival order (for the widget toolkit).
    const std::vector<PointerEvent>& Events() const { return frame_events_; }
    // The back key went down since the last frame and nobody took it yet:
    // true once, then false for everyone else this frame (however often it
    // was pushed). A full-screen ad takes it first, in its FrameStart; the
    // game's back handling takes what is left in its per-frame step.
    bool TakeBack() { return std::exchange(back_, false); }

    int ScreenWidth() const { return width_; }
    int ScreenHeight() const { return height_; }
    // The full-screen resolutions the display supports (headless: the run's size).
    const std::vector<ScreenResolution>& Resolutions() const { return resolutions_; }

    // What the main loop calls.
    void SetScreenSize(int width, int height);
    void SetResolutions(std::vector<ScreenResolution> resolutions) {
        resolutions_ = std::move(resolutions);
    }
    void Push(PointerEvent event) { queued_.push_back(event); }
    void PushBack() { back_queued_ = true; }
    // Forgets the pointer events pushed since the last frame (the developer
    // tools took the pointer: a click on their window is not a tap on the
    // game). A pushed back key stays.
    void DropQueued() { queued_.clear(); }
    // At the start of a frame: applies the events queued since the last frame.
    void BeginFrame();

private:
    std::vector<PointerEvent> queued_;
    std::vector<PointerEvent> frame_events_;
    bool held_ = false;
    bool pressed_ = false;
    bool released_ = false;
    bool back_queued_ = false;
    bool back_ = false;
    Vec2 position_{};
    int width_ = 1280;
    int height_ = 720;
    std::vector<ScreenResolution> resolutions_ = {ScreenResolution{}};
};

} // namespace mv
