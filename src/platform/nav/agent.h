// A navigation agent moves its object over the mesh of the surface it
// stands on, around walls and other agents, and across off-mesh links. The
// navigation system moves it once per frame, after the routines.
#pragma once

#include "platform/core/class_info.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/nav/avoidance.h"

namespace mv {

enum class NavPathStatus {
    COMPLETE, // the destination is reached by the path
    PARTIAL,  // out of reach: the agent goes as near as it can and stops there
    INVALID,  // no path: no destination, or the agent is off any mesh
};

class NavMeshAgent : public Component {
public:
    // Content fields. The crowd takes them when the agent joins it (enabled
    // on a mesh); later writes reach it through SetSpeed or
    // SetObstacleAvoidanceType, which hand it every field again.
    float speed = 3.5f;          // top speed, units per second, >= 0
    float angularSpeed = 120.0f; // turning, degrees per second
    float acceleration = 8.0f;   // units per second squared, > 0
    float radius = 0.5f;         // for keeping apart from other agents, units
    float height = 2.0f;
    bool updateRotation = true; // turn the object to face where it walks
    // How carefully it steers round other agents (content/navigation.json
    // tunes each level). Code changes it through SetObstacleAvoidanceType.
    ObstacleAvoidanceType obstacleAvoidanceType =
        ObstacleAvoidanceType::HighQualityObstacleAvoidance;
    static void Describe(ClassBuilder<NavMeshAgent>& c);

    // Sets where to go. False when no mesh point lies near it or the agent is
    // not on a mesh (the agent keeps still then).
    bool SetDestination(Vec3 destination);
    Vec3 Destination() const { return destination_; }
    bool HasDestination() const { return has_destination_; }
    // Clears the destination; the agent slows to a stop.
    void ResetPath();

    // A stopped agent keeps its path and slows to a stop; clearing the flag
    // takes the path up again.
    bool IsStopped() const { return stopped_; }
    void SetStopped(bool stopped);
    float Speed() const { return speed; }
    void SetSpeed(float units_per_second);
    void SetObstacleAvoidanceType(ObstacleAvoidanceType type);

    // Units per second, world space.
    Vec3 Velocity() const;
    bool IsOnNavMesh() const;
    bool IsOnOffMeshLink() const;
    NavPathStatus PathStatus() const;
    // Straight-line distance to the end of the path (the destination, or the
    // nearest reachable point), units; 0 without a path.
    float RemainingDistance() const;
    // Puts the agent at the nearest mesh point to position, without walking.
    bool Warp(Vec3 position);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class NavSystem;
    friend struct NavAgentAccess;
    // Hands speed, size and avoidance to the crowd it is in, if any.
    void PushParams();
    Vec3 destination_{};
    bool has_destination_ = false;
    bool stopped_ = false;
    bool reported_partial_ = false; // the log said so for this destination
    // At the end of a partial path: held still there until the next request.
    bool held_at_end_ = false;
    Vec3 end_{};
};

} // namespace mv
