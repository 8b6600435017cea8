// Character animation: keyframed clips of bone rotations, state machines
// over them with trigger and bool parameters and cross-fades, and the
// Animator component that plays a machine on a skeleton of child objects.
// Clips and machines are content (content/anim/); see docs/architecture.md.
#pragma once

#include "platform/core/asset.h"
#include "platform/core/class_info.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/status.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace mv {

class World;

// Rotation keys of one bone, by its path below the animated object ("" is
// the object itself), and optionally offset keys that move the bone away from
// where it stands in its template (a crouch, a hop).
struct AnimTrack {
    std::string bone;
    std::vector<float> times; // seconds, increasing, the first >= 0
    std::vector<Quat> rotations;
    std::vector<float> offset_times; // the same rules; empty: the bone never moves
    std::vector<Vec3> offsets;       // units, in the bone's parent's space
    // The rotation at time t, held before the first key and after the last.
    Quat Sample(float t) const;
    // The offset at time t, likewise; zero without offset keys.
    Vec3 SampleOffset(float t) const;
};

struct AnimClip {
    std::string file;
    float length = 1.0f; // seconds, > 0
    bool loop = true;
    std::vector<AnimTrack> tracks;
};

enum class AnimParamType { Trigger, Bool };

struct AnimCondition {
    int param = -1;    // index into the machine's parameters
    bool value = true; // for a bool: the value wanted; a trigger must be set
};

struct AnimTransition {
    int from = -1; // state index, -1 for any state
    int to = 0;
    std::vector<AnimCondition> conditions; // all must hold
    float fade = 0.2f;                     // seconds of cross-fade, >= 0
    float exit_time = -1.0f; // fraction of the source clip that must have played; < 0: any time
};

struct AnimState {
    std::string name;
    const AnimClip* clip = nullptr;
    float speed = 1.0f;
};

class AnimMachine : public Asset {
public:
    std::vector<std::string> param_names;
    std::vector<AnimParamType> param_types;
    std::vector<bool> param_defaults;
    std::vector<AnimState> states;
    int default_state = 0;
    std::vector<AnimTransition> transitions; // checked in order; the first that holds fires
    int FindParam(std::string_view name) const;
    int FindState(std::string_view name) const;
};

// Every machine and clip of the content, loaded and checked at start-up.
class AnimLibrary {
public:
    explicit AnimLibrary(std::string content_dir) : dir_(std::move(content_dir)) {}
    // Loads every machine file under anim/machines/ and the clips they name.
    // A bad file fails with one error naming the file and the JSON path, and
    // nothing is kept.
    Status LoadAll();
    // A machine by its file path relative to the content directory, or null.
    const AnimMachine* Machine(const std::string& file) const;
    // The machine of a file, loading and checking it (and its clips) on first use.
    Status Load(const std::string& file, const AnimMachine** out);

    // The library of a world, or null.
    static AnimLibrary* Of(const World& world);

    // Reads one machine's or clip's text as Load does after reading the file;
    // a machine's clips are loaded from the content directory (and kept).
    Status ParseMachine(const std::string& file, std::string_view text,
                        std::unique_ptr<AnimMachine>* out);
    static Status ParseClip(const std::string& file, std::string_view text,
                            std::unique_ptr<AnimClip>* out);

private:
    Status LoadMachine(const std::string& file, std::unique_ptr<AnimMachine>* out);
    Status LoadClip(const std::string& file, const AnimClip** out);
    std::string dir_;
    std::map<std::string, std::unique_ptr<AnimMachine>> machines_;
    std::map<std::string, std::unique_ptr<AnimClip>> clips_;
};

// Plays an animation machine on its object's bones. While disabled it
// stands still and the bones keep their last pose.
class Animator : public Component {
public:
    const AnimMachine* controller = nullptr; // the machine played
    float speed = 1.0f;                      // playback rate, >= 0

    static void Describe(ClassBuilder<Animator>& c);

    // Unknown names are logged once and ignored.
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;

    // The current state's name ("" without a machine) and whether a
    // cross-fade is running.
    const std::string& CurrentState() const;
    bool IsInTransition() const { return fade_length_ > 0.0f; }
    // Seconds into the current state's clip.
    float StateTime() const { return time_; }

    // Uses a machine directly (tests, tools); the controller field is left alone.
    void SetMachine(const AnimMachine* machine);

protected:
    void OnCreate() override;
    // once per frame, after every OnFrame: game code sets parameters in its
    // frame step, and the pose follows in the same frame
    void OnLateFrame() override;

private:
    int Param(std::string_view name) const;
    void Enter(int state, float fade);
    void ApplyPose();
    // The bone at a path below this object, found once for as long as the
    // world's structure stays the same (null when there is none).
    Transform* Bone(const std::string& path);

    const AnimMachine* machine_ = nullptr;
    std::vector<bool> values_; // bools and set triggers
    int state_ = -1;
    float time_ = 0.0f;
    int from_state_ = -1; // the state faded out of
    float from_time_ = 0.0f;
    float fade_length_ = 0.0f; // > 0 while fading
    float fade_elapsed_ = 0.0f;
    mutable std::vector<std::string> unknown_told_; // parameter names already logged
    // Where each bone that a clip moves stood before any clip moved it, by
    // path (a bone a stake carries away is simply not found again).
    std::map<std::string, Vec3, std::less<>> rest_positions_;
    std::unordered_map<std::string, Transform*> bones_;
    uint64_t bones_version_ = 0; // the world's StructureVersion they were found in
};

void RegisterAnimClasses(ComponentRegistry& registry);

} // namespace mv
