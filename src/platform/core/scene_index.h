// The world's lists of components by type and of objects by tag, so that a
// find during a frame reads a list instead of walking the scene.
//
// The world owns one SceneIndex and tells it about every change that matters:
// a component added (World::RegisterComponent), objects and components
// removed (World::ProcessDestroys, at the end of a frame, never while game
// code iterates), an object's tag set, and a change of hierarchy order
// (re-parenting, a new sibling index). Nothing else calls it.
//
// A list for type T is made the first time someone asks for T (one pass
// over the components the world holds) and kept from then on; it holds
// every component that is T or derives from it and has not been removed,
// destroyed or inactive ones too, and the finds filter those out. Lists are
// put back into hierarchy order (depth-first, in child order, components in
// their object's order) only when something was added or the order changed,
// so a frame that creates nothing sorts nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace mv {

class Component;
class GameObject;

class SceneIndex {
public:
    // A component of the list's type and where its T part is (dynamic_cast
    // once, when it joins the list).
    struct Entry {
        Component* component;
        void* as;
    };
    // dynamic_cast<T*> to void*, null when the component is not a T.
    using Cast = void* (*)(Component*);

    // roots: the world's root objects, whose order is the first key of the
    // hierarchy order.
    explicit SceneIndex(const std::vector<GameObject*>& roots) : roots_(roots) {}

    // Every component of the type not yet removed, in hierarchy order. The
    // first call for a type fills its list from `all` (the world's
    // components). The reference is valid until the next call that adds or
    // removes: callers copy what they keep.
    const std::vector<Entry>& Components(std::type_index type, Cast cast,
                                         const std::vector<Component*>& all);
    // Every object with the tag not yet removed, in hierarchy order.
    const std::vector<GameObject*>& Tagged(std::string_view tag);

    void ComponentAdded(Component& component);
    void ObjectTagged(GameObject& object, std::string_view old_tag);
    void ObjectAdded(GameObject& object);
    // At the end of a frame, before the components and objects are freed.
    void Removed(const std::unordered_set<const Component*>& components,
                 const std::unordered_set<const GameObject*>& objects);
    // Re-parenting or a sibling index moved something in hierarchy order.
    void OrderChanged() { ++order_version_; }

private:
    struct TypeList {
        Cast cast = nullptr;
        std::vector<Entry> entries;
        uint64_t ordered_at = 0; // order_version_ when last sorted
        bool appended = false;   // entries joined since then
        bool touched = false;    // scratch: has removals this round
    };
    struct TagList {
        std::vector<GameObject*> objects;
        uint64_t ordered_at = 0;
        bool appended = false;
        bool touched = false;
    };
    // The lists a component's exact class belongs to, with where its part
    // for each list sits relative to the component (the same for every
    // object of one class).
    struct Membership {
        TypeList* list;
        std::ptrdiff_t offset;
    };
    const std::vector<Membership>& MembershipOf(Component& component);
    void Order(TypeList& list);
    void Order(TagList& list);
    // The object's place in hierarchy order, appended to key: one entry per
    // level from the root (sibling index + 1), then 0.
    void AppendKey(const GameObject& object, std::vector<uint32_t>& key) const;

    const std::vector<GameObject*>& roots_;
    uint64_t order_version_ = 1;
    std::unordered_map<std::type_index, std::unique_ptr<TypeList>> types_;
    // by the component's exact class; cleared when a new list is made
    std::unordered_map<std::type_index, std::vector<Membership>> memberships_;
    std::unordered_map<std::string, std::unique_ptr<TagList>> tags_;
    std::vector<uint32_t> scratch_key_;
};

} // namespace mv
