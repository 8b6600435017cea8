/*
 * Bakes walkable meshes from box colliders and drives agents over them, checking where they end
 * up, what path state they report and what is logged or traced. NavTest holds the world, the nav
 * system and one surface; WalledLevel and GapLevel add floors and bake them in SetUp. A new block
 * counts only from the next bake, so a test that adds one builds again, while links and agents are
 * switched on and off without a build call. Time passes only through world.Frame, which RunUntil
 * calls in fixed steps.
 */
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/nav/agent.h"
#include "platform/nav/nav.h"
#include "platform/nav/off_mesh_link.h"
#include "platform/nav/surface.h"
#include "platform/physics/collider.h"

#include <gtest/gtest.h>

#include <map>

namespace mv::test {
namespace {

class NavTest : public ::testing::Test {
protected:
    NavTest() {
        // The sink writes into a member of this fixture, so log has to outlive the logger inside
        // world; see the order of the members below.
        world.GetLogger().AddSink([this](const LogLine& l) { log.push_back(l.text); });
        level = world.CreateObject("Level");
        surface = level->AddComponent<NavMeshSurface>();
    }

    // The centre is the middle of the box: a block 1 unit high at y = -0.5 has its top at 0. The
    // new collider is not part of the mesh until the surface is built again.
    GameObject* Block(const std::string& name, Vec3 centre, Vec3 size) {
        GameObject* o = world.CreateObject(name, level);
        o->transform().SetPosition(centre);
        o->AddComponent<BoxCollider>()->size = size;
        return o;
    }
    NavMeshAgent* Agent(const std::string& name, Vec3 at) {
        GameObject* o = world.CreateObject(name, level);
        // Placed before the component goes on, so the agent starts out at its own spot and not at
        // the origin.
        o->transform().SetPosition(at);
        return o->AddComponent<NavMeshAgent>();
    }
    // Runs frames of 1/60 s until done() or the time runs out; true when done.
    template <class F> bool RunUntil(float seconds, F done) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i) {
            world.Frame(1.0f / 60.0f);
            if (done()) {
                return true;
            }
        }
        return false;
    }
    // Distance on the floor plane. Height is left out because an agent on the mesh may stand
    // slightly above or below the collider's top.
    static float Flat(Vec3 a, Vec3 b) { return Distance({a.x, 0, a.z}, {b.x, 0, b.z}); }

    // Declared before world and so destroyed after it, which keeps the sink's target alive for
    // lines logged while the world is torn down. nav comes after world for the opposite reason: it
    // is built on it and must go first.
    std::vector<std::string> log;
    World world;
    NavSystem nav{world};
    GameObject* level = nullptr;
    NavMeshSurface* surface = nullptr;
};

// A 20 x 20 floor with a 12-unit wall across the middle.
class WalledLevel : public NavTest {
protected:
    void SetUp() override {
        Block("Floor", {0, -0.5f, 0}, {20, 1, 20});
        // Spans x from -6 to 6 and z from -0.25 to 0.25, which leaves a way round of 4 units at
        // each end of the floor.
        Block("Wall", {0, 1, 0}, {12, 2, 0.5f});
        ASSERT_TRUE(surface->BuildNavMesh());
    }
};

TEST_F(WalledLevel, AgentWalksAroundTheWallToItsGoal) {
    NavMeshAgent* agent = Agent("Npc", {0, 0, -5});
    ASSERT_TRUE(agent->IsOnNavMesh());
    const Vec3 goal{0, 0, 5};
    ASSERT_TRUE(agent->SetDestination(goal));
    // Stays 0 if the agent is never seen near the wall's line, so the check after the walk also
    // fails for an agent that got across unnoticed.
    float widest = 0.0f;
    const bool arrived = RunUntil(15, [&] {
        const Vec3 p = agent->transform().Position();
        // A band half a unit wider than the wall on both sides. Inside it the agent must be past
        // the wall's end at x = 6 or -6.
        if (std::fabs(p.z) < 0.75f) {
            widest = std::max(widest, std::fabs(p.x));
            EXPECT_GT(std::fabs(p.x), 6.0f) << "crossed the wall's line through the wall";
        }
        return Flat(p, goal) < 0.1f;
    });
    ASSERT_TRUE(arrived) << "at " << agent->transform().Position().x << ", "
                         << agent->transform().Position().z;
    EXPECT_GT(widest, 6.0f) << "went round the end of the wall";
    EXPECT_EQ(agent->PathStatus(), NavPathStatus::COMPLETE);
    EXPECT_NEAR(agent->transform().Position().y, 0.0f, 0.25f) << "on the floor";
    // One more second after arriving, to tell an agent that stops from one that merely passes
    // through the goal.
    RunUntil(1, [] { return false; });
    EXPECT_LT(agent->Velocity().Length(), 0.05f) << "stops at the goal";
    EXPECT_LT(Flat(agent->transform().Position(), goal), 0.1f);
}

TEST_F(WalledLevel, StoppedAgentHoldsStillAndResumesItsPath) {
    NavMeshAgent* agent = Agent("Npc", {-8, 0, -5});
    ASSERT_TRUE(agent->SetDestination({8, 0, -5}));
    RunUntil(1, [] { return false; });
    // The start is x = -8, so adding 8 gives the distance covered.
    const float moved = agent->transform().Position().x + 8.0f;
    EXPECT_GT(moved, 1.0f);
    agent->SetStopped(true);
    RunUntil(0.5f, [] { return false; }); // time to brake
    // Taken only after braking: an agent told to stop may still roll on a little, and that is not
    // what is tested.
    const Vec3 held = agent->transform().Position();
    RunUntil(1, [] { return false; });
    EXPECT_LT(Distance(agent->transform().Position(), held), 0.01f);
    EXPECT_TRUE(agent->IsStopped());
    agent->SetStopped(false);
    // No new SetDestination: the stop must have kept the old path.
    EXPECT_TRUE(RunUntil(8, [&] {
        return Flat(agent->transform().Position(), {8, 0, -5}) < 0.1f;
    }));
}

TEST_F(WalledLevel, SpeedZeroHaltsAndSpeedBackMovesOn) {
    NavMeshAgent* agent = Agent("Npc", {-8, 0, -5});
    agent->SetDestination({8, 0, -5});
    agent->SetSpeed(0);
    RunUntil(1, [] { return false; });
    EXPECT_LT(Flat(agent->transform().Position(), {-8, 0, -5}), 0.05f);
    // The destination given before the halt still holds, so a speed alone is enough to set off
    // again.
    agent->SetSpeed(2);
    RunUntil(1, [] { return false; });
    // One second at 2 units a second would reach -6; asking for -7 leaves room for speeding up.
    EXPECT_GT(agent->transform().Position().x, -7.0f);
    // The small extra allows for rounding in the length of the vector.
    EXPECT_LE(agent->Velocity().Length(), 2.0f + 1e-3f);
}

TEST_F(WalledLevel, UnreachableGoalTakesTheAgentAsNearAsItCanAndSaysSo) {
    // A closed pen: its inside has no walkable way in.
    Block("PenN", {5, 1, 7}, {4, 2, 0.5f});
    // The four walls stand 2 units from the centre (5, 5) and meet at the corners, so the mesh
    // inside the pen is an island.
    Block("PenS", {5, 1, 3}, {4, 2, 0.5f});
    Block("PenE", {7, 1, 5}, {0.5f, 2, 4});
    Block("PenW", {3, 1, 5}, {0.5f, 2, 4});
    // SetUp baked the level without the pen, so it has to be built again.
    ASSERT_TRUE(surface->BuildNavMesh());
    NavMeshAgent* agent = Agent("Npc", {-5, 0, 5});
    // An unreachable goal is still accepted; that it cannot be reached shows in PathStatus.
    ASSERT_TRUE(agent->SetDestination({5, 0, 5}));
    RunUntil(8, [] { return false; });
    EXPECT_EQ(agent->PathStatus(), NavPathStatus::PARTIAL);
    // The pen's west face is at x = 2.75, 2.25 from the goal, which leaves 1.25 for the agent's
    // own clearance.
    EXPECT_LT(Flat(agent->transform().Position(), {5, 0, 5}), 3.5f) << "beside the pen";
    // Measured along the partial path, not to the goal, which is still more than 2 units away
    // behind the wall.
    EXPECT_LT(agent->RemainingDistance(), 0.15f) << "at the end of what it can walk";
    // Detour alone re-plans the short path every second and circles its end
    // for ever at about 0.02 units a second; it must stand still instead.
    const Vec3 rested = agent->transform().Position();
    RunUntil(4, [] { return false; });
    // Compared exactly, with no tolerance: a held agent has its velocity at zero, and even a slow
    // creep would fail this.
    EXPECT_EQ(agent->Velocity().Length(), 0.0f);
    EXPECT_EQ(agent->transform().Position(), rested) << "it stops instead of pushing on";
    EXPECT_EQ(agent->PathStatus(), NavPathStatus::PARTIAL) << "still short of its goal";
    EXPECT_FALSE(agent->IsStopped()) << "the game's own stop flag is untouched";
    int said = 0;
    for (const std::string& l : log) {
        // Adds 1 for a line that begins with this text. The count covers all 12 seconds, so a line
        // repeated at each new plan would push it past 1.
        said += l.find("nav: Npc: destination (5.00, 0.00, 5.00) is out of reach") == 0 ? 1 : 0;
    }
    EXPECT_EQ(said, 1) << "once per destination";
}

TEST_F(WalledLevel, AgentsCrowdingOneUnreachableEndAllComeToRestAndAnewGoalMovesThem) {
    Block("PenN", {5, 1, 7}, {4, 2, 0.5f});
    Block("PenS", {5, 1, 3}, {4, 2, 0.5f});
    Block("PenE", {7, 1, 5}, {0.5f, 2, 4});
    Block("PenW", {3, 1, 5}, {0.5f, 2, 4});
    ASSERT_TRUE(surface->BuildNavMesh());
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < 3; ++i) {
        // They start side by side at z = 3, 4.5 and 6, and all want the same end point, where
        // there is room for one.
        agents.push_back(
            Agent("Npc" + std::to_string(i), {-5, 0, 3.0f + 1.5f * static_cast<float>(i)}));
        ASSERT_TRUE(agents.back()->SetDestination({5, 0, 5}));
    }
    RunUntil(12, [] { return false; });
    std::vector<Vec3> rested;
    for (NavMeshAgent* a : agents) {
        rested.push_back(a->transform().Position());
    }
    RunUntil(3, [] { return false; });
    for (size_t i = 0; i < agents.size(); ++i) {
        // The neighbours must not keep nudging each other: after 12 seconds to settle, 3 more may
        // change neither speed nor position.
        EXPECT_EQ(agents[i]->Velocity().Length(), 0.0f) << i << " still pushing";
        EXPECT_EQ(agents[i]->transform().Position(), rested[i]) << i;
        EXPECT_EQ(agents[i]->PathStatus(), NavPathStatus::PARTIAL) << i;
        // Wider than the 3.5 for a single agent, as the others have to queue behind the first.
        EXPECT_LT(Flat(rested[i], {5, 0, 5}), 4.5f) << i << " got near the pen";
    }
    const Vec3 goal{-6, 0, -6};
    // This goal lies outside the pen, so being held earlier must not carry over to it.
    ASSERT_TRUE(agents[0]->SetDestination(goal));
    EXPECT_TRUE(RunUntil(15, [&] { return Flat(agents[0]->transform().Position(), goal) < 0.2f; }))
        << "a held agent takes a new destination up";
    EXPECT_EQ(agents[0]->PathStatus(), NavPathStatus::COMPLETE);
}

TEST_F(WalledLevel, RemovedMeshLeavesAgentsOffItUntilRebuilt) {
    NavMeshAgent* agent = Agent("Npc", {-5, 0, -5});
    ASSERT_TRUE(agent->IsOnNavMesh());
    surface->RemoveData();
    EXPECT_FALSE(surface->HasData());
    EXPECT_FALSE(agent->IsOnNavMesh());
    // Without a mesh under the agent the order is refused outright, unlike a goal that is merely
    // out of reach.
    EXPECT_FALSE(agent->SetDestination({5, 0, -5}));
    RunUntil(0.5f, [] { return false; });
    EXPECT_EQ(agent->transform().Position(), (Vec3{-5, 0, -5}));
    ASSERT_TRUE(surface->BuildNavMesh());
    // Nothing was called on the agent: the rebuild itself puts it back on the mesh. It gets its
    // destination again below, since the last one was refused.
    EXPECT_TRUE(agent->IsOnNavMesh());
    EXPECT_TRUE(agent->SetDestination({5, 0, -5}));
    EXPECT_TRUE(RunUntil(8, [&] {
        return Flat(agent->transform().Position(), {5, 0, -5}) < 0.1f;
    }));
}

TEST_F(WalledLevel, DisabledAgentLeavesTheCrowdAndComesBack) {
    NavMeshAgent* agent = Agent("Npc", {-5, 0, -5});
    agent->SetDestination({5, 0, -5});
    agent->SetEnabled(false);
    EXPECT_FALSE(agent->IsOnNavMesh());
    RunUntil(1, [] { return false; });
    // An exact match: while disabled the agent is not moved at all, although it had a destination.
    EXPECT_EQ(agent->transform().Position(), (Vec3{-5, 0, -5}));
    agent->SetEnabled(true);
    EXPECT_TRUE(agent->IsOnNavMesh());
    // The goal is given afresh after enabling; whether the earlier one survives is not tested.
    EXPECT_TRUE(agent->SetDestination({5, 0, -5}));
    EXPECT_TRUE(RunUntil(8, [&] {
        return Flat(agent->transform().Position(), {5, 0, -5}) < 0.1f;
    }));
}

TEST_F(NavTest, AgentSizeFromContentKeepsTheMeshAwayFromWalls) {
    Block("Floor", {0, -0.5f, 0}, {10, 1, 10});
    Block("Wall", {0, 1, 0}, {10, 2, 0.5f});
    struct Case {
        float radius;
        // The mesh edge lies about one agent radius from the wall. With radius 0.3 a point 0.6
        // away is on the mesh, with radius 1.0 it is not, and 1.4 is again. The gaps of 0.3 to 0.4
        // absorb the rounding to cells.
        float probe_z; // a point this far from the wall's face
        bool on_mesh;
    };
    const Case cases[] = {{0.3f, 0.6f, true}, {1.0f, 0.6f, false}, {1.0f, 1.4f, true}};
    for (const Case& c : cases) {
        surface->agentRadius = c.radius;
        ASSERT_TRUE(surface->BuildNavMesh());
        const Vec3 probe{0, 0, 0.25f + c.probe_z};
        Vec3 near;
        // Finding a point is not enough. With radius 1.0 and probe 0.6 the mesh starts about 0.4
        // further on, inside the search range of 0.5, so the point found must also lie almost on
        // the probe.
        const bool found = surface->SamplePosition(probe, 0.5f, &near) && Flat(near, probe) < 0.05f;
        EXPECT_EQ(found, c.on_mesh) << "radius " << c.radius << " probe " << c.probe_z;
    }
    surface->agentRadius = 0.3f;
    surface->agentMaxClimb = 0.4f;
    // The step's top is at 0.3, below the climb limit of 0.4; the ledge's top is at 1.0, above it.
    Block("Step", {0, 0.15f, -3}, {2, 0.3f, 2});
    Block("Ledge", {3, 0.5f, -3}, {2, 1.0f, 2});
    ASSERT_TRUE(surface->BuildNavMesh());
    std::vector<Vec3> corners;
    bool complete = false;
    ASSERT_TRUE(surface->CalculatePath({0, 0, -4.8f}, {0, 0.3f, -3}, &corners, &complete));
    EXPECT_TRUE(complete) << "a 0.3 step is climbed";
    // The call succeeds even though the ledge cannot be reached; it then gives the path to the
    // nearest point and clears complete.
    ASSERT_TRUE(surface->CalculatePath({3, 0, -4.8f}, {3, 1.0f, -3}, &corners, &complete));
    EXPECT_FALSE(complete) << "a 1.0 ledge is not";
}

TEST_F(NavTest, BuildWithoutGeometryFailsNamingTheSurfaceAndKeepsTheOldMesh) {
    Status s = surface->BuildNavMesh();
    ASSERT_FALSE(s);
    EXPECT_NE(s.message().find("\"Level\""), std::string::npos) << s.message();
    EXPECT_NE(s.message().find("no walkable geometry"), std::string::npos) << s.message();
    GameObject* floor = Block("Floor", {0, -0.5f, 0}, {10, 1, 10});
    ASSERT_TRUE(surface->BuildNavMesh());
    const int polys = surface->PolygonCount();
    // With its only collider off the level is as empty as at the start, but this time there is an
    // old mesh to lose.
    floor->GetComponent<BoxCollider>()->SetEnabled(false);
    EXPECT_FALSE(surface->BuildNavMesh());
    EXPECT_TRUE(surface->HasData());
    EXPECT_EQ(surface->PolygonCount(), polys);
    surface->cellSize = 0;
    // Switched on again so that there is geometry, which leaves the cell size as the only reason
    // to fail.
    floor->GetComponent<BoxCollider>()->SetEnabled(true);
    EXPECT_FALSE(surface->BuildNavMesh()) << "a zero cell size is refused, not divided by";
}

// Two platforms with a gap between them that only a jump link crosses.
class GapLevel : public NavTest {
protected:
    void SetUp() override {
        // The platforms cover z from -3 to 3 and from 7 to 13, so the gap is 4 units wide. The
        // link runs from 2.4 to 7.6, 0.6 inside each edge, because the mesh is drawn in from the
        // edge by the agent's radius.
        Block("Near", {0, -0.5f, 0}, {6, 1, 6});
        Block("Far", {0, -0.5f, 10}, {6, 1, 6});
        GameObject* jump = world.CreateObject("Jump", level);
        jump->transform().SetPosition({0, 0, 2.4f});
        GameObject* landing = world.CreateObject("Landing", level);
        landing->transform().SetPosition({0, 0, 7.6f});
        link = jump->AddComponent<OffMeshLink>();
        // Set before the first build, so the link is part of this bake.
        // NewEndPointRebuildsTheMeshAtTheNextFrame covers changing it later.
        link->endTransform = &landing->transform();
        ASSERT_TRUE(surface->BuildNavMesh());
        ASSERT_EQ(surface->OffMeshLinkCount(), 1);
    }
    OffMeshLink* link = nullptr;
};

TEST_F(GapLevel, AgentCrossesTheOffMeshLink) {
    ASSERT_TRUE(link->IsLive());
    NavMeshAgent* agent = Agent("Player", {0, 0, -2});
    ASSERT_TRUE(agent->SetDestination({0, 0, 10}));
    bool jumped = false;
    const bool arrived = RunUntil(15, [&] {
        // The agent is on the link for only part of the walk, so the flag is remembered once seen.
        jumped = jumped || agent->IsOnOffMeshLink();
        return Flat(agent->transform().Position(), {0, 0, 10}) < 0.1f;
    });
    EXPECT_TRUE(jumped);
    EXPECT_TRUE(arrived) << "at z " << agent->transform().Position().z;
}

TEST_F(GapLevel, DisabledLinkCannotBeCrossedAndEnablingItOpensTheWay) {
    link->SetEnabled(false);
    EXPECT_FALSE(link->IsLive());
    NavMeshAgent* agent = Agent("Player", {0, 0, -2});
    ASSERT_TRUE(agent->SetDestination({0, 0, 10}));
    RunUntil(5, [] { return false; });
    EXPECT_EQ(agent->PathStatus(), NavPathStatus::PARTIAL);
    // The near platform ends at z = 3.
    EXPECT_LT(agent->transform().Position().z, 3.0f) << "stays on the near platform";
    // The link was baked in SetUp and stays in the mesh while disabled, so no build is needed to
    // open it.
    link->SetEnabled(true);
    ASSERT_TRUE(agent->SetDestination({0, 0, 10}));
    EXPECT_TRUE(RunUntil(15, [&] {
        return Flat(agent->transform().Position(), {0, 0, 10}) < 0.1f;
    }));
}

TEST_F(GapLevel, AgentHeldShortOfAClosedLinkCrossesWhenItOpens) {
    link->SetEnabled(false);
    NavMeshAgent* agent = Agent("Player", {0, 0, -2});
    const Vec3 goal{0, 0, 10};
    ASSERT_TRUE(agent->SetDestination(goal));
    RunUntil(6, [] { return false; });
    ASSERT_EQ(agent->PathStatus(), NavPathStatus::PARTIAL);
    ASSERT_EQ(agent->Velocity().Length(), 0.0f) << "held at the edge";
    // Unlike the test above, no destination is given again: opening the link must itself wake the
    // held agent and make it plan anew.
    link->SetEnabled(true);
    EXPECT_TRUE(RunUntil(15, [&] { return Flat(agent->transform().Position(), goal) < 0.3f; }))
        << "at " << agent->transform().Position().z;
    EXPECT_EQ(agent->PathStatus(), NavPathStatus::COMPLETE);
}

TEST_F(GapLevel, NewEndPointRebuildsTheMeshAtTheNextFrame) {
    link->SetEndTransform(nullptr);
    // The link is dead at once, but the surface still counts it until the next frame has rebuilt
    // the mesh.
    EXPECT_FALSE(link->IsLive());
    world.Frame(1.0f / 60.0f);
    EXPECT_EQ(surface->OffMeshLinkCount(), 0);
    link->SetEndTransform(&world.Find("Level/Landing")->transform());
    world.Frame(1.0f / 60.0f);
    EXPECT_EQ(surface->OffMeshLinkCount(), 1);
    EXPECT_TRUE(link->IsLive());
}

// Collects a trace block as nested maps of text.
class TextBlock : public TraceBlock {
public:
    std::map<std::string, std::string> values;
    // Blocks are held by pointer because Append hands out a reference to one, which must stay
    // valid when the list grows.
    std::map<std::string, std::vector<std::unique_ptr<TextBlock>>> lists;
    void Set(std::string_view k, bool v) override { values[std::string(k)] = v ? "true" : "false"; }
    void Set(std::string_view k, int64_t v) override { values[std::string(k)] = std::to_string(v); }
    void Set(std::string_view k, double v) override { values[std::string(k)] = std::to_string(v); }
    void Set(std::string_view k, std::string_view v) override {
        values[std::string(k)] = std::string(v);
    }
    // Stored as a list entry too, so a single child is read back as element 0.
    TraceBlock& Child(std::string_view k) override { return Append(k); }
    TraceBlock& Append(std::string_view k) override {
        auto& list = lists[std::string(k)];
        list.push_back(std::make_unique<TextBlock>());
        return *list.back();
    }
};

TEST_F(GapLevel, TraceBlockListsAgentsWithTheirPathState) {
    RegisterNavClasses(world.Registry());
    const TraceSource* source = nullptr;
    for (const TraceSource& s : world.Registry().TraceSources()) {
        // Keeps a matching source and otherwise passes on what it had, so it stays null if nav
        // never registered one.
        source = s.name == "nav" ? &s : source;
    }
    ASSERT_NE(source, nullptr);
    TextBlock empty;
    EXPECT_FALSE(source->provider(world, empty)) << "no agents, no block";
    // The closed link leaves the far platform out of reach, which is what makes the path "partial"
    // below.
    link->SetEnabled(false);
    NavMeshAgent* agent = Agent("Player", {0, 0, -2});
    agent->SetDestination({0, 0, 10});
    RunUntil(3, [] { return false; });
    TextBlock block;
    ASSERT_TRUE(source->provider(world, block));
    ASSERT_EQ(block.lists["agents"].size(), 1u);
    const TextBlock& a = *block.lists["agents"][0];
    EXPECT_EQ(a.values.at("name"), "Player");
    EXPECT_EQ(a.values.at("path"), "partial");
    EXPECT_EQ(a.values.at("stopped"), "false");
    EXPECT_EQ(a.values.at("on_link"), "false");
}

} // namespace
} // namespace mv::test
