/*
 * Answers and edits which layers collide, reads gravity and ignored layer pairs from JSON, and
 * registers the physics components. Loading reads the file into a string and hands it to the
 * parser. The parser fills a local settings object and copies it out only after the whole text has
 * passed, so a failed parse leaves the caller's settings alone.
 */
#include "platform/physics/physics.h"

#include "platform/core/class_info.h"
#include "platform/physics/collider.h"
#include "platform/physics/joint.h"
#include "platform/physics/rigid_body.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <sstream>

namespace mv {

using nlohmann::json;

// Bit b of row a holds the answer: for layers 2 and 5 it tests mask 32 in collides[2]. A layer out
// of range collides with nothing.
bool PhysicsSettings::LayersCollide(int a, int b) const {
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) {
        return false;
    }
    return (collides[static_cast<size_t>(a)] & (1u << static_cast<unsigned>(b))) != 0;
}

// Writes both rows, so (a, b) and (b, a) give the same answer. When a equals b, the second write
// repeats the first.
void PhysicsSettings::SetLayersCollide(int a, int b, bool collide) {
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) {
        return;
    }
    const LayerMask bit_b = 1u << static_cast<unsigned>(b);
    const LayerMask bit_a = 1u << static_cast<unsigned>(a);
    auto& row_a = collides[static_cast<size_t>(a)];
    auto& row_b = collides[static_cast<size_t>(b)];
    row_a = collide ? (row_a | bit_b) : (row_a & ~bit_b);
    row_b = collide ? (row_b | bit_a) : (row_b & ~bit_a);
}

Status ParsePhysicsSettings(const std::string& file, std::string_view text, const World& world,
                            PhysicsSettings* out) {
    // With exceptions turned off, a syntax error comes back as a discarded value instead of being
    // thrown.
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        return Status::Error(file + ": not a JSON object");
    }
    PhysicsSettings s;
    // Rejecting unknown keys turns a misspelt name into an error instead of a setting that is
    // silently left at its default.
    for (const auto& [key, value] : doc.items()) {
        if (key != "gravity" && key != "ignore_collisions") {
            return Status::Error(file + ": /" + key + ": unknown key");
        }
    }
    if (doc.contains("gravity")) {
        const json& g = doc.at("gravity");
        if (!g.is_array() || g.size() != 3 || !g[0].is_number() || !g[1].is_number() ||
            !g[2].is_number()) {
            return Status::Error(file +
                                 ": /gravity: expected [x, y, z] in units per second squared");
        }
        s.gravity = {g[0].get<float>(), g[1].get<float>(), g[2].get<float>()};
    }
    if (doc.contains("ignore_collisions")) {
        const json& list = doc.at("ignore_collisions");
        if (!list.is_array()) {
            return Status::Error(file + ": /ignore_collisions: expected a list of layer pairs");
        }
        for (size_t i = 0; i < list.size(); ++i) {
            const std::string at = file + ": /ignore_collisions/" + std::to_string(i);
            const json& pair = list[i];
            if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() ||
                !pair[1].is_string()) {
                return Status::Error(at + ": expected a pair of layer names");
            }
            int layers[2];
            for (size_t k = 0; k < 2; ++k) {
                const std::string name = pair[k].get<std::string>();
                // An empty name counts as unknown without asking the world. A bad second name in
                // the first pair is reported at /ignore_collisions/0/1.
                layers[k] = name.empty() ? -1 : world.LayerIndex(name);
                if (layers[k] < 0) {
                    return Status::Error(at + "/" + std::to_string(k) + ": unknown layer \"" +
                                         name + "\"");
                }
            }
            // Naming one layer twice stops it colliding with itself; repeating a pair changes
            // nothing.
            s.SetLayersCollide(layers[0], layers[1], false);
        }
    }
    *out = s;
    return Status::Ok();
}

// Only path is opened; file is the name shown in error messages.
Status LoadPhysicsSettings(const std::string& path, const std::string& file, const World& world,
                           PhysicsSettings* out) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened counts as success and leaves *out as the caller set it, so the
    // settings file is optional.
    if (!in) {
        return Status::Ok();
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    return ParsePhysicsSettings(file, buffer.str(), world, out);
}

void RegisterPhysicsClasses(ComponentRegistry& registry) {
    registry.Register<RigidBody>("RigidBody");
    registry.Register<BoxCollider>("BoxCollider");
    registry.Register<SphereCollider>("SphereCollider");
    registry.Register<CapsuleCollider>("CapsuleCollider");
    registry.Register<MeshCollider>("MeshCollider");
    registry.Register<ConeTwistJoint>("ConeTwistJoint");
    registry.Register<HingeJoint>("HingeJoint");
}

} // namespace mv
