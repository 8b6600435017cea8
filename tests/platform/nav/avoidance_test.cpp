/*
 * Checks how obstacle avoidance is configured and what it does to agents that meet. The first test
 * feeds ParseNavSettings good and bad text and looks at the four quality levels it fills. The
 * others use HeadOn, where Start bakes a floor and sends two walkers at each other, and Walk then
 * runs the frames and measures how far they leave the straight line. Start must come before Walk,
 * which reads the two walkers it stored.
 */
#include "platform/core/world.h"
#include "platform/nav/agent.h"
#include "platform/nav/avoidance.h"
#include "platform/nav/nav.h"
#include "platform/nav/surface.h"
#include "platform/physics/collider.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace mv::test {
namespace {

TEST(NavSettingsTest, ReadsEachQualityLevelAndNamesEachError) {
    NavSettings s;
    ASSERT_TRUE(ParseNavSettings("navigation.json", R"({"obstacle_avoidance": {
        "LowQualityObstacleAvoidance": {"adaptive_divisions": 3, "adaptive_rings": 1,
                                        "adaptive_depth": 1, "weight_side": 0},
        "HighQualityObstacleAvoidance": {"horizon_time": 1.5, "velocity_bias": 0.5}}})",
                                 &s));
    EXPECT_EQ(s.quality[0].adaptive_divisions, 3);
    // (3 divisions x 1 ring + 1 centre) x 1 pass gives 4 samples. Detour's defaults of 7, 2 and 5
    // give (7 x 2 + 1) x 5 = 75, the number expected further down.
    EXPECT_EQ(s.quality[0].SampleCount(), 4);
    EXPECT_EQ(s.quality[0].weight_side, 0.0f);
    // Low, Med, Good and High sit at 0 to 3. NoObstacleAvoidance has no settings to hold, so the
    // cases below expect it to be refused as a key.
    EXPECT_EQ(s.quality[3].horizon_time, 1.5f);
    EXPECT_EQ(s.quality[3].velocity_bias, 0.5f);
    EXPECT_EQ(s.quality[3].adaptive_divisions, 7) << "left out: Detour's default";
    EXPECT_EQ(s.quality[1].SampleCount(), 75) << "a level left out: Detour's 75 samples";
    EXPECT_TRUE(ParseNavSettings("navigation.json", "{}", &s));

    struct Case {
        const char* text;
        const char* error;
    };
    // Each error is looked for as a part of the message, so some cases leave out the file name or
    // stop after the path. 33 is odd, so only the range can refuse it; 6 is in range, so only the
    // rule against even numbers can.
    const Case cases[] = {
        {"[1]", "navigation.json: /: expected an object"},
        {"{", "navigation.json: /: not valid JSON"},
        {R"({"avoidance": {}})", "navigation.json: /: unknown key \"avoidance\""},
        {R"({"obstacle_avoidance": []})",
         "navigation.json: /obstacle_avoidance: expected an object"},
        {R"({"obstacle_avoidance": {"UltraQuality": {}}})",
         "navigation.json: /obstacle_avoidance/UltraQuality: unknown quality level "
         "\"UltraQuality\""},
        {R"({"obstacle_avoidance": {"NoObstacleAvoidance": {}}})",
         "/obstacle_avoidance/NoObstacleAvoidance: unknown quality level"},
        {R"({"obstacle_avoidance": {"GoodQualityObstacleAvoidance": {"divisions": 5}}})",
         "navigation.json: /obstacle_avoidance/GoodQualityObstacleAvoidance: unknown key "
         "\"divisions\""},
        {R"({"obstacle_avoidance": {"GoodQualityObstacleAvoidance": {"adaptive_divisions": 6}}})",
         "navigation.json: /obstacle_avoidance/GoodQualityObstacleAvoidance/adaptive_divisions: "
         "int "
         "6 is even"},
        {R"({"obstacle_avoidance": {"LowQualityObstacleAvoidance": {"adaptive_divisions": 33}}})",
         "/LowQualityObstacleAvoidance/adaptive_divisions: int 33 is out of range (1 to 31)"},
        {R"({"obstacle_avoidance": {"LowQualityObstacleAvoidance": {"adaptive_rings": 0}}})",
         "/adaptive_rings: int 0 is out of range (1 to 4)"},
        {R"({"obstacle_avoidance": {"LowQualityObstacleAvoidance": {"adaptive_depth": 11}}})",
         "/adaptive_depth: int 11 is out of range (1 to 10)"},
        {R"({"obstacle_avoidance": {"LowQualityObstacleAvoidance": {"adaptive_depth": 2.5}}})",
         "/adaptive_depth: expected an int"},
        {R"({"obstacle_avoidance": {"LowQualityObstacleAvoidance": {"grid_size": 0}}})",
         "/grid_size: int 0 is out of range (1 to 64)"},
        {R"({"obstacle_avoidance": {"MedQualityObstacleAvoidance": {"velocity_bias": 1.5}}})",
         "/MedQualityObstacleAvoidance/velocity_bias:"},
        {R"({"obstacle_avoidance": {"MedQualityObstacleAvoidance": {"horizon_time": 0}}})",
         "/horizon_time:"},
        {R"({"obstacle_avoidance": {"MedQualityObstacleAvoidance": {"weight_side": -1}}})",
         "/weight_side:"},
        {R"({"obstacle_avoidance": {"MedQualityObstacleAvoidance": {"weight_side": "lots"}}})",
         "/weight_side: expected a number, got text \"lots\""},
    };
    for (const Case& c : cases) {
        NavSettings out;
        // A marker that differs from Detour's default of 5: if the parser reset or overwrote its
        // output before it failed, the 9 would be gone.
        out.quality[2].adaptive_depth = 9;
        Status st = ParseNavSettings("navigation.json", c.text, &out);
        ASSERT_FALSE(st) << c.text;
        EXPECT_NE(st.message().find(c.error), std::string::npos) << st.message();
        EXPECT_EQ(out.quality[2].adaptive_depth, 9) << "nothing half-read: " << c.text;
    }
}

// Two agents walking straight at each other on an open floor.
struct HeadOn {
    // The floor is baked before the walkers are added, because SetDestination is asserted straight
    // away and needs a mesh under the agent.
    void Start(NavSettings settings, ObstacleAvoidanceType type) {
        nav = std::make_unique<NavSystem>(world, settings);
        GameObject* level = world.CreateObject("Level");
        auto* surface = level->AddComponent<NavMeshSurface>();
        GameObject* floor = world.CreateObject("Floor", level);
        // A box 1 unit high centred at -0.5 has its top at y = 0, where the walkers stand. It
        // reaches from -10 to 10, well past their start points at 6.
        floor->transform().SetPosition({0, -0.5f, 0});
        floor->AddComponent<BoxCollider>()->size = {20, 1, 20};
        ASSERT_TRUE(surface->BuildNavMesh());
        // walkers[0] goes from x = -6 to 6 and walkers[1] the other way. Walk relies on this
        // order.
        for (float side : {-1.0f, 1.0f}) {
            GameObject* o = world.CreateObject("Walker", level);
            o->transform().SetPosition({6.0f * side, 0, 0});
            auto* a = o->AddComponent<NavMeshAgent>();
            a->radius = 0.4f;
            a->speed = 2.0f;
            a->SetObstacleAvoidanceType(type);
            ASSERT_TRUE(a->SetDestination({-6.0f * side, 0, 0}));
            walkers.push_back(a);
        }
    }
    // The farthest either walker strays from the line while they are still
    // closing in, and whether both end up at their goals.
    void Walk(float* widest, bool* both_arrive) {
        *widest = 0.0f;
        // 12 units at 2 units a second take 6 seconds, so 12 seconds leave plenty for stepping
        // aside and braking.
        for (int f = 0; f < 60 * 12; ++f) {
            world.Frame(1.0f / 60.0f);
            const Vec3 a = walkers[0]->transform().Position();
            const Vec3 b = walkers[1]->transform().Position();
            // walkers[0] starts on the left, so this stops holding once they have passed, and
            // sideways movement after that is not counted.
            if (a.x < b.x) {
                *widest = std::max({*widest, std::fabs(a.z), std::fabs(b.z)});
            }
        }
        *both_arrive = std::fabs(walkers[0]->transform().Position().x - 6.0f) < 0.2f &&
                       std::fabs(walkers[1]->transform().Position().x + 6.0f) < 0.2f;
    }

    // Members are destroyed in reverse order, so nav goes before the world it was built on.
    World world;
    std::unique_ptr<NavSystem> nav;
    // Plain pointers to components on the world's objects; they are of use only while the world
    // lives.
    std::vector<NavMeshAgent*> walkers;
};

TEST(HeadOnTest, AvoidingWalkersStepAsideEarlyAndBothArrive) {
    HeadOn run;
    run.Start({}, ObstacleAvoidanceType::HighQualityObstacleAvoidance);
    float widest = 0.0f;
    bool arrive = false;
    run.Walk(&widest, &arrive);
    EXPECT_TRUE(arrive);
    // Two radii of 0.4 need 0.8 between the centres, or 0.4 each when shared evenly; 0.3 leaves
    // some slack.
    EXPECT_GT(widest, 0.3f) << "they pass side by side";
}

TEST(HeadOnTest, WithoutAvoidanceTheyMeetOnTheLine) {
    HeadOn run;
    run.Start({}, ObstacleAvoidanceType::NoObstacleAvoidance);
    float widest = 0.0f;
    bool arrive = false;
    run.Walk(&widest, &arrive);
    // Only the approach is judged here; whether they get past each other is left open.
    EXPECT_LT(widest, 0.05f) << "nothing steered them off the line before they met";
}

TEST(HeadOnTest, EachLevelSteersByItsOwnSettings) {
    // The same walk at Good quality, once with the shipped numbers and once
    // with a level whose horizon is so short that a meeting never counts.
    NavSettings blind;
    // They close in at 4 units a second, so 0.1 seconds looks just 0.4 units ahead, less than the
    // 0.8 at which they touch. The zero weight also takes the penalty for an early impact out of
    // the score.
    blind.quality[2].horizon_time = 0.1f;
    blind.quality[2].weight_time_of_impact = 0.0f;
    HeadOn blind_run;
    blind_run.Start(blind, ObstacleAvoidanceType::GoodQualityObstacleAvoidance);
    float blind_widest = 0.0f;
    bool arrive = false;
    blind_run.Walk(&blind_widest, &arrive);

    HeadOn tuned;
    tuned.Start({}, ObstacleAvoidanceType::GoodQualityObstacleAvoidance);
    float tuned_widest = 0.0f;
    tuned.Walk(&tuned_widest, &arrive);
    // Measured against the other run, not a fixed width: if both used one shared set of numbers,
    // the two widths would come out alike.
    EXPECT_GT(tuned_widest, blind_widest + 0.1f)
        << "tuned " << tuned_widest << ", blind " << blind_widest;
}

} // namespace
} // namespace mv::test
