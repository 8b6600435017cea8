// The unit shapes' sizes, as the header promises them: content scales them
// by those numbers (a stake's shaft and point are sized against them).
#include "platform/render/shapes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace mv {
namespace {

// Builds each round shape and checks its mesh numerically, with no GL context. Measure reduces the
// vertices to a height range along y and a largest distance from the y axis, which the first test
// compares with a table of expected sizes. The second test walks the cone's vertices and uses the
// sign of each normal's y to tell side from base.
struct Bounds {
    float min_y = 1e9f, max_y = -1e9f, max_r = 0.0f;
};

Bounds Measure(const ShapeMesh& mesh) {
    Bounds b;
    for (const ShapeVertex& v : mesh.vertices) {
        b.min_y = std::min(b.min_y, v.position[1]);
        b.max_y = std::max(b.max_y, v.position[1]);
        b.max_r = std::max(b.max_r, std::hypot(v.position[0], v.position[2]));
    }
    return b;
}

TEST(ShapesTest, RoundShapesHaveTheirUnitSizesAlongY) {
    struct Case {
        MeshShape shape;
        float min_y, max_y, radius;
    };
    const Case cases[] = {
        {MeshShape::SPHERE, -0.5f, 0.5f, 0.5f},
        {MeshShape::CAPSULE, -1.0f, 1.0f, 0.5f},
        {MeshShape::CYLINDER, -1.0f, 1.0f, 0.5f},
        {MeshShape::CONE, -1.0f, 1.0f, 0.5f},
    };
    for (const Case& c : cases) {
        const ShapeMesh mesh = BuildShape(c.shape);
        // An empty mesh has to stop the test here, because the index loop below would pass over
        // nothing.
        ASSERT_FALSE(mesh.indices.empty());
        EXPECT_EQ(mesh.indices.size() % 3, 0u);
        for (uint16_t i : mesh.indices) {
            ASSERT_LT(i, mesh.vertices.size());
        }
        const Bounds b = Measure(mesh);
        EXPECT_NEAR(b.min_y, c.min_y, 1e-5f) << static_cast<int>(c.shape);
        EXPECT_NEAR(b.max_y, c.max_y, 1e-5f) << static_cast<int>(c.shape);
        EXPECT_NEAR(b.max_r, c.radius, 1e-5f) << static_cast<int>(c.shape);
    }
}

TEST(ShapesTest, TheConeNarrowsToItsPointAndItsSideFacesOutAndUp) {
    const ShapeMesh cone = BuildShape(MeshShape::CONE);
    for (const ShapeVertex& v : cone.vertices) {
        const float r = std::hypot(v.position[0], v.position[2]);
        // the side: radius falls linearly from 0.5 at the base to 0 at the point
        if (v.normal[1] > 0.0f) {
            // At y = -1 this gives 0.5, at y = 0 it gives 0.25 and at y = 1 it gives 0.
            EXPECT_NEAR(r, 0.25f * (1.0f - v.position[1]), 1e-5f);
            EXPECT_GT(v.normal[1], 0.1f);
            EXPECT_NEAR(std::hypot(v.normal[0], std::hypot(v.normal[1], v.normal[2])), 1.0f, 1e-4f);
            // At the point r is about 0, so the division below would have no meaningful direction.
            if (r > 0.01f) {
                // The normal's component along the outward radius. For a cone 2 high with radius
                // 0.5 it is 2 / sqrt(4.25), about 0.97, and the upward part is about 0.24, so both
                // limits leave room.
                const float out = (v.normal[0] * v.position[0] + v.normal[2] * v.position[2]) / r;
                EXPECT_GT(out, 0.9f) << "the side faces away from the axis";
            }
        } else {
            EXPECT_NEAR(v.position[1], -1.0f, 1e-5f) << "only the base faces down";
        }
    }
}

} // namespace
} // namespace mv
