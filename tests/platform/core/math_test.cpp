/*
 * Checks the rotation and vector helpers against results known in advance, within small
 * tolerances. Angles are in degrees, and the tests fix the handedness: a positive yaw turns
 * forward to the right.
 */
#include "platform/core/math.h"

#include "expect_near.h"

#include <gtest/gtest.h>

namespace mv {
namespace {

using test::ExpectNear;

TEST(MathTest, EulerAnglesRoundTrip) {
    const Vec3 cases[] = {{0, 0, 0},  {30, 0, 0},    {0, 90, 0},
                          {0, 0, 45}, {10, 200, 30}, {350, 45, 90}};
    for (Vec3 e : cases) {
        SCOPED_TRACE(::testing::Message() << e.x << "," << e.y << "," << e.z);
        const Quat q = Quat::Euler(e);
        // Compares rotations and not the angles themselves, since different angles can describe
        // the same turn, such as 350 and -10.
        const Quat back = Quat::Euler(q.ToEuler());
        EXPECT_LT(Angle(q, back), 0.05f);
    }
}

TEST(MathTest, YawTurnsForwardToTheRight) {
    ExpectNear(Quat::Euler({0, 90, 0}) * Vec3::Forward(), Vec3::Right());
    // pitching down by 90 degrees points forward at the ground
    ExpectNear(Quat::Euler({90, 0, 0}) * Vec3::Forward(), {0, -1, 0});
}

TEST(MathTest, LookRotationPointsForwardAlongTheDirection) {
    // The last two point straight up and down, where the up direction gives no sideways axis to
    // build from.
    const Vec3 dirs[] = {{1, 0, 0}, {0, 0, -1}, {1, 1, 1}, {0, 1, 0}, {0, -1, 0}};
    for (Vec3 d : dirs) {
        const Quat q = Quat::LookRotation(d);
        ExpectNear(q * Vec3::Forward(), d.Normalized());
    }
    EXPECT_EQ(Quat::LookRotation({}), Quat::Identity());
}

TEST(MathTest, SlerpAndLerpClampTheirFactor) {
    const Quat a = Quat::Identity();
    const Quat b = Quat::Euler({0, 90, 0});
    EXPECT_LT(Angle(Slerp(a, b, 2.0f), b), 0.01f);
    EXPECT_NEAR(Angle(Slerp(a, b, 0.5f), a), 45.0f, 0.01f);
    // A factor of -1 counts as 0; without the clamp the result would be (-2, -4, -6).
    ExpectNear(Lerp({0, 0, 0}, {2, 4, 6}, -1.0f), {0, 0, 0});
    ExpectNear(Lerp({0, 0, 0}, {2, 4, 6}, 0.5f), {1, 2, 3});
    ExpectNear(Reflect({1, -1, 0}, {0, 1, 0}), {1, 1, 0});
}

} // namespace
} // namespace mv
