/*
 * Builds the vertex and index lists of the unit shapes in memory. Round shapes are lathed:
 * AddLathe turns a profile, listed from top to bottom, around the y axis, and AddDisc closes flat
 * ends. Flat shapes come from AddQuadFace. Each helper appends to the same mesh and offsets its
 * indices by the vertices already there, so BuildShape can call several in turn. Indices are 16
 * bits wide, so a mesh must stay within 65536 vertices; the largest here, the capsule, has 350.
 */
#include "platform/render/shapes.h"

#include <cmath>

namespace mv {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr int kSegments = 24; // around the y axis
constexpr int kRings = 12;    // per half turn of a round profile

// A point of a lathe profile: radius and height, and the outward normal in
// the same (radial, y) plane.
struct ProfilePoint {
    float r, y, nr, ny, v;
};

// Each profile point becomes a ring of 25 vertices. The last repeats the first one's position but
// has u = 1 instead of 0, so the texture does not run backwards over the closing strip.
void AddLathe(const std::vector<ProfilePoint>& profile, ShapeMesh* mesh) {
    const auto base = static_cast<uint16_t>(mesh->vertices.size());
    for (const ProfilePoint& p : profile) {
        for (int s = 0; s <= kSegments; ++s) {
            const float a = 2.0f * kPi * static_cast<float>(s) / kSegments;
            const float c = std::cos(a);
            const float n = std::sin(a);
            mesh->vertices.push_back({{p.r * c, p.y, p.r * n},
                                      {p.nr * c, p.ny, p.nr * n},
                                      {static_cast<float>(s) / kSegments, p.v}});
        }
    }
    const int row = kSegments + 1;
    for (size_t i = 0; i + 1 < profile.size(); ++i) {
        for (int s = 0; s < kSegments; ++s) {
            // `a` is vertex s of ring i and `b` the same place one ring on. With base 0, i = 1 and
            // s = 2 they are 27 and 52, giving triangles 27, 52, 28 and 28, 52, 53.
            const auto a = static_cast<uint16_t>(base + static_cast<int>(i) * row + s);
            const auto b = static_cast<uint16_t>(a + row);
            mesh->indices.insert(mesh->indices.end(),
                                 {a, b, static_cast<uint16_t>(a + 1), static_cast<uint16_t>(a + 1),
                                  b, static_cast<uint16_t>(b + 1)});
        }
    }
}

// A flat disc at height y facing up (ny 1) or down (ny -1).
void AddDisc(float y, float ny, ShapeMesh* mesh) {
    // The disc has its own rim vertices even where it meets a lathe's end: a vertex holds one
    // normal, and the edge must stay sharp.
    const auto centre = static_cast<uint16_t>(mesh->vertices.size());
    mesh->vertices.push_back({{0, y, 0}, {0, ny, 0}, {0.5f, 0.5f}});
    for (int s = 0; s <= kSegments; ++s) {
        const float a = 2.0f * kPi * static_cast<float>(s) / kSegments;
        mesh->vertices.push_back({{0.5f * std::cos(a), y, 0.5f * std::sin(a)},
                                  {0, ny, 0},
                                  {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)}});
    }
    for (int s = 0; s < kSegments; ++s) {
        mesh->indices.insert(mesh->indices.end(), {centre, static_cast<uint16_t>(centre + 1 + s),
                                                   static_cast<uint16_t>(centre + 2 + s)});
    }
}

// Half a circle of the given radius around height y, from the pole at
// `from` to the equator (from = 1 top pole, -1 bottom pole).
void AddCap(float radius, float y, float from, float v0, float v1,
            std::vector<ProfilePoint>* profile) {
    for (int i = 0; i <= kRings / 2; ++i) {
        const float t = static_cast<float>(i) / (kRings / 2);
        const float a = t * kPi * 0.5f; // 0 at the pole
        const float nr = std::sin(a);
        const float ny = std::cos(a) * from;
        const float v = v0 + (v1 - v0) * t;
        profile->push_back({radius * nr, y + radius * ny, nr, ny, v});
    }
}

// `right` and `up` hold full side lengths, since the corners lie at half of each: a `right` of 10
// in x spans -5 to 5.
void AddQuadFace(Vec3 centre, Vec3 right, Vec3 up, Vec3 normal, ShapeMesh* mesh) {
    const auto base = static_cast<uint16_t>(mesh->vertices.size());
    const float corners[4][2] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
    for (const auto& c : corners) {
        const Vec3 p = centre + right * c[0] + up * c[1];
        mesh->vertices.push_back(
            {{p.x, p.y, p.z}, {normal.x, normal.y, normal.z}, {c[0] + 0.5f, c[1] + 0.5f}});
    }
    mesh->indices.insert(mesh->indices.end(),
                         {base, static_cast<uint16_t>(base + 1), static_cast<uint16_t>(base + 2),
                          base, static_cast<uint16_t>(base + 2), static_cast<uint16_t>(base + 3)});
}

} // namespace

ShapeMesh BuildShape(MeshShape shape) {
    ShapeMesh mesh;
    switch (shape) {
    case MeshShape::CUBE: {
        const Vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        for (int a = 0; a < 3; ++a) {
            const Vec3 n = axes[a];
            const Vec3 r = axes[(a + 1) % 3];
            const Vec3 u = axes[(a + 2) % 3];
            AddQuadFace(n * 0.5f, r, u, n, &mesh);
            // Swapping the two in-plane axes keeps right cross up along the outward normal: for a
            // = 0, y cross z is +x and z cross y is -x.
            AddQuadFace(n * -0.5f, u, r, n * -1.0f, &mesh);
        }
        break;
    }
    case MeshShape::SPHERE: {
        std::vector<ProfilePoint> profile;
        for (int i = 0; i <= kRings; ++i) {
            const float a = kPi * static_cast<float>(i) / kRings;
            profile.push_back({0.5f * std::sin(a), 0.5f * std::cos(a), std::sin(a), std::cos(a),
                               static_cast<float>(i) / kRings});
        }
        AddLathe(profile, &mesh);
        break;
    }
    case MeshShape::CAPSULE: {
        std::vector<ProfilePoint> profile;
        AddCap(0.5f, 0.5f, 1.0f, 0.0f, 0.25f, &profile);
        std::vector<ProfilePoint> bottom;
        AddCap(0.5f, -0.5f, -1.0f, 1.0f, 0.75f, &bottom);
        // The bottom cap was made from pole to equator, so it is added in reverse to carry on
        // downwards. The strip between the two equators, y 0.5 to -0.5 and v 0.25 to 0.75, becomes
        // the straight side.
        profile.insert(profile.end(), bottom.rbegin(), bottom.rend());
        AddLathe(profile, &mesh);
        break;
    }
    case MeshShape::CYLINDER:
        AddLathe({{0.5f, 1.0f, 1, 0, 0.0f}, {0.5f, -1.0f, 1, 0, 1.0f}}, &mesh);
        AddDisc(1.0f, 1.0f, &mesh);
        AddDisc(-1.0f, -1.0f, &mesh);
        break;
    case MeshShape::CONE: {
        // the side's outward normal leans up by the slope: 0.5 in over 2 up
        const float len = std::sqrt(2.0f * 2.0f + 0.5f * 0.5f);
        // (2, 0.5) is at right angles to the side's direction (0.5, -2); dividing by about 2.062
        // gives the unit normal (0.970, 0.243).
        const float nr = 2.0f / len;
        const float ny = 0.5f / len;
        AddLathe({{0.0f, 1.0f, nr, ny, 0.0f}, {0.5f, -1.0f, nr, ny, 1.0f}}, &mesh);
        AddDisc(-1.0f, -1.0f, &mesh);
        break;
    }
    case MeshShape::PLANE: AddQuadFace({0, 0, 0}, {10, 0, 0}, {0, 0, 10}, {0, 1, 0}, &mesh); break;
    case MeshShape::QUAD: AddQuadFace({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1}, &mesh); break;
    }
    return mesh;
}

} // namespace mv
