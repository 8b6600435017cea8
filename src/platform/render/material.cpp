#include "platform/render/material.h"

#include "platform/core/object.h"

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace mv {
namespace {

using json = nlohmann::json;

bool Numbers(const json& j, size_t lo, size_t hi, float* out) {
    if (!j.is_array() || j.size() < lo || j.size() > hi) {
        return false;
    }
    for (size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number() || !std::isfinite(j[i].get<double>())) {
            return false;
        }
        out[i] = j[i].get<float>();
    }
    return true;
}

} // namespace

Status MaterialLibrary::Load(const std::string& file, const Material** out) {
    if (const auto it = materials_.find(file); it != materials_.end()) {
        *out = it->second.get();
        return Status::Ok();
    }
    std::ifstream in(dir_ + "/" + file, std::ios::binary);
    if (!in) {
        return Status::Error(file + ": cannot be read (looked for " + dir_ + "/" + file + ")");
    }
    std::ostringstream text;
    text << in.rdbuf();
    json j;
    try {
        j = json::parse(text.str());
    } catch (const json::parse_error& e) {
        return Status::Error(file + ": not valid JSON: " + e.what());
    }
    if (!j.is_object()) {
        return Status::Error(file + ": /: expected an object");
    }
    auto m = std::make_unique<Material>();
    m->SetFile(file);
    for (const auto& [key, value] : j.items()) {
        float v[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        if (key == "color" || key == "emission") {
            if (!Numbers(value, 3, 4, v)) {
                return Status::Error(file + ": /" + key + ": expected [r, g, b] or [r, g, b, a]");
            }
            (key == "color" ? m->color : m->emission) = {v[0], v[1], v[2], v[3]};
        } else if (key == "texture") {
            if (!value.is_string()) {
                return Status::Error(file + ": /texture: expected an image name");
            }
            m->texture = value.get<std::string>();
        } else if (key == "texture_offset" || key == "texture_tiling") {
            if (!Numbers(value, 2, 2, v)) {
                return Status::Error(file + ": /" + key + ": expected [x, y]");
            }
            (key == "texture_offset" ? m->texture_offset : m->texture_tiling) = {v[0], v[1]};
        } else {
            return Status::Error(file + ": /: unknown key \"" + key + "\"");
        }
    }
    *out = m.get();
    materials_[file] = std::move(m);
    return Status::Ok();
}

void MeshRenderer::Describe(ClassBuilder<MeshRenderer>& c) {
    c.Enum("mesh", &MeshRenderer::mesh,
           {{"CUBE", MeshShape::CUBE},
            {"SPHERE", MeshShape::SPHERE},
            {"CAPSULE", MeshShape::CAPSULE},
            {"CYLINDER", MeshShape::CYLINDER},
            {"PLANE", MeshShape::PLANE},
            {"QUAD", MeshShape::QUAD}})
        .Field("material", &MeshRenderer::material);
}

const Material* MeshRenderer::CurrentMaterial() const { return own_ ? &*own_ : material; }

void MeshRenderer::SetMaterial(const Material* shared) {
    material = shared;
    own_.reset();
}

Material& MeshRenderer::OwnMaterial() {
    if (!own_) {
        own_.emplace();
        if (material != nullptr) {
            own_->SetFile(material->File());
            own_->color = material->color;
            own_->emission = material->emission;
            own_->texture = material->texture;
            own_->texture_offset = material->texture_offset;
            own_->texture_tiling = material->texture_tiling;
        }
    }
    return *own_;
}

bool MeshRenderer::IsDrawn() const { return IsActiveAndEnabled() && gameObject().Visible(); }

} // namespace mv
