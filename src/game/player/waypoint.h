// A level's route: an ordered chain of points the player walks by itself.
// The route's direct children, in child order, are its points.
#pragma once

#include "platform/core/class_info.h"
#include "platform/nav/off_mesh_link.h"
#include "platform/render/material.h"

#include <vector>

enum enum_WayPointType : int32_t {
    WAIPOINT_WALK = 0,    // walk on to the next point
    WAIPOINT_WAITING = 1, // stop and fight the monsters around
    WAIPOINT_JUMP = 2,    // cross the point's link to the next point
    WAIPOINT_END = 3,     // the route is complete
};

class Waypoint_Node : public mv::Component {
public:
    enum_WayPointType en_WayPointType = WAIPOINT_WALK;
    float f_GetNpcRadiusAround = 12.0f; // units: monsters gathered on arrival at a waiting point
    bool b_FocusOnWaypoint = false;     // walking here, look at the point, not at monsters
    int32_t en_HorrorSound = 0;         // horror sound played on arrival; 0 for none
    std::vector<const mv::Material*> m_WayPointType; // marker material per kind, by kind value
    mv::MeshRenderer* m_WayPointMaterial = nullptr;  // the point's visible marker
    mv::Transform* t_Waypoint_Node = nullptr;        // the point's own transform
    mv::OffMeshLink* m_OffMeshLink = nullptr;        // the jump of a WAIPOINT_JUMP point
    int32_t iCurentMaterial = -1; // the kind whose material and link were last applied
    bool bJumpEnd = false;
    bool b_DrawRadiusAround = false;

    void getCurentTransform();
    // Applies the kind when it changed since the last time.
    void CheckWayPoint(mv::Transform* next);
    // The kind's marker material, and for a jump with a next point, the link
    // to it; otherwise the link is off and joins nothing.
    void SetWayPointType(mv::Transform* next);

    static void Describe(mv::ClassBuilder<Waypoint_Node>& c);

protected:
    void OnStart() override { getCurentTransform(); }
};

class Waypoint_Union : public mv::Component {
public:
    bool b_DrawRadiusAround = false;
    bool b_ShowWayPoint = false; // keep the markers visible in play
    bool drawWaypointsGizmos = true;
    mv::Transform* tCurentTransform = nullptr;
    std::vector<Waypoint_Node*>
        WayPointsList; // the points in route order (null: a child without one)
    int32_t iTotalWayPoint = 0;

    // The list from the children as they stand, each point's own transform set.
    void RebuildList();
    // What the level editor does on each redraw: applies every point's kind,
    // with the next point's transform (none for the last).
    void ApplyKinds();

    static void Describe(mv::ClassBuilder<Waypoint_Union>& c);

protected:
    // the route's first frame
    void OnStart() override;
};
