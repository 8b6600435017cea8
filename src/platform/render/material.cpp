/*
 * Loads material files into shared, cached assets and decides which material a mesh renderer
 * shows. MaterialLibrary reads a file once, has Parse check and fill a Material, and keeps it for
 * later calls. Renderers point at that shared asset until OwnMaterial gives them a private copy,
 * which then takes precedence until SetMaterial drops it.
 */
#include "platform/render/material.h"

#include "platform/core/object.h"

#include "platform/core/file.h"
#include "platform/json/json_reader.h"

namespace mv {
namespace {
// Colours are fractions; emission may glow past white, not to infinity.
constexpr double kMaxColor = 1.0;
// Bounds emission's fourth channel too, since Parse checks the whole list against one limit.
constexpr double kMaxEmission = 16.0;
// A texture scrolled this far is a typo.
constexpr double kMaxTextureOffset = 1e4;
// One repeat of a world-laid texture: from a hand's width to a house front.
constexpr double kMinTextureWorldSize = 0.05;
constexpr double kMaxTextureWorldSize = 100.0;
// The soft border reaches at most the middle of the UV square from each side.
constexpr double kMaxEdgeFade = 0.5;
} // namespace

Status MaterialLibrary::Load(const std::string& file, const Material** out) {
    // The cache key is the file string as given, so two spellings of one path load two materials.
    if (const auto it = materials_.find(file); it != materials_.end()) {
        *out = it->second.get();
        return Status::Ok();
    }
    std::string text;
    if (Status s = ReadRegularFile(dir_ + "/" + file, kMaxInputFileBytes, &text); !s) {
        return Status::Error(file + ": cannot be read: " + s.message() + " (looked for " + dir_ +
                             "/" + file + ")");
    }
    auto m = std::make_unique<Material>();
    // A material that fails to parse is never cached, so the next Load reads the file again; *out
    // is left as it was.
    if (Status s = Parse(file, text, m.get()); !s) {
        return s;
    }
    *out = m.get();
    // Moving the unique_ptr does not move the Material, so the pointer just given out stays valid
    // for as long as the library holds the entry.
    materials_[file] = std::move(m);
    return Status::Ok();
}

Status MaterialLibrary::Parse(const std::string& file, std::string_view text, Material* out) {
    Json doc;
    if (Status s = ParseJson(file, text, JsonLimits{}, &doc); !s) {
        return s;
    }
    const JsonAt j(file, "", doc);
    // A new material key has to be added to this list as well as read below.
    if (Status s = j.ExpectKeys({"color", "emission", "texture", "texture_offset", "texture_tiling",
                                 "texture_world_size", "edge_fade"});
        !s) {
        return s;
    }
    Material* m = out;
    m->SetFile(file);
    for (const char* key : {"color", "emission"}) {
        if (!j.Has(key)) {
            continue;
        }
        // Starts at 1 so that a list of three numbers, which leaves the fourth unset, gets alpha
        // 1.
        float v[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        const double hi = std::string_view(key) == "color" ? kMaxColor : kMaxEmission;
        if (Status s = j[key].Floats(3, 4, 0.0, hi, v); !s) {
            return s;
        }
        (std::string_view(key) == "color" ? m->color : m->emission) = {v[0], v[1], v[2], v[3]};
    }
    if (j.Has("texture")) {
        if (Status s = j["texture"].String(&m->texture); !s) {
            return s;
        }
    }
    if (j.Has("texture_offset")) {
        float v[2] = {};
        if (Status s = j["texture_offset"].Floats(2, 2, -kMaxTextureOffset, kMaxTextureOffset, v);
            !s) {
            return s;
        }
        m->texture_offset = {v[0], v[1]};
    }
    // Tiling shares the offset's limit, so each repeat count may run from -10000 to 10000.
    if (j.Has("texture_tiling")) {
        float v[2] = {};
        if (Status s = j["texture_tiling"].Floats(2, 2, -kMaxTextureOffset, kMaxTextureOffset, v);
            !s) {
            return s;
        }
        m->texture_tiling = {v[0], v[1]};
    }
    // Leaving the key out keeps the default 0, which means mesh UVs; a file cannot write 0 itself,
    // as the smallest accepted size is 0.05.
    if (j.Has("texture_world_size")) {
        if (Status s = j["texture_world_size"].Float(kMinTextureWorldSize, kMaxTextureWorldSize,
                                                     &m->texture_world_size);
            !s) {
            return s;
        }
    }
    if (j.Has("edge_fade")) {
        if (Status s = j["edge_fade"].Float(0.0, kMaxEdgeFade, &m->edge_fade); !s) {
            return s;
        }
    }
    return Status::Ok();
}

void MeshRenderer::Describe(ClassBuilder<MeshRenderer>& c) {
    c.Enum("mesh", &MeshRenderer::mesh,
           {{"CUBE", MeshShape::CUBE},
            {"SPHERE", MeshShape::SPHERE},
            {"CAPSULE", MeshShape::CAPSULE},
            {"CYLINDER", MeshShape::CYLINDER},
            {"PLANE", MeshShape::PLANE},
            {"QUAD", MeshShape::QUAD},
            {"CONE", MeshShape::CONE}})
        .Field("material", &MeshRenderer::material);
}

// Null when there is neither an own copy nor a shared material, so callers must check.
const Material* MeshRenderer::CurrentMaterial() const { return own_ ? &*own_ : material; }

void MeshRenderer::SetMaterial(const Material* shared) {
    material = shared;
    // Ends the life of the own copy: references from OwnMaterial and pointers from CurrentMaterial
    // to it dangle after this.
    own_.reset();
}

Material& MeshRenderer::OwnMaterial() {
    if (!own_) {
        own_.emplace();
        if (material != nullptr) {
            // Copied field by field, so a field added to Material must be added here or own copies
            // will show its default. With no shared material the copy keeps the defaults
            // throughout. It is a snapshot: later changes to the shared material do not reach it.
            own_->SetFile(material->File());
            own_->color = material->color;
            own_->emission = material->emission;
            own_->texture = material->texture;
            own_->texture_offset = material->texture_offset;
            own_->texture_tiling = material->texture_tiling;
            own_->texture_world_size = material->texture_world_size;
            own_->edge_fade = material->edge_fade;
        }
    }
    return *own_;
}

bool MeshRenderer::IsDrawn() const { return IsActiveAndEnabled() && gameObject().Visible(); }

} // namespace mv
