// A component is a behaviour on a scene object. The world drives it through
// the hooks below; each says who calls it and when.
#pragma once

#include "platform/core/routine.h"

#include <cstdint>
#include <vector>

namespace mv {

class GameObject;
class Transform;
class World;
struct ClassInfo;
struct Collision; // filled in by the physics kind
class Collider;   // filled in by the physics kind

class Component {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component();

    GameObject& gameObject() const { return *object_; }
    Transform& transform() const;
    World& world() const;
    // This component's identity: never reused (handles keep it).
    uint64_t Id() const { return id_; }
    // The registered class, or null for a class never registered.
    const ClassInfo* Class() const { return class_; }

    bool Enabled() const { return enabled_; }
    // A disabled component keeps its state but gets no hooks but OnDisable.
    void SetEnabled(bool enabled);
    // Enabled, on an object active in the hierarchy, and not destroyed.
    bool IsActiveAndEnabled() const { return live_; }
    bool IsDestroyed() const { return dead_; }

    // Starts a routine owned by this component; it runs at once to its first
    // wait. Returns an id for StopRoutine; 0 when the object is inactive or
    // destroyed (the routine is dropped, as it could never resume). Routines
    // go on while the component is disabled.
    uint64_t StartRoutine(Routine routine);
    void StopRoutine(uint64_t id);
    void StopAllRoutines();

    // What the physics kind calls for each contact that begins and each
    // trigger entry. They reach disabled components too (so a contact can
    // enable one), but not destroyed ones or those on inactive objects.
    void SendCollisionEnter(const Collision& collision);
    void SendTriggerEnter(Collider& other);

protected:
    // Once, when the component's object is first active in the hierarchy
    // (at once for an active object, else at its first activation), after
    // every field of its template has been set and every reference resolved.
    virtual void OnCreate() {}
    // Each time the component becomes active and enabled, right after OnCreate
    // the first time.
    virtual void OnEnable() {}
    // Each time it stops being active and enabled, and before OnDestroy.
    virtual void OnDisable() {}
    // Once, before the component's first per-frame and physics steps, at the
    // start of the first frame (or physics-to-frame handover) it is active in.
    virtual void OnStart() {}
    // Once per frame, after the frame's physics steps. A class that does not
    // override one of these three is not called for it again after the
    // first time (this body tells the world so); an override must not call
    // it.
    virtual void OnFrame() { unused_hooks_ |= kNoFrame; }
    // Once per frame, after every component's OnFrame: followers that must
    // see where everything went this frame (cameras).
    virtual void OnLateFrame() { unused_hooks_ |= kNoLateFrame; }
    // Once per fixed physics step (0.02 s of game time), before the world steps.
    virtual void OnPhysicsStep() { unused_hooks_ |= kNoPhysicsStep; }
    // Once per fixed physics step when a contact with another body begins.
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    // Once per fixed physics step when another collider enters a trigger of this object.
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    // Once, at the end of the frame the component (or its object) is destroyed in,
    // or when its scene is unloaded.
    virtual void OnDestroy() {}
    // Once, when the game quits (a quit request, the window closed, the end of
    // a headless run), before anything is removed: the last chance to save.
    virtual void OnQuit() {}

private:
    friend class World;
    friend class GameObject;

    GameObject* object_ = nullptr;
    uint64_t id_ = 0;
    const ClassInfo* class_ = nullptr;
    bool enabled_ = true;
    bool created_ = false; // OnCreate has run
    bool live_ = false;    // OnEnable has run with no OnDisable since
    bool started_ = false; // OnStart has run
    bool start_queued_ = false;
    bool in_batch_ = false; // created inside an open build batch, hooks not run yet
    bool dead_ = false;
    bool removing_ = false; // going in this round of end-of-frame removals
    int routines_ = 0;      // routines it owns that have not ended
    // the per-frame hooks its class leaves to this base (set when they run)
    static constexpr uint8_t kNoFrame = 1;
    static constexpr uint8_t kNoLateFrame = 2;
    static constexpr uint8_t kNoPhysicsStep = 4;
    uint8_t unused_hooks_ = 0;
};

} // namespace mv
