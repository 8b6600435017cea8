// The navigation system: builds surfaces' meshes, moves agents once per
// frame (after the routines, by the frame's game time) and writes the "nav"
// trace block. Game code uses NavMeshSurface, NavMeshAgent and OffMeshLink.
#pragma once

#include "platform/core/world.h"
#include "platform/nav/avoidance.h"

#include <memory>

namespace mv {

class ComponentRegistry;
class NavMeshAgent;
class NavMeshSurface;
class OffMeshLink;

// Registers NavMeshSurface, NavMeshAgent and OffMeshLink, and the trace block.
void RegisterNavClasses(ComponentRegistry& registry);

class NavSystem : public IEngineSystem {
public:
    // Adds itself to the world's systems; removes itself when destroyed,
    // which must happen before the world goes (declare it after the world).
    // Every crowd it makes avoids obstacles as settings say.
    explicit NavSystem(World& world, NavSettings settings = {});
    ~NavSystem() override;
    NavSystem(const NavSystem&) = delete;
    NavSystem& operator=(const NavSystem&) = delete;

    static NavSystem* For(const World& world);

    // Rebuilds surfaces whose links changed.
    void FrameStart() override;
    // Moves every agent by the frame's game time.
    void FrameEnd() override;

    // Moves agents by dt game seconds (FrameEnd calls it; benchmarks too).
    void UpdateAgents(float dt);
    int AgentCount() const;
    const NavSettings& Settings() const;

    // For the kind's own components.
    struct Impl;
    Impl& GetImpl() { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace mv
