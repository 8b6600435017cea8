// A navigation surface: the walkable mesh of a level, built at run time
// from the colliders under the surface's object (static level geometry and
// props alike) and the off-mesh links among them. Agents walk on it.
#pragma once

#include "platform/core/class_info.h"
#include "platform/core/component.h"
#include "platform/core/layers.h"
#include "platform/core/math.h"
#include "platform/core/status.h"

#include <memory>
#include <vector>

namespace mv {

struct NavMeshData;
class World;

class NavMeshSurface : public Component {
public:
    // Content fields: the agent the mesh is built for. Units and degrees.
    float agentRadius = 0.5f;             // > 0: walls are kept this far from the walkable area
    float agentHeight = 2.0f;             // > 0: headroom needed
    float agentMaxClimb = 0.4f;           // >= 0: steps up to this high are walked up
    float agentMaxSlope = 45.0f;          // 0 to 89: steeper ground is not walkable
    float cellSize = 0.2f;                // > 0: horizontal resolution (smaller: finer, slower)
    float cellHeight = 0.1f;              // > 0: vertical resolution
    LayerSet layerMask = LayerSet::All(); // layers whose colliders count as geometry
    static void Describe(ClassBuilder<NavMeshSurface>& c);

    NavMeshSurface();
    ~NavMeshSurface() override;

    // Builds (or rebuilds) the mesh. On failure the previous mesh stays and
    // the status says why and where.
    Status BuildNavMesh();
    // Removes the built mesh; agents on it stop and leave it.
    void RemoveData();
    bool HasData() const;
    int PolygonCount() const;
    int OffMeshLinkCount() const;

    // The nearest point of the mesh within max_distance of position.
    bool SamplePosition(Vec3 position, float max_distance, Vec3* nearest) const;
    // The corners of the shortest path (start and end included). complete
    // is false when the path stops short, as near as it can get.
    bool CalculatePath(Vec3 from, Vec3 to, std::vector<Vec3>* corners, bool* complete) const;

    // For the kind's own files.
    NavMeshData* Data() const { return data_.get(); }

protected:
    void OnDisable() override;

private:
    std::unique_ptr<NavMeshData> data_;
    World* built_in_ = nullptr; // the world whose agents may stand on data_
};

} // namespace mv
