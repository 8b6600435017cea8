// Scene objects: name, tag, layer, active flag, visibility, a transform in a
// parent/child hierarchy, and their components.
#pragma once

#include "platform/core/math.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

namespace mv {

class Component;
class GameObject;
class Transform;
class World;

// Hears about the transforms it watches, so that a system that mirrors
// objects elsewhere (the physics kind's Bullet objects) looks only at what
// changed instead of at every object each step. A transform has at most one
// watcher (Transform::SetWatcher). Both calls come on the main thread from
// inside the call that made the change; they must not change the hierarchy.
class TransformWatcher {
public:
    // The world pose or scale of t may have changed: its own local values,
    // an ancestor's, or its parent. Said once; the next change is told only
    // after something has read t's world values again.
    virtual void PoseChanged(Transform& t) = 0;
    // t's object, or an ancestor, has a new parent; its layer changed; or
    // it, an ancestor, or a component of it was destroyed.
    virtual void Restructured(Transform& t) = 0;
    virtual ~TransformWatcher() = default;
};

// Position, rotation and scale relative to the parent (or the world for a
// root). World values are composed from the parent's once after a change
// here or above, and kept until the next: reading them costs nothing, and a
// deep chain costs one step per level, not one walk to the root per level.
class Transform {
public:
    GameObject& gameObject() const { return *object_; }

    Vec3 LocalPosition() const { return local_position_; }
    Quat LocalRotation() const { return local_rotation_; }
    Vec3 LocalScale() const { return local_scale_; }
    void SetLocalPosition(Vec3 p) {
        local_position_ = p;
        Changed();
    }
    void SetLocalRotation(Quat q) {
        local_rotation_ = q.Normalized();
        Changed();
    }
    void SetLocalScale(Vec3 s) {
        local_scale_ = s;
        Changed();
    }
    Vec3 LocalEulerAngles() const { return local_rotation_.ToEuler(); }
    void SetLocalEulerAngles(Vec3 degrees) {
        local_rotation_ = Quat::Euler(degrees);
        Changed();
    }

    Vec3 Position() const {
        Compose();
        return world_position_;
    }
    Quat Rotation() const {
        Compose();
        return world_rotation_;
    }
    // Scale in world space; exact without rotated non-uniform parents.
    Vec3 LossyScale() const {
        Compose();
        return world_scale_;
    }
    void SetPosition(Vec3 world_position);
    void SetRotation(Quat world_rotation);
    void SetPositionAndRotation(Vec3 p, Quat q);
    Vec3 EulerAngles() const { return Rotation().ToEuler(); }
    void SetEulerAngles(Vec3 degrees) { SetRotation(Quat::Euler(degrees)); }

    Vec3 Forward() const { return Rotation() * Vec3::Forward(); }
    Vec3 Right() const { return Rotation() * Vec3::Right(); }
    Vec3 Up() const { return Rotation() * Vec3::Up(); }
    // Turns so that forward points at target, up as close to up as it allows.
    void LookAt(Vec3 target, Vec3 up = Vec3::Up());
    void Translate(Vec3 world_offset) { SetPosition(Position() + world_offset); }

    Vec3 TransformPoint(Vec3 local_point) const;
    Vec3 InverseTransformPoint(Vec3 world_point) const;
    Vec3 TransformDirection(Vec3 local_direction) const { return Rotation() * local_direction; }
    Vec3 InverseTransformDirection(Vec3 d) const { return Rotation().Inverse() * d; }

    Transform* Parent() const;
    // Re-parents (null makes a root). With keep_world_pose the object stays
    // where it is in the world; otherwise its local values are kept. Re-parenting
    // under one's own descendant is refused (returns false).
    bool SetParent(Transform* parent, bool keep_world_pose = true);
    int ChildCount() const;
    // Child in order, or null when index is out of range.
    Transform* Child(int index) const;
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    // A descendant by a path of child names ("Panel/Title"), or null.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform& ancestor) const;

    // The one watcher told about this transform, or null (the physics kind
    // sets it while the object has a body, collider or joint).
    void SetWatcher(TransformWatcher* watcher) { watcher_ = watcher; }
    TransformWatcher* Watcher() const { return watcher_; }

private:
    friend class GameObject;
    friend class World;

    // After a change to the local values or the parent: this transform and
    // everything below it compose again when next read (watchers are told).
    void Changed();
    void Compose() const {
        if (stale_) {
            ComposeChain();
        }
    }
    void ComposeChain() const;
    // Tells the watchers of this transform and everything below it.
    void TellRestructured();
    void TellRestructuredHere() {
        if (watcher_ != nullptr) {
            watcher_->Restructured(*this);
        }
    }

    GameObject* object_ = nullptr;
    Vec3 local_position_{};
    Quat local_rotation_{};
    Vec3 local_scale_ = Vec3::One();
    // Stale holds for everything below a stale transform, so a change stops
    // early at one already stale, and a clean one has clean parents.
    mutable bool stale_ = true;
    mutable Vec3 world_position_{};
    mutable Quat world_rotation_{};
    mutable Vec3 world_scale_ = Vec3::One();
    TransformWatcher* watcher_ = nullptr;
};

class GameObject {
public:
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    World& world() const { return *world_; }
    // This object's identity: never reused, 0 for none (handles keep it).
    uint64_t Id() const { return id_; }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    const std::string& Name() const { return name_; }
    // Path finds follow (World::StructureVersion).
    void SetName(std::string name);
    const std::string& Tag() const { return tag_; }
    // The world's tag lists follow (World::FindWithTag).
    void SetTag(std::string tag);
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    // 0 to 31; out-of-range values are refused (returns false).
    int Layer() const { return layer_; }
    bool SetLayer(int layer);

    bool ActiveSelf() const { return active_self_; }
    bool ActiveInHierarchy() const { return active_in_hierarchy_; }
    // Plain activation of this one object; its components' enable and disable
    // hooks follow the change down the hierarchy.
    void SetActive(bool active);
    // Drawn or not; does not touch the active flag or any hook.
    bool Visible() const { return visible_; }
    void SetVisible(bool visible) { visible_ = visible; }
    // Destroyed this frame: gets no more hooks and is removed at the end of it.
    bool IsDestroyed() const { return dead_; }
    bool KeptOnLoad() const { return keep_on_load_; }

    GameObject* Parent() const { return parent_; }
    const std::vector<GameObject*>& Children() const { return children_; }

    // Adds a component of type T; outside a template build its OnCreate and
    // OnEnable run at once when the object is active.
    template <class T> T* AddComponent() {
        auto owned = std::make_unique<T>();
        T* raw = owned.get();
        Attach(std::move(owned), typeid(T));
        return raw;
    }
    // The first component of type T (or derived) on this object, else null.
    template <class T> T* GetComponent() const {
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get()); t != nullptr && !IsGone(*c)) {
                return t;
            }
        }
        return nullptr;
    }
    template <class T> std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get()); t != nullptr && !IsGone(*c)) {
                out.push_back(t);
            }
        }
        return out;
    }
    // This object, then its descendants depth-first in child order. Inactive
    // objects are skipped unless include_inactive.
    template <class T> T* GetComponentInChildren(bool include_inactive = false) const {
        T* found = nullptr;
        VisitDown(include_inactive, [&found](const GameObject& o) {
            found = o.GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool include_inactive = false) const {
        std::vector<T*> out;
        VisitDown(include_inactive, [&out](const GameObject& o) {
            for (T* t : o.GetComponents<T>()) {
                out.push_back(t);
            }
            return true;
        });
        return out;
    }
    // This object, then its parents up to the root.
    template <class T> T* GetComponentInParent() const {
        for (const GameObject* o = this; o != nullptr; o = o->parent_) {
            if (T* t = o->GetComponent<T>()) {
                return t;
            }
        }
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& AllComponents() const { return components_; }

private:
    friend class World;
    friend class Transform;
    friend class Component;

    GameObject(World& world, std::string name);
    void Attach(std::unique_ptr<Component> component, const std::type_info& type);
    static bool IsGone(const Component& c);
    // Calls visit(object) down the tree while it returns true.
    template <class F> bool VisitDown(bool include_inactive, F&& visit) const {
        if (!include_inactive && !active_in_hierarchy_) {
            return true;
        }
        if (dead_) {
            return true;
        }
        if (!visit(*this)) {
            return false;
        }
        for (const GameObject* child : children_) {
            if (!child->VisitDown(include_inactive, visit)) {
                return false;
            }
        }
        return true;
    }

    World* world_;
    uint64_t id_ = 0;
    Transform transform_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool active_self_ = true;
    bool active_in_hierarchy_ = true;
    bool visible_ = true;
    bool dead_ = false;
    bool removing_ = false; // freed in this round of end-of-frame removals
    bool keep_on_load_ = false;
    double destroy_at_ = -1.0; // game time of a delayed destroy, < 0 when none
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

} // namespace mv
