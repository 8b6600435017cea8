// Timed routines: a component method written as a coroutine that waits a
// number of game seconds and resumes.
//
//   mv::Routine Flicker() {
//       light_on = false;
//       co_await mv::WaitSeconds{0.1f};
//       light_on = true;
//   }
//   ... StartRoutine(Flicker());
//
// A routine runs at once up to its first wait. The world resumes waiting
// routines once per frame, after the per-frame steps. A routine ends with its
// component, and when its component's object goes inactive.
#pragma once

#include <coroutine>
#include <exception>
#include <utility>

namespace mv {

class Component;

enum class WaitKind { NextFrame, GameSeconds, RealSeconds };

class Routine {
public:
    struct promise_type {
        WaitKind wait = WaitKind::NextFrame;
        double wake_at = 0.0; // on the clock the wait kind names
        Component* owner = nullptr;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        // Nothing may throw through frame code.
        void unhandled_exception() noexcept { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    Handle Release() { return std::exchange(handle_, {}); }

private:
    void Reset() {
        if (handle_) {
            handle_.destroy();
            handle_ = {};
        }
    }
    Handle handle_;
};

// Game-time clock readings for the awaiters (defined by the world).
double RoutineGameTime();
double RoutineRealTime();

// Resumes on the first frame whose scaled game time has reached now + seconds;
// stands still while the time scale is 0. seconds >= 0.
struct WaitSeconds {
    float seconds = 0.0f;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = WaitKind::GameSeconds;
        h.promise().wake_at = RoutineGameTime() + static_cast<double>(seconds);
    }
    void await_resume() const noexcept {}
};

// Like WaitSeconds on unscaled time: goes on while the game is paused.
struct WaitRealSeconds {
    float seconds = 0.0f;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = WaitKind::RealSeconds;
        h.promise().wake_at = RoutineRealTime() + static_cast<double>(seconds);
    }
    void await_resume() const noexcept {}
};

// Resumes on the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept { h.promise().wait = WaitKind::NextFrame; }
    void await_resume() const noexcept {}
};

} // namespace mv
