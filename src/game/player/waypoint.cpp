/*
 * Keeps a route's point list in step with its child objects and gives each point the marker and
 * link of its kind. RebuildList gathers the points, and ApplyKinds then hands each one its
 * successor's transform, which a jump needs as the end of its link. Starting play only rebuilds
 * the list and may hide the markers; it does not apply kinds.
 */
#include "game/player/waypoint.h"

#include "platform/core/object.h"

void Waypoint_Node::Describe(mv::ClassBuilder<Waypoint_Node>& c) {
    c.Enum("en_WayPointType", &Waypoint_Node::en_WayPointType,
           {{"WAIPOINT_WALK", WAIPOINT_WALK},
            {"WAIPOINT_WAITING", WAIPOINT_WAITING},
            {"WAIPOINT_JUMP", WAIPOINT_JUMP},
            {"WAIPOINT_END", WAIPOINT_END}})
        .Field("f_GetNpcRadiusAround", &Waypoint_Node::f_GetNpcRadiusAround)
        .Range(0, 1000)
        .Field("b_FocusOnWaypoint", &Waypoint_Node::b_FocusOnWaypoint)
        .Field("en_HorrorSound", &Waypoint_Node::en_HorrorSound)
        .Field("m_WayPointType", &Waypoint_Node::m_WayPointType)
        .Field("m_WayPointMaterial", &Waypoint_Node::m_WayPointMaterial)
        .Field("m_OffMeshLink", &Waypoint_Node::m_OffMeshLink)
        .Field("b_DrawRadiusAround", &Waypoint_Node::b_DrawRadiusAround);
}

void Waypoint_Node::getCurentTransform() { t_Waypoint_Node = &transform(); }

// iCurentMaterial starts at -1, which matches no kind, so the first call applies one. next is used
// only on a call that finds the kind changed.
void Waypoint_Node::CheckWayPoint(mv::Transform* next) {
    if (iCurentMaterial != en_WayPointType) {
        iCurentMaterial = en_WayPointType;
        SetWayPointType(next);
    }
}

void Waypoint_Node::SetWayPointType(mv::Transform* next) {
    // A negative kind becomes a huge size_t, so the single comparison below rejects both ends.
    // With three materials, WAIPOINT_END (3) leaves the marker as it was.
    const auto kind = static_cast<size_t>(en_WayPointType);
    if (m_WayPointMaterial != nullptr && kind < m_WayPointType.size()) {
        m_WayPointMaterial->SetMaterial(m_WayPointType[kind]);
    }
    if (m_OffMeshLink == nullptr) {
        return;
    }
    const bool jump = en_WayPointType == WAIPOINT_JUMP && next != nullptr;
    m_OffMeshLink->SetEndTransform(jump ? next : nullptr);
    m_OffMeshLink->SetEnabled(jump);
}

void Waypoint_Union::Describe(mv::ClassBuilder<Waypoint_Union>& c) {
    c.Field("b_DrawRadiusAround", &Waypoint_Union::b_DrawRadiusAround)
        .Field("b_ShowWayPoint", &Waypoint_Union::b_ShowWayPoint)
        .Field("drawWaypointsGizmos", &Waypoint_Union::drawWaypointsGizmos)
        .Field("WayPointsList", &Waypoint_Union::WayPointsList);
}

void Waypoint_Union::RebuildList() {
    tCurentTransform = &transform();
    WayPointsList.clear();
    for (mv::GameObject* child : gameObject().Children()) {
        // the child itself first, then below it; inactive points still count
        Waypoint_Node* node = child->GetComponentInChildren<Waypoint_Node>(true);
        if (node != nullptr) {
            node->getCurentTransform();
        }
        // Nulls are stored too, so index i in the list stays child i.
        WayPointsList.push_back(node);
    }
    iTotalWayPoint = static_cast<int32_t>(gameObject().Children().size());
}

void Waypoint_Union::OnStart() {
    RebuildList();
    if (!b_ShowWayPoint) {
        for (Waypoint_Node* node : WayPointsList) {
            if (node != nullptr && node->m_WayPointMaterial != nullptr) {
                node->m_WayPointMaterial->SetEnabled(false);
            }
        }
    }
}

void Waypoint_Union::ApplyKinds() {
    RebuildList();
    for (size_t i = 0; i < WayPointsList.size(); ++i) {
        Waypoint_Node* node = WayPointsList[i];
        if (node == nullptr) {
            continue;
        }
        // The successor is the direct neighbour, not the next valid point: if child 1 has no node,
        // child 0 gets no next transform and a jump there stays off.
        Waypoint_Node* next = i + 1 < WayPointsList.size() ? WayPointsList[i + 1] : nullptr;
        node->CheckWayPoint(next != nullptr ? &next->transform() : nullptr);
        node->b_DrawRadiusAround = b_DrawRadiusAround;
    }
}
