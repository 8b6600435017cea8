/*
 * Turns the navigation settings JSON into a NavSettings, with one AvoidanceQuality for each
 * tunable level. LoadNavSettings reads the file and hands its text to ParseNavSettings, which
 * matches level names to array slots and lets ParseQuality fill each slot from two tables of keys,
 * members and bounds. The work goes into a local copy that replaces the caller's settings only
 * once everything has passed.
 */
#include "platform/nav/avoidance.h"

#include "platform/core/file.h"
#include "platform/json/json_reader.h"

#include <string_view>
#include <vector>

namespace mv {
namespace {

// One table reads every field and holds its bounds. The bounds are past any
// crowd we tune, and keep the sampler inside the library's own limits (32
// divisions, 4 rings) and away from a zero horizon (it divides by it).
struct FloatField {
    const char* key;
    // A pointer to member lets one loop store into whichever float field a row names; a new float
    // setting needs only a row, and QualityKeys picks up its key.
    float AvoidanceQuality::*member;
    double lo, hi;
};
constexpr FloatField kFloatFields[] = {
    {"velocity_bias", &AvoidanceQuality::velocity_bias, 0.0, 1.0},
    {"weight_desired_velocity", &AvoidanceQuality::weight_desired_velocity, 0.0, 100.0},
    {"weight_current_velocity", &AvoidanceQuality::weight_current_velocity, 0.0, 100.0},
    {"weight_side", &AvoidanceQuality::weight_side, 0.0, 100.0},
    {"weight_time_of_impact", &AvoidanceQuality::weight_time_of_impact, 0.0, 100.0},
    {"horizon_time", &AvoidanceQuality::horizon_time, 0.1, 30.0},
};
struct IntField {
    const char* key;
    int AvoidanceQuality::*member;
    int64_t lo, hi;
};
// Divisions stop at 31, not the library's 32, because ParseQuality refuses even counts anyway.
constexpr IntField kIntFields[] = {
    {"grid_size", &AvoidanceQuality::grid_size, 1, 64},
    {"adaptive_divisions", &AvoidanceQuality::adaptive_divisions, 1, 31},
    {"adaptive_rings", &AvoidanceQuality::adaptive_rings, 1, 4},
    {"adaptive_depth", &AvoidanceQuality::adaptive_depth, 1, 10},
};

// The position here is the index into NavSettings::quality and matches the crowd slot AgentParams
// picks (type minus 1), so the order must stay Low to High.
constexpr ObstacleAvoidanceType kTuned[kAvoidanceQualityCount] = {
    ObstacleAvoidanceType::LowQualityObstacleAvoidance,
    ObstacleAvoidanceType::MedQualityObstacleAvoidance,
    ObstacleAvoidanceType::GoodQualityObstacleAvoidance,
    ObstacleAvoidanceType::HighQualityObstacleAvoidance,
};

// Every key a quality level may hold: the two tables' names.
const std::vector<std::string_view>& QualityKeys() {
    // Built once, on first use. The views point at the tables' string literals, so they stay valid
    // for the whole run.
    static const std::vector<std::string_view> keys = [] {
        std::vector<std::string_view> k;
        for (const FloatField& f : kFloatFields) {
            k.push_back(f.key);
        }
        for (const IntField& f : kIntFields) {
            k.push_back(f.key);
        }
        return k;
    }();
    return keys;
}

// Writes fields as it goes, so a failure can leave *q partly changed; the caller passes a slot of
// a local copy that it then drops. A key left out keeps the value already in *q.
Status ParseQuality(const JsonAt& at, AvoidanceQuality* q) {
    if (Status s = at.ExpectKeys(QualityKeys()); !s) {
        return s;
    }
    for (const FloatField& f : kFloatFields) {
        if (at.Has(f.key)) {
            if (Status s = at[f.key].Float(f.lo, f.hi, &(q->*f.member)); !s) {
                return s;
            }
        }
    }
    for (const IntField& f : kIntFields) {
        if (at.Has(f.key)) {
            int32_t v = 0;
            if (Status s = at[f.key].Int(f.lo, f.hi, &v); !s) {
                return s;
            }
            // Runs after the range check: 6 is refused here, 7 passes, and 32 has already failed
            // its range.
            if (f.member == &AvoidanceQuality::adaptive_divisions && v % 2 == 0) {
                return at[f.key].Error(
                    "int " + std::to_string(v) +
                    " is even: Detour leaves one sample of each ring unset with an even count, "
                    "so two runs would not steer alike; use an odd count from 1 to 31");
            }
            q->*f.member = v;
        }
    }
    return Status::Ok();
}

} // namespace

std::string_view AvoidanceTypeName(ObstacleAvoidanceType type) {
    switch (type) {
    case ObstacleAvoidanceType::NoObstacleAvoidance: return "NoObstacleAvoidance";
    case ObstacleAvoidanceType::LowQualityObstacleAvoidance: return "LowQualityObstacleAvoidance";
    case ObstacleAvoidanceType::MedQualityObstacleAvoidance: return "MedQualityObstacleAvoidance";
    case ObstacleAvoidanceType::GoodQualityObstacleAvoidance: return "GoodQualityObstacleAvoidance";
    case ObstacleAvoidanceType::HighQualityObstacleAvoidance: return "HighQualityObstacleAvoidance";
    }
    // Reached only by a value that is none of the enumerators.
    return "NoObstacleAvoidance";
}

Status ParseNavSettings(const std::string& file, std::string_view text, NavSettings* out) {
    Json doc;
    if (Status s = ParseJson(file, text, JsonLimits{}, &doc); !s) {
        return s;
    }
    const JsonAt root(file, "", doc);
    if (Status s = root.ExpectKeys({"obstacle_avoidance"}); !s) {
        return s;
    }
    // Starts from the defaults, not from *out, so on success a level missing from the text goes
    // back to its default.
    NavSettings settings;
    if (root.Has("obstacle_avoidance")) {
        const JsonAt levels = root["obstacle_avoidance"];
        if (Status s = levels.ExpectObject(); !s) {
            return s;
        }
        for (const auto& [name, value] : levels.Value().items()) {
            int index = -1;
            // The names differ, so at most one slot matches. NoObstacleAvoidance is not in kTuned
            // and is refused as unknown.
            for (int i = 0; i < kAvoidanceQualityCount; ++i) {
                index = AvoidanceTypeName(kTuned[i]) == name ? i : index;
            }
            if (index < 0) {
                return levels[name.c_str()].Error(
                    "unknown quality level \"" + name.substr(0, 40) +
                    "\" (LowQualityObstacleAvoidance, MedQualityObstacleAvoidance, "
                    "GoodQualityObstacleAvoidance or HighQualityObstacleAvoidance)");
            }
            if (Status s = ParseQuality(levels[name.c_str()],
                                        &settings.quality[static_cast<size_t>(index)]);
                !s) {
                return s;
            }
        }
    }
    *out = settings;
    return Status::Ok();
}

Status LoadNavSettings(const std::string& path, const std::string& file, NavSettings* out) {
    bool found = false;
    std::string text;
    // A read error and a missing file leave by the same return: the first carries its error, the
    // second an ok status with *out untouched.
    if (Status s = ReadOptionalFile(path, file, &found, &text); !s || !found) {
        return s;
    }
    return ParseNavSettings(file, text, out);
}

} // namespace mv
