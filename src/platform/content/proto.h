// A checked object tree read from one content file, flattened with nested
// templates expanded in place: each node after its parent, siblings in their
// order (children a variant adds come after everything else). References
// between objects are node indices into the same tree.
#pragma once

#include "platform/core/class_info.h"
#include "platform/core/math.h"
#include "platform/core/status.h"
#include "platform/core/template.h"

#include <string>
#include <vector>

namespace mv {

class ContentLibrary;
class World;

struct ProtoValue {
    FieldKind kind = FieldKind::Int;
    bool is_array = false;
    bool b = false;
    int32_t i = 0;
    float f = 0.0f;
    std::string s;
    Vec3 v{};
    Color color{};
    Quat q{};
    LayerMask layers = 0;
    int ref = -1; // node index of an object, transform or component reference; -1 for none
    const Template* templ = nullptr;
    const Asset* asset = nullptr;
    std::vector<ProtoValue> items;
};

struct ProtoField {
    const FieldInfo* info = nullptr;
    ProtoValue value;
};

struct ProtoComponent {
    const ClassInfo* cls = nullptr;
    bool enabled = true;
    std::vector<ProtoField> fields;
    std::string removed_by; // a variant's JSON path that removes it; empty while kept
};

struct ProtoNode {
    std::string name;
    std::string tag = "Untagged";
    int layer = 0;
    bool active = true;
    Vec3 position{};
    Quat rotation{};
    Vec3 scale = Vec3::One();
    int parent = -1; // node index, -1 for a root; parents come before their children
    std::vector<ProtoComponent> components;
    std::string removed_by; // a variant's JSON path that removes it (and below); empty while kept
};

struct ProtoTree {
    std::string file;
    bool is_scene = false; // a scene has several roots; a template has node 0 as its one root
    std::vector<ProtoNode> nodes;
};

// Reads a scene ({"objects": [...]}) or a template (one object) from JSON text.
Status ParseProtoTree(ContentLibrary& library, const std::string& file, const std::string& text,
                      bool is_scene, ProtoTree* out);

// Creates the objects of the tree in the world (inside its build batch): the
// roots under parent. Returns the object of node 0.
GameObject* BuildProtoTree(const ProtoTree& tree, World& world, GameObject* parent);

class ContentTemplate : public Template {
public:
    explicit ContentTemplate(ProtoTree tree) : tree_(std::move(tree)) {}
    const std::string& Name() const override { return tree_.nodes.front().name; }
    const std::string& File() const override { return tree_.file; }
    const ProtoTree& Tree() const { return tree_; }

private:
    GameObject* Build(World& world, GameObject* parent) const override {
        return BuildProtoTree(tree_, world, parent);
    }
    ProtoTree tree_;
};

} // namespace mv
