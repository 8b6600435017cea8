// Tweens: a value on a widget's object driven from `from` to `to` over a
// duration with an easing curve. An enabled tween on an active object plays;
// disabling it pauses it where it is. The UI system advances every playing
// tween once per frame, after the routines, by the frame's game time (or by
// real time when ignore_time_scale is set); a tween started or restarted
// during a frame first advances in the next one.
#pragma once

#include "platform/core/class_info.h"
#include "platform/core/component.h"
#include "platform/core/math.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace mv {

enum class TweenStyle : int32_t {
    Once = 0,     // plays to the end, then disables itself and reports it finished
    Loop = 1,     // jumps back to the start each time it reaches the end
    PingPong = 2, // plays forward, then back, and so on
};

enum class Easing : int32_t { Linear = 0, EaseIn = 1, EaseOut = 2, EaseInOut = 3 };

// The eased fraction for a linear fraction t in [0, 1].
float Ease(Easing easing, float t);

class Tween : public Component {
public:
    float duration = 1.0f; // seconds for one play from `from` to `to`, >= 0 (0 jumps)
    float delay = 0.0f;    // seconds before it starts moving, >= 0
    TweenStyle style = TweenStyle::Once;
    Easing easing = Easing::Linear;
    bool ignore_time_scale = false; // runs on real time, also while the game is paused

    // Back to the beginning: the time goes to 0 and the start value is
    // applied at once. Enabled or not stays as it is.
    void ResetToBeginning();
    // Back to the beginning and enabled, so that it plays once more.
    void Restart();
    // Seconds played since the beginning, delay included.
    float Elapsed() const { return elapsed_; }
    // The linear fraction of the current play, 0 to 1 (before easing).
    float Factor() const;
    bool Finished() const { return finished_; }

    // Called when a once-style tween reaches its end, after it disabled
    // itself; also every WidgetBehaviour on the object gets OnTweenFinished.
    // A subscriber that can go before the tween removes itself when it goes.
    uint64_t AddFinishedHandler(std::function<void()> handler);
    void RemoveFinishedHandler(uint64_t id);

    // What the UI system calls once per frame; dt in seconds, >= 0.
    void Advance(float dt);
    int64_t StartFrame() const { return start_frame_; }

protected:
    template <class T> static void DescribeTween(ClassBuilder<T>& c) {
        c.template Field<float>("duration", &T::duration);
        c.template Field<float>("delay", &T::delay);
        c.template Enum<TweenStyle>("style", &T::style,
                                    {{"Once", TweenStyle::Once},
                                     {"Loop", TweenStyle::Loop},
                                     {"PingPong", TweenStyle::PingPong}});
        c.template Enum<Easing>("easing", &T::easing,
                                {{"Linear", Easing::Linear},
                                 {"EaseIn", Easing::EaseIn},
                                 {"EaseOut", Easing::EaseOut},
                                 {"EaseInOut", Easing::EaseInOut}});
        c.template Field<bool>("ignore_time_scale", &T::ignore_time_scale);
    }
    // Puts the value at eased fraction t (0 is `from`, 1 is `to`) on the object.
    virtual void Apply(float t) = 0;

    void OnEnable() override;
    void OnDisable() override;

private:
    void Sample();
    float elapsed_ = 0.0f;
    bool finished_ = false;
    int64_t start_frame_ = -1;
    struct FinishedHandler {
        uint64_t id;
        std::function<void()> handler;
    };
    std::vector<FinishedHandler> on_finished_;
    uint64_t next_id_ = 1;
};

// The object's local position.
class TweenPosition : public Tween {
public:
    Vec3 from{};
    Vec3 to{};
    static void Describe(ClassBuilder<TweenPosition>& c);

protected:
    void Apply(float t) override;
};

// The object's local scale.
class TweenScale : public Tween {
public:
    Vec3 from = Vec3::One();
    Vec3 to = Vec3::One();
    static void Describe(ClassBuilder<TweenScale>& c);

protected:
    void Apply(float t) override;
};

// The object's local rotation, as Euler degrees blended per axis (so a turn
// of 0 to 360 about z goes all the way round).
class TweenRotation : public Tween {
public:
    Vec3 from{};
    Vec3 to{};
    static void Describe(ClassBuilder<TweenRotation>& c);

protected:
    void Apply(float t) override;
};

// The colour of the object's labels and sprites.
class TweenColor : public Tween {
public:
    Color from{};
    Color to{};
    static void Describe(ClassBuilder<TweenColor>& c);

protected:
    void Apply(float t) override;
};

// The alpha of the object's labels and sprites, or of its widget (which
// fades everything below it) when it has neither. 0 to 1.
class TweenAlpha : public Tween {
public:
    float from = 1.0f;
    float to = 1.0f;
    static void Describe(ClassBuilder<TweenAlpha>& c);

protected:
    void Apply(float t) override;
};

} // namespace mv
