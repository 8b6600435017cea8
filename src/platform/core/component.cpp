/*
 * Forwards a component's requests to the world of its object, and filters physics contacts before
 * they reach the component's hooks.
 */
#include "platform/core/component.h"

#include "platform/core/object.h"
#include "platform/core/world.h"

namespace mv {

Component::~Component() = default;

Transform& Component::transform() const { return object_->transform(); }
World& Component::world() const { return object_->world(); }

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) {
        return;
    }
    enabled_ = enabled;
    // Inside an open batch or after destruction only the flag changes; the world is not asked to
    // refresh.
    if (!in_batch_ && !dead_) {
        world().Refresh(*this);
    }
}

uint64_t Component::StartRoutine(Routine routine) {
    return world().AddRoutine(*this, std::move(routine));
}

void Component::StopRoutine(uint64_t id) { world().StopRoutine(*this, id); }

void Component::StopAllRoutines() { world().StopRoutines(*this); }

void Component::SendCollisionEnter(const Collision& collision) {
    // Enabled() is not tested here, and created_ keeps a contact from arriving before OnCreate.
    if (created_ && !dead_ && object_->ActiveInHierarchy()) {
        OnCollisionEnter(collision);
    }
}

void Component::SendTriggerEnter(Collider& other) {
    if (created_ && !dead_ && object_->ActiveInHierarchy()) {
        OnTriggerEnter(other);
    }
}

} // namespace mv
