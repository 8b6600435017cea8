/*
 * Plays a state machine of rotation clips on a skeleton. Game code sets parameters during its
 * frame step; the late frame then fires at most one transition, advances the clocks and writes the
 * bone rotations. Parameter values sit in one list indexed like the machine's parameters, so
 * SetMachine has to fill it before any state is entered.
 */
#include "platform/anim/anim.h"

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"

#include <algorithm>
#include <cmath>

namespace mv {
namespace {

// A clip's playing time folded into its length: looping clips wrap, others hold.
float ClipTime(const AnimClip& clip, float t) {
    if (clip.loop) {
        // fmod keeps the sign of t, so a negative time is shifted up by one length: -0.5 in a 2 s
        // clip becomes 1.5.
        const float r = std::fmod(t, clip.length);
        return r < 0.0f ? r + clip.length : r;
    }
    return std::clamp(t, 0.0f, clip.length);
}

const AnimTrack* TrackFor(const AnimClip* clip, const std::string& bone) {
    if (clip == nullptr) {
        return nullptr;
    }
    for (const AnimTrack& t : clip->tracks) {
        if (t.bone == bone) {
            return &t;
        }
    }
    return nullptr;
}

} // namespace

Quat AnimTrack::Sample(float t) const {
    if (times.empty()) {
        return Quat::Identity();
    }
    if (t <= times.front()) {
        return rotations.front();
    }
    if (t >= times.back()) {
        return rotations.back();
    }
    // The early returns leave t strictly between the first and last key, so i is at least 1 and in
    // range. With keys at 0, 1 and 2 s, t = 1.5 gives i = 2 and a weight of 0.5.
    const auto next = std::upper_bound(times.begin(), times.end(), t);
    const auto i = static_cast<size_t>(next - times.begin());
    const float span = times[i] - times[i - 1];
    return Slerp(rotations[i - 1], rotations[i], (t - times[i - 1]) / span);
}

void Animator::Describe(ClassBuilder<Animator>& c) {
    c.Field("controller", &Animator::controller).Field("speed", &Animator::speed);
}

void RegisterAnimClasses(ComponentRegistry& registry) { registry.Register<Animator>("Animator"); }

void Animator::OnCreate() {
    // A machine already given through SetMachine takes precedence over the controller field.
    if (machine_ == nullptr && controller != nullptr) {
        SetMachine(controller);
    }
}

void Animator::SetMachine(const AnimMachine* machine) {
    machine_ = machine;
    state_ = -1;
    from_state_ = -1;
    fade_length_ = 0.0f;
    values_.clear();
    if (machine_ == nullptr) {
        return;
    }
    values_ = machine_->param_defaults;
    // Entered without a fade, as there is no earlier state to blend from, and posed at once rather
    // than at the next late frame.
    Enter(machine_->default_state, 0.0f);
    ApplyPose();
}

const std::string& Animator::CurrentState() const {
    // The function returns a reference, so the empty name needs storage that outlives the call.
    static const std::string kNone;
    return machine_ != nullptr && state_ >= 0 ? machine_->states[static_cast<size_t>(state_)].name
                                              : kNone;
}

// Returns -1 for an unknown name, and for every name while no machine is set; callers test for
// that before indexing values_.
int Animator::Param(std::string_view name) const {
    const int i = machine_ != nullptr ? machine_->FindParam(name) : -1;
    if (i < 0 &&
        std::find(unknown_told_.begin(), unknown_told_.end(), name) == unknown_told_.end()) {
        unknown_told_.emplace_back(name);
        Log("Animator on " + gameObject().Name() + ": no parameter \"" + std::string(name) + "\"");
    }
    return i;
}

void Animator::SetTrigger(std::string_view name) {
    if (const int i = Param(name); i >= 0) {
        // Stays set across frames until a transition uses it or ResetTrigger clears it.
        values_[static_cast<size_t>(i)] = true;
    }
}

void Animator::ResetTrigger(std::string_view name) {
    if (const int i = Param(name); i >= 0) {
        values_[static_cast<size_t>(i)] = false;
    }
}

void Animator::SetBool(std::string_view name, bool value) {
    if (const int i = Param(name); i >= 0) {
        values_[static_cast<size_t>(i)] = value;
    }
}

bool Animator::GetBool(std::string_view name) const {
    const int i = Param(name);
    return i >= 0 && values_[static_cast<size_t>(i)];
}

void Animator::Enter(int state, float fade) {
    // Starting a fade during another one blends from the current state only; the state that was
    // still fading out is dropped.
    if (fade > 0.0f && state_ >= 0) {
        from_state_ = state_;
        from_time_ = time_;
        fade_length_ = fade;
        fade_elapsed_ = 0.0f;
    } else {
        from_state_ = -1;
        fade_length_ = 0.0f;
    }
    state_ = state;
    time_ = 0.0f;
}

void Animator::OnLateFrame() {
    if (machine_ == nullptr || state_ < 0) {
        return;
    }
    const float dt = world().DeltaTime() * std::max(0.0f, speed);
    const AnimState& current = machine_->states[static_cast<size_t>(state_)];
    for (const AnimTransition& t : machine_->transitions) {
        if (t.from >= 0 && t.from != state_) {
            continue;
        }
        if (t.from < 0 && t.to == state_) {
            continue; // an any-state transition does not restart its own target
        }
        if (t.exit_time >= 0.0f) {
            // time_ isn't wrapped for looping clips, so the fraction keeps growing past 1 and the
            // condition stays met. At 1.5 s into a 2 s clip it is 0.75.
            const float length = current.clip != nullptr ? current.clip->length : 1.0f;
            if (time_ / length < t.exit_time) {
                continue;
            }
        }
        // A transition without conditions holds as soon as its exit time allows.
        bool holds = true;
        for (const AnimCondition& c : t.conditions) {
            holds = holds && values_[static_cast<size_t>(c.param)] == c.value;
        }
        if (!holds) {
            continue;
        }
        // the triggers the transition used are spent
        for (const AnimCondition& c : t.conditions) {
            if (machine_->param_types[static_cast<size_t>(c.param)] == AnimParamType::Trigger) {
                values_[static_cast<size_t>(c.param)] = false;
            }
        }
        Enter(t.to, t.fade);
        // Stopping here limits the machine to one transition per frame; state_ and time_ have
        // changed, so the remaining tests would mix two states.
        break;
    }
    const AnimState& playing = machine_->states[static_cast<size_t>(state_)];
    time_ += dt * playing.speed;
    if (fade_length_ > 0.0f) {
        // The outgoing clip keeps moving at its own state's speed while it fades, whereas the fade
        // itself ignores state speeds.
        from_time_ += dt * machine_->states[static_cast<size_t>(from_state_)].speed;
        fade_elapsed_ += dt;
        if (fade_elapsed_ >= fade_length_) {
            // Ending the fade before ApplyPose lets this frame show the new clip alone and keeps
            // the blend weight below 1.
            fade_length_ = 0.0f;
            from_state_ = -1;
        }
    }
    ApplyPose();
}

void Animator::ApplyPose() {
    const AnimClip* clip = machine_->states[static_cast<size_t>(state_)].clip;
    const AnimClip* from =
        fade_length_ > 0.0f ? machine_->states[static_cast<size_t>(from_state_)].clip : nullptr;
    // A state without a clip writes nothing, so the bones hold their last pose.
    if (clip == nullptr) {
        return;
    }
    const float t = ClipTime(*clip, time_);
    for (const AnimTrack& track : clip->tracks) {
        Transform* bone = track.bone.empty() ? &transform() : transform().Find(track.bone);
        if (bone == nullptr) {
            continue;
        }
        Quat rotation = track.Sample(t);
        // The weight runs from the old rotation to the new: 0.05 s into a 0.2 s fade it is 0.25. A
        // bone the old clip doesn't track takes the new rotation at once, and one that only the
        // old clip tracks is left as it was.
        if (const AnimTrack* old = TrackFor(from, track.bone)) {
            const Quat was = old->Sample(ClipTime(*from, from_time_));
            rotation = Slerp(was, rotation, fade_elapsed_ / fade_length_);
        }
        bone->SetLocalRotation(rotation);
    }
}

} // namespace mv
