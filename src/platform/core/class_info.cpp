/*
 * Stores component class descriptions and looks them up by name or by C++ type, and supplies the
 * readable names of field kinds and classes. Classes are kept in registration order and searched
 * linearly, so the first match wins and an unknown class or field gives null. Resetting statics
 * runs the classes' own hooks first, then the extra ones.
 */
#include "platform/core/class_info.h"

#include "platform/core/object.h"

#include <cassert>
#include <cstdlib>
#include <cxxabi.h>

namespace mv {

const char* FieldKindName(FieldKind kind) {
    switch (kind) {
    case FieldKind::Bool: return "bool";
    case FieldKind::Int: return "int";
    case FieldKind::Float: return "float";
    case FieldKind::String: return "text";
    case FieldKind::Vec2: return "vector2";
    case FieldKind::Vec3: return "vector3";
    case FieldKind::Color: return "colour";
    case FieldKind::Rotation: return "rotation";
    case FieldKind::ObjectRef: return "object reference";
    case FieldKind::TransformRef: return "transform reference";
    case FieldKind::ComponentRef: return "component reference";
    case FieldKind::TemplateRef: return "template reference";
    case FieldKind::AssetRef: return "asset reference";
    case FieldKind::Layers: return "layer names";
    }
    // Reached only by a value outside the enumeration; a new kind needs its own case above.
    return "?";
}

const FieldInfo* ClassInfo::FindField(std::string_view field) const {
    for (const FieldInfo& f : fields) {
        if (f.name == field) {
            return &f;
        }
    }
    return nullptr;
}

namespace detail {

Transform* TransformOf(GameObject* object) {
    return object != nullptr ? &object->transform() : nullptr;
}

std::string DemangledName(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle returns a malloc'ed buffer that the caller owns, so the text is copied into
    // out before the free. On failure the raw type name is used, and freeing null does nothing.
    char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string out = status == 0 && name != nullptr ? name : type.name();
    std::free(name);
    // "mv::Camera" reads better as "Camera" in a content error
    if (const size_t colon = out.rfind("::"); colon != std::string::npos) {
        out = out.substr(colon + 2);
    }
    return out;
}

} // namespace detail

void ComponentRegistry::Add(ClassInfo info) {
    assert(Find(info.name) == nullptr && "component class registered twice");
    // Each ClassInfo has its own allocation, so pointers handed out by Find, such as the cls of a
    // ProtoComponent, survive when the vector grows.
    classes_.push_back(std::make_unique<ClassInfo>(std::move(info)));
}

void ComponentRegistry::AddStaticReset(void (*reset)()) { extra_resets_.push_back(reset); }

const ClassInfo* ComponentRegistry::Find(std::string_view name) const {
    for (const auto& c : classes_) {
        if (c->name == name) {
            return c.get();
        }
    }
    return nullptr;
}

const ClassInfo* ComponentRegistry::Find(std::type_index type) const {
    for (const auto& c : classes_) {
        if (c->type == type) {
            return c.get();
        }
    }
    return nullptr;
}

void ComponentRegistry::ResetStatics() const {
    for (const auto& c : classes_) {
        if (c->reset_statics != nullptr) {
            c->reset_statics();
        }
    }
    for (auto* reset : extra_resets_) {
        reset();
    }
}

} // namespace mv
