// Machine and clip files.
//
// content/anim/machines/<name>.json:
//   { "parameters": [{"name": "b_SetRun", "type": "bool", "default": false},
//                    {"name": "t_Attack_01", "type": "trigger"}],
//     "states": [{"name": "Idle", "clip": "anim/clips/idle.json", "speed": 1}],
//     "default": "Idle",
//     "transitions": [{"from": "any", "to": "Attack", "when": [{"param": "t_Attack_01"}],
//                      "fade": 0.1},
//                     {"from": "Attack", "to": "Idle", "exit_time": 1.0},
//                     {"from": "Idle", "to": "Run", "when": [{"param": "b_SetRun", "is": true}]}] }
// A clip:
//   { "length": 1.0, "loop": true,
//     "tracks": [{"bone": "Hips/Spine", "keys": [[0, 0, 0, 0], [0.5, 10, 0, 0]]},
//                {"bone": "Hips", "keys": [[0, 0, 0, 0]], "offsets": [[0, 0, -0.3, 0]]}] }
// Keys are [seconds, x, y, z] with Euler degrees; offsets [seconds, x, y, z]
// in units from where the bone stands in its template.
#include "platform/anim/anim.h"

#include "platform/core/file.h"
#include "platform/core/world.h"
#include "platform/json/json_reader.h"

#include <filesystem>

namespace mv {
namespace {

// What a designer may tune, and how far: beyond these a typo is likelier
// than intent.
constexpr double kMaxClipSeconds = 600.0; // a clip's length and its key times
constexpr double kMaxSpeed = 100.0;       // a state's playback speed
constexpr double kMaxFade = 60.0;         // seconds of cross-fade
constexpr double kMaxExitTime = 100.0;    // clip lengths before an exit
constexpr double kMaxDegrees = 36000.0;
constexpr double kMaxOffset = 100.0; // units a clip moves a bone

// A list of [seconds, x, y, z] keys, times increasing, values within +-limit.
Status Keys(const JsonAt& keys, double limit, std::vector<float>* times,
            std::vector<Vec3>* values) {
    // Appends one entry to both lists per key, so times and values stay the same length, as the
    // samplers require.
    for (size_t k = 0; k < keys.Size(); ++k) {
        const JsonAt key = keys[k];
        float v[4] = {};
        if (!key.IsArray() || key.Size() != 4) {
            return key.Error("expected [seconds, x, y, z], got " + DescribeJson(key.Value()));
        }
        if (Status s = key[size_t{0}].Float(0.0, kMaxClipSeconds, &v[0]); !s) {
            return s;
        }
        for (size_t c = 1; c < 4; ++c) {
            if (Status s = key[c].Float(-limit, limit, &v[c]); !s) {
                return s;
            }
        }
        // Equal times are refused as well, because the samplers divide by the gap between
        // neighbouring keys. The comparison is made on floats, so two times that differ only
        // beyond float precision also count as equal.
        if (!times->empty() && v[0] <= times->back()) {
            return key.Error("key times must start at 0 or later and increase");
        }
        times->push_back(v[0]);
        values->push_back({v[1], v[2], v[3]});
    }
    return Status::Ok();
} // a key's Euler angle

Status ReadText(const std::string& dir, const std::string& file, std::string* text) {
    // Tested before the path is joined to dir. Any ".." is refused, even inside a name such as
    // "a..b.json".
    if (file.empty() || file.front() == '/' || file.find("..") != std::string::npos ||
        !file.ends_with(".json")) {
        return Status::Error(file + ": not a .json file path inside the content directory");
    }
    if (Status s = ReadRegularFile(dir + "/" + file, kMaxInputFileBytes, text); !s) {
        return Status::Error(file + ": cannot be read: " + s.message() + " (looked for " + dir +
                             "/" + file + ")");
    }
    return Status::Ok();
}

Status ParseObject(const std::string& file, std::string_view text, Json* out) {
    if (Status s = ParseJson(file, text, JsonLimits{}, out); !s) {
        return s;
    }
    return JsonAt(file, "", *out).ExpectObject();
}

// The name of a state at j, or *out = -1 when j is absent and may be.
Status StateName(const AnimMachine& m, const JsonAt& j, int* out) {
    std::string name;
    if (Status s = j.String(&name); !s) {
        return j.Error("expected the name of a state, got " + DescribeJson(j.Value()));
    }
    *out = m.FindState(name);
    // Success therefore means that *out is a valid index into m.states. The states must be parsed
    // before this is called.
    if (*out < 0) {
        return j.Error("no state \"" + name + "\"");
    }
    return Status::Ok();
}

} // namespace

AnimLibrary* AnimLibrary::Of(const World& world) { return world.Service<AnimLibrary>(); }

// Only looks up what is already held; Load is the call that reads files.
const AnimMachine* AnimLibrary::Machine(const std::string& file) const {
    const auto it = machines_.find(file);
    return it == machines_.end() ? nullptr : it->second.get();
}

Status AnimLibrary::Load(const std::string& file, const AnimMachine** out) {
    // A known machine is returned without touching the disk, so later edits to its file are not
    // seen. A failed load is not remembered, and the next call tries again.
    if (const AnimMachine* known = Machine(file)) {
        *out = known;
        return Status::Ok();
    }
    std::unique_ptr<AnimMachine> machine;
    if (Status s = LoadMachine(file, &machine); !s) {
        return s;
    }
    *out = machine.get();
    machines_[file] = std::move(machine);
    return Status::Ok();
}

Status AnimLibrary::LoadAll() {
    // Destroys the machines and clips held so far. Pointers handed out earlier, including those an
    // Animator plays, must not be used after this.
    machines_.clear();
    clips_.clear();
    const std::filesystem::path folder = std::filesystem::path(dir_) / "anim/machines";
    // A content directory without machines is not an error.
    if (!std::filesystem::exists(folder)) {
        return Status::Ok();
    }
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() == ".json") {
            // Keys are relative to the content directory, the same form Load and Machine take,
            // such as "anim/machines/hero.json".
            files.push_back("anim/machines/" + entry.path().filename().string());
        }
    }
    // Directory order is unspecified. Sorting makes the first bad file, and so the error returned,
    // the same on each run.
    std::sort(files.begin(), files.end());
    for (const std::string& file : files) {
        std::unique_ptr<AnimMachine> machine;
        if (Status s = LoadMachine(file, &machine); !s) {
            // Clips go as well, since those read for earlier machines would otherwise stay behind.
            machines_.clear();
            clips_.clear();
            return s;
        }
        machines_[file] = std::move(machine);
    }
    return Status::Ok();
}

Status AnimLibrary::LoadClip(const std::string& file, const AnimClip** out) {
    // States that name the same file share one AnimClip, across machines too. The key is the path
    // as written, so another spelling of the same path would load a second copy.
    if (const auto it = clips_.find(file); it != clips_.end()) {
        *out = it->second.get();
        return Status::Ok();
    }
    std::string text;
    if (Status s = ReadText(dir_, file, &text); !s) {
        return s;
    }
    std::unique_ptr<AnimClip> clip;
    if (Status s = ParseClip(file, text, &clip); !s) {
        return s;
    }
    *out = clip.get();
    // Stored behind a unique_ptr, so the AnimClip keeps its address while the map grows and the
    // pointers in AnimState stay good.
    clips_[file] = std::move(clip);
    return Status::Ok();
}

Status AnimLibrary::ParseClip(const std::string& file, std::string_view text,
                              std::unique_ptr<AnimClip>* out) {
    Json doc;
    if (Status s = ParseObject(file, text, &doc); !s) {
        return s;
    }
    const JsonAt j(file, "", doc);
    if (Status s = j.ExpectKeys({"length", "loop", "tracks"}); !s) {
        return s;
    }
    // Built aside and moved to *out at the very end, so a failure leaves *out as it was. Absent
    // keys keep the defaults of AnimClip: 1 s, looping, no tracks.
    auto clip = std::make_unique<AnimClip>();
    clip->file = file;
    if (j.Has("length")) {
        // The lower bound keeps the length above zero, which the fmod in ClipTime and the exit
        // time division in OnLateFrame rely on. Key times are limited by kMaxClipSeconds and not
        // by this length, so a key at 2 s in a 1 s clip is accepted: playback blends towards it
        // without reaching it.
        if (Status s = j["length"].Float(1e-3, kMaxClipSeconds, &clip->length); !s) {
            return s;
        }
    }
    if (j.Has("loop")) {
        if (Status s = j["loop"].Bool(&clip->loop); !s) {
            return s;
        }
    }
    if (j.Has("tracks")) {
        const JsonAt tracks = j["tracks"];
        if (!tracks.IsArray()) {
            return tracks.Error("expected a list of tracks");
        }
        for (size_t i = 0; i < tracks.Size(); ++i) {
            const JsonAt t = tracks[i];
            if (Status s = t.ExpectKeys({"bone", "keys", "offsets"}); !s) {
                return s;
            }
            AnimTrack track;
            // Without "bone" the path stays empty, which means the animated object itself.
            if (t.Has("bone")) {
                if (Status s = t["bone"].String(&track.bone); !s) {
                    return s;
                }
            }
            // Rotation keys are required even for a track that is there for its offsets; one key
            // of [0, 0, 0, 0] will do. The path is put together by hand because the key may be
            // absent.
            if (!t.Has("keys") || !t["keys"].IsArray() || t["keys"].Size() == 0) {
                return JsonError(file, t.Path() + "/keys", "expected a list of keys");
            }
            std::vector<Vec3> rotations;
            if (Status s = Keys(t["keys"], kMaxDegrees, &track.times, &rotations); !s) {
                return s;
            }
            // Converted once here, so that Sample only has to blend quaternions. One rotation per
            // key keeps the list in step with track.times.
            for (const Vec3& e : rotations) {
                track.rotations.push_back(Quat::Euler(e));
            }
            if (t.Has("offsets")) {
                // An empty list is refused, so empty offsets in a track mean just one thing: the
                // key was absent and the track does not move its bone.
                if (!t["offsets"].IsArray() || t["offsets"].Size() == 0) {
                    return JsonError(file, t.Path() + "/offsets", "expected a list of keys");
                }
                if (Status s = Keys(t["offsets"], kMaxOffset, &track.offset_times, &track.offsets);
                    !s) {
                    return s;
                }
            }
            clip->tracks.push_back(std::move(track));
        }
    }
    *out = std::move(clip);
    return Status::Ok();
}

// Does not store the machine; Load and LoadAll add it to machines_ once it has parsed.
Status AnimLibrary::LoadMachine(const std::string& file, std::unique_ptr<AnimMachine>* out) {
    std::string text;
    if (Status s = ReadText(dir_, file, &text); !s) {
        return s;
    }
    return ParseMachine(file, text, out);
}

// Goes through parameters, states, default and transitions in that order, because the later parts
// name the earlier ones and the names are turned into indices on the spot. *out is set only on
// success, though clips loaded on the way stay in clips_.
Status AnimLibrary::ParseMachine(const std::string& file, std::string_view text,
                                 std::unique_ptr<AnimMachine>* out) {
    Json doc;
    if (Status s = ParseObject(file, text, &doc); !s) {
        return s;
    }
    const JsonAt j(file, "", doc);
    if (Status s = j.ExpectKeys({"parameters", "states", "default", "transitions"}); !s) {
        return s;
    }
    auto m = std::make_unique<AnimMachine>();
    m->SetFile(file);
    // Takes the place of an absent list, so that the loops below run zero times without a special
    // case.
    const Json empty = Json::array();
    const JsonAt params =
        j.Has("parameters") ? j["parameters"] : JsonAt(file, "/parameters", empty);
    if (!params.IsArray()) {
        return params.Error("expected a list, got " + DescribeJson(params.Value()));
    }
    for (size_t i = 0; i < params.Size(); ++i) {
        const JsonAt p = params[i];
        std::string name;
        std::string type;
        if (!p.Has("name") || !p["name"].String(&name) || !p.Has("type") ||
            !p["type"].String(&type)) {
            return p.Error("expected {\"name\": ..., \"type\": \"bool\" or \"trigger\"}");
        }
        if (Status s = p.ExpectKeys({"name", "type", "default"}); !s) {
            return s;
        }
        if (type != "bool" && type != "trigger") {
            return p["type"].Error("unknown parameter type \"" + type + "\"");
        }
        // FindParam returns the first match, so a second parameter of the same name could not be
        // reached.
        if (m->FindParam(name) >= 0) {
            return p["name"].Error("parameter declared twice");
        }
        // "default" is accepted for both types. A trigger with default true starts out set and
        // stays so until a transition spends it or it is reset.
        bool initial = false;
        if (p.Has("default")) {
            if (Status s = p["default"].Bool(&initial); !s) {
                return s;
            }
        }
        // The three lists are parallel and must grow together: an index from FindParam is used in
        // each of them, and in the Animator's values_.
        m->param_names.push_back(name);
        m->param_types.push_back(type == "bool" ? AnimParamType::Bool : AnimParamType::Trigger);
        m->param_defaults.push_back(initial);
    }
    // At least one state is needed because default_state is 0 when the file names none, and
    // SetMachine enters it without a range check.
    if (!j.Has("states") || !j["states"].IsArray() || j["states"].Size() == 0) {
        return JsonError(file, "/states", "expected a list of at least one state");
    }
    const JsonAt states = j["states"];
    for (size_t i = 0; i < states.Size(); ++i) {
        const JsonAt st = states[i];
        AnimState state;
        if (!st.Has("name") || !st["name"].String(&state.name)) {
            return st.Error("expected a state with a name");
        }
        if (Status s = st.ExpectKeys({"name", "clip", "speed"}); !s) {
            return s;
        }
        // The new state is not in the list yet, so this compares it with the earlier ones only.
        if (m->FindState(state.name) >= 0) {
            return st["name"].Error("state declared twice");
        }
        // A state may go without a clip: its pointer stays null and the Animator holds the last
        // pose while in it.
        if (st.Has("clip")) {
            std::string clip;
            if (Status s = st["clip"].String(&clip); !s) {
                return st["clip"].Error("expected a clip file, got " +
                                        DescribeJson(st["clip"].Value()));
            }
            if (Status s = LoadClip(clip, &state.clip); !s) {
                // Wraps the clip's own error in the place where this machine names it, so the
                // message points to both files.
                return st["clip"].Error(s.message());
            }
        }
        if (st.Has("speed")) {
            // A speed of 0 is allowed and freezes the state: its time stays at 0, so an exit time
            // above 0 is not reached.
            if (Status s = st["speed"].Float(0.0, kMaxSpeed, &state.speed); !s) {
                return s;
            }
        }
        m->states.push_back(std::move(state));
    }
    // When absent, the first state in the list is the default.
    if (j.Has("default")) {
        if (Status s = StateName(*m, j["default"], &m->default_state); !s) {
            return s;
        }
    }
    const JsonAt transitions =
        j.Has("transitions") ? j["transitions"] : JsonAt(file, "/transitions", empty);
    if (!transitions.IsArray()) {
        return transitions.Error("expected a list, got " + DescribeJson(transitions.Value()));
    }
    for (size_t i = 0; i < transitions.Size(); ++i) {
        const JsonAt t = transitions[i];
        if (Status s = t.ExpectKeys({"from", "to", "when", "fade", "exit_time"}); !s) {
            return s;
        }
        AnimTransition tr;
        tr.from = -1;
        // "any" is tested before the state lookup, so a state that is itself called "any" cannot
        // be singled out as a source. Leaving "from" out means the same as "any".
        if (t.Has("from") && t["from"].Value() != "any") {
            if (Status s = StateName(*m, t["from"], &tr.from); !s) {
                return s;
            }
        }
        if (!t.Has("to")) {
            return JsonError(file, t.Path() + "/to", "expected the name of a state");
        }
        if (Status s = StateName(*m, t["to"], &tr.to); !s) {
            return s;
        }
        if (t.Has("fade")) {
            if (Status s = t["fade"].Float(0.0, kMaxFade, &tr.fade); !s) {
                return s;
            }
        }
        // When absent, exit_time stays at -1, which the Animator reads as no limit. Values are
        // fractions of the source clip: 1.0 on a 0.8 s clip lets the transition fire once 0.8 s of
        // it have played.
        if (t.Has("exit_time")) {
            if (Status s = t["exit_time"].Float(0.0, kMaxExitTime, &tr.exit_time); !s) {
                return s;
            }
        }
        const JsonAt when = t.Has("when") ? t["when"] : JsonAt(file, t.Path() + "/when", empty);
        if (!when.IsArray()) {
            return when.Error("expected a list of conditions, got " + DescribeJson(when.Value()));
        }
        for (size_t c = 0; c < when.Size(); ++c) {
            const JsonAt cond = when[c];
            std::string param;
            if (!cond.Has("param") || !cond["param"].String(&param)) {
                return cond.Error("expected {\"param\": name} or {\"param\": name, \"is\": bool}");
            }
            if (Status s = cond.ExpectKeys({"param", "is"}); !s) {
                return s;
            }
            AnimCondition condition;
            condition.param = m->FindParam(param);
            // An unknown name must stop here, because OnLateFrame indexes values_ with param
            // unchecked.
            if (condition.param < 0) {
                return cond["param"].Error("no parameter \"" + param + "\"");
            }
            const bool is_bool =
                m->param_types[static_cast<size_t>(condition.param)] == AnimParamType::Bool;
            // A trigger takes no "is": its condition keeps the default value true, meaning that it
            // must be set. A bool has to say which value it wants, so {"param": "b_SetRun"} alone
            // is refused.
            if (cond.Has("is")) {
                if (!is_bool || !cond["is"].Bool(&condition.value)) {
                    return cond["is"].Error("only a bool parameter takes a value to test");
                }
            } else if (is_bool) {
                return cond.Error("a bool parameter needs \"is\": true or false");
            }
            tr.conditions.push_back(condition);
        }
        // Such a transition would hold on every frame its source state is current. Given exit
        // times are 0 or more, so a negative one here means that none was given.
        if (tr.conditions.empty() && tr.exit_time < 0.0f) {
            return t.Error("a transition needs a condition or an exit time");
        }
        // File order is kept, and it is the priority: the Animator fires the first transition that
        // holds.
        m->transitions.push_back(std::move(tr));
    }
    *out = std::move(m);
    return Status::Ok();
}

// A linear search for the exact name, with -1 for no match. Animator::Param and the parser both
// test for a negative result before using the index.
int AnimMachine::FindParam(std::string_view name) const {
    for (size_t i = 0; i < param_names.size(); ++i) {
        if (param_names[i] == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Also called while the list is still being filled, when ParseMachine looks for duplicate names.
int AnimMachine::FindState(std::string_view name) const {
    for (size_t i = 0; i < states.size(); ++i) {
        if (states[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

} // namespace mv
