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
//     "tracks": [{"bone": "Hips/Spine", "keys": [[0, 0, 0, 0], [0.5, 10, 0, 0]]}] }
// Keys are [seconds, x, y, z] with Euler degrees.
#include "platform/anim/anim.h"

#include "platform/core/world.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

namespace mv {
namespace {

using json = nlohmann::json;

// Builds every error of this loader in one shape, file, JSON path, reason; an empty path stands
// for the document root and prints as "/". For example, Err("a.json", "/states/0", "x") gives
// "a.json: /states/0: x".
Status Err(const std::string& file, const std::string& where, const std::string& what) {
    return Status::Error(file + ": " + (where.empty() ? "/" : where) + ": " + what);
}

// Reads a content file and parses it into *out, failing unless the top level is an object, so
// callers can look up keys straight away.
Status ReadJson(const std::string& dir, const std::string& file, json* out) {
    // The empty test has to come first, because front() needs at least one character. The ".."
    // test matches anywhere in the text, so it refuses a parent folder step and also a name such
    // as "a..b.json".
    if (file.empty() || file.front() == '/' || file.find("..") != std::string::npos ||
        !file.ends_with(".json")) {
        return Status::Error(file + ": not a .json file path inside the content directory");
    }
    std::ifstream in(dir + "/" + file, std::ios::binary);
    if (!in) {
        return Status::Error(file + ": cannot be read (looked for " + dir + "/" + file + ")");
    }
    std::ostringstream text;
    text << in.rdbuf();
    try {
        *out = json::parse(text.str());
    } catch (const json::parse_error& e) {
        return Status::Error(file + ": not valid JSON: " + e.what());
    }
    if (!out->is_object()) {
        return Err(file, "", "expected an object");
    }
    return Status::Ok();
}

// Refuses a misspelled key instead of letting it silently fall back to a default. It looks at one
// level only, so each nested object needs its own call, made after is_object() has been checked.
Status OnlyKeys(const std::string& file, const std::string& where, const json& j,
                const std::set<std::string>& keys) {
    for (const auto& [key, value] : j.items()) {
        if (!keys.contains(key)) {
            return Err(file, where, "unknown key \"" + key + "\"");
        }
    }
    return Status::Ok();
}

// The type test guards the conversion, since get<double>() throws on a value that is not a number.
bool Finite(const json& j) { return j.is_number() && std::isfinite(j.get<double>()); }

} // namespace

AnimLibrary* AnimLibrary::Of(const World& world) { return world.Service<AnimLibrary>(); }

// Finds only machines that are already loaded and never reads a file; Load is the call that reads
// on a miss.
const AnimMachine* AnimLibrary::Machine(const std::string& file) const {
    const auto it = machines_.find(file);
    return it == machines_.end() ? nullptr : it->second.get();
}

// Returns the cached machine or loads it now. A failed load caches no machine and leaves *out
// untouched, so a later call reads the file again.
Status AnimLibrary::Load(const std::string& file, const AnimMachine** out) {
    if (const AnimMachine* known = Machine(file)) {
        *out = known;
        return Status::Ok();
    }
    std::unique_ptr<AnimMachine> machine;
    if (Status s = LoadMachine(file, &machine); !s) {
        return s;
    }
    *out = machine.get();
    // The caller's pointer was taken before this move, which empties the local. It stays valid
    // because the map takes over the same heap object.
    machines_[file] = std::move(machine);
    return Status::Ok();
}

// Rebuilds both caches from the machine folder. Clearing destroys the machines and clips, so
// pointers handed out earlier must not be used after this call.
Status AnimLibrary::LoadAll() {
    machines_.clear();
    clips_.clear();
    const std::filesystem::path folder = std::filesystem::path(dir_) / "anim/machines";
    // Content without a machine folder is valid and simply yields no machines.
    if (!std::filesystem::exists(folder)) {
        return Status::Ok();
    }
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() == ".json") {
            // Keys are spelled with the folder prefix and forward slashes, as in
            // "anim/machines/guard.json", so Machine and Load must be asked with that same
            // spelling.
            files.push_back("anim/machines/" + entry.path().filename().string());
        }
    }
    // Directory iteration has no specified order; sorting makes the load order, and so which bad
    // file is reported first, the same on each run.
    std::sort(files.begin(), files.end());
    for (const std::string& file : files) {
        std::unique_ptr<AnimMachine> machine;
        if (Status s = LoadMachine(file, &machine); !s) {
            // One bad machine empties the library, so callers see either the whole set or nothing.
            // Both maps go together because states hold raw pointers into clips_.
            machines_.clear();
            clips_.clear();
            return s;
        }
        machines_[file] = std::move(machine);
    }
    return Status::Ok();
}

// Loads a clip once and shares it, so states in several machines that name the same file point at
// one AnimClip. The clip enters the cache only after every check has passed.
Status AnimLibrary::LoadClip(const std::string& file, const AnimClip** out) {
    if (const auto it = clips_.find(file); it != clips_.end()) {
        *out = it->second.get();
        return Status::Ok();
    }
    json j;
    if (Status s = ReadJson(dir_, file, &j); !s) {
        return s;
    }
    if (Status s = OnlyKeys(file, "", j, {"length", "loop", "tracks"}); !s) {
        return s;
    }
    auto clip = std::make_unique<AnimClip>();
    clip->file = file;
    // Absent optional keys leave the member at the default AnimClip gives it. Zero length is
    // refused along with negative ones.
    if (j.contains("length")) {
        if (!Finite(j["length"]) || j["length"].get<double>() <= 0.0) {
            return Err(file, "/length", "expected a length in seconds > 0");
        }
        clip->length = j["length"].get<float>();
    }
    if (j.contains("loop")) {
        if (!j["loop"].is_boolean()) {
            return Err(file, "/loop", "expected a bool");
        }
        clip->loop = j["loop"].get<bool>();
    }
    if (j.contains("tracks")) {
        const json& tracks = j["tracks"];
        if (!tracks.is_array()) {
            return Err(file, "/tracks", "expected a list of tracks");
        }
        for (size_t i = 0; i < tracks.size(); ++i) {
            const std::string at = "/tracks/" + std::to_string(i);
            const json& t = tracks[i];
            if (!t.is_object()) {
                return Err(file, at, "expected an object");
            }
            if (Status s = OnlyKeys(file, at, t, {"bone", "keys"}); !s) {
                return s;
            }
            AnimTrack track;
            if (t.contains("bone")) {
                if (!t["bone"].is_string()) {
                    return Err(file, at + "/bone", "expected a bone path");
                }
                track.bone = t["bone"].get<std::string>();
            }
            // Every track must carry at least one key, so a track in a loaded clip never has empty
            // times or rotations.
            if (!t.contains("keys") || !t["keys"].is_array() || t["keys"].empty()) {
                return Err(file, at + "/keys", "expected a list of keys");
            }
            for (size_t k = 0; k < t["keys"].size(); ++k) {
                const json& key = t["keys"][k];
                const std::string kat = at + "/keys/" + std::to_string(k);
                // The size test comes before the element tests, so key[0] to key[3] are read only
                // when they exist.
                if (!key.is_array() || key.size() != 4 || !Finite(key[0]) || !Finite(key[1]) ||
                    !Finite(key[2]) || !Finite(key[3])) {
                    return Err(file, kat, "expected [seconds, x, y, z]");
                }
                const float time = key[0].get<float>();
                // The empty test protects back(). Keys at 0 and 0.5 pass, while a second 0.5 is
                // refused, so times are strictly increasing. The comparison uses the stored
                // floats, so two times that round to the same float also count as equal.
                if (time < 0.0f || (!track.times.empty() && time <= track.times.back())) {
                    return Err(file, kat, "key times must start at 0 or later and increase");
                }
                // times and rotations grow together: entry k of one belongs to entry k of the
                // other.
                track.times.push_back(time);
                track.rotations.push_back(
                    Quat::Euler({key[1].get<float>(), key[2].get<float>(), key[3].get<float>()}));
            }
            clip->tracks.push_back(std::move(track));
        }
    }
    *out = clip.get();
    // The heap object keeps its address when ownership moves into the map, so the pointer already
    // written to *out stays good.
    clips_[file] = std::move(clip);
    return Status::Ok();
}

// Builds a machine in the order parameters, states, default, transitions. The later sections turn
// names into indexes with FindParam and FindState, so what they refer to must already be in place,
// whatever the key order in the file. *out is set only on success, though clips loaded on the way
// stay cached.
Status AnimLibrary::LoadMachine(const std::string& file, std::unique_ptr<AnimMachine>* out) {
    json j;
    if (Status s = ReadJson(dir_, file, &j); !s) {
        return s;
    }
    if (Status s = OnlyKeys(file, "", j, {"parameters", "states", "default", "transitions"}); !s) {
        return s;
    }
    auto m = std::make_unique<AnimMachine>();
    m->SetFile(file);
    const json params = j.value("parameters", json::array());
    if (!params.is_array()) {
        return Err(file, "/parameters", "expected a list");
    }
    for (size_t i = 0; i < params.size(); ++i) {
        const std::string at = "/parameters/" + std::to_string(i);
        const json& p = params[i];
        if (!p.is_object() || !p.contains("name") || !p["name"].is_string() ||
            !p.contains("type") || !p["type"].is_string()) {
            return Err(file, at, "expected {\"name\": ..., \"type\": \"bool\" or \"trigger\"}");
        }
        if (Status s = OnlyKeys(file, at, p, {"name", "type", "default"}); !s) {
            return s;
        }
        const std::string type = p["type"].get<std::string>();
        if (type != "bool" && type != "trigger") {
            return Err(file, at + "/type", "unknown parameter type \"" + type + "\"");
        }
        // The search covers the parameters added so far, which is enough to catch the second of
        // two equal names.
        if (m->FindParam(p["name"].get<std::string>()) >= 0) {
            return Err(file, at + "/name", "parameter declared twice");
        }
        bool initial = false;
        if (p.contains("default")) {
            if (!p["default"].is_boolean()) {
                return Err(file, at + "/default", "expected a bool");
            }
            initial = p["default"].get<bool>();
        }
        // The three lists are parallel: one index picks a parameter's name, type and default. Push
        // to all of them or none.
        m->param_names.push_back(p["name"].get<std::string>());
        m->param_types.push_back(type == "bool" ? AnimParamType::Bool : AnimParamType::Trigger);
        m->param_defaults.push_back(initial);
    }
    const json states = j.value("states", json::array());
    // At least one state is required, so a machine that loads always has a state to be in.
    if (!states.is_array() || states.empty()) {
        return Err(file, "/states", "expected a list of at least one state");
    }
    for (size_t i = 0; i < states.size(); ++i) {
        const std::string at = "/states/" + std::to_string(i);
        const json& st = states[i];
        if (!st.is_object() || !st.contains("name") || !st["name"].is_string()) {
            return Err(file, at, "expected a state with a name");
        }
        if (Status s = OnlyKeys(file, at, st, {"name", "clip", "speed"}); !s) {
            return s;
        }
        AnimState state;
        state.name = st["name"].get<std::string>();
        // Names must be unique because the default and the transitions refer to states by name.
        if (m->FindState(state.name) >= 0) {
            return Err(file, at + "/name", "state declared twice");
        }
        if (st.contains("clip")) {
            if (!st["clip"].is_string()) {
                return Err(file, at + "/clip", "expected a clip file");
            }
            if (Status s = LoadClip(st["clip"].get<std::string>(), &state.clip); !s) {
                // The clip's own error is nested inside the machine's, so the message names both
                // files, as in "m.json: /states/0/clip: idle.json: /length: ...".
                return Err(file, at + "/clip", s.message());
            }
        }
        if (st.contains("speed")) {
            // Zero is a legal speed; only negative values are refused.
            if (!Finite(st["speed"]) || st["speed"].get<double>() < 0.0) {
                return Err(file, at + "/speed", "expected a speed >= 0");
            }
            state.speed = st["speed"].get<float>();
        }
        m->states.push_back(std::move(state));
    }
    if (j.contains("default")) {
        // A value that is not a string becomes -1, so it shares the error for an unknown state
        // name.
        const int d = j["default"].is_string() ? m->FindState(j["default"].get<std::string>()) : -1;
        if (d < 0) {
            return Err(file, "/default", "expected the name of a state");
        }
        m->default_state = d;
    }
    const json transitions = j.value("transitions", json::array());
    if (!transitions.is_array()) {
        return Err(file, "/transitions", "expected a list");
    }
    for (size_t i = 0; i < transitions.size(); ++i) {
        const std::string at = "/transitions/" + std::to_string(i);
        const json& t = transitions[i];
        if (!t.is_object()) {
            return Err(file, at, "expected an object");
        }
        if (Status s = OnlyKeys(file, at, t, {"from", "to", "when", "fade", "exit_time"}); !s) {
            return s;
        }
        AnimTransition tr;
        const std::string from = t.value("from", std::string("any"));
        // -1 means "from any state", which is also what FindState returns for an unknown name. The
        // next check therefore compares the text too: "any" passes with -1, while an undeclared
        // "Jump" is an error.
        tr.from = from == "any" ? -1 : m->FindState(from);
        if (from != "any" && tr.from < 0) {
            return Err(file, at + "/from", "no state \"" + from + "\"");
        }
        tr.to =
            t.contains("to") && t["to"].is_string() ? m->FindState(t["to"].get<std::string>()) : -1;
        if (tr.to < 0) {
            return Err(file, at + "/to", "expected the name of a state");
        }
        if (t.contains("fade")) {
            // A fade of 0 is accepted.
            if (!Finite(t["fade"]) || t["fade"].get<double>() < 0.0) {
                return Err(file, at + "/fade", "expected seconds >= 0");
            }
            tr.fade = t["fade"].get<float>();
        }
        if (t.contains("exit_time")) {
            if (!Finite(t["exit_time"]) || t["exit_time"].get<double>() < 0.0) {
                return Err(file, at + "/exit_time", "expected a fraction of the clip >= 0");
            }
            tr.exit_time = t["exit_time"].get<float>();
        }
        const json when = t.value("when", json::array());
        if (!when.is_array()) {
            return Err(file, at + "/when", "expected a list of conditions");
        }
        for (size_t c = 0; c < when.size(); ++c) {
            const std::string cat = at + "/when/" + std::to_string(c);
            const json& cond = when[c];
            if (!cond.is_object() || !cond.contains("param") || !cond["param"].is_string()) {
                return Err(file, cat,
                           "expected {\"param\": name} or {\"param\": name, \"is\": bool}");
            }
            if (Status s = OnlyKeys(file, cat, cond, {"param", "is"}); !s) {
                return s;
            }
            AnimCondition condition;
            condition.param = m->FindParam(cond["param"].get<std::string>());
            // Must be ruled out before the parameter's type is looked up, since -1 cast to size_t
            // would index far past the end.
            if (condition.param < 0) {
                return Err(file, cat + "/param",
                           "no parameter \"" + cond["param"].get<std::string>() + "\"");
            }
            const bool is_bool =
                m->param_types[static_cast<size_t>(condition.param)] == AnimParamType::Bool;
            if (cond.contains("is")) {
                // Only a bool parameter may have "is", and the branch below makes it mandatory
                // there. With the example above, b_SetRun needs "is", while t_Attack_01 must be
                // listed without it.
                if (!is_bool || !cond["is"].is_boolean()) {
                    return Err(file, cat + "/is", "only a bool parameter takes a value to test");
                }
                condition.value = cond["is"].get<bool>();
            } else if (is_bool) {
                return Err(file, cat, "a bool parameter needs \"is\": true or false");
            }
            tr.conditions.push_back(condition);
        }
        // An exit time from the file is never negative, so a negative value here means none was
        // given. Without a condition as well, nothing would say when the transition happens.
        if (tr.conditions.empty() && tr.exit_time < 0.0f) {
            return Err(file, at, "a transition needs a condition or an exit time");
        }
        m->transitions.push_back(std::move(tr));
    }
    *out = std::move(m);
    return Status::Ok();
}

// Linear search for an exact, case-sensitive name. The index also fits param_types and
// param_defaults; -1 means no such parameter.
int AnimMachine::FindParam(std::string_view name) const {
    for (size_t i = 0; i < param_names.size(); ++i) {
        if (param_names[i] == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Returns an index into states, or -1. Transitions and default_state store these indexes, so
// reordering states after loading would point them at the wrong ones.
int AnimMachine::FindState(std::string_view name) const {
    for (size_t i = 0; i < states.size(); ++i) {
        if (states[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

} // namespace mv
