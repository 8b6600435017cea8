// Component-wise closeness of vectors, with the failing axis in the message.
#pragma once

#include "platform/core/math.h"

#include <gtest/gtest.h>

namespace mv::test {

inline void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

} // namespace mv::test
