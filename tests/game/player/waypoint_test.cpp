/*
 * Builds small routes in a test world and checks how a route gathers its points, shows or hides
 * their markers and links jump points. The route object has to exist first, since points are
 * created as its children. After that a test either runs a frame, and reads the gathered list and
 * the markers, or calls ApplyKinds directly to see a point's kind turned into a material and a
 * link.
 */
#include "game/player/waypoint.h"

#include "../game_fixture.h"

namespace {

// A route with its points as children; each point has a marker and a link.
class WaypointTest : public GameFixture {
protected:
    Waypoint_Union* route = nullptr;
    std::vector<Waypoint_Node*> points;
    mv::Material walk_look;
    mv::Material jump_look;

    // Adds one point under the route and records it in creation order. With nested set, the
    // components go on a "Marker" object one level below the route's child. The batch stays open
    // until return, so the node's fields are filled in before it closes.
    Waypoint_Node* AddPoint(const std::string& name, enum_WayPointType kind, bool nested = false) {
        mv::World::BuildBatch batch(*world);
        mv::GameObject* child = world->CreateObject(name, &route->gameObject());
        mv::GameObject* holder = nested ? world->CreateObject("Marker", child) : child;
        auto* node = holder->AddComponent<Waypoint_Node>();
        node->en_WayPointType = kind;
        node->m_WayPointMaterial = holder->AddComponent<mv::MeshRenderer>();
        node->m_OffMeshLink = holder->AddComponent<mv::OffMeshLink>();
        // The jump look stands in one place and the walk look fills the rest, so the material on a
        // marker tells whether the jump kind was applied.
        node->m_WayPointType = {&walk_look, &walk_look, &jump_look, &walk_look};
        points.push_back(node);
        return node;
    }
    void MakeRoute(bool show_markers) {
        route = Spawn<Waypoint_Union>(
            "Route", [show_markers](Waypoint_Union& r) { r.b_ShowWayPoint = show_markers; });
    }
};

TEST_F(WaypointTest, TheRouteIsItsChildrenInChildOrder) {
    MakeRoute(false);
    AddPoint("A", WAIPOINT_WALK);
    AddPoint("B", WAIPOINT_WAITING, true); // a point below its child counts
    AddPoint("C", WAIPOINT_END);
    world->CreateObject("NotAPoint", &route->gameObject());
    // Makes sibling order differ from creation order: the list must read C, A, B, then the child
    // without a point, while points still holds A, B, C.
    points[2]->gameObject().transform().SetSiblingIndex(0); // C moves first
    world->Frame(0.01f);

    ASSERT_EQ(route->WayPointsList.size(), 4u);
    EXPECT_EQ(route->iTotalWayPoint, 4);
    EXPECT_EQ(route->WayPointsList[0], points[2]);
    EXPECT_EQ(route->WayPointsList[1], points[0]);
    EXPECT_EQ(route->WayPointsList[2], points[1]);
    EXPECT_EQ(route->WayPointsList[3], nullptr) << "a child without a point leaves an empty entry";
    EXPECT_EQ(points[1]->t_Waypoint_Node, &points[1]->transform());
    EXPECT_EQ(route->tCurentTransform, &route->transform());
}

TEST_F(WaypointTest, MarkersHideInPlayUnlessShown) {
    for (bool shown : {false, true}) {
        Start();
        // The pointers from the first pass belong to the world that Start replaced.
        points.clear();
        MakeRoute(shown);
        AddPoint("A", WAIPOINT_WALK);
        AddPoint("B", WAIPOINT_END);
        world->Frame(0.01f);
        for (const Waypoint_Node* p : points) {
            EXPECT_EQ(p->m_WayPointMaterial->Enabled(), shown) << shown;
        }
    }
}

TEST_F(WaypointTest, AJumpLinksToTheNextPointAndALastJumpLinksNothing) {
    MakeRoute(true);
    AddPoint("Ledge", WAIPOINT_JUMP);
    AddPoint("Landing", WAIPOINT_JUMP);
    route->ApplyKinds();
    EXPECT_TRUE(points[0]->m_OffMeshLink->Enabled());
    EXPECT_EQ(points[0]->m_OffMeshLink->endTransform, &points[1]->transform());
    EXPECT_EQ(points[0]->m_WayPointMaterial->CurrentMaterial(), &jump_look);
    EXPECT_FALSE(points[1]->m_OffMeshLink->Enabled()) << "the last point has no next to jump to";
    EXPECT_EQ(points[1]->m_OffMeshLink->endTransform, nullptr);

    // a kind applied once is not applied again until it changes
    points[0]->m_WayPointMaterial->SetMaterial(nullptr);
    route->ApplyKinds();
    EXPECT_EQ(points[0]->m_WayPointMaterial->CurrentMaterial(), nullptr);
    points[0]->en_WayPointType = WAIPOINT_WALK;
    route->ApplyKinds();
    EXPECT_EQ(points[0]->m_WayPointMaterial->CurrentMaterial(), &walk_look);
    EXPECT_FALSE(points[0]->m_OffMeshLink->Enabled());
}

} // namespace
