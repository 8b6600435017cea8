/*
 * Plays an animation machine on an object's bones, one step per late frame. Each step fires at
 * most one transition, moves the clip times and any running cross-fade forward, then writes
 * rotations and positions to the bones. Parameter setters only change values_, which the next step
 * reads, so a trigger waits there until a transition spends it or it is reset. Offsets are added
 * to a remembered rest position, not to the bone's current one, so they do not pile up from frame
 * to frame.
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
        // fmod keeps the sign of t, hence the correction below. With a length of 2, t = 5 gives 1
        // and t = -0.5 gives 1.5. The length must be above zero.
        const float r = std::fmod(t, clip.length);
        return r < 0.0f ? r + clip.length : r;
    }
    return std::clamp(t, 0.0f, clip.length);
}

// Accepts a null clip so that ApplyPose can pass its fade source without checking whether a fade
// is running.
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
    // t now lies strictly between the first and last key, so the first later key has index 1 or
    // more and a key before it. With times 0, 0.5, 1 and t = 0.6, i is 2 and the blend is 0.1 /
    // 0.5 = 0.2. Increasing times keep span above zero.
    const auto next = std::upper_bound(times.begin(), times.end(), t);
    const auto i = static_cast<size_t>(next - times.begin());
    const float span = times[i] - times[i - 1];
    return Slerp(rotations[i - 1], rotations[i], (t - times[i - 1]) / span);
}

Vec3 AnimTrack::SampleOffset(float t) const {
    if (offset_times.empty()) {
        return {};
    }
    if (t <= offset_times.front()) {
        return offsets.front();
    }
    if (t >= offset_times.back()) {
        return offsets.back();
    }
    const auto next = std::upper_bound(offset_times.begin(), offset_times.end(), t);
    const auto i = static_cast<size_t>(next - offset_times.begin());
    // Linear between neighbours: from 0 at 0 s to -0.3 at 1 s, t = 0.25 gives -0.075.
    const float f = (t - offset_times[i - 1]) / (offset_times[i] - offset_times[i - 1]);
    return offsets[i - 1] + (offsets[i] - offsets[i - 1]) * f;
}

void Animator::Describe(ClassBuilder<Animator>& c) {
    c.Field("controller", &Animator::controller).Field("speed", &Animator::speed);
}

void RegisterAnimClasses(ComponentRegistry& registry) { registry.Register<Animator>("Animator"); }

void Animator::OnCreate() {
    // A machine already given through SetMachine wins over the controller field.
    if (machine_ == nullptr && controller != nullptr) {
        SetMachine(controller);
    }
}

void Animator::SetMachine(const AnimMachine* machine) {
    machine_ = machine;
    // Clearing state_ first means Enter has nothing to fade from. rest_positions_ is kept, so
    // bones moved by the previous machine are still measured from where they first stood.
    state_ = -1;
    from_state_ = -1;
    fade_length_ = 0.0f;
    values_.clear();
    if (machine_ == nullptr) {
        return;
    }
    // values_ runs parallel to the machine's parameter lists; an index from Param is valid in
    // both.
    values_ = machine_->param_defaults;
    Enter(machine_->default_state, 0.0f);
    ApplyPose();
}

const std::string& Animator::CurrentState() const {
    // Static because the function returns a reference, which must outlive the call.
    static const std::string kNone;
    return machine_ != nullptr && state_ >= 0 ? machine_->states[static_cast<size_t>(state_)].name
                                              : kNone;
}

int Animator::Param(std::string_view name) const {
    const int i = machine_ != nullptr ? machine_->FindParam(name) : -1;
    // Without a machine every name counts as unknown, so it is logged once per Animator and the
    // setters do nothing.
    if (i < 0 &&
        std::find(unknown_told_.begin(), unknown_told_.end(), name) == unknown_told_.end()) {
        unknown_told_.emplace_back(name);
        Log("Animator on " + gameObject().Name() + ": no parameter \"" + std::string(name) + "\"");
    }
    return i;
}

void Animator::SetTrigger(std::string_view name) {
    if (const int i = Param(name); i >= 0) {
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
    // Entering a state during a fade makes the current state the new source and drops the older
    // one. A fade of 0 is a plain cut.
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
    // A negative speed counts as 0.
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
            // time_ is not wrapped, so exit times above 1 count loops: a 2 s clip with exit_time
            // 1.5 may leave once time_ reaches 3. A state without a clip counts as 1 s long.
            const float length = current.clip != nullptr ? current.clip->length : 1.0f;
            if (time_ / length < t.exit_time) {
                continue;
            }
        }
        // An empty condition list holds, which is how a transition with only an exit time fires.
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
        break;
    }
    // Looked up again because Enter may have changed state_. The new state already advances in
    // this frame.
    const AnimState& playing = machine_->states[static_cast<size_t>(state_)];
    time_ += dt * playing.speed;
    if (fade_length_ > 0.0f) {
        // The source clip keeps playing while it fades out. fade_length_ above zero implies a
        // valid from_state_, since Enter sets them together.
        from_time_ += dt * machine_->states[static_cast<size_t>(from_state_)].speed;
        fade_elapsed_ += dt;
        // Ended before ApplyPose, so the pose is then taken from the new clip alone.
        if (fade_elapsed_ >= fade_length_) {
            fade_length_ = 0.0f;
            from_state_ = -1;
        }
    }
    ApplyPose();
}

Transform* Animator::Bone(const std::string& path) {
    if (path.empty()) {
        return &transform();
    }
    // Cached pointers are valid only while the world's structure is unchanged. Failed lookups are
    // cached as null too, so a missing bone is searched for once per version.
    if (const uint64_t now = world().StructureVersion(); now != bones_version_) {
        bones_.clear();
        bones_version_ = now;
    }
    const auto it = bones_.find(path);
    if (it != bones_.end()) {
        return it->second;
    }
    Transform* bone = transform().Find(path);
    bones_.emplace(path, bone);
    return bone;
}

void Animator::ApplyPose() {
    const AnimClip* clip = machine_->states[static_cast<size_t>(state_)].clip;
    const AnimClip* from =
        fade_length_ > 0.0f ? machine_->states[static_cast<size_t>(from_state_)].clip : nullptr;
    // A state without a clip leaves the bones in their last pose.
    if (clip == nullptr) {
        return;
    }
    const float t = ClipTime(*clip, time_);
    const float from_t = from != nullptr ? ClipTime(*from, from_time_) : 0.0f;
    // The new clip's weight: 0.05 s into a 0.2 s fade gives 0.25.
    const float fade = from != nullptr ? fade_elapsed_ / fade_length_ : 1.0f;
    for (const AnimTrack& track : clip->tracks) {
        Transform* bone = Bone(track.bone);
        if (bone == nullptr) {
            continue;
        }
        Quat rotation = track.Sample(t);
        Vec3 offset = track.SampleOffset(t);
        if (from != nullptr) {
            Vec3 was{}; // a bone the old clip did not move fades from its place
            if (const AnimTrack* old = TrackFor(from, track.bone)) {
                rotation = Slerp(old->Sample(from_t), rotation, fade);
                was = old->SampleOffset(from_t);
            }
            offset = was + (offset - was) * fade;
        }
        bone->SetLocalRotation(rotation);
        auto rest = rest_positions_.find(track.bone);
        // Must happen before the first SetLocalPosition below, while the bone still stands where
        // no clip has moved it.
        if (rest == rest_positions_.end() && !track.offsets.empty()) {
            rest = rest_positions_.emplace(track.bone, bone->LocalPosition()).first;
        }
        if (rest != rest_positions_.end()) {
            bone->SetLocalPosition(rest->second + offset);
        }
    }
    // a bone an earlier clip moved and this one does not goes back to its place
    for (const auto& [path, rest] : rest_positions_) {
        if (TrackFor(clip, path) != nullptr) {
            continue;
        }
        Transform* bone = Bone(path);
        if (bone == nullptr) {
            continue;
        }
        const AnimTrack* old = TrackFor(from, path);
        // The old offset shrinks with the fade: -0.3 at fade 0.25 leaves -0.225, and without a
        // fade the bone is at rest at once.
        const Vec3 offset = old != nullptr ? old->SampleOffset(from_t) * (1.0f - fade) : Vec3{};
        bone->SetLocalPosition(rest + offset);
    }
}

} // namespace mv
