// Component classes by name, with their editor-set fields, so content files
// can create components and set fields by the names the game uses.
//
// A component class describes its fields in a static Describe:
//
//   static void Describe(mv::ClassBuilder<GamePreloader>& c) {
//       c.Field("f_GamePreloadTime", &GamePreloader::f_GamePreloadTime);
//       c.Field("m_Slider", &GamePreloader::m_Slider);
//   }
//
// and its static slots (singletons, class-wide flags) in a static
// ResetStatics, which the world calls when it is torn down.
#pragma once

#include "platform/core/asset.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/layers.h"
#include "platform/core/math.h"
#include "platform/core/trace.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

namespace mv {

class GameObject;
class Template;
class Transform;

enum class FieldKind {
    Bool,
    Int, // int32, also enumerations
    Float,
    String,
    Vec2,
    Vec3,
    Color,
    Rotation,     // a quaternion, written in content as Euler degrees
    ObjectRef,    // a scene object of the same template or scene
    TransformRef, // the transform of such an object
    ComponentRef, // the first component of a given class on such an object
    TemplateRef,  // another template file
    AssetRef,     // an asset file of a given type (an animation machine ...)
    Layers,       // a set of layers, written as a list of layer names
};

const char* FieldKindName(FieldKind kind);

// One field value as read from content. Arrays hold their entries in items.
struct FieldValue {
    FieldKind kind = FieldKind::Int;
    bool is_array = false;
    bool b = false;
    int32_t i = 0;
    float f = 0.0f;
    std::string s;
    Vec3 v{}; // Vec2 uses x and y
    Color color{};
    Quat q{};
    LayerMask layers = 0;
    GameObject* object = nullptr;
    Component* component = nullptr;
    const Template* templ = nullptr;
    const Asset* asset = nullptr;
    std::vector<FieldValue> items;
};

struct FieldInfo {
    std::string name;
    FieldKind kind = FieldKind::Int;
    bool is_array = false;
    // Enumerations may be written by member name.
    std::vector<std::pair<std::string, int32_t>> enum_names;
    // For ComponentRef: whether a component is of the wanted class, and its name.
    bool (*accepts)(const Component&) = nullptr;
    std::string wanted_class;
    // For AssetRef: the asset type wanted (its loader is looked up by it).
    std::type_index asset_type = typeid(void);
    // Numbers a designer tunes (a speed, a mass, a radius) are refused by
    // the content loader outside [min, max], for ints, floats and each
    // component of a vector or colour. The default is all of a float.
    double min = -3.4028234663852886e38;
    double max = 3.4028234663852886e38;
    // For String: what the text names ("sound clip"), checked at load by the
    // content library's checker for it; "" for free text. "" is always allowed.
    std::string names;
    // A part the component cannot work without: content must give the field,
    // and a reference or text not as null or ""; a required list must have
    // at least one entry and none of them null. Checked at load, so a prop
    // with a missing part is refused before anything exists.
    bool required = false;
    std::function<void(Component&, const FieldValue&)> set;
};

struct ClassInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> make;
    std::vector<FieldInfo> fields;
    void (*reset_statics)() = nullptr;

    const FieldInfo* FindField(std::string_view field) const;
};

namespace detail {

template <class M> struct FieldTraits;
template <> struct FieldTraits<bool> {
    static constexpr FieldKind kKind = FieldKind::Bool;
    static bool Get(const FieldValue& v) { return v.b; }
};
template <> struct FieldTraits<int32_t> {
    static constexpr FieldKind kKind = FieldKind::Int;
    static int32_t Get(const FieldValue& v) { return v.i; }
};
template <> struct FieldTraits<float> {
    static constexpr FieldKind kKind = FieldKind::Float;
    static float Get(const FieldValue& v) { return v.f; }
};
template <> struct FieldTraits<std::string> {
    static constexpr FieldKind kKind = FieldKind::String;
    static std::string Get(const FieldValue& v) { return v.s; }
};
template <> struct FieldTraits<Vec2> {
    static constexpr FieldKind kKind = FieldKind::Vec2;
    static Vec2 Get(const FieldValue& v) { return {v.v.x, v.v.y}; }
};
template <> struct FieldTraits<Vec3> {
    static constexpr FieldKind kKind = FieldKind::Vec3;
    static Vec3 Get(const FieldValue& v) { return v.v; }
};
template <> struct FieldTraits<Color> {
    static constexpr FieldKind kKind = FieldKind::Color;
    static Color Get(const FieldValue& v) { return v.color; }
};
template <> struct FieldTraits<Quat> {
    static constexpr FieldKind kKind = FieldKind::Rotation;
    static Quat Get(const FieldValue& v) { return v.q; }
};
template <> struct FieldTraits<LayerSet> {
    static constexpr FieldKind kKind = FieldKind::Layers;
    static LayerSet Get(const FieldValue& v) { return {v.layers}; }
};
template <> struct FieldTraits<GameObject*> {
    static constexpr FieldKind kKind = FieldKind::ObjectRef;
    static GameObject* Get(const FieldValue& v) { return v.object; }
};
template <> struct FieldTraits<ObjectHandle> {
    static constexpr FieldKind kKind = FieldKind::ObjectRef;
    static ObjectHandle Get(const FieldValue& v) { return {v.object}; }
};
Transform* TransformOf(GameObject* object);
template <> struct FieldTraits<Transform*> {
    static constexpr FieldKind kKind = FieldKind::TransformRef;
    static Transform* Get(const FieldValue& v) { return TransformOf(v.object); }
};
template <> struct FieldTraits<const Template*> {
    static constexpr FieldKind kKind = FieldKind::TemplateRef;
    static const Template* Get(const FieldValue& v) { return v.templ; }
};
template <class A>
requires std::is_base_of_v<Asset, A>
struct FieldTraits<const A*> {
    static constexpr FieldKind kKind = FieldKind::AssetRef;
    static const A* Get(const FieldValue& v) { return static_cast<const A*>(v.asset); }
};
template <class C>
requires std::is_base_of_v<Component, C>
struct FieldTraits<C*> {
    static constexpr FieldKind kKind = FieldKind::ComponentRef;
    static C* Get(const FieldValue& v) { return dynamic_cast<C*>(v.component); }
    static bool Accepts(const Component& c) { return dynamic_cast<const C*>(&c) != nullptr; }
};
template <class C>
requires std::is_base_of_v<Component, C>
struct FieldTraits<Handle<C>> {
    static constexpr FieldKind kKind = FieldKind::ComponentRef;
    static Handle<C> Get(const FieldValue& v) { return {dynamic_cast<C*>(v.component)}; }
    static bool Accepts(const Component& c) { return dynamic_cast<const C*>(&c) != nullptr; }
};
template <class E>
requires std::is_enum_v<E>
struct FieldTraits<E> {
    static constexpr FieldKind kKind = FieldKind::Int;
    static E Get(const FieldValue& v) { return static_cast<E>(v.i); }
};

template <class M> struct ArrayOf {
    static constexpr bool kIsArray = false;
    using Element = M;
};
template <class M> struct ArrayOf<std::vector<M>> {
    static constexpr bool kIsArray = true;
    using Element = M;
};

std::string DemangledName(const std::type_info& type);

// The class a component reference names: C for C* and for Handle<C>.
template <class E> struct Pointee { using type = std::remove_pointer_t<E>; };
template <class C> struct Pointee<Handle<C>> { using type = C; };

} // namespace detail

template <class T> class ClassBuilder {
public:
    explicit ClassBuilder(ClassInfo& info) : info_(info) {}

    // A field of a supported type (bool, int32, float, text, Vec2, Vec3,
    // Color, Quat, LayerSet, an enumeration, GameObject*, Transform*, a component
    // pointer, const Template*, or a std::vector of any of these).
    template <class M> ClassBuilder& Field(const char* name, M T::*member) {
        using Arr = detail::ArrayOf<M>;
        using E = typename Arr::Element;
        using Traits = detail::FieldTraits<E>;
        FieldInfo f;
        f.name = name;
        f.kind = Traits::kKind;
        f.is_array = Arr::kIsArray;
        if constexpr (Traits::kKind == FieldKind::ComponentRef) {
            f.accepts = &Traits::Accepts;
            f.wanted_class = detail::DemangledName(typeid(typename detail::Pointee<E>::type));
        }
        if constexpr (Traits::kKind == FieldKind::AssetRef) {
            using A = std::remove_const_t<std::remove_pointer_t<E>>;
            f.asset_type = typeid(A);
            f.wanted_class = detail::DemangledName(typeid(A));
        }
        f.set = [member](Component& c, const FieldValue& v) {
            T& self = static_cast<T&>(c);
            if constexpr (Arr::kIsArray) {
                M list;
                list.reserve(v.items.size());
                for (const FieldValue& item : v.items) {
                    list.push_back(Traits::Get(item));
                }
                self.*member = std::move(list);
            } else {
                self.*member = Traits::Get(v);
            }
        };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // An enumeration field that content may also write by member name.
    template <class E>
    requires std::is_enum_v<E> ClassBuilder&
    Enum(const char* name, E T::*member, std::initializer_list<std::pair<const char*, E>> names) {
        Field(name, member);
        return EnumNames(names);
    }
    // A list of one.
    template <class E>
    requires std::is_enum_v<E> ClassBuilder&
    Enum(const char* name, std::vector<E> T::*member,
         std::initializer_list<std::pair<const char*, E>> names) {
        Field(name, member);
        return EnumNames(names);
    }

    // Bounds for the field just described: content outside [lo, hi] fails
    // to load with the range in the message.
    ClassBuilder& Range(double lo, double hi) {
        info_.fields.back().min = lo;
        info_.fields.back().max = hi;
        return *this;
    }

    // The field just described is a part the component needs (see
    // FieldInfo::required): content without it, or with it null, "" or an
    // empty list, fails to load naming the field.
    ClassBuilder& Required() {
        info_.fields.back().required = true;
        return *this;
    }

    // The text field just described names a thing of this kind (a "sound
    // clip"): content that names one nobody has fails to load.
    ClassBuilder& Names(const char* what) {
        info_.fields.back().names = what;
        return *this;
    }

private:
    template <class E>
    ClassBuilder& EnumNames(std::initializer_list<std::pair<const char*, E>> names) {
        for (const auto& [n, value] : names) {
            info_.fields.back().enum_names.emplace_back(n, static_cast<int32_t>(value));
        }
        return *this;
    }

public:
private:
    ClassInfo& info_;
};

class ComponentRegistry {
public:
    // Registers T under name. Uses T::Describe(ClassBuilder<T>&) and
    // T::ResetStatics() when T has them. A name registered twice is a
    // programming error (asserts).
    template <class T> void Register(std::string name) {
        ClassInfo info;
        info.name = std::move(name);
        info.type = typeid(T);
        info.make = [] { return std::unique_ptr<Component>(new T()); };
        if constexpr (requires { T::ResetStatics(); }) {
            info.reset_statics = &T::ResetStatics;
        }
        if constexpr (requires(ClassBuilder<T> & b) { T::Describe(b); }) {
            ClassBuilder<T> builder(info);
            T::Describe(builder);
        }
        Add(std::move(info));
    }
    // Static state that belongs to no component class (a static store).
    void AddStaticReset(void (*reset)());
    // A block of the headless trace, by the family's name.
    void AddTraceSource(std::string name, TraceProvider provider) {
        trace_sources_.push_back({std::move(name), std::move(provider)});
    }
    const std::vector<TraceSource>& TraceSources() const { return trace_sources_; }

    const ClassInfo* Find(std::string_view name) const;
    const ClassInfo* Find(std::type_index type) const;
    // Clears every registered class's static slots.
    void ResetStatics() const;
    const std::vector<std::unique_ptr<ClassInfo>>& Classes() const { return classes_; }

private:
    void Add(ClassInfo info);
    std::vector<std::unique_ptr<ClassInfo>> classes_;
    std::vector<void (*)()> extra_resets_;
    std::vector<TraceSource> trace_sources_;
};

} // namespace mv
