// The unit shapes a mesh renderer shows, as triangle lists a GPU buffer
// takes: position, normal and texture coordinate per vertex. Sizes are the
// usual unit shapes: a cube of side 1, a sphere of diameter 1, a capsule and
// a cylinder 2 high and 1 wide (along y), a plane of 10 x 10 in x and z
// facing +y, a quad of 1 x 1 in x and y facing -z (towards a camera that
// looks along +z), a cone 2 high and 1 wide at its base, its point at +y (a
// stake's point, a spike). All centred on the origin.
#pragma once

#include "platform/render/material.h"

#include <cstdint>
#include <vector>

namespace mv {

struct ShapeVertex {
    float position[3];
    float normal[3];
    float uv[2];
};

struct ShapeMesh {
    std::vector<ShapeVertex> vertices;
    std::vector<uint16_t> indices; // triangles
};

ShapeMesh BuildShape(MeshShape shape);

} // namespace mv
