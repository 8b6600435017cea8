/*
 * Keeps lists of components by type and of objects by tag, filled as things are added and sorted
 * when they are read. ComponentAdded and ObjectAdded append to the end of a list and flag it;
 * Components and Tagged then call Order, which sorts a flagged or outdated list by keys that
 * AppendKey builds from sibling positions. Removal filters the lists in place and leaves their
 * order alone. MembershipOf remembers, per exact class, which type lists a component belongs to,
 * so adding or removing a component of a known class needs no cast.
 */
#include "platform/core/scene_index.h"

#include "platform/core/component.h"
#include "platform/core/object.h"

#include <algorithm>
#include <numeric>

namespace mv {
namespace {

// Sorts items by the keys key_of writes, keeping each item with its key;
// the keys are built once per sort into one buffer.
template <class Item, class KeyOf>
void SortByKeys(std::vector<Item>& items, std::vector<uint32_t>& flat, KeyOf key_of) {
    flat.clear();
    // Offsets rather than pointers, because flat may reallocate while later keys are still being
    // written.
    std::vector<std::pair<size_t, size_t>> spans; // [begin, end) in flat, per item
    spans.reserve(items.size());
    for (const Item& item : items) {
        const size_t begin = flat.size();
        key_of(item, flat);
        spans.emplace_back(begin, flat.size());
    }
    std::vector<size_t> order(items.size());
    std::iota(order.begin(), order.end(), size_t{0});
    const auto less = [&](size_t a, size_t b) {
        const auto* fa = flat.data();
        return std::lexicographical_compare(fa + spans[a].first, fa + spans[a].second,
                                            fa + spans[b].first, fa + spans[b].second);
    };
    if (std::is_sorted(order.begin(), order.end(), less)) {
        return;
    }
    std::stable_sort(order.begin(), order.end(), less);
    std::vector<Item> sorted;
    sorted.reserve(items.size());
    for (const size_t i : order) {
        sorted.push_back(items[i]);
    }
    items.swap(sorted);
}

// Compares addresses, so the list may hold raw or owning pointers. An item that is not in the list
// yields list.size(), not an error.
template <class T> size_t IndexIn(const std::vector<T>& list, const void* item) {
    for (size_t i = 0; i < list.size(); ++i) {
        if (static_cast<const void*>(&*list[i]) == item) {
            return i;
        }
    }
    return list.size();
}

} // namespace

void SceneIndex::AppendKey(const GameObject& object, std::vector<uint32_t>& key) const {
    const size_t begin = key.size();
    for (const GameObject* o = &object; o != nullptr; o = o->Parent()) {
        const std::vector<GameObject*>& siblings =
            o->Parent() != nullptr ? o->Parent()->Children() : roots_;
        // Walking up writes the key leaf first, hence the reverse below. For the first child of
        // the second root the loop writes 1, then 2; reversed and closed with 0 the key is {2, 1,
        // 0}, which sorts after the root's own {2, 0}. Adding 1 to the index keeps 0 free for that
        // end mark.
        key.push_back(static_cast<uint32_t>(IndexIn(siblings, o)) + 1);
    }
    std::reverse(key.begin() + static_cast<std::ptrdiff_t>(begin), key.end());
    // an object comes before its children: 0 sorts below every sibling index
    key.push_back(0);
}

void SceneIndex::Order(TypeList& list) {
    if (!list.appended && list.ordered_at == order_version_) {
        return;
    }
    SortByKeys(list.entries, scratch_key_, [this](const Entry& e, std::vector<uint32_t>& key) {
        const GameObject& o = e.component->gameObject();
        AppendKey(o, key);
        // Components of one object share the object's key, so their position in it decides: the
        // third component of the object with key {2, 1, 0} gets {2, 1, 0, 2}.
        key.push_back(static_cast<uint32_t>(IndexIn(o.AllComponents(), e.component)));
    });
    list.appended = false;
    list.ordered_at = order_version_;
}

void SceneIndex::Order(TagList& list) {
    if (!list.appended && list.ordered_at == order_version_) {
        return;
    }
    SortByKeys(list.objects, scratch_key_,
               [this](const GameObject* o, std::vector<uint32_t>& key) { AppendKey(*o, key); });
    list.appended = false;
    list.ordered_at = order_version_;
}

const std::vector<SceneIndex::Entry>& SceneIndex::Components(std::type_index type, Cast cast,
                                                             const std::vector<Component*>& all) {
    auto it = types_.find(type);
    if (it == types_.end()) {
        auto list = std::make_unique<TypeList>();
        list->cast = cast;
        for (Component* c : all) {
            if (void* as = cast(c)) {
                list->entries.push_back({c, as});
            }
        }
        list->appended = true;
        it = types_.emplace(type, std::move(list)).first;
        // every class's memberships must now consider the new list
        memberships_.clear();
    }
    Order(*it->second);
    return it->second->entries;
}

const std::vector<SceneIndex::Membership>& SceneIndex::MembershipOf(Component& component) {
    const std::type_index exact(typeid(component));
    auto it = memberships_.find(exact);
    if (it == memberships_.end()) {
        std::vector<Membership> lists;
        for (auto& [type, list] : types_) {
            if (void* as = list->cast(&component)) {
                // The offset of a base part is fixed for an exact class, so it is measured on this
                // one component and reused for the rest.
                lists.push_back(
                    {list.get(), static_cast<char*>(as) - reinterpret_cast<char*>(&component)});
            }
        }
        it = memberships_.emplace(exact, std::move(lists)).first;
    }
    return it->second;
}

void SceneIndex::ComponentAdded(Component& component) {
    for (const Membership& m : MembershipOf(component)) {
        m.list->entries.push_back({&component, reinterpret_cast<char*>(&component) + m.offset});
        m.list->appended = true;
    }
}

const std::vector<GameObject*>& SceneIndex::Tagged(std::string_view tag) {
    auto it = tags_.find(std::string(tag));
    if (it == tags_.end()) {
        static const std::vector<GameObject*> kNone;
        return kNone;
    }
    Order(*it->second);
    return it->second->objects;
}

void SceneIndex::ObjectAdded(GameObject& object) {
    std::unique_ptr<TagList>& list = tags_[object.Tag()];
    if (list == nullptr) {
        list = std::make_unique<TagList>();
    }
    list->objects.push_back(&object);
    list->appended = true;
}

void SceneIndex::ObjectTagged(GameObject& object, std::string_view old_tag) {
    if (auto it = tags_.find(std::string(old_tag)); it != tags_.end()) {
        // objects are tagged just after they are made: look from the back
        std::vector<GameObject*>& objects = it->second->objects;
        const auto at = std::find(objects.rbegin(), objects.rend(), &object);
        if (at != objects.rend()) {
            // A reverse iterator's base() is one element further on, so next() steps back to the
            // match: for B in {A, B, C}, at.base() is C and next(at).base() is B.
            objects.erase(std::next(at).base());
        }
    }
    // Files the object under object.Tag(), so the new tag must be set before this method is
    // called.
    ObjectAdded(object);
}

void SceneIndex::Removed(const std::unordered_set<const Component*>& components,
                         const std::unordered_set<const GameObject*>& objects) {
    std::vector<TypeList*> touched;
    for (const Component* c : components) {
        // MembershipOf reads the dynamic type and may cast, so the components must still be alive
        // here.
        for (const Membership& m : MembershipOf(*const_cast<Component*>(c))) {
            if (!m.list->touched) {
                m.list->touched = true;
                touched.push_back(m.list);
            }
        }
    }
    // One pass per affected list, however many of its entries go. Erasing keeps the rest in
    // relative order, so no sort is requested.
    for (TypeList* list : touched) {
        list->touched = false;
        std::erase_if(list->entries,
                      [&components](const Entry& e) { return components.contains(e.component); });
    }
    std::vector<TagList*> tag_lists;
    for (const GameObject* o : objects) {
        if (auto it = tags_.find(o->Tag()); it != tags_.end() && !it->second->touched) {
            it->second->touched = true;
            tag_lists.push_back(it->second.get());
        }
    }
    for (TagList* list : tag_lists) {
        list->touched = false;
        std::erase_if(list->objects,
                      [&objects](const GameObject* o) { return objects.contains(o); });
    }
}

} // namespace mv
