// Reading one content file into a checked ProtoTree.
//
// An object:
//   { "name": "Stake", "tag": "Untagged", "layer": "Default", "active": true,
//     "position": [0, 0, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1],
//     "components": [ { "type": "Stake", "enabled": true, "fields": { ... } } ],
//     "children": [ ... ] }
// or an instance of another template, placed and renamed:
//   { "template": "templates/monster.json", "name": "Monster_01", "position": [4, 0, 9] }
// Every key is optional but "type" and "template". Fields take the class's own
// defaults when absent.
#include "platform/content/proto.h"

#include "platform/content/content.h"
#include "platform/content/variant.h"
#include "platform/core/world.h"
#include "platform/json/json_reader.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

namespace mv {
namespace {

using json = Json;

// Objects inside objects ("children") in one file; the JSON around them may
// nest a few levels more for each, and a field value a few more again.
constexpr int kMaxObjectDepth = 64;
constexpr int kMaxValueDepth = 32;
// Each level of objects costs two levels of JSON, the object's braces and its "children" list, so
// the limit comes to 2 * 64 + 32 = 160.
constexpr int kMaxJsonDepth = 2 * kMaxObjectDepth + kMaxValueDepth;
// Objects in one scene or template, nested templates expanded: a template of
// ten copies of a template of ten copies ... must not eat the memory.
constexpr size_t kMaxNodes = 200000;

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

// An object path read from the file but not yet looked up, since its target may stand further
// down. The holder is named by indices instead of pointers, because the node and component vectors
// grow while the file is read.
struct PendingRef {
    int node;
    int component;
    int field;
    int item; // -1 for a single value
    std::string path;
    std::string where;
    const FieldInfo* info;
    int base; // the node the path starts from; -1: the file's root
};

// Moves references that are already resolved when their nodes are copied to another place in a
// tree: with offset 10, a reference to node 2 becomes one to node 12. A negative ref means no
// target and must stay negative. List entries are shifted one by one.
void OffsetRefs(ProtoValue& v, int offset) {
    if (v.ref >= 0) {
        v.ref += offset;
    }
    for (ProtoValue& item : v.items) {
        OffsetRefs(item, offset);
    }
}

// Reads one file into one tree. Object and Instance append nodes, Element queues references, and
// ResolveRefs settles them after the last object. A node is always appended after its parent;
// ChildNamed and BuildProtoTree depend on that order.
class Parser final : public ProtoEditor {
public:
    Parser(ContentLibrary& library, const std::string& file, ProtoTree& tree)
        : lib_(library), file_(file), tree_(tree) {}

    // ---- ProtoEditor, for template variants
    ProtoTree& Tree() override { return tree_; }
    // Place, AddComponent and AddChild run overrides through the same code as plain objects, so
    // both get the same checks and error messages.
    Status Place(const json& j, const std::string& where, int node) override {
        return Placement(j, where, node);
    }
    Status AddComponent(const json& j, const std::string& where, int node) override {
        return ComponentEntry(j, where, node);
    }
    // Depth isn't passed on, so it starts again at 1 for an object added this way.
    Status AddChild(const json& j, const std::string& where, int node) override {
        return Object(j, where, node);
    }
    // Sets one field of a component already in the tree, replacing its value or adding it. Both
    // indices must be valid, as they aren't checked. The comp reference survives the call to
    // Value, which may queue references but adds no nodes to this tree.
    Status SetField(int node, int component, const std::string& key, const json& j,
                    const std::string& where, int base) override {
        ProtoComponent& comp =
            tree_.nodes[static_cast<size_t>(node)].components[static_cast<size_t>(component)];
        const FieldInfo* info = comp.cls->FindField(key);
        if (info == nullptr) {
            return Error(where, "unknown field " + Quoted(key) + " of " + comp.cls->name);
        }
        // Ends at the field's existing entry, or at fields.size() when it has none. The slot must
        // be known before Value runs, because a queued reference records it: with two fields
        // present, a third goes to slot 2.
        size_t slot = 0;
        while (slot < comp.fields.size() && comp.fields[slot].info != info) {
            ++slot;
        }
        // Read into a fresh field, so a bad value leaves the old one in place and a good one
        // inherits nothing from it.
        ProtoField field;
        field.info = info;
        const int saved_base = ref_base_;
        ref_base_ = base;
        const Status s =
            Value(*info, j, where, Site{node, component, static_cast<int>(slot)}, &field.value);
        // Restored before the status is looked at, so the base applies to this one value whether
        // or not it could be read.
        ref_base_ = saved_base;
        if (!s) {
            return s;
        }
        if (slot < comp.fields.size()) {
            comp.fields[slot] = std::move(field);
        } else {
            comp.fields.push_back(std::move(field));
        }
        return Status::Ok();
    }
    int FindBelow(int base, std::string_view path) const override { return FindPath(path, base); }

    // An empty where stands for the document's root and is shown as "/", as in "scenes/level.json:
    // /: unknown key".
    Status Error(const std::string& where, const std::string& what) const override {
        return Status::Error(file_ + ": " + (where.empty() ? "/" : where) + ": " + what);
    }

    // Appends an object, then its components, then everything under it, depth first. A parent of
    // -1 makes it a root. On failure the nodes added so far stay in the tree, which ParseProtoTree
    // then throws away whole.
    Status Object(const json& j, const std::string& where, int parent, int depth = 1) {
        if (depth > kMaxObjectDepth) {
            return Error(where, "objects nested deeper than " + std::to_string(kMaxObjectDepth) +
                                    " levels");
        }
        if (!j.is_object()) {
            return Error(where, "expected an object, got " + DescribeJson(j));
        }
        // Decided before the keys are checked, because an instance has a different set: it takes
        // "overrides" but neither "components" nor "children".
        if (j.contains("template")) {
            return Instance(j, where, parent);
        }
        static const std::set<std::string> kKeys = {"name",   "tag",        "layer",
                                                    "active", "position",   "rotation",
                                                    "scale",  "components", "children"};
        for (const auto& [key, value] : j.items()) {
            if (!kKeys.contains(key)) {
                return Error(where, "unknown key " + Quoted(key));
            }
        }
        // Tested before appending, so the tree never grows past the limit. Instance does the same
        // for a whole copy at once.
        if (tree_.nodes.size() >= kMaxNodes) {
            return TooMany(where);
        }
        // Kept as an index, since reading the children appends to nodes and may move every
        // element.
        const int index = static_cast<int>(tree_.nodes.size());
        tree_.nodes.emplace_back();
        tree_.nodes.back().parent = parent;
        // The name an object keeps when the file gives none. Placement refuses an empty one.
        tree_.nodes.back().name = "Object";
        if (Status s = Placement(j, where, index); !s) {
            return s;
        }
        if (j.contains("components")) {
            const json& list = j.at("components");
            const std::string at = where + "/components";
            if (!list.is_array()) {
                return Error(at, "expected a list, got " + DescribeJson(list));
            }
            for (size_t i = 0; i < list.size(); ++i) {
                if (Status s = ComponentEntry(list[i], at + "/" + std::to_string(i), index); !s) {
                    return s;
                }
            }
        }
        if (j.contains("children")) {
            const json& list = j.at("children");
            const std::string at = where + "/children";
            if (!list.is_array()) {
                return Error(at, "expected a list, got " + DescribeJson(list));
            }
            for (size_t i = 0; i < list.size(); ++i) {
                // Roots start at depth 1, so a 64th level is still read and a 65th is refused.
                if (Status s = Object(list[i], at + "/" + std::to_string(i), index, depth + 1);
                    !s) {
                    return s;
                }
            }
        }
        return Status::Ok();
    }

    // Runs after the whole file is read, so a path may name an object that comes later. Only this
    // file's own references are queued; those inside nested templates were resolved when that
    // template was parsed and merely shifted on copying.
    Status ResolveRefs() {
        for (const PendingRef& r : refs_) {
            const int target = FindPath(r.path, r.base);
            if (target < 0) {
                return Error(r.where, "no object at path " + Quoted(r.path));
            }
            ProtoValue& field = tree_.nodes[static_cast<size_t>(r.node)]
                                    .components[static_cast<size_t>(r.component)]
                                    .fields[static_cast<size_t>(r.field)]
                                    .value;
            // For a list field the reference sits in one of its entries; item -1 means the value
            // itself.
            ProtoValue& v = r.item < 0 ? field : field.items[static_cast<size_t>(r.item)];
            // No real component exists yet, so each class is judged by the library's sample
            // instance. Components marked as removed don't count. References to objects or
            // transforms need nothing more than the object itself.
            if (r.info->kind == FieldKind::ComponentRef) {
                bool found = false;
                for (const ProtoComponent& c :
                     tree_.nodes[static_cast<size_t>(target)].components) {
                    if (c.removed_by.empty() && r.info->accepts(lib_.Sample(*c.cls))) {
                        found = true;
                        break;
                    }
                }
                if (!found) {
                    return Error(r.where, "object " + Quoted(r.path) + " has no " +
                                              r.info->wanted_class + " component");
                }
            }
            // Only the node index is kept, even for a component reference. Resolve picks the
            // component once the objects have been made.
            v.ref = target;
        }
        return Status::Ok();
    }

private:
    Status TooMany(const std::string& where) const {
        return Error(where, "more than " + std::to_string(kMaxNodes) +
                                " objects in one file, templates counted in");
    }

    // Expands a template by copying its nodes to the end of this tree, then changes the copy. The
    // cached template isn't touched, so the next instance starts from the same nodes.
    Status Instance(const json& j, const std::string& where, int parent) {
        static const std::set<std::string> kKeys = {"template", "name",   "tag",
                                                    "layer",    "active", "position",
                                                    "rotation", "scale",  "overrides"};
        for (const auto& [key, value] : j.items()) {
            if (!kKeys.contains(key)) {
                return Error(where, "unknown key " + Quoted(key) + " on a template instance");
            }
        }
        const json& file = j.at("template");
        if (!file.is_string()) {
            return Error(where + "/template", "expected a file name, got " + DescribeJson(file));
        }
        // Comes from the cache or is parsed now, which may recurse into further files. A template
        // that contains itself is reported by this call.
        const ContentTemplate* nested = nullptr;
        if (Status s = lib_.LoadTemplateFile(file.get<std::string>(), &nested); !s) {
            return Error(where + "/template", s.message());
        }
        // The copy is counted before any of it is made. With 199990 nodes present, a template of
        // 10 still fits and one of 11 doesn't.
        if (tree_.nodes.size() + nested->Tree().nodes.size() > kMaxNodes) {
            return TooMany(where);
        }
        // The copied root lands on this index and node 3 of the template on base + 3. A template
        // file has a single root object, so placing node base places the whole instance.
        const int base = static_cast<int>(tree_.nodes.size());
        for (const ProtoNode& n : nested->Tree().nodes) {
            ProtoNode copy = n;
            // The template's root has parent -1 and goes under the instance's own parent. Other
            // links shift along: with base 10, parent 0 becomes 10 and parent 2 becomes 12.
            copy.parent = n.parent >= 0 ? n.parent + base : parent;
            for (ProtoComponent& c : copy.components) {
                for (ProtoField& f : c.fields) {
                    OffsetRefs(f.value, base);
                }
            }
            tree_.nodes.push_back(std::move(copy));
        }
        // Applied after the copy, so keys given on the instance win over the template's root, and
        // keys left out keep what the template says.
        if (Status s = Placement(j, where, base); !s) {
            return s;
        }
        if (j.contains("overrides")) {
            return ApplyOverrides(*this, j.at("overrides"), where + "/overrides", base);
        }
        return Status::Ok();
    }

    // Changes only what the keys present ask for, which lets it serve both a fresh node and a
    // copied template root. It appends no nodes, so the reference n stays valid throughout.
    Status Placement(const json& j, const std::string& where, int index) {
        ProtoNode& n = tree_.nodes[static_cast<size_t>(index)];
        if (j.contains("name")) {
            const json& v = j.at("name");
            if (!v.is_string() || v.get<std::string>().empty()) {
                return Error(where + "/name", "expected a name, got " + DescribeJson(v));
            }
            n.name = v.get<std::string>();
        }
        if (j.contains("tag")) {
            const json& v = j.at("tag");
            if (!v.is_string()) {
                return Error(where + "/tag", "expected a tag, got " + DescribeJson(v));
            }
            if (!lib_.HasTag(v.get<std::string>())) {
                return Error(where + "/tag", "unknown tag " + Quoted(v.get<std::string>()) +
                                                 " (tags are declared in project.json)");
            }
            n.tag = v.get<std::string>();
        }
        if (j.contains("layer")) {
            const json& v = j.at("layer");
            // A name has to be declared in the project. A bare index from 0 to 31 is taken without
            // asking whether that layer has a name.
            if (v.is_string()) {
                const int layer = lib_.LayerIndex(v.get<std::string>());
                if (layer < 0) {
                    return Error(where + "/layer", "unknown layer " + Quoted(v.get<std::string>()) +
                                                       " (layers are declared in project.json)");
                }
                n.layer = layer;
            } else if (v.is_number_integer() && v.get<int64_t>() >= 0 &&
                       v.get<int64_t>() < kLayerCount) {
                n.layer = v.get<int>();
            } else {
                return Error(where + "/layer",
                             "expected a layer name or 0 to 31, got " + DescribeJson(v));
            }
        }
        if (j.contains("active")) {
            const json& v = j.at("active");
            if (!v.is_boolean()) {
                return Error(where + "/active", "expected a bool, got " + DescribeJson(v));
            }
            n.active = v.get<bool>();
        }
        // Shared by the three keys below. A successful read fills all three numbers, so nothing of
        // the position can leak into the rotation or scale.
        Vec3 v3{};
        if (j.contains("position")) {
            if (Status s = Numbers(j.at("position"), where + "/position", 3, &v3.x); !s) {
                return s;
            }
            n.position = v3;
        }
        if (j.contains("rotation")) {
            if (Status s = Numbers(j.at("rotation"), where + "/rotation", 3, &v3.x); !s) {
                return s;
            }
            // The file gives Euler angles while the tree keeps a quaternion, the same conversion
            // as for Rotation fields.
            n.rotation = Quat::Euler(v3);
        }
        if (j.contains("scale")) {
            if (Status s = Numbers(j.at("scale"), where + "/scale", 3, &v3.x); !s) {
                return s;
            }
            n.scale = v3;
        }
        return Status::Ok();
    }

    // Reads count numbers (or, with alt_count, that many instead) into out.
    Status Numbers(const json& j, const std::string& where, size_t count, float* out,
                   size_t alt_count = 0, const FieldInfo* range = nullptr) {
        // An alt_count of 0 means there is no second size. A Color passes 3 and 4, so [1, 0, 0]
        // and [1, 0, 0, 0.5] both fit and [1, 0] doesn't. The out array needs room for the larger
        // of the two.
        const bool size_ok =
            j.is_array() && (j.size() == count || (alt_count != 0 && j.size() == alt_count));
        if (!size_ok) {
            std::string want = "a list of " + std::to_string(count);
            if (alt_count != 0) {
                want += " or " + std::to_string(alt_count);
            }
            return Error(where, "expected " + want + " numbers, got " + DescribeJson(j));
        }
        // Goes by the number of entries given, not by count, so a fourth one is read when present.
        // The range, if there is one, applies to each number separately.
        for (size_t i = 0; i < j.size(); ++i) {
            float f = 0.0f;
            if (Status s = Float(j[i], where + "/" + std::to_string(i), &f, range); !s) {
                return s;
            }
            // Vec3 and Color are plain runs of floats.
            out[i] = f;
        }
        return Status::Ok();
    }

    // A number within the field's range, or any float without one.
    Status Float(const json& j, const std::string& where, float* out,
                 const FieldInfo* range = nullptr) const {
        // Without a field the bounds are those of float itself. JSON numbers can be larger: 1e39
        // fits a double but lies above the largest float, about 3.4e38.
        constexpr auto kMax = static_cast<double>(std::numeric_limits<float>::max());
        return JsonAt(file_, where, j)
            .Float(range != nullptr ? range->min : -kMax, range != nullptr ? range->max : kMax,
                   out);
    }

    // Builds the component in a local and adds it to the node as the last step, so a node never
    // holds a half-read component.
    Status ComponentEntry(const json& j, const std::string& where, int node) {
        if (!j.is_object()) {
            return Error(where, "expected an object, got " + DescribeJson(j));
        }
        for (const auto& [key, value] : j.items()) {
            if (key != "type" && key != "enabled" && key != "fields") {
                return Error(where, "unknown key " + Quoted(key));
            }
        }
        if (!j.contains("type") || !j.at("type").is_string()) {
            return Error(where + "/type", "expected a component class name");
        }
        const std::string type = j.at("type").get<std::string>();
        const ClassInfo* cls = lib_.Registry().Find(type);
        if (cls == nullptr) {
            return Error(where + "/type", "unknown component " + Quoted(type));
        }
        ProtoComponent comp;
        comp.cls = cls;
        if (j.contains("enabled")) {
            if (!j.at("enabled").is_boolean()) {
                return Error(where + "/enabled",
                             "expected a bool, got " + DescribeJson(j.at("enabled")));
            }
            comp.enabled = j.at("enabled").get<bool>();
        }
        // The index this component will have once it is pushed at the end. Its fields need it
        // earlier, for references they queue, so nothing in between may add a component to the
        // same node.
        const int comp_index =
            static_cast<int>(tree_.nodes[static_cast<size_t>(node)].components.size());
        if (j.contains("fields")) {
            const json& fields = j.at("fields");
            if (!fields.is_object()) {
                return Error(where + "/fields", "expected an object, got " + DescribeJson(fields));
            }
            for (const auto& [key, value] : fields.items()) {
                const std::string at = where + "/fields/" + JsonPointerKey(key);
                const FieldInfo* info = cls->FindField(key);
                if (info == nullptr) {
                    return Error(at, "unknown field " + Quoted(key) + " of " + type);
                }
                ProtoField field;
                field.info = info;
                // The size before the push is the index this field is about to take.
                const Site site{node, comp_index, static_cast<int>(comp.fields.size())};
                if (Status s = Value(*info, value, at, site, &field.value); !s) {
                    return s;
                }
                comp.fields.push_back(std::move(field));
            }
        }
        // Catches required fields that were left out altogether; Value and Element refuse those
        // given but empty. Fields are matched by address, which relies on FindField returning
        // entries of this same list.
        for (const FieldInfo& info : cls->fields) {
            if (!info.required) {
                continue;
            }
            const bool given = std::any_of(comp.fields.begin(), comp.fields.end(),
                                           [&](const ProtoField& f) { return f.info == &info; });
            if (!given) {
                return Error(where, type + " needs its field " + Quoted(info.name) +
                                        (info.is_array ? " (a list of at least one)" : ""));
            }
        }
        tree_.nodes[static_cast<size_t>(node)].components.push_back(std::move(comp));
        return Status::Ok();
    }

    // Where a value will end up in the tree. It is passed down to Element, which copies it into a
    // PendingRef when the value is an object path.
    struct Site {
        int node;
        int component;
        int field;
    };

    // A single value goes straight to Element with item -1. A list field calls Element once for
    // each entry, with the entry's position as the item, and all entries share the field's kind.
    Status Value(const FieldInfo& info, const json& j, const std::string& where, const Site& site,
                 ProtoValue* out) {
        out->kind = info.kind;
        out->is_array = info.is_array;
        if (!info.is_array) {
            return Element(info, j, where, site, -1, out);
        }
        if (!j.is_array()) {
            return Error(where, "expected a list, got " + DescribeJson(j));
        }
        if (info.required && j.empty()) {
            return Error(where, Quoted(info.name) + " needs at least one entry, got an empty list");
        }
        // Sized once before the loop, so an entry's position in the JSON is also its position
        // here, the number a queued reference records.
        out->items.resize(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            out->items[i].kind = info.kind;
            if (Status s = Element(info, j[i], where + "/" + std::to_string(i), site,
                                   static_cast<int>(i), &out->items[i]);
                !s) {
                return s;
            }
        }
        return Status::Ok();
    }

    // Reads one value that isn't a list. Errors from the library are wrapped with the place in
    // this file, so a failure inside a template or asset also shows which field asked for it.
    Status Element(const FieldInfo& info, const json& j, const std::string& where, const Site& site,
                   int item, ProtoValue* out) {
        // Has to come before the switch, since the cases below take null as an unset reference and
        // "" as plain text.
        if (info.required &&
            (j.is_null() || (j.is_string() && j.get_ref<const std::string&>().empty()))) {
            return Error(where, Quoted(info.name) + " is a part that must be given, got " +
                                    DescribeJson(j));
        }
        switch (info.kind) {
        case FieldKind::Bool:
            if (!j.is_boolean()) {
                return Error(where, "expected a bool, got " + DescribeJson(j));
            }
            out->b = j.get<bool>();
            return Status::Ok();
        case FieldKind::Int: return Int(info, j, where, out);
        case FieldKind::Float: return Float(j, where, &out->f, &info);
        case FieldKind::String:
            if (!j.is_string()) {
                return Error(where, "expected text, got " + DescribeJson(j));
            }
            out->s = j.get<std::string>();
            // Empty text passes unchecked, as it names nothing.
            if (!info.names.empty() && !out->s.empty()) {
                if (Status s = lib_.CheckName(info, out->s); !s) {
                    return Error(where, s.message());
                }
            }
            return Status::Ok();
        case FieldKind::Vec2: {
            float xy[2] = {};
            if (Status s = Numbers(j, where, 2, xy, 0, &info); !s) {
                return s;
            }
            // A Vec2 shares the storage of a Vec3, with z set to 0.
            out->v = {xy[0], xy[1], 0.0f};
            return Status::Ok();
        }
        case FieldKind::Vec3: {
            float xyz[3] = {};
            if (Status s = Numbers(j, where, 3, xyz, 0, &info); !s) {
                return s;
            }
            out->v = {xyz[0], xyz[1], xyz[2]};
            return Status::Ok();
        }
        case FieldKind::Color: {
            // Starts at 1 throughout, so a color written with three numbers gets alpha 1.
            float rgba[4] = {1.0f, 1.0f, 1.0f, 1.0f};
            if (Status s = Numbers(j, where, 3, rgba, 4, &info); !s) {
                return s;
            }
            out->color = {rgba[0], rgba[1], rgba[2], rgba[3]};
            return Status::Ok();
        }
        case FieldKind::Rotation: {
            float e[3] = {};
            if (Status s = Numbers(j, where, 3, e, 0, &info); !s) {
                return s;
            }
            out->q = Quat::Euler({e[0], e[1], e[2]});
            return Status::Ok();
        }
        case FieldKind::ObjectRef:
        case FieldKind::TransformRef:
        case FieldKind::ComponentRef:
            // Null leaves the reference unset, and nothing is queued for ResolveRefs.
            if (j.is_null()) {
                return Status::Ok();
            }
            if (!j.is_string()) {
                return Error(where, "expected an object path, got " + DescribeJson(j));
            }
            // The current base is stored with the path, because SetField puts the old one back as
            // soon as the value is read, long before the path is looked up. The field info is kept
            // by address and must stay in place until then.
            refs_.push_back({site.node, site.component, site.field, item, j.get<std::string>(),
                             where, &info, ref_base_});
            return Status::Ok();
        case FieldKind::AssetRef: {
            if (j.is_null()) {
                return Status::Ok();
            }
            if (!j.is_string()) {
                return Error(where,
                             "expected a " + info.wanted_class + " file, got " + DescribeJson(j));
            }
            // Loaded while parsing, so a bad asset file fails this file before any object is
            // built.
            if (Status s = lib_.LoadAsset(info, j.get<std::string>(), &out->asset); !s) {
                return Error(where, s.message());
            }
            return Status::Ok();
        }
        case FieldKind::Layers: return Layers(info, j, where, &out->layers);
        case FieldKind::TemplateRef: {
            if (j.is_null()) {
                return Status::Ok();
            }
            if (!j.is_string()) {
                return Error(where, "expected a template file, got " + DescribeJson(j));
            }
            const ContentTemplate* t = nullptr;
            // Stores a pointer to the template without copying its nodes, so it adds nothing to
            // the node count. It still goes through the list of files being loaded: a template
            // with a field that names its own file is refused as containing itself.
            if (Status s = lib_.LoadTemplateFile(j.get<std::string>(), &t); !s) {
                return Error(where, s.message());
            }
            out->templ = t;
            return Status::Ok();
        }
        }
        return Error(where, "unsupported field kind");
    }

    // A field with enum names accepts one of them as text, or a plain number, which is then held
    // to the field's range like any other integer.
    Status Int(const FieldInfo& info, const json& j, const std::string& where,
               ProtoValue* out) const {
        if (j.is_string() && !info.enum_names.empty()) {
            const std::string name = j.get<std::string>();
            std::string all;
            // The list of names is collected during the search, so it is complete exactly when no
            // name matched and the error needs it.
            for (const auto& [n, value] : info.enum_names) {
                if (n == name) {
                    out->i = value;
                    return Status::Ok();
                }
                all += (all.empty() ? "" : ", ") + n;
            }
            return Error(where, "unknown value " + Quoted(name) + " (one of " + all + ")");
        }
        // The field's limits are doubles, and casting one that doesn't fit the integer type is
        // undefined. They are first narrowed to the int32 range, so a minimum of -1e300 becomes
        // -2147483648.
        const auto lo = static_cast<int64_t>(std::max(info.min, double{INT32_MIN}));
        const auto hi = static_cast<int64_t>(std::min(info.max, double{INT32_MAX}));
        return JsonAt(file_, where, j).Int(lo, hi, &out->i);
    }

    // A layer mask: a list of layer names from project.json. A number is
    // refused, since it silently changes meaning when the layers are reordered.
    Status Layers(const FieldInfo& info, const json& j, const std::string& where,
                  LayerMask* out) const {
        if (!j.is_array()) {
            return Error(where,
                         "layer mask " + Quoted(info.name) +
                             " takes a list of layer names, e.g. [\"Level\", \"Npc\"], got " +
                             DescribeJson(j));
        }
        // Each name sets the bit of its index: layers 2 and 5 give 4 + 32 = 36. A repeated name
        // changes nothing, and an empty list gives the mask 0.
        LayerMask mask = 0;
        for (size_t i = 0; i < j.size(); ++i) {
            const std::string at = where + "/" + std::to_string(i);
            if (!j[i].is_string()) {
                return Error(at, "layer mask " + Quoted(info.name) + " takes layer names, got " +
                                     DescribeJson(j[i]));
            }
            const int layer = lib_.LayerIndex(j[i].get<std::string>());
            if (layer < 0) {
                return Error(at, "unknown layer " + Quoted(j[i].get<std::string>()) +
                                     " (layers are declared in project.json)");
            }
            mask |= LayerMask{1} << static_cast<unsigned>(layer);
        }
        *out = mask;
        return Status::Ok();
    }

    // The first live child of node (-1: the roots) with the name.
    int ChildNamed(int node, std::string_view name) const {
        // Children always come after their parent, so the search can start just behind it; for -1
        // it starts at 0. It must run to the end, because grandchildren and objects added by
        // overrides may lie between two children. Of two siblings with the same name only the
        // first can be reached.
        for (size_t c = static_cast<size_t>(node + 1); c < tree_.nodes.size(); ++c) {
            const ProtoNode& n = tree_.nodes[c];
            if (n.parent == node && n.name == name && n.removed_by.empty()) {
                return static_cast<int>(c);
            }
        }
        return -1;
    }

    // A path of names from base; from the file's root when base is -1 (in a
    // scene the first name is a root object's).
    int FindPath(std::string_view path, int base = -1) const {
        int at = base;
        // In a template, -1 becomes node 0, so a path starts with the names of the root's children
        // and an empty path means the root itself. In a scene it stays -1, and an empty path finds
        // nothing.
        if (at < 0 && !tree_.is_scene) {
            at = 0;
        }
        bool at_roots = at < 0;
        while (!path.empty()) {
            const size_t slash = path.find('/');
            const std::string_view part = path.substr(0, slash);
            path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
            // Skipped parts make "./Door", "Door/" and "Door" the same path. There is no step
            // upwards: ".." is looked up as an ordinary name.
            if (part.empty() || part == ".") {
                continue;
            }
            // Only the first name in a scene is searched among the roots. "Player/Hand" asks for a
            // root called Player, then for Hand among the children of the node found.
            at = ChildNamed(at_roots ? -1 : at, part);
            at_roots = false;
            if (at < 0) {
                return -1;
            }
        }
        return at;
    }

    ContentLibrary& lib_;
    const std::string& file_;
    ProtoTree& tree_;
    std::vector<PendingRef> refs_;
    int ref_base_ = -1; // where the references being read start from
};

// Turns a checked value into one that can be set on a component, replacing node indices by the
// objects made for them. The entry at index i of objects must belong to node i of the tree.
FieldValue Resolve(const ProtoValue& p, const FieldInfo& info,
                   const std::vector<GameObject*>& objects) {
    FieldValue v;
    v.kind = p.kind;
    v.is_array = p.is_array;
    v.b = p.b;
    v.i = p.i;
    v.f = p.f;
    v.s = p.s;
    v.v = p.v;
    v.color = p.color;
    v.q = p.q;
    v.layers = p.layers;
    v.templ = p.templ;
    v.asset = p.asset;
    if (p.ref >= 0) {
        v.object = objects[static_cast<size_t>(p.ref)];
        if (info.kind == FieldKind::ComponentRef) {
            // Applies the same accepts test ResolveRefs ran on samples, now on the real
            // components. If several fit, the first one is taken.
            for (const auto& c : v.object->AllComponents()) {
                if (info.accepts(*c)) {
                    v.component = c.get();
                    break;
                }
            }
        }
    }
    v.items.reserve(p.items.size());
    // Entries are resolved with the list's own field info. They hold no lists themselves, so this
    // goes one level deep.
    for (const ProtoValue& item : p.items) {
        v.items.push_back(Resolve(item, info, objects));
    }
    return v;
}

} // namespace

// Works on a local tree and moves it to out as the very last step, so out is untouched when any
// check fails. A scene holds a list of root objects, while a template file is itself one object.
Status ParseProtoTree(ContentLibrary& library, const std::string& file, const std::string& text,
                      bool is_scene, ProtoTree* out) {
    ProtoTree tree;
    tree.file = file;
    tree.is_scene = is_scene;
    json doc;
    if (Status s = ParseJson(file, text, JsonLimits{kMaxJsonDepth}, &doc); !s) {
        return s;
    }
    // The parser keeps references to the tree and to its file name, so neither may be moved before
    // its last use.
    Parser parser(library, tree.file, tree);
    if (is_scene) {
        if (!doc.is_object()) {
            return parser.Error("",
                                "expected an object with \"objects\", got " + DescribeJson(doc));
        }
        for (const auto& [key, value] : doc.items()) {
            if (key != "objects") {
                return parser.Error("", "unknown key " + Quoted(key));
            }
        }
        // The list must be there but may be empty, which gives a tree without nodes.
        if (!doc.contains("objects") || !doc.at("objects").is_array()) {
            return parser.Error("/objects", "expected a list of objects");
        }
        const json& objects = doc.at("objects");
        for (size_t i = 0; i < objects.size(); ++i) {
            if (Status s = parser.Object(objects[i], "/objects/" + std::to_string(i), -1); !s) {
                return s;
            }
        }
    } else if (Status s = parser.Object(doc, "", -1); !s) {
        return s;
    }
    // The queued references hold node, component and field indices of the tree as it was read, so
    // they have to be settled before CompactRemoved gets it.
    if (Status s = parser.ResolveRefs(); !s) {
        return s;
    }
    if (Status s = CompactRemoved(tree); !s) {
        return s;
    }
    *out = std::move(tree);
    return Status::Ok();
}

// Makes the objects in a first pass and sets their fields in a second. It has no error to return,
// because names, classes and references were checked during parsing. The result is the first
// object, which for a template is its root, or null for an empty tree.
GameObject* BuildProtoTree(const ProtoTree& tree, World& world, GameObject* parent) {
    std::vector<GameObject*> objects(tree.nodes.size(), nullptr);
    for (size_t i = 0; i < tree.nodes.size(); ++i) {
        const ProtoNode& n = tree.nodes[i];
        // Relies on parents coming before their children: a parent further down would still be
        // null here. Roots go under the parent passed in, which is null when BuildScene calls.
        GameObject* up = n.parent >= 0 ? objects[static_cast<size_t>(n.parent)] : parent;
        GameObject* o = world.CreateObject(n.name, up);
        o->SetTag(n.tag);
        o->SetLayer(n.layer);
        if (!n.active) {
            o->SetActive(false);
        }
        Transform& t = o->transform();
        t.SetLocalPosition(n.position);
        t.SetLocalRotation(n.rotation);
        t.SetLocalScale(n.scale);
        for (const ProtoComponent& pc : n.components) {
            // Components are added in the tree's order, because the second pass finds them again
            // by position alone.
            Component* c = world.AddComponent(*o, *pc.cls);
            c->SetEnabled(pc.enabled);
        }
        objects[i] = o;
    }
    // Fields last, so references reach objects made after their holder.
    for (size_t i = 0; i < tree.nodes.size(); ++i) {
        // Component k of the node is taken to be entry k of the object's list. This holds only
        // while a new object starts without components in that list and nothing else is added
        // between the two passes.
        const auto& comps = objects[i]->AllComponents();
        for (size_t k = 0; k < tree.nodes[i].components.size(); ++k) {
            for (const ProtoField& f : tree.nodes[i].components[k].fields) {
                // Only fields present in the tree are set; the rest keep what the component was
                // made with.
                f.info->set(*comps[k], Resolve(f.value, *f.info, objects));
            }
        }
    }
    return objects.empty() ? nullptr : objects.front();
}

} // namespace mv
