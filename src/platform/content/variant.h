// Template variants: an instance of a template that changes what it copies.
// Inside the content kind only (the parser of one file calls it).
//
//   { "template": "templates/characters/monster_rig.json", "name": "Boss",
//     "overrides": {
//       ".":            { "Npc_NavMesh": { "b_Boss": true, "f_LifePoint": 300 } },
//       "Skeleton/Pelvis/Spine/Head": { "scale": [1.3, 1.3, 1.3],
//                        "MeshRenderer": { "material": "materials/boss_head.json" } },
//       "HitSphere":    { "SphereCollider": null },          // removes that component
//       "VoiceSound":   null,                                 // removes the child and below
//       "Skeleton":     { "components": [ {"type": "Probe"} ], // appended, as in an object
//                         "children":   [ {"name": "Horn"} ] } } }
//
// A key of "overrides" is a path of names below the instance's root ("." is
// the root itself). Its value is null (the object and everything below it go)
// or an object of:
//   - "tag", "layer", "active", "position", "rotation", "scale": as on an object;
//   - a component class name ("MeshRenderer", the object's first one of that
//     class; "MeshRenderer#1" its second): an object of fields, each replacing
//     the template's value or the class default, or null to remove the component;
//   - "components", "children": lists appended after the template's own.
// References inside override values are paths from the instance's root, as
// the template's own are from its root. Paths are applied in sorted order, so
// a path below one that a null removed is an error. Everything is checked at
// load like any other field, with errors naming the file and the JSON path
// ("templates/x.json: /overrides/Skeleton~1Head/MeshRenderer/material: ...").
// A removal that leaves a reference to what it removed is refused, naming the
// removal.
#pragma once

#include "platform/core/status.h"

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <string_view>

namespace mv {

struct ProtoTree;

// What the variant code asks of the parser of the file it sits in.
class ProtoEditor {
public:
    virtual ProtoTree& Tree() = 0;
    // "file: /where: what".
    virtual Status Error(const std::string& where, const std::string& what) const = 0;
    // The placement keys of j (tag, layer, active, position, rotation, scale) onto node.
    virtual Status Place(const nlohmann::json& j, const std::string& where, int node) = 0;
    // Appends a component entry ({"type": ..., "fields": ...}) to node.
    virtual Status AddComponent(const nlohmann::json& j, const std::string& where, int node) = 0;
    // Appends an object (or another instance) as node's last child.
    virtual Status AddChild(const nlohmann::json& j, const std::string& where, int node) = 0;
    // Sets field `key` of the node's component (by index) from j, replacing
    // any value it had; references in j are paths from node `base`.
    virtual Status SetField(int node, int component, const std::string& key,
                            const nlohmann::json& j, const std::string& where, int base) = 0;
    // The live node at a path of names below base ("." or "" is base), or -1.
    virtual int FindBelow(int base, std::string_view path) const = 0;

protected:
    ~ProtoEditor() = default;
};

// Applies an instance's "overrides" to the copied template whose root is node
// `root`. Removals only mark nodes and components; CompactRemoved drops them.
Status ApplyOverrides(ProtoEditor& editor, const nlohmann::json& overrides,
                      const std::string& where, int root);

// After every reference of the file is resolved: drops removed nodes (with
// everything below them) and components, renumbering the rest, and refuses a
// reference left pointing at something removed.
Status CompactRemoved(ProtoTree& tree);

} // namespace mv
