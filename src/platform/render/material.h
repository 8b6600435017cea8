// Materials and mesh renderers: what drawing will read for a visible object.
// A material is a content asset (content/materials/*.json); a renderer shows
// its object's mesh with one, and may hold its own copy to change colours.
#pragma once

#include "platform/core/asset.h"
#include "platform/core/class_info.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/status.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace mv {

//   { "color": [1, 1, 1, 1], "emission": [0, 0, 0, 1], "texture": "",
//     "texture_offset": [0, 0], "texture_tiling": [1, 1],
//     "texture_world_size": 2, "edge_fade": 0.2 }   every key optional
// The texture is a PNG path inside the content directory
// ("textures/bark.png"); the renderer loads it on first use.
// texture_world_size lays the texture on in metres instead of along the
// mesh's own UVs: each face takes it projected along the object's nearest
// axis, one repeat every that many metres whatever the object's scale, so a
// long wall and a short one show stones of the same size (and neighbours
// that share a rotation line up). Offset and tiling still apply on top.
// edge_fade (0 to 0.5 of the mesh's UV square) fades the alpha to nothing
// toward each edge of the mesh's own UVs, whatever the offset and tiling do
// to the texture: a scrolling sheet of fog or a decal ends softly instead of
// at a straight cut. Only a see-through material (alpha below 1) shows it.
class Material : public Asset {
public:
    Color color{};                          // base colour, channels 0 to 1
    Color emission{0.0f, 0.0f, 0.0f, 1.0f}; // added light, black for none
    std::string texture;                    // image name, "" for none
    Vec2 texture_offset{};                  // in texture widths and heights
    Vec2 texture_tiling{1.0f, 1.0f};        // repeats across the surface
    float texture_world_size = 0.0f;        // metres per repeat; 0: mesh UVs
    float edge_fade = 0.0f;                 // UV width of the soft border; 0: none
};

class MaterialLibrary {
public:
    explicit MaterialLibrary(std::string content_dir) : dir_(std::move(content_dir)) {}
    // The material of a file, loaded and checked on first use; errors name
    // the file and the JSON path.
    Status Load(const std::string& file, const Material** out);
    // Reads one material file's text (what Load does after reading the file);
    // on failure *out may be partly filled and is not to be used.
    static Status Parse(const std::string& file, std::string_view text, Material* out);

private:
    std::string dir_;
    std::map<std::string, std::unique_ptr<Material>> materials_;
};

enum class MeshShape : int32_t { CUBE, SPHERE, CAPSULE, CYLINDER, PLANE, QUAD, CONE };

class MeshRenderer : public Component {
public:
    MeshShape mesh = MeshShape::CUBE; // a unit shape, scaled by the transform
    const Material* material = nullptr;
    static void Describe(ClassBuilder<MeshRenderer>& c);

    // The shared material, or the renderer's own copy once it has one.
    const Material* CurrentMaterial() const;
    // Shows a shared material (dropping an own copy).
    void SetMaterial(const Material* shared);
    // The renderer's own copy, made from the shared one on first use, so
    // changing its colours touches no other renderer.
    Material& OwnMaterial();
    // Drawn: enabled, on an active and visible object.
    bool IsDrawn() const;

private:
    std::optional<Material> own_;
};

} // namespace mv
