// How agents steer round each other: each frame the crowd tries a fan of
// velocities around the one an agent wants, scores each by how soon it would
// meet a neighbour or a wall, and takes the best. An agent picks one of four
// quality levels by its obstacleAvoidanceType; content/navigation.json tunes
// each level. More samples steer more smoothly in a crowd and cost more: the
// work per agent is about depth x (1 + rings x divisions) samples, each tested
// against up to six neighbours and the walls near it.
#pragma once

#include "platform/core/status.h"

#include <array>
#include <string>
#include <string_view>

namespace mv {

// An agent's choice; the names are what content writes.
enum class ObstacleAvoidanceType {
    NoObstacleAvoidance = 0, // walks its path; only the crowd's overlap push keeps it apart
    LowQualityObstacleAvoidance = 1,
    MedQualityObstacleAvoidance = 2,
    GoodQualityObstacleAvoidance = 3,
    HighQualityObstacleAvoidance = 4,
};
constexpr int kAvoidanceQualityCount = 4; // Low to High; None has nothing to tune

// One quality level. The defaults are Detour's own (75 samples), which every
// level had before they could be tuned.
struct AvoidanceQuality {
    float velocity_bias = 0.4f;           // 0..1: how far the fan is centred on the wanted velocity
    float weight_desired_velocity = 2.0f; // penalty for straying from the wanted velocity
    float weight_current_velocity = 0.75f; // penalty for changing the present one
    float weight_side = 0.75f;             // penalty for passing on the other side than before
    float weight_time_of_impact = 2.5f;    // penalty for meeting something soon
    float horizon_time = 2.5f;             // seconds ahead that a meeting counts
    int grid_size = 33;         // Detour's grid sampler only; the crowd samples adaptively
    int adaptive_divisions = 7; // odd, 1..31: directions in each ring
    int adaptive_rings = 2;     // 1..4: rings of the fan
    int adaptive_depth = 5;     // 1..10: refinements, each halving the fan

    // The most velocities one agent tries in a frame.
    int SampleCount() const { return adaptive_depth * (1 + adaptive_rings * adaptive_divisions); }
};

struct NavSettings {
    // By quality: index 0 is LowQualityObstacleAvoidance ... 3 High.
    std::array<AvoidanceQuality, kAvoidanceQualityCount> quality{};
};

// The content name of a quality level ("GoodQualityObstacleAvoidance").
std::string_view AvoidanceTypeName(ObstacleAvoidanceType type);

// Reads the settings from JSON text:
//   { "obstacle_avoidance": {
//       "LowQualityObstacleAvoidance": {"adaptive_divisions": 5, "adaptive_rings": 2,
//                                       "adaptive_depth": 1}, ... } }
// Every key is optional; a level or field left out keeps Detour's default.
// An unknown key, a value out of its range or an even division count (Detour
// leaves one sample of each ring unset then, so two runs of one game would
// not steer alike) is refused: *out stays unchanged and the status is one
// line naming the file and the JSON path.
Status ParseNavSettings(const std::string& file, std::string_view text, NavSettings* out);
// The same from a file; a missing file leaves the defaults.
Status LoadNavSettings(const std::string& path, const std::string& file, NavSettings* out);

} // namespace mv
