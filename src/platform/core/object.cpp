/*
 * Implements a tree of scene objects whose world poses are cached and recomputed lazily. A local
 * change marks the transform and its descendants stale and tells their watchers; the next world
 * read composes the stale chain from the top down. World setters convert their input into the
 * parent's space, store local values and go through the same marking. Structural edits change the
 * child or root lists directly, so they also notify the world's index and raise its structure
 * version, and effective active flags are recomputed before a tree is refreshed.
 */
#include "platform/core/object.h"

#include "platform/core/component.h"
#include "platform/core/world.h"

#include <algorithm>
#include <cassert>

namespace mv {
namespace {
// Zero maps to zero, so an axis flattened by a zero scale yields 0 instead of infinity or NaN in
// the inverse transforms.
float SafeInverse(float v) { return v == 0.0f ? 0.0f : 1.0f / v; }

// A depth-first to-do list that needs the heap only for wide or deep trees:
// a transform changes many times a frame, and most have few descendants.
class TransformStack {
public:
    void Push(Transform* t) {
        if (count_ < kInline) {
            inline_[count_++] = t;
        } else {
            more_.push_back(t);
        }
    }
    bool Empty() const { return count_ == 0 && more_.empty(); }
    // Call only when Empty() is false. The heap part fills only once all 32 inline slots are
    // taken, so its entries are the newest and must go first to keep last-in, first-out order.
    Transform* Pop() {
        if (!more_.empty()) {
            Transform* t = more_.back();
            more_.pop_back();
            return t;
        }
        return inline_[--count_];
    }

private:
    static constexpr size_t kInline = 32;
    Transform* inline_[kInline];
    size_t count_ = 0;
    std::vector<Transform*> more_;
};
} // namespace

// ---- Transform

Transform* Transform::Parent() const {
    return object_->parent_ != nullptr ? &object_->parent_->transform_ : nullptr;
}

// A new transform starts out stale, so its watcher hears of no pose change until something has
// read a world value once.
void Transform::Changed() {
    if (stale_) {
        return; // so is everything below
    }
    // Depth first without recursion: code may build chains deeper than any
    // content file.
    TransformStack todo;
    todo.Push(this);
    while (!todo.Empty()) {
        Transform* t = todo.Pop();
        if (t->stale_) {
            continue;
        }
        // Marked before the watcher is called, so a watcher that reads the pose inside the call
        // gets the new one.
        t->stale_ = true;
        if (t->watcher_ != nullptr) {
            t->watcher_->PoseChanged(*t);
        }
        for (GameObject* child : t->object_->children_) {
            todo.Push(&child->transform_);
        }
    }
}

void Transform::ComposeChain() const {
    // The stale transforms from here up to the first clean parent (or the
    // root), composed from the top down.
    constexpr size_t kShort = 16;
    const Transform* shallow[kShort];
    std::vector<const Transform*> deep;
    size_t count = 0;
    for (const Transform* t = this; t != nullptr && t->stale_; t = t->Parent()) {
        if (count < kShort) {
            shallow[count] = t;
        } else {
            // The 17th stale level copies the first 16 over, so from then on deep alone holds the
            // whole chain and the same index works for either array.
            if (deep.empty()) {
                deep.assign(shallow, shallow + kShort);
            }
            deep.push_back(t);
        }
        ++count;
    }
    // The last entry is the topmost, so walking backwards guarantees that each parent is already
    // clean when its child reads the parent's world fields directly.
    for (size_t i = count; i-- > 0;) {
        const Transform& t = *(count <= kShort ? shallow[i] : deep[i]);
        const Transform* p = t.Parent();
        if (p == nullptr) {
            t.world_position_ = t.local_position_;
            t.world_rotation_ = t.local_rotation_;
            t.world_scale_ = t.local_scale_;
        } else {
            // The same operations in the same order as a walk through the
            // parents would do, so the values are the same to the last bit.
            t.world_position_ =
                p->world_position_ + p->world_rotation_ * Scale(p->world_scale_, t.local_position_);
            t.world_rotation_ = (p->world_rotation_ * t.local_rotation_).Normalized();
            t.world_scale_ = Scale(p->world_scale_, t.local_scale_);
        }
        t.stale_ = false;
    }
}

void Transform::TellRestructured() {
    TransformStack todo;
    todo.Push(this);
    while (!todo.Empty()) {
        Transform* t = todo.Pop();
        t->TellRestructuredHere();
        for (GameObject* child : t->object_->children_) {
            todo.Push(&child->transform_);
        }
    }
}

Vec3 Transform::TransformPoint(Vec3 local_point) const {
    return Position() + Rotation() * Scale(LossyScale(), local_point);
}

Vec3 Transform::InverseTransformPoint(Vec3 world_point) const {
    const Vec3 s = LossyScale();
    // Undoes TransformPoint in reverse: offset, rotation, then scale. With position x = 10, scale
    // 2 and no rotation, local 3 maps to 16, and (16 - 10) * 0.5 gives 3 again.
    const Vec3 unrotated = Rotation().Inverse() * (world_point - Position());
    return {unrotated.x * SafeInverse(s.x), unrotated.y * SafeInverse(s.y),
            unrotated.z * SafeInverse(s.z)};
}

void Transform::SetPosition(Vec3 world_position) {
    const Transform* p = Parent();
    local_position_ = p != nullptr ? p->InverseTransformPoint(world_position) : world_position;
    Changed();
}

void Transform::SetRotation(Quat world_rotation) {
    const Transform* p = Parent();
    local_rotation_ =
        (p != nullptr ? p->Rotation().Inverse() * world_rotation : world_rotation).Normalized();
    Changed();
}

void Transform::SetPositionAndRotation(Vec3 p, Quat q) {
    SetPosition(p);
    SetRotation(q);
}

void Transform::LookAt(Vec3 target, Vec3 up) {
    const Vec3 forward = target - Position();
    // A target at this very position gives no direction, so the rotation is left alone.
    if (forward.SqrLength() > 0.0f) {
        SetRotation(Quat::LookRotation(forward, up));
    }
}

// A transform counts as a child of itself, which also makes SetParent refuse to put an object
// under itself.
bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const GameObject* o = object_; o != nullptr; o = o->parent_) {
        if (&o->transform_ == &ancestor) {
            return true;
        }
    }
    return false;
}

bool Transform::SetParent(Transform* parent, bool keep_world_pose) {
    GameObject* new_parent = parent != nullptr ? parent->object_ : nullptr;
    if (new_parent == object_->parent_) {
        return true;
    }
    if (parent != nullptr && parent->IsChildOf(*this)) {
        return false;
    }
    // Read before the links change, since afterwards these would compose against the new parent.
    // Reading also leaves this transform clean, so the Changed() below does not stop early and
    // reaches the watchers.
    const Vec3 position = Position();
    const Quat rotation = Rotation();
    const Vec3 scale = LossyScale();

    World& world = object_->world();
    world.index_.OrderChanged();
    ++world.structure_version_;
    world.DetachFromParent(*object_);
    object_->parent_ = new_parent;
    if (new_parent != nullptr) {
        new_parent->children_.push_back(object_);
    } else {
        world.roots_.push_back(object_);
    }
    Changed();
    if (keep_world_pose) {
        SetPositionAndRotation(position, rotation);
        const Vec3 ps = parent != nullptr ? parent->LossyScale() : Vec3::One();
        // Written without a Changed() of its own; this relies on the transform still being stale
        // from the calls above. A world scale of 6 under a parent scale of 2 gives a local scale
        // of 3.
        local_scale_ = {scale.x * SafeInverse(ps.x), scale.y * SafeInverse(ps.y),
                        scale.z * SafeInverse(ps.z)};
    }
    TellRestructured();
    const bool was_active = object_->active_in_hierarchy_;
    world.UpdateHierarchyFlags(*object_);
    // Moving between parents with the same effective state needs no refresh; only a flip of this
    // object's own effective flag does.
    if (was_active != object_->active_in_hierarchy_) {
        world.RefreshTree(*object_);
    }
    return true;
}

int Transform::ChildCount() const { return static_cast<int>(object_->children_.size()); }

Transform* Transform::Child(int index) const {
    if (index < 0 || index >= ChildCount()) {
        return nullptr;
    }
    return &object_->children_[static_cast<size_t>(index)]->transform_;
}

int Transform::SiblingIndex() const {
    const auto& siblings =
        object_->parent_ != nullptr ? object_->parent_->children_ : object_->world().roots_;
    const auto it = std::find(siblings.begin(), siblings.end(), object_);
    return it == siblings.end() ? 0 : static_cast<int>(it - siblings.begin());
}

void Transform::SetSiblingIndex(int index) {
    auto& siblings =
        object_->parent_ != nullptr ? object_->parent_->children_ : object_->world().roots_;
    object_->world().index_.OrderChanged();
    ++object_->world().structure_version_;
    // Erased before clamping, so index counts positions among the other siblings: moving A to 2 in
    // A B C D gives B C A D. Negative values put it first, too large ones last.
    std::erase(siblings, object_);
    const auto at = static_cast<size_t>(std::clamp(index, 0, static_cast<int>(siblings.size())));
    siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(at), object_);
}

// An empty path returns this transform, and empty or "." parts are skipped, so "Panel//Title"
// equals "Panel/Title". Each step takes the first living child of that name and never backtracks:
// if a second "Panel" holds the "Title", the result is null.
Transform* Transform::Find(std::string_view path) const {
    const GameObject* at = object_;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty() || part == ".") {
            continue;
        }
        const GameObject* next = nullptr;
        for (const GameObject* child : at->children_) {
            if (!child->dead_ && child->name_ == part) {
                next = child;
                break;
            }
        }
        if (next == nullptr) {
            return nullptr;
        }
        at = next;
    }
    return const_cast<Transform*>(&at->transform_);
}

// ---- GameObject

GameObject::GameObject(World& world, std::string name) : world_(&world), name_(std::move(name)) {
    transform_.object_ = this;
}

// Defined here because destroying the component list needs the full Component type, which the
// header only declares.
GameObject::~GameObject() = default;

bool GameObject::SetLayer(int layer) {
    if (layer < 0 || layer >= kLayerCount) {
        return false;
    }
    if (layer != layer_) {
        layer_ = layer;
        // Only this object's watcher is told, as children keep their own layers.
        transform_.TellRestructuredHere();
    }
    return true;
}

void GameObject::SetActive(bool active) {
    if (active_self_ == active) {
        return;
    }
    active_self_ = active;
    const bool was = active_in_hierarchy_;
    world_->UpdateHierarchyFlags(*this);
    // Under an inactive parent the own flag changes but the effective one does not, so nothing is
    // refreshed.
    if (was != active_in_hierarchy_) {
        world_->RefreshTree(*this);
    }
}

void GameObject::SetName(std::string name) {
    name_ = std::move(name);
    ++world_->structure_version_;
}

void GameObject::SetTag(std::string tag) {
    if (tag == tag_) {
        return;
    }
    // The old tag is kept aside because the index is told both: the object already carries the new
    // one.
    std::string old = std::move(tag_);
    tag_ = std::move(tag);
    world_->index_.ObjectTagged(*this, old);
}

bool GameObject::IsGone(const Component& c) { return c.dead_; }

void GameObject::Attach(std::unique_ptr<Component> component, const std::type_info& type) {
    Component* c = component.get();
    c->object_ = this;
    c->class_ = world_->registry_.Find(std::type_index(type));
    // The raw pointer stays valid after the move, since the list owns the component through a
    // pointer. Owner and class are set before registration, so the world receives a component that
    // already knows its object.
    components_.push_back(std::move(component));
    world_->RegisterComponent(c);
}

} // namespace mv
