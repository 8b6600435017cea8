/*
 * Turns an optional JSON settings file into gravity and a table of which layers collide, and
 * registers the physics component classes. Loading reads the text and hands it to the parser,
 * which fills a local copy and assigns the caller's settings only after every check has passed. A
 * file with an error therefore leaves the caller's settings as they were. Layer names are resolved
 * through the world, so its layers must be known before the file is parsed.
 */
#include "platform/physics/physics.h"

#include "platform/core/class_info.h"
#include "platform/physics/collider.h"
#include "platform/physics/joint.h"
#include "platform/physics/rigid_body.h"

#include "platform/core/file.h"
#include "platform/json/json_reader.h"

namespace mv {
namespace {
// Ten times the earth's pull on any axis is already no game we ship; a
// stray exponent (-3.5e38) would otherwise throw every body out of the level.
constexpr double kMaxGravity = 100.0;
} // namespace

// Row a holds one bit for each other layer: for a = 2 and b = 5, bit 5 (value 32) of row 2 is
// tested. Reading one row is enough because SetLayersCollide writes both. A layer out of range
// collides with nothing.
bool PhysicsSettings::LayersCollide(int a, int b) const {
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) {
        return false;
    }
    return (collides[static_cast<size_t>(a)] & (1u << static_cast<unsigned>(b))) != 0;
}

void PhysicsSettings::SetLayersCollide(int a, int b, bool collide) {
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) {
        return;
    }
    const LayerMask bit_b = 1u << static_cast<unsigned>(b);
    const LayerMask bit_a = 1u << static_cast<unsigned>(a);
    // Both rows change together so that the order of the two layers does not matter. When a equals
    // b, both references name the same row and the second write repeats the first.
    auto& row_a = collides[static_cast<size_t>(a)];
    auto& row_b = collides[static_cast<size_t>(b)];
    row_a = collide ? (row_a | bit_b) : (row_a & ~bit_b);
    row_b = collide ? (row_b | bit_a) : (row_b & ~bit_a);
}

Status ParsePhysicsSettings(const std::string& file, std::string_view text, const World& world,
                            PhysicsSettings* out) {
    Json doc;
    if (Status st = ParseJson(file, text, JsonLimits{}, &doc); !st) {
        return st;
    }
    if (!doc.is_object()) {
        return Status::Error(file + ": not a JSON object");
    }
    const JsonAt root(file, "", doc);
    PhysicsSettings s;
    for (const auto& [key, value] : doc.items()) {
        // A misspelt key is an error rather than being ignored: "gravty" is reported as /gravty.
        if (key != "gravity" && key != "ignore_collisions") {
            return Status::Error(file + ": /" + JsonPointerKey(key) + ": unknown key");
        }
    }
    if (root.Has("gravity")) {
        const JsonAt g = root["gravity"];
        // Checked ahead of Floats so that a wrong shape gets a message naming the units.
        if (!g.IsArray() || g.Size() != 3) {
            return g.Error("expected [x, y, z] in units per second squared");
        }
        float xyz[3] = {};
        if (Status st = g.Floats(3, 3, -kMaxGravity, kMaxGravity, xyz); !st) {
            return st;
        }
        s.gravity = {xyz[0], xyz[1], xyz[2]};
    }
    if (doc.contains("ignore_collisions")) {
        const Json& list = doc.at("ignore_collisions");
        if (!list.is_array()) {
            return Status::Error(file + ": /ignore_collisions: expected a list of layer pairs");
        }
        for (size_t i = 0; i < list.size(); ++i) {
            // The place is built from the index, so a bad second name in the third pair is
            // reported at /ignore_collisions/2/1.
            const std::string at = file + ": /ignore_collisions/" + std::to_string(i);
            const Json& pair = list[i];
            if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() ||
                !pair[1].is_string()) {
                return Status::Error(at + ": expected a pair of layer names");
            }
            int layers[2];
            for (size_t k = 0; k < 2; ++k) {
                const std::string name = pair[k].get<std::string>();
                // An empty name is turned down without asking the world, and takes the same error
                // path as an unknown one.
                layers[k] = name.empty() ? -1 : world.LayerIndex(name);
                if (layers[k] < 0) {
                    return Status::Error(at + "/" + std::to_string(k) + ": unknown layer \"" +
                                         name + "\"");
                }
            }
            // Repeating a pair, or giving it in reverse, clears the same bits again and does no
            // harm. A pair naming one layer twice stops that layer from colliding with itself.
            s.SetLayersCollide(layers[0], layers[1], false);
        }
    }
    *out = s;
    return Status::Ok();
}

Status LoadPhysicsSettings(const std::string& path, const std::string& file, const World& world,
                           PhysicsSettings* out) {
    bool found = false;
    std::string text;
    // A missing file returns the successful read status and leaves *out untouched, so the caller's
    // settings stand.
    if (Status s = ReadOptionalFile(path, file, &found, &text); !s || !found) {
        return s;
    }
    return ParsePhysicsSettings(file, text, world, out);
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
