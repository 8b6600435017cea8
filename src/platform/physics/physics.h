// The physics world: rigid bodies, colliders, contacts, triggers, ray casts,
// sphere overlaps and joints, stepped once per fixed physics step. Game code
// uses these types and RigidBody, Collider, Joint and Collision; the engine
// underneath never shows.
#pragma once

#include "platform/core/math.h"
#include "platform/core/status.h"
#include "platform/core/world.h"

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace mv {

class Collider;
class ComponentRegistry;
class RigidBody;

constexpr LayerMask kAllLayers = 0xFFFFFFFFu;
// What a query tests when no mask is given: every layer.
constexpr LayerMask kDefaultRaycastLayers = kAllLayers;

// Designer-tuned numbers of the physics world (content/physics.json).
struct PhysicsSettings {
    Vec3 gravity{0.0f, -9.81f, 0.0f}; // units per second squared
    // Bit b of collides[a]: layers a and b meet. Symmetric; all set by default.
    std::array<LayerMask, kLayerCount> collides;

    PhysicsSettings() { collides.fill(kAllLayers); }
    bool LayersCollide(int a, int b) const;
    // Out-of-range layers are ignored.
    void SetLayersCollide(int a, int b, bool collide);
};

// Reads the settings from JSON text:
//   { "gravity": [0, -9.81, 0],
//     "ignore_collisions": [["Stake", "Player"], ["Ragdoll", "Ragdoll"]] }
// Both keys optional; layers by the names of the world's layers. On failure
// *out is unchanged and the status names the file and JSON path.
Status ParsePhysicsSettings(const std::string& file, std::string_view text, const World& world,
                            PhysicsSettings* out);
// The same from a file; a missing file leaves the defaults.
Status LoadPhysicsSettings(const std::string& path, const std::string& file, const World& world,
                           PhysicsSettings* out);

struct RaycastHit {
    Vec3 point{};
    Vec3 normal{}; // unit, out of the surface hit
    float distance = 0.0f;
    Collider* collider = nullptr;
    RigidBody* rigid_body = nullptr; // null for static geometry
    GameObject* game_object() const;
};

enum class QueryTriggers { Ignore, Collide };

// Registers the body, collider and joint classes under their content names.
void RegisterPhysicsClasses(ComponentRegistry& registry);

class PhysicsSystem : public IEngineSystem {
public:
    // Adds itself to the world's systems; removes itself when destroyed,
    // which must happen before the world goes (declare it after the world).
    explicit PhysicsSystem(World& world, PhysicsSettings settings = {});
    ~PhysicsSystem() override;
    PhysicsSystem(const PhysicsSystem&) = delete;
    PhysicsSystem& operator=(const PhysicsSystem&) = delete;

    // The system of a world, or null when it has none.
    static PhysicsSystem* For(const World& world);

    const PhysicsSettings& Settings() const;
    void SetGravity(Vec3 gravity);

    // The nearest hit along the ray within max_distance (a negative or
    // infinite distance: no limit) on the layers of mask. False when nothing
    // is hit; *hit is untouched then.
    bool Raycast(const Ray& ray, float max_distance, LayerMask mask, RaycastHit* hit,
                 QueryTriggers triggers = QueryTriggers::Ignore);
    // Colliders touching or inside the sphere, each once, in the order found.
    std::vector<Collider*> OverlapSphere(Vec3 center, float radius,
                                         LayerMask mask = kDefaultRaycastLayers,
                                         QueryTriggers triggers = QueryTriggers::Ignore);

    // IEngineSystem: once per fixed step, after every component's
    // OnPhysicsStep: the world steps, then contacts and trigger entries that
    // began are delivered, each in turn.
    void PhysicsStep(float dt) override;
    void ObjectRemoved(GameObject& object) override;

    // For the kind's own components.
    struct Impl;
    Impl& GetImpl() { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
};

// Shorthands through the world's physics system; false or empty without one.
namespace physics {
bool Raycast(World& world, const Ray& ray, float max_distance, LayerMask mask, RaycastHit* hit,
             QueryTriggers triggers = QueryTriggers::Ignore);
std::vector<Collider*> OverlapSphere(World& world, Vec3 center, float radius,
                                     LayerMask mask = kDefaultRaycastLayers,
                                     QueryTriggers triggers = QueryTriggers::Ignore);
} // namespace physics

} // namespace mv
