// Template variants: overrides, additions and removals on a copied template.
#include "platform/content/variant.h"

#include "platform/content/proto.h"
#include "platform/json/json_reader.h"

#include <set>
#include <vector>

namespace mv {
namespace {

using json = nlohmann::json;

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

const std::set<std::string>& PlacementKeys() {
    static const std::set<std::string> kKeys = {"tag",      "layer",    "active",
                                                "position", "rotation", "scale"};
    return kKeys;
}

// The index of the component a key names on the node ("Type" the first of
// that class, "Type#N" the one after N others), or -1 (also when removed).
int ComponentNamed(const ProtoNode& node, const std::string& key) {
    std::string type = key;
    int skip = 0;
    if (const size_t hash = key.find('#'); hash != std::string::npos) {
        type = key.substr(0, hash);
        const std::string number = key.substr(hash + 1);
        // One to three digits only, so std::stoi can neither throw nor overflow. "Light#",
        // "Light#-1" and "Light#1000" name nothing and give -1, while "Light#0" means the same as
        // "Light".
        if (number.empty() || number.size() > 3 ||
            number.find_first_not_of("0123456789") != std::string::npos) {
            return -1;
        }
        skip = std::stoi(number);
    }
    // counted over the template's components, so a removal does not renumber
    for (size_t c = 0; c < node.components.size(); ++c) {
        const ProtoComponent& comp = node.components[c];
        // skip drops only on a name match, because the name is tested first. With components A, B,
        // A and the key "A#1", index 0 takes skip from 1 to 0, B leaves it alone and index 2 is
        // returned. A match that is already removed ends the search with -1 instead of moving on
        // to a later one.
        if (comp.cls->name == type && skip-- == 0) {
            return comp.removed_by.empty() ? static_cast<int>(c) : -1;
        }
    }
    return -1;
}

// Applies the overrides of one object. The first error returns at once and nothing is rolled back,
// so changes made before it stay in the tree.
Status Entry(ProtoEditor& editor, const json& j, const std::string& where, int node,
             const std::string& path, int root) {
    ProtoTree& tree = editor.Tree();
    if (j.is_null()) {
        if (node == root) {
            return editor.Error(where, "an instance cannot remove its own root");
        }
        // Only a mark: the node keeps its slot, so parent and reference indices stay valid until
        // CompactRemoved. The stored JSON path lets a later error name this removal.
        tree.nodes[static_cast<size_t>(node)].removed_by = where;
        return Status::Ok();
    }
    if (!j.is_object()) {
        return editor.Error(where,
                            "expected an object of overrides or null, got " + DescribeJson(j));
    }
    // Placement keys are gathered here and handed to Place in one call after the loop; component
    // keys act as they are met.
    json placement = json::object();
    for (const auto& [key, value] : j.items()) {
        const std::string at = where + "/" + JsonPointerKey(key);
        if (PlacementKeys().contains(key)) {
            placement[key] = value;
            continue;
        }
        if (key == "name") {
            return editor.Error(at, "an override cannot rename " + Quoted(path) +
                                        " (rename the instance itself)");
        }
        if (key == "components" || key == "children") {
            continue; // after the overrides of the template's own components
        }
        const int comp = ComponentNamed(tree.nodes[static_cast<size_t>(node)], key);
        if (comp < 0) {
            return editor.Error(at, "object " + Quoted(path) + " has no " + key + " component");
        }
        if (value.is_null()) {
            tree.nodes[static_cast<size_t>(node)].components[static_cast<size_t>(comp)].removed_by =
                at;
            continue;
        }
        if (!value.is_object()) {
            return editor.Error(at,
                                "expected an object of fields or null, got " + DescribeJson(value));
        }
        for (const auto& [field, v] : value.items()) {
            if (Status s =
                    editor.SetField(node, comp, field, v, at + "/" + JsonPointerKey(field), root);
                !s) {
                return s;
            }
        }
    }
    if (Status s = editor.Place(placement, where, node); !s) {
        return s;
    }
    // The order is fixed whatever the JSON says: components first, then children.
    for (const char* list_key : {"components", "children"}) {
        if (!j.contains(list_key)) {
            continue;
        }
        const json& list = j.at(list_key);
        const std::string at = where + "/" + list_key;
        if (!list.is_array()) {
            return editor.Error(at, "expected a list, got " + DescribeJson(list));
        }
        for (size_t i = 0; i < list.size(); ++i) {
            const std::string item = at + "/" + std::to_string(i);
            Status s = std::string(list_key) == "components"
                           ? editor.AddComponent(list[i], item, node)
                           : editor.AddChild(list[i], item, node);
            if (!s) {
                return s;
            }
        }
    }
    return Status::Ok();
}

// Every reference in a value, with where it sits.
template <class F> void EachRef(const ProtoValue& v, const F& visit) {
    // The value's own reference is visited before those of its items, and -1 is skipped. The walk
    // cannot be stopped early, so a visitor that wants only the first hit must keep track itself.
    if (v.ref >= 0) {
        visit(v.ref);
    }
    for (const ProtoValue& item : v.items) {
        EachRef(item, visit);
    }
}

// remap needs an entry for each old node. A dropped target would turn into -1, the same as no
// reference, so CompactRemoved refuses such targets before it calls this.
void Renumber(ProtoValue& v, const std::vector<int>& remap) {
    if (v.ref >= 0) {
        v.ref = remap[static_cast<size_t>(v.ref)];
    }
    for (ProtoValue& item : v.items) {
        Renumber(item, remap);
    }
}

// The JSON path of the removal that took node away (its own, or an ancestor's).
const std::string& RemovedBy(const ProtoTree& tree, int node) {
    // Call this only for a node that is gone: the climb ends at the nearest mark at or above it,
    // and from a live node it would run past the root to parent -1.
    while (tree.nodes[static_cast<size_t>(node)].removed_by.empty()) {
        node = tree.nodes[static_cast<size_t>(node)].parent;
    }
    return tree.nodes[static_cast<size_t>(node)].removed_by;
}

} // namespace

Status ApplyOverrides(ProtoEditor& editor, const json& overrides, const std::string& where,
                      int root) {
    if (!overrides.is_object()) {
        return editor.Error(where, "expected an object of paths, got " + DescribeJson(overrides));
    }
    for (const auto& [path, entry] : overrides.items()) {
        const std::string at = where + "/" + JsonPointerKey(path);
        const int node = editor.FindBelow(root, path);
        if (node < 0) {
            return editor.Error(at, "the template has no object at path " + Quoted(path));
        }
        if (Status s = Entry(editor, entry, at, node, path, root); !s) {
            return s;
        }
    }
    return Status::Ok();
}

// Works in passes: find what is gone, refuse dangling references, then move the survivors and
// renumber. The checks only read the tree, so an error leaves it unchanged.
Status CompactRemoved(ProtoTree& tree) {
    const size_t n = tree.nodes.size();
    std::vector<bool> gone(n, false);
    bool any = false;
    for (size_t i = 0; i < n; ++i) {
        const ProtoNode& node = tree.nodes[i];
        // parents come before their children
        gone[i] = !node.removed_by.empty() ||
                  (node.parent >= 0 && gone[static_cast<size_t>(node.parent)]);
        any = any || gone[i];
        for (const ProtoComponent& c : node.components) {
            any = any || !c.removed_by.empty();
        }
    }
    if (!any) {
        return Status::Ok();
    }
    // a live reference into what was removed
    for (size_t i = 0; i < n; ++i) {
        // A reference held by something that goes away as well does no harm, so gone nodes and
        // removed components are not checked.
        if (gone[i]) {
            continue;
        }
        for (const ProtoComponent& c : tree.nodes[i].components) {
            if (!c.removed_by.empty()) {
                continue;
            }
            for (const ProtoField& f : c.fields) {
                Status status = Status::Ok();
                EachRef(f.value, [&](int target) {
                    // EachRef goes on after a failure; this keeps the first error from being
                    // overwritten.
                    if (!status) {
                        return;
                    }
                    const std::string holder =
                        Quoted(tree.nodes[i].name) + " " + c.cls->name + "." + f.info->name;
                    if (gone[static_cast<size_t>(target)]) {
                        status = Status::Error(
                            tree.file + ": " + RemovedBy(tree, target) + ": removes " +
                            Quoted(tree.nodes[static_cast<size_t>(target)].name) + ", which " +
                            holder + " still refers to");
                        return;
                    }
                    // For object and transform references the node is enough. A component
                    // reference also needs a kept component of the wanted class on that node.
                    if (f.info->kind != FieldKind::ComponentRef) {
                        return;
                    }
                    for (const ProtoComponent& t :
                         tree.nodes[static_cast<size_t>(target)].components) {
                        if (!t.removed_by.empty() || !t.cls->make) {
                            continue;
                        }
                        // accepts tests an actual object, so a temporary component is made just to
                        // ask and is destroyed right after. Component constructors therefore run
                        // during this check.
                        if (f.info->accepts(*t.cls->make())) {
                            return;
                        }
                    }
                    std::string removal;
                    for (const ProtoComponent& t :
                         tree.nodes[static_cast<size_t>(target)].components) {
                        if (!t.removed_by.empty() && removal.empty()) {
                            removal = t.removed_by;
                        }
                    }
                    status = Status::Error(tree.file + ": " + removal + ": removes the " +
                                           f.info->wanted_class + " component that " + holder +
                                           " still refers to");
                });
                if (!status) {
                    return status;
                }
            }
        }
    }
    // Maps old index to new, with -1 for a dropped node. Nodes 0 to 3 with 1 and 2 gone give {0,
    // -1, -1, 1}.
    std::vector<int> remap(n, -1);
    std::vector<ProtoNode> kept;
    kept.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        if (gone[i]) {
            continue;
        }
        remap[i] = static_cast<int>(kept.size());
        ProtoNode node = std::move(tree.nodes[i]);
        std::erase_if(node.components,
                      [](const ProtoComponent& c) { return !c.removed_by.empty(); });
        kept.push_back(std::move(node));
    }
    // A reference may point at a later node, so renumbering waits until remap is complete.
    for (ProtoNode& node : kept) {
        if (node.parent >= 0) {
            // The parent of a kept node is kept too, as removal spreads downwards, so this cannot
            // turn a child into a root.
            node.parent = remap[static_cast<size_t>(node.parent)];
        }
        for (ProtoComponent& c : node.components) {
            for (ProtoField& f : c.fields) {
                Renumber(f.value, remap);
            }
        }
    }
    tree.nodes = std::move(kept);
    return Status::Ok();
}

} // namespace mv
