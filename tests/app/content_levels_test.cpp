// The shipped levels, loaded headless one by one as the level flow loads
// them: each can be walked and fought as built. The route lies on the
// navigation mesh and every leg of it can be walked (a jump point's link
// crosses a real gap), every monster can walk to the waiting point that
// wakes it, and the monster no waiting point wakes hides from the route,
// where only a stake banked off a wall reaches it.
#include "game/enemies/npc_navmesh.h"
#include "game/enemies/npc_parts.h"
#include "game/flow/catalogue.h"
#include "game/flow/level_handler.h"
#include "game/level/game_parameter.h"
#include "game/player/player_navmesh.h"
#include "game/player/stake.h"
#include "game/player/waypoint.h"
#include "platform/core/handle.h"
#include "platform/nav/agent.h"
#include "platform/nav/off_mesh_link.h"
#include "platform/nav/surface.h"
#include "platform/physics/rigid_body.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_system.h"
#include "shipped_world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace mv {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kEyeHeight = 1.6f; // the player camera's height over its feet

float Flat(Vec3 a, Vec3 b) { return Distance(Vec3{a.x, 0.0f, a.z}, Vec3{b.x, 0.0f, b.z}); }

// A monster's trunk: where a person aims.
Vec3 Trunk(const Npc_NavMesh& npc) {
    for (const Npc_BodyParts* part : npc.gameObject().GetComponentsInChildren<Npc_BodyParts>()) {
        if (part->en_BodyParts == BODY_BODY && part->gameObject().Name() == "Spine") {
            if (const Collider* c = part->gameObject().GetComponent<Collider>()) {
                return c->WorldCenter();
            }
        }
    }
    return npc.transform().Position() + Vec3{0.0f, 1.3f, 0.0f};
}

class ContentLevelsTest : public ::testing::Test {
protected:
    ShippedWorld game;
    GameObject* level = nullptr;
    PlayGround* ground = nullptr;
    NavMeshSurface* surface = nullptr;
    std::vector<Waypoint_Node*> route;
    std::vector<Npc_NavMesh*> monsters;

    void SetUp() override {
        ASSERT_TRUE(game.status.ok()) << game.status.message();
        ASSERT_TRUE(game.world.LoadSceneNow(0).ok());
        for (int i = 0; i < 1200 && LevelHandler::instace == nullptr; ++i) {
            Step();
        }
        ASSERT_NE(LevelHandler::instace, nullptr) << "the level scene never came up";
        ASSERT_NE(PlayGroundHandler::instace, nullptr);
        Step(2);
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            game.world.Frame(kFrame);
        }
    }

    int CatalogueSize() const {
        return static_cast<int>(PlayGroundHandler::instace->m_PlayGroundList.size());
    }

    // Loads catalogue level `index` as moving on to it would, and runs its
    // first frames: the surface is built and the agents stand on it.
    void Load(int index) {
        GameParameter::instace->i_CurentLevel = index;
        game.errors.clear();
        LevelHandler::instace->LoadPlayGround();
        Step(3);
        level = LevelHandler::instace->m_PlayGround.Get();
        ASSERT_NE(level, nullptr);
        ground = level->GetComponent<PlayGround>();
        ASSERT_NE(ground, nullptr);
        surface = ground->n_Surface;
        ASSERT_NE(surface, nullptr);
        ASSERT_NE(ground->m_Player_NavMesh, nullptr);
        ASSERT_NE(ground->m_Waypoint_Union, nullptr);
        route = ground->m_Waypoint_Union->WayPointsList;
        monsters = level->GetComponentsInChildren<Npc_NavMesh>();
    }

    // The waiting points whose gathering radius holds the monster where it stands.
    std::vector<const Waypoint_Node*> WakersOf(const Npc_NavMesh& npc) const {
        std::vector<const Waypoint_Node*> out;
        for (const Waypoint_Node* p : route) {
            if (p != nullptr && p->en_WayPointType == WAIPOINT_WAITING &&
                Distance(p->transform().Position(), npc.transform().Position()) <
                    p->f_GetNpcRadiusAround) {
                out.push_back(p);
            }
        }
        return out;
    }

    bool Walkable(Vec3 from, Vec3 to, Vec3* end = nullptr) const {
        std::vector<Vec3> corners;
        bool complete = false;
        if (!surface->CalculatePath(from, to, &corners, &complete) || corners.empty()) {
            return false;
        }
        if (end != nullptr) {
            *end = corners.back();
        }
        return complete;
    }

    // Level geometry stands between the two points.
    bool Blocked(Vec3 from, Vec3 to) {
        const Vec3 d = to - from;
        RaycastHit hit;
        return physics::Raycast(game.world, Ray{from, d.Normalized()}, d.Length(),
                                game.world.MaskOf({"Level"}), &hit);
    }
};

TEST_F(ContentLevelsTest, EveryLevelLoadsCleanAndItsRouteAndMonstersStandOnAWalkableMesh) {
    ASSERT_GE(CatalogueSize(), 4);
    std::set<int> kinds;
    bool focus = false;
    bool boss = false;
    size_t most_woken_together = 0;
    int hidden = 0;
    for (int index = 0; index < CatalogueSize(); ++index) {
        Load(index);
        SCOPED_TRACE(level->Name());
        EXPECT_TRUE(game.errors.empty()) << game.errors.front();
        EXPECT_TRUE(surface->HasData());
        EXPECT_GT(surface->PolygonCount(), 0);
        Player_NavMesh& player = *ground->m_Player_NavMesh;
        ASSERT_NE(player.m_NavAgent, nullptr);
        EXPECT_TRUE(player.m_NavAgent->IsOnNavMesh());
        EXPECT_EQ(player.m_Waypoint_Union, ground->m_Waypoint_Union);

        ASSERT_GE(route.size(), 2u);
        EXPECT_LT(Flat(player.transform().Position(), route.front()->transform().Position()),
                  player.fWayPointDistBreak)
            << "the player starts on the route's first point";
        EXPECT_EQ(route.back()->en_WayPointType, WAIPOINT_END);
        for (size_t i = 0; i < route.size(); ++i) {
            const Waypoint_Node* p = route[i];
            ASSERT_NE(p, nullptr) << "route child " << i << " has no point";
            SCOPED_TRACE(p->gameObject().Name());
            kinds.insert(p->en_WayPointType);
            focus = focus || p->b_FocusOnWaypoint;
            const Vec3 at = p->transform().Position();
            Vec3 on{};
            ASSERT_TRUE(surface->SamplePosition(at, 1.0f, &on)) << "off the mesh";
            EXPECT_LT(Distance(at, on), player.fWayPointDistBreak)
                << "the player could not come near enough to reach it";
            if (i + 1 == route.size()) {
                continue;
            }
            const Vec3 next = route[i + 1]->transform().Position();
            Vec3 end{};
            EXPECT_TRUE(Walkable(at, next, &end)) << "no complete path to the next point";
            EXPECT_LT(Distance(end, next), player.fWayPointDistBreak);
            if (p->en_WayPointType == WAIPOINT_JUMP) {
                OffMeshLink* link = p->m_OffMeshLink;
                ASSERT_NE(link, nullptr);
                EXPECT_TRUE(link->IsLive());
                EXPECT_EQ(link->endTransform, &route[i + 1]->transform());
                link->SetEnabled(false);
                EXPECT_FALSE(Walkable(at, next)) << "the jump crosses no gap";
                link->SetEnabled(true);
            }
        }

        for (const Npc_NavMesh* npc : monsters) {
            SCOPED_TRACE(npc->gameObject().Name());
            ASSERT_NE(npc->m_NavAgent, nullptr);
            EXPECT_TRUE(npc->m_NavAgent->IsOnNavMesh());
            EXPECT_TRUE(npc->gameObject().CompareTag("Npc"));
            boss = boss || npc->b_Boss;
            const std::vector<const Waypoint_Node*> wakers = WakersOf(*npc);
            for (const Waypoint_Node* p : wakers) {
                EXPECT_TRUE(Walkable(npc->transform().Position(), p->transform().Position()))
                    << "cannot walk to " << p->gameObject().Name();
            }
            if (wakers.empty()) {
                // never woken: it must hide from the whole route, or the
                // player would stare at a monster that never comes
                ++hidden;
                for (const Waypoint_Node* p : route) {
                    EXPECT_TRUE(Blocked(p->transform().Position() + Vec3{0.0f, kEyeHeight, 0.0f},
                                        Trunk(*npc)))
                        << "seen from " << p->gameObject().Name();
                }
            }
        }
        for (const Waypoint_Node* p : route) {
            size_t woken = 0;
            for (const Npc_NavMesh* npc : monsters) {
                const std::vector<const Waypoint_Node*> wakers = WakersOf(*npc);
                woken += static_cast<size_t>(std::count(wakers.begin(), wakers.end(), p));
            }
            most_woken_together = std::max(most_woken_together, woken);
        }
    }
    EXPECT_EQ(kinds, (std::set<int>{WAIPOINT_WALK, WAIPOINT_WAITING, WAIPOINT_JUMP, WAIPOINT_END}))
        << "the catalogue uses every kind of route point";
    EXPECT_TRUE(focus) << "a route point keeps the player's eyes on it";
    EXPECT_TRUE(boss);
    EXPECT_GE(most_woken_together, 3u) << "a waiting point where several come at once";
    EXPECT_GE(hidden, 1) << "a monster only a banked stake reaches";
}

// A monster right in front of the player, as close as an attack starts, and
// farther off: a tap on its trunk hits it there, through the level flow's
// aim and shot as a finger makes them.
TEST_F(ContentLevelsTest, ATapOnTheTrunkOfAMonsterInFrontHitsIt) {
    Load(0);
    ASSERT_FALSE(monsters.empty());
    Npc_NavMesh& npc = *monsters.front();
    Player_NavMesh& player = *ground->m_Player_NavMesh;
    // the start tap
    game.world.GetInput().Push({PointerAction::Press, {10.0f, 10.0f}});
    game.world.GetInput().Push({PointerAction::Release, {10.0f, 10.0f}});
    Step(3);
    ASSERT_EQ(LevelHandler::instace->en_LevelHandlerState, LEVEL_PLAY);
    for (const float ahead : {npc.f_TargetDistBreak, 1.0f, 0.8f, 2.0f, 4.0f}) {
        SCOPED_TRACE("ahead " + std::to_string(ahead));
        npc.f_LifePoint = 200.0f; // a hit never kills, so the body stays put
        const Vec3 at = player.transform().Position() + Vec3{0.0f, 0.0f, ahead};
        ASSERT_TRUE(npc.m_NavAgent->Warp(at));
        npc.transform().SetRotation(Quat::LookRotation({0.0f, 0.0f, -1.0f}));
        Step(2);
        Vec2 pixel{};
        ASSERT_TRUE(game.world.WorldToScreen(Trunk(npc), &pixel));
        game.world.GetInput().Push({PointerAction::Press, pixel});
        Step(6);
        game.world.GetInput().Push({PointerAction::Release, pixel});
        Step(30);
        EXPECT_FLOAT_EQ(npc.f_LifePoint, 100.0f) << "the stake missed";
    }
}

// A finger on one of the screen's buttons in play presses the button: the
// thrower neither aims nor arms a throw. Anywhere else it aims as ever.
TEST_F(ContentLevelsTest, APressOnAButtonInPlayArmsNoThrow) {
    Load(0);
    game.world.GetInput().Push({PointerAction::Press, {10.0f, 10.0f}});
    game.world.GetInput().Push({PointerAction::Release, {10.0f, 10.0f}});
    Step(3);
    ASSERT_EQ(LevelHandler::instace->en_LevelHandlerState, LEVEL_PLAY);
    for (const char* button :
         {"GameBar/GameScreen/Info/Restart", "GameBar/GameScreen/Info/SkipLevel"}) {
        SCOPED_TRACE(button);
        const GameObject* o = game.world.Find(button);
        ASSERT_NE(o, nullptr);
        ASSERT_TRUE(o->ActiveInHierarchy());
        Vec2 at{};
        ASSERT_TRUE(WidgetScreenCenter(*UiSystem::Current(), *o, &at).ok());
        game.world.GetInput().Push({PointerAction::Press, at});
        Step(1);
        EXPECT_FALSE(LevelHandler::instace->b_Tap) << "the press is the button's";
        // let go somewhere else: the button is not clicked, and nothing flies
        game.world.GetInput().Push({PointerAction::Release, {640.0f, 360.0f}});
        Step(1);
    }
    game.world.GetInput().Push({PointerAction::Press, {640.0f, 360.0f}});
    Step(1);
    EXPECT_TRUE(LevelHandler::instace->b_Tap) << "the middle of the screen aims";
    game.world.GetInput().Push({PointerAction::Release, {640.0f, 360.0f}});
    Step(1);
}

// A shipped crate broken by a stake costs the stake none of its speed.
TEST_F(ContentLevelsTest, AStakeFliesOnThroughAShippedCrateItBreaks) {
    Load(0);
    GameObject* crate = game.world.Find("Crate_1");
    ASSERT_NE(crate, nullptr);
    Player_NavMesh& player = *ground->m_Player_NavMesh;
    const Vec3 centre = crate->transform().Position();
    player.TakeShot(centre);
    const std::vector<Stake*> stakes = game.world.FindComponents<Stake>();
    ASSERT_EQ(stakes.size(), 1u);
    const RigidBody* body = stakes.front()->m_PhysicsBody != nullptr
                                ? stakes.front()->m_PhysicsBody
                                : stakes.front()->gameObject().GetComponent<RigidBody>();
    ASSERT_NE(body, nullptr);
    // the crate is removed at the end of the frame it breaks in: a handle
    // reads it as gone then, where the pointer would dangle
    const ObjectHandle crate_left = crate;
    for (int i = 0; i < 120 && crate_left.Get() != nullptr && !crate_left->IsDestroyed(); ++i) {
        Step();
    }
    ASSERT_TRUE(crate_left.Get() == nullptr || crate_left->IsDestroyed())
        << "the stake never broke it";
    Step();
    EXPECT_GT(body->Velocity().Length(), 0.9f * stakes.front()->f_StartVelocity);
}

// The hidden monster of the alcove level, struck by stakes thrown from a
// route point at its mirror image behind the north wall: each bounces once
// and flies on into it. It takes two, and its limp body hangs together.
TEST_F(ContentLevelsTest, StakesBankedOffTheWallHitTheHiddenMonsterAndTheSecondKillsIt) {
    int alcove = -1;
    for (int i = 0; i < CatalogueSize(); ++i) {
        if (PlayGroundHandler::instace->m_PlayGroundList[static_cast<size_t>(i)]->File() ==
            "templates/levels/level_03.json") {
            alcove = i;
        }
    }
    ASSERT_GE(alcove, 0);
    Load(alcove);
    GameObject* hidden_object = game.world.Find("Level_03/Monsters/Monster_Hidden");
    GameObject* wall = game.world.Find("Level_03/Geometry/Wall_N");
    GameObject* from = game.world.Find("Level_03/Route/P3");
    ASSERT_NE(hidden_object, nullptr);
    ASSERT_NE(wall, nullptr);
    ASSERT_NE(from, nullptr);
    Npc_NavMesh* hidden = hidden_object->GetComponent<Npc_NavMesh>();
    ASSERT_NE(hidden, nullptr);
    ASSERT_TRUE(WakersOf(*hidden).empty());

    Player_NavMesh& player = *ground->m_Player_NavMesh;
    ASSERT_TRUE(player.m_NavAgent->Warp(from->transform().Position()));
    Step();
    ASSERT_NE(player.m_StakeThrower, nullptr);
    const Vec3 shot = player.m_StakeThrower->t_ShotPoint->Position();
    const Vec3 trunk = Trunk(*hidden);
    ASSERT_TRUE(Blocked(shot, trunk)) << "no straight throw reaches it";

    // the wall's face toward the room is the mirror plane
    const auto* box = wall->GetComponent<BoxCollider>();
    ASSERT_NE(box, nullptr);
    const float face = wall->transform().Position().z - box->size.z * 0.5f;
    ASSERT_LT(shot.z, face);
    const Vec3 mirrored{trunk.x, trunk.y, 2.0f * face - trunk.z};

    for (int throw_no = 1; throw_no <= 2; ++throw_no) {
        SCOPED_TRACE("throw " + std::to_string(throw_no));
        player.TakeShot(mirrored);
        Step(90);
        EXPECT_FLOAT_EQ(hidden->f_LifePoint, 100.0f - 100.0f * static_cast<float>(throw_no));
        EXPECT_EQ(hidden->bDead, throw_no == 2);
    }
    // the limp body hangs together from the stake: no bone flung away or through the floor
    Step(120);
    const Npc_BodyParts* pelvis = nullptr;
    for (const Npc_BodyParts* part : game.world.FindComponents<Npc_BodyParts>()) {
        if (part->_Npc_NavMesh == hidden && part->gameObject().Name() == "Pelvis") {
            pelvis = part;
        }
    }
    ASSERT_NE(pelvis, nullptr);
    for (const Npc_BodyParts* part : game.world.FindComponents<Npc_BodyParts>()) {
        if (part->_Npc_NavMesh != hidden) {
            continue;
        }
        SCOPED_TRACE(part->gameObject().Name());
        const Vec3 at = part->transform().Position();
        EXPECT_LT(Distance(at, pelvis->transform().Position()), 1.2f);
        EXPECT_GT(at.y, -0.1f);
    }
    int banked = 0;
    for (const Stake* s : game.world.FindComponents<Stake>()) {
        banked += s->i_RicochetCount == 1 && s->b_StakeLoaded ? 1 : 0;
    }
    EXPECT_EQ(banked, 2) << "both stakes bounced once and carry the monster";
}

} // namespace
} // namespace mv
