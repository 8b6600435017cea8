/*
 * Turns the pointer events and back presses queued between frames into the state the game reads
 * for one frame.
 */
#include "platform/core/input.h"

#include <algorithm>

namespace mv {

void Input::SetScreenSize(int width, int height) {
    width_ = std::max(1, width);
    height_ = std::max(1, height);
}

void Input::BeginFrame() {
    frame_events_.swap(queued_);
    queued_.clear();
    pressed_ = false;
    released_ = false;
    back_ = back_queued_;
    back_queued_ = false;
    // A press and release in one frame set both flags and leave held_ false, so a quick tap still
    // shows.
    for (const PointerEvent& e : frame_events_) {
        position_ = e.position;
        if (e.action == PointerAction::Press) {
            held_ = true;
            pressed_ = true;
        } else if (e.action == PointerAction::Release) {
            held_ = false;
            released_ = true;
        }
    }
}

} // namespace mv
