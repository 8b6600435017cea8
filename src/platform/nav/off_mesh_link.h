// An off-mesh link joins two points of a surface that walking cannot (a gap
// to jump). Agents whose path runs over it cross it in a straight line at
// half their speed. A link under a surface's object joins that surface's
// mesh when it is built; enabling and disabling takes effect at once, while
// a new start or end point rebuilds the mesh at the start of the next frame.
#pragma once

#include "platform/core/class_info.h"
#include "platform/core/component.h"

namespace mv {

class Transform;

class OffMeshLink : public Component {
public:
    Transform* startTransform = nullptr; // null: the link's own object
    Transform* endTransform = nullptr;   // null: the link joins nothing
    bool biDirectional = true;
    static void Describe(ClassBuilder<OffMeshLink>& c);

    void SetStartTransform(Transform* start);
    void SetEndTransform(Transform* end);
    // Enabled, with an end point, and part of a built mesh.
    bool IsLive() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

} // namespace mv
