/*
 * Owns the scene's objects and components and drives them through their life and through a frame.
 * New components pass through RegisterComponent to Refresh, which runs the create, enable and
 * disable hooks to match the current flags; a BuildBatch holds that back until a whole tree
 * stands. Frame advances the clocks, then runs starts, physics steps, frame hooks and routines.
 * Destroying something merely marks it dead: pointers stay usable until ProcessDestroys runs the
 * closing hooks, drops it from the lists and frees it. A scene asked for with LoadScene is loaded
 * after that, at the end of the frame.
 */
#include "platform/core/world.h"

#include "platform/core/template.h"

#include <algorithm>
#include <cassert>
#include <unordered_set>

namespace mv {
namespace {
// The one live world: set by the constructor, cleared by the destructor, and the way the free
// functions below find it.
World* g_world = nullptr;
// identities of objects and components, across worlds, so none is reused
uint64_t g_next_id = 0;

// Fixed steps are counted on a double accumulator; the slack keeps 0.02 s of
// accumulated float frame times from missing a step by rounding.
constexpr double kStepSlack = 1e-9;

// The object and everything below it, parents before children in hierarchy
// order. No recursion: content allows chains thousands of objects deep.
void CollectTree(GameObject& object, std::vector<GameObject*>& out) {
    std::vector<GameObject*> pending = {&object};
    while (!pending.empty()) {
        GameObject* at = pending.back();
        pending.pop_back();
        out.push_back(at);
        const auto& children = at->Children();
        // The stack pops its last entry first, so children go on in reverse: for {A, B}, B is
        // pushed, then A, and A with its whole subtree comes out before B.
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            pending.push_back(*it);
        }
    }
}
} // namespace

double RoutineGameTime() { return g_world != nullptr ? g_world->GameTimeExact() : 0.0; }
double RoutineRealTime() { return g_world != nullptr ? g_world->RealTimeExact() : 0.0; }

Random& Rand() {
    assert(g_world != nullptr && "random drawn with no world");
    return g_world->Rand();
}

IPrefs* Prefs() { return g_world != nullptr ? g_world->Prefs() : nullptr; }

World* World::Current() { return g_world; }

World::World(WorldConfig config) : config_(config), random_(config.seed) {
    assert(g_world == nullptr && "one world at a time");
    g_world = this;
    SetCurrentLogger(&logger_);
    layer_names_[0] = "Default";
}

World::~World() {
    // Kept roots go too. The closing hooks run while g_world still points at this world.
    RemoveAll(false);
    for (RoutineEntry& r : routines_) {
        if (r.handle) {
            r.handle.destroy();
        }
    }
    routines_.clear();
    registry_.ResetStatics();
    if (CurrentLogger() == &logger_) {
        SetCurrentLogger(nullptr);
    }
    g_world = nullptr;
}

void World::SetTimeScale(float scale) { time_scale_ = std::max(0.0f, scale); }

// ---- objects

GameObject* World::CreateObject(std::string name, GameObject* parent) {
    objects_.push_back(std::unique_ptr<GameObject>(new GameObject(*this, std::move(name))));
    GameObject* object = objects_.back().get();
    object->id_ = ++g_next_id;
    object_ids_.emplace(object->id_, object);
    if (parent != nullptr) {
        object->parent_ = parent;
        parent->children_.push_back(object);
    } else {
        roots_.push_back(object);
    }
    index_.ObjectAdded(*object);
    ++structure_version_;
    // An object made under an inactive parent has to start out inactive in the hierarchy, or
    // Refresh would run its components' create hooks.
    UpdateHierarchyFlags(*object);
    return object;
}

GameObject* World::Instantiate(const Template& templ, Vec3 position, Quat rotation,
                               GameObject* parent) {
    // The batch closes after the root has been placed, so the hooks it held back see the final
    // position, not the template's.
    BuildBatch batch(*this);
    GameObject* root = templ.Build(*this, parent);
    root->transform().SetPositionAndRotation(position, rotation);
    return root;
}

GameObject* World::Instantiate(const Template& templ, GameObject* parent) {
    BuildBatch batch(*this);
    return templ.Build(*this, parent);
}

Component* World::AddComponent(GameObject& object, const ClassInfo& cls) {
    std::unique_ptr<Component> owned = cls.make();
    Component* c = owned.get();
    // RegisterComponent reads object_ and may run OnCreate and OnEnable before it returns, so the
    // component has to be linked up first.
    c->object_ = &object;
    c->class_ = &cls;
    object.components_.push_back(std::move(owned));
    RegisterComponent(c);
    return c;
}

void World::RegisterComponent(Component* c) {
    components_.push_back(c);
    frame_hooks_.members.push_back(c);
    late_hooks_.members.push_back(c);
    step_hooks_.members.push_back(c);
    c->id_ = ++g_next_id;
    component_ids_.emplace(c->id_, c);
    index_.ComponentAdded(*c);
    if (c->object_->dead_) {
        // added to an object that is already going: it never runs a hook
        c->dead_ = true;
        has_dead_ = true;
        return;
    }
    if (batch_depth_ > 0) {
        c->in_batch_ = true;
        batch_pending_.push_back(c);
    } else {
        Refresh(*c);
    }
}

World::BuildBatch::BuildBatch(World& world) : world_(world) { ++world_.batch_depth_; }

World::BuildBatch::~BuildBatch() {
    if (--world_.batch_depth_ > 0) {
        return;
    }
    std::vector<Component*> pending;
    // Hooks run below may open batches of their own, which would append to batch_pending_ during
    // the loop.
    pending.swap(world_.batch_pending_);
    // The flag comes off the whole group first, because Refresh ignores a component in a batch,
    // and one component's hook may cause a Refresh of another further on.
    for (Component* c : pending) {
        c->in_batch_ = false;
    }
    for (Component* c : pending) {
        if (!c->dead_) {
            world_.Refresh(*c);
        }
    }
}

// Brings a component's state in line with its flags and runs the hooks for the change. Each flag
// is set before its hook is called, so a nested Refresh from inside the hook does not run it
// again. Calling it with nothing changed does nothing.
void World::Refresh(Component& c) {
    if (c.in_batch_ || c.dead_) {
        return;
    }
    GameObject& o = *c.object_;
    if (!o.active_in_hierarchy_) {
        // An inactive object stops its components' routines, whereas a component that is merely
        // disabled keeps them.
        if (c.routines_ > 0) {
            StopRoutines(c);
        }
        if (c.live_) {
            c.live_ = false;
            c.OnDisable();
        }
        return;
    }
    if (!c.created_) {
        c.created_ = true;
        c.OnCreate();
        // OnCreate may have destroyed the component or switched its object off, and then it must
        // not be enabled.
        if (c.dead_ || !o.active_in_hierarchy_) {
            return;
        }
    }
    // Read after OnCreate, so a component can disable itself there and skip OnEnable. OnCreate
    // itself runs for disabled components too.
    const bool want = c.enabled_;
    if (want && !c.live_) {
        c.live_ = true;
        // started_ lets OnStart run once in a lifetime, and start_queued_ keeps a component that
        // is switched off and on before its start from being queued twice.
        if (!c.started_ && !c.start_queued_) {
            c.start_queued_ = true;
            start_queue_.push_back(&c);
        }
        c.OnEnable();
    } else if (!want && c.live_) {
        c.live_ = false;
        c.OnDisable();
    }
}

// Recomputes flags without running a hook. The parent's flag must be up to date already: with an
// inactive parent the whole subtree turns inactive, whatever the active_self_ of its members.
void World::UpdateHierarchyFlags(GameObject& object) {
    const bool parent_active = object.parent_ == nullptr || object.parent_->active_in_hierarchy_;
    object.active_in_hierarchy_ = object.active_self_ && parent_active;
    for (GameObject* child : object.children_) {
        UpdateHierarchyFlags(*child);
    }
}

void World::RefreshTree(GameObject& object) {
    std::vector<GameObject*> tree;
    CollectTree(object, tree);
    std::vector<Component*> comps;
    for (GameObject* o : tree) {
        for (const auto& c : o->components_) {
            comps.push_back(c.get());
        }
    }
    // A hook may destroy components further down; they are only marked dead
    // until the end of the frame, so these pointers stay valid.
    for (Component* c : comps) {
        Refresh(*c);
    }
}

void World::Destroy(GameObject* object, float delay) {
    if (object == nullptr || object->dead_) {
        return;
    }
    if (delay > 0.0f) {
        const double at = game_time_ + static_cast<double>(delay);
        // The earliest request wins and a negative time means none is set: at game time 10, delays
        // of 5 and then 2 give 15, then 12, and a further delay of 9 leaves 12.
        object->destroy_at_ = object->destroy_at_ < 0.0 ? at : std::min(object->destroy_at_, at);
        has_delayed_ = true;
        return;
    }
    MarkDead(*object);
}

void World::Destroy(Component* component) {
    if (component == nullptr || component->dead_) {
        return;
    }
    component->dead_ = true;
    has_dead_ = true;
    component->object_->transform_.TellRestructuredHere();
}

void World::MarkDead(GameObject& object) {
    ++structure_version_;
    std::vector<GameObject*> tree;
    CollectTree(object, tree);
    for (GameObject* o : tree) {
        o->dead_ = true;
        for (const auto& c : o->components_) {
            c->dead_ = true;
        }
    }
    has_dead_ = true;
    for (GameObject* o : tree) {
        o->transform_.TellRestructuredHere();
    }
}

void World::KeepOnLoad(GameObject* object) {
    if (object == nullptr) {
        return;
    }
    GameObject* root = object;
    while (root->parent_ != nullptr) {
        root = root->parent_;
    }
    // RemoveAll looks at the flag on roots alone, so keeping a deep child keeps the whole tree it
    // stands in.
    root->keep_on_load_ = true;
}

void World::ActivatePanel(GameObject* object) {
    if (object != nullptr && !object->dead_) {
        ActivatePanelRule(*object);
    }
}

void World::ActivatePanelRule(GameObject& object) {
    // Tests active_self_, as children below an inactive parent are all inactive in the hierarchy.
    // One child already switched on means the children's states are left as they are; otherwise
    // the rule goes down into each of them.
    const bool any_child_active = std::any_of(object.children_.begin(), object.children_.end(),
                                              [](const GameObject* c) { return c->active_self_; });
    if (!any_child_active) {
        // Children first, while the parent may still be inactive, so that the
        // parent's activation then enables the whole tree in hierarchy order.
        const std::vector<GameObject*> children = object.children_;
        for (GameObject* child : children) {
            ActivatePanelRule(*child);
        }
    }
    object.SetActive(true);
}

// Unlinks one side only: object.parent_ keeps its old value and the caller has to reset it.
void World::DetachFromParent(GameObject& object) {
    if (object.parent_ != nullptr) {
        std::erase(object.parent_->children_, &object);
    } else {
        std::erase(roots_, &object);
    }
}

GameObject* World::Find(std::string_view path_or_name) const {
    // "Menu/Panel/Ok" looks for a root named Menu and asks its transform for "Panel/Ok"; roots
    // sharing the name are tried in turn. Without a slash the name is matched by FirstActive
    // instead.
    const size_t slash = path_or_name.find('/');
    if (slash != std::string_view::npos) {
        const std::string_view root_name = path_or_name.substr(0, slash);
        for (GameObject* root : roots_) {
            if (!root->dead_ && root->name_ == root_name) {
                if (Transform* t = root->transform_.Find(path_or_name.substr(slash + 1))) {
                    return &t->gameObject();
                }
            }
        }
        return nullptr;
    }
    return FirstActive([path_or_name](const GameObject& o) { return o.name_ == path_or_name; });
}

bool World::Findable(const GameObject& o, bool include_inactive) {
    if (!include_inactive && !o.active_in_hierarchy_) {
        return false;
    }
    // An object created under a dead parent is not marked itself, so the ancestors have to be
    // checked as well.
    for (const GameObject* at = &o; at != nullptr; at = at->parent_) {
        if (at->dead_) {
            return false;
        }
    }
    return true;
}

bool World::Findable(const Component& c, bool include_inactive) {
    return !c.dead_ && Findable(*c.object_, include_inactive);
}

std::vector<GameObject*> World::FindWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (GameObject* o : index_.Tagged(tag)) {
        if (Findable(*o, false)) {
            out.push_back(o);
        }
    }
    return out;
}

GameObject* World::FindFirstWithTag(std::string_view tag) const {
    for (GameObject* o : index_.Tagged(tag)) {
        if (Findable(*o, false)) {
            return o;
        }
    }
    return nullptr;
}

GameObject* World::FirstActive(const std::function<bool(const GameObject&)>& match) const {
    GameObject* found = nullptr;
    for (GameObject* root : roots_) {
        root->VisitDown(false, [&](const GameObject& o) {
            if (match(o)) {
                found = const_cast<GameObject*>(&o);
                return false;
            }
            return true;
        });
        if (found != nullptr) {
            break;
        }
    }
    return found;
}

size_t World::ObjectCount() const {
    return static_cast<size_t>(
        std::count_if(objects_.begin(), objects_.end(), [](const auto& o) { return !o->dead_; }));
}

// ---- layers

void World::SetLayerName(int layer, std::string name) {
    if (layer >= 0 && layer < kLayerCount) {
        layer_names_[static_cast<size_t>(layer)] = std::move(name);
    }
}

const std::string& World::LayerName(int layer) const {
    static const std::string kNone;
    return layer >= 0 && layer < kLayerCount ? layer_names_[static_cast<size_t>(layer)] : kNone;
}

int World::LayerIndex(std::string_view name) const {
    // Unnamed layers hold an empty string, so an empty name would otherwise match the first of
    // them.
    if (name.empty()) {
        return -1;
    }
    for (int i = 0; i < kLayerCount; ++i) {
        if (layer_names_[static_cast<size_t>(i)] == name) {
            return i;
        }
    }
    return -1;
}

// Ors one bit per known name and ignores unknown ones: names on layers 0 and 3 give 1 | 8 = 9.
LayerMask World::MaskOf(std::initializer_list<std::string_view> names) const {
    LayerMask mask = 0;
    for (std::string_view n : names) {
        if (const int i = LayerIndex(n); i >= 0) {
            mask |= LayerMask{1} << static_cast<unsigned>(i);
        }
    }
    return mask;
}

// ---- scenes

int World::SceneCount() const { return scenes_ != nullptr ? scenes_->SceneCount() : 0; }

void World::LoadScene(int index) {
    if (index < 0 || index >= SceneCount()) {
        LogError("LoadScene: no scene with build index " + std::to_string(index) +
                 " (the build has " + std::to_string(SceneCount()) + ")");
        return;
    }
    pending_scene_ = index;
}

Status World::LoadSceneNow(int index) {
    if (index < 0 || index >= SceneCount()) {
        return Status::Error("no scene with build index " + std::to_string(index) +
                             " (the build has " + std::to_string(SceneCount()) + ")");
    }
    // The old scene's closing hooks run and its objects are freed before building starts; roots
    // marked by KeepOnLoad stay.
    RemoveAll(true);
    active_scene_ = index;
    // The new components get their hooks when the batch closes, after BuildScene has returned,
    // whether or not it reported an error.
    BuildBatch batch(*this);
    return scenes_->BuildScene(*this, index);
}

// ---- routines

uint64_t World::AddRoutine(Component& owner, Routine routine) {
    Routine::Handle h = routine.Release();
    if (!h) {
        return 0;
    }
    if (!owner.created_ || owner.dead_ || !owner.object_->active_in_hierarchy_) {
        h.destroy();
        return 0;
    }
    const uint64_t id = next_routine_id_++;
    h.promise().owner = &owner;
    routines_.push_back({id, &owner, h});
    ++owner.routines_;
    // A routine may start another, so the outer handle is restored afterwards; ProcessDestroys
    // uses running_routine_ to spare the frame that is executing.
    const Routine::Handle outer = running_routine_;
    running_routine_ = h;
    h.resume();
    running_routine_ = outer;
    if (h.done()) {
        StopRoutine(owner, id);
    }
    return id;
}

void World::StopRoutine(const Component& owner, uint64_t id) {
    for (RoutineEntry& r : routines_) {
        if (r.id == id && r.owner == &owner && r.handle) {
            // A routine that stops itself is still running: it is destroyed
            // after it suspends (RunRoutines checks the null owner).
            r.owner = nullptr;
            --const_cast<Component&>(owner).routines_;
        }
    }
}

void World::StopRoutines(const Component& owner) {
    for (RoutineEntry& r : routines_) {
        if (r.owner == &owner && r.handle) {
            r.owner = nullptr;
            --const_cast<Component&>(owner).routines_;
        }
    }
}

void World::RunRoutines() {
    // Routines started during this pass lie beyond count; AddRoutine has already run them to their
    // first wait, so they come up in the next pass.
    const size_t count = routines_.size();
    for (size_t i = 0; i < count; ++i) {
        RoutineEntry& r = routines_[i];
        // A disabled component's routines go on; an inactive object's were stopped.
        if (r.owner == nullptr || !r.handle || r.owner->dead_ ||
            !r.owner->object_->active_in_hierarchy_) {
            continue;
        }
        const Routine::promise_type& p = r.handle.promise();
        bool due = true;
        if (p.wait == WaitKind::GameSeconds) {
            due = game_time_ >= p.wake_at;
        } else if (p.wait == WaitKind::RealSeconds) {
            due = real_time_ >= p.wake_at;
        }
        if (!due) {
            continue;
        }
        const Routine::Handle h = r.handle;
        running_routine_ = h;
        h.resume(); // may start routines: routines_ can grow, r may dangle
        running_routine_ = {};
        if (h.done()) {
            for (RoutineEntry& e : routines_) {
                // The entry is looked up again by handle. Its owner may be null if the routine
                // stopped itself, and the count is then already lowered.
                if (e.handle == h && e.owner != nullptr) {
                    --e.owner->routines_;
                    e.owner = nullptr;
                }
            }
        }
    }
    // Ended and stopped routines leave now that none of them is running.
    std::erase_if(routines_, [](RoutineEntry& r) {
        if (r.owner != nullptr) {
            return false;
        }
        // ProcessDestroys may have destroyed this frame already, leaving an empty handle.
        if (r.handle) {
            r.handle.destroy();
        }
        return true;
    });
}

// ---- the frame

void World::AddSystem(IEngineSystem* system) {
    if (system != nullptr &&
        std::find(systems_.begin(), systems_.end(), system) == systems_.end()) {
        systems_.push_back(system);
    }
}

void World::RemoveSystem(IEngineSystem* system) { std::erase(systems_, system); }

void World::NotifyQuit() {
    if (quit_notified_) {
        return;
    }
    quit_notified_ = true;
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i];
        if (c->created_ && !c->dead_) {
            c->OnQuit();
        }
    }
}

void World::RunStarts() {
    // OnStart may bring in components that queue themselves, so this repeats until a round adds
    // none.
    while (!start_queue_.empty()) {
        std::vector<Component*> queue;
        queue.swap(start_queue_);
        for (Component* c : queue) {
            // Cleared even if the start is skipped: a component that is disabled by now is queued
            // again by Refresh when it is next enabled.
            c->start_queued_ = false;
            if (!c->dead_ && c->live_ && !c->started_) {
                c->started_ = true;
                c->OnStart();
            }
        }
    }
}

void World::Frame(float frame_time) {
    ++frame_count_;
    input_.BeginFrame();

    // The cap limits how many physics steps one long frame can cause: with a maximum of 0.1 s and
    // a step of 0.02 s, a stall of 3 s adds 0.1 s, or about five steps at time scale 1.
    const float dt = std::clamp(frame_time, 0.0f, config_.max_frame_time);
    unscaled_delta_time_ = dt;
    real_time_ += static_cast<double>(dt);
    delta_time_ = dt * time_scale_;
    game_time_ += static_cast<double>(delta_time_);
    for (IEngineSystem* s : systems_) {
        s->FrameStart();
    }

    RunStarts();

    physics_accumulator_ += static_cast<double>(delta_time_);
    const auto step = static_cast<double>(config_.fixed_step);
    // The remainder carries over: with a step of 0.02 s, 0.05 s in the accumulator gives two steps
    // and leaves 0.01 s.
    while (physics_accumulator_ + kStepSlack >= step) {
        physics_accumulator_ -= step;
        in_physics_step_ = true;
        RunHook(step_hooks_, &Component::OnPhysicsStep);
        for (IEngineSystem* s : systems_) {
            s->PhysicsStep(config_.fixed_step);
        }
        in_physics_step_ = false;
        ++physics_steps_;
    }

    // Physics steps may have created components; they start here so as to take part in this
    // frame's hooks.
    RunStarts();
    RunHook(frame_hooks_, &Component::OnFrame);
    RunHook(late_hooks_, &Component::OnLateFrame);
    RunRoutines();
    for (IEngineSystem* s : systems_) {
        s->FrameEnd();
    }
    ProcessDestroys();

    if (pending_scene_ >= 0) {
        const int index = pending_scene_;
        // Cleared before loading, so a LoadScene called by a hook during the load stays pending
        // for the next frame.
        pending_scene_ = -1;
        if (Status s = LoadSceneNow(index); !s) {
            LogError("LoadScene " + std::to_string(index) + ": " + s.message());
        }
    }
}

void World::RunHook(HookList& list, void (Component::*hook)()) {
    bool unused = false;
    // by index: a hook may add components (they join at the end)
    for (size_t i = 0; i < list.members.size(); ++i) {
        Component* c = list.members[i];
        if (c->live_ && c->started_ && !c->dead_) {
            (c->*hook)();
            unused = unused || (c->unused_hooks_ & list.unused_bit) != 0;
        }
    }
    // Members marked as not using this hook are dropped after the loop; erasing inside it would
    // shift the indexes.
    if (unused) {
        std::erase_if(list.members, [bit = list.unused_bit](const Component* c) {
            return (c->unused_hooks_ & bit) != 0;
        });
    }
}

// Turns marks into removal. Each round runs OnDisable on the dying components, then OnDestroy,
// then takes them out of the lists that hold raw pointers, and frees them last. Freeing earlier
// would leave those lists dangling.
void World::ProcessDestroys() {
    if (has_delayed_) {
        has_delayed_ = false;
        for (size_t i = 0; i < objects_.size(); ++i) {
            GameObject& o = *objects_[i];
            if (o.destroy_at_ < 0.0 || o.dead_) {
                continue;
            }
            if (game_time_ >= o.destroy_at_) {
                o.destroy_at_ = -1.0;
                MarkDead(o);
            } else {
                has_delayed_ = true;
            }
        }
    }
    // OnDestroy may destroy more; what it destroys is removed in the next round.
    while (has_dead_) {
        // Reset before the hooks, so that a mark they make starts another round.
        has_dead_ = false;
        std::vector<GameObject*> tops;
        for (const auto& o : objects_) {
            // Topmost dead objects only; a dead child goes with its parent's tree.
            if (o->dead_ && (o->parent_ == nullptr || !o->parent_->dead_)) {
                tops.push_back(o.get());
            }
        }
        std::vector<Component*> dying;
        for (Component* c : components_) {
            if (c->dead_) {
                dying.push_back(c);
            }
        }
        for (Component* c : dying) {
            if (c->live_) {
                c->live_ = false;
                c->OnDisable();
            }
        }
        for (Component* c : dying) {
            if (c->created_) {
                c->created_ = false;
                c->OnDestroy();
            }
        }
        std::unordered_set<const Component*> gone(dying.begin(), dying.end());
        for (Component* c : dying) {
            c->removing_ = true;
        }
        std::unordered_set<const GameObject*> freed;
        for (GameObject* top : tops) {
            // Walked after the hooks, so children they added below a dying object are freed as
            // well.
            std::vector<GameObject*> tree;
            CollectTree(*top, tree);
            for (GameObject* o : tree) {
                freed.insert(o);
                o->removing_ = true;
                // components added during the hooks above never ran a hook
                for (const auto& c : o->components_) {
                    gone.insert(c.get());
                    c->removing_ = true;
                }
                for (IEngineSystem* sys : systems_) {
                    sys->ObjectRemoved(*o);
                }
            }
            DetachFromParent(*top);
            top->parent_ = nullptr;
        }
        for (const Component* c : gone) {
            component_ids_.erase(c->id_);
        }
        for (const GameObject* o : freed) {
            object_ids_.erase(o->id_);
        }
        // Must come before the freeing below: the index reads the components' types and the
        // objects' tags.
        index_.Removed(gone, freed);
        ++structure_version_;
        // The lists are long and what goes is few: a flag, not a set, says so.
        const auto is_gone = [](const Component* c) { return c->removing_; };
        std::erase_if(components_, is_gone);
        for (HookList* list : {&frame_hooks_, &late_hooks_, &step_hooks_}) {
            std::erase_if(list->members, is_gone);
        }
        std::erase_if(start_queue_, is_gone);
        std::erase_if(batch_pending_, is_gone);
        // A removed component's routines are torn down while it still exists,
        // so locals that refer to it unwind safely; one that is running now
        // (a scene load from inside it) goes when it next suspends.
        for (RoutineEntry& r : routines_) {
            if (r.owner != nullptr && gone.contains(r.owner)) {
                r.owner = nullptr;
                if (r.handle && r.handle != running_routine_) {
                    r.handle.destroy();
                    // Emptied so that RunRoutines and the destructor do not destroy the frame a
                    // second time.
                    r.handle = {};
                }
            }
        }
        // Components destroyed on their own, on objects that live on.
        std::vector<GameObject*> keep_living;
        for (Component* c : dying) {
            if (!c->object_->removing_) {
                keep_living.push_back(c->object_);
            }
        }
        // Sorted by address just to bring duplicates together: an object losing two components is
        // in the list twice.
        std::sort(keep_living.begin(), keep_living.end());
        keep_living.erase(std::unique(keep_living.begin(), keep_living.end()), keep_living.end());
        for (GameObject* o : keep_living) {
            std::erase_if(o->components_, [](const auto& c) { return c->removing_; });
        }
        std::erase_if(objects_, [](const auto& o) { return o->removing_; });
    }
    // Routines of removed components are freed with the next routine pass.
}

GameObject* World::ObjectById(uint64_t id) const {
    // A dead object is still found until ProcessDestroys removes its id; after that the id yields
    // null for good, as ids are not reused.
    const auto it = object_ids_.find(id);
    return it == object_ids_.end() ? nullptr : it->second;
}

Component* World::ComponentById(uint64_t id) const {
    const auto it = component_ids_.find(id);
    return it == component_ids_.end() ? nullptr : it->second;
}

namespace detail {
GameObject* ResolveObject(uint64_t id) {
    return g_world != nullptr ? g_world->ObjectById(id) : nullptr;
}
Component* ResolveComponent(uint64_t id) {
    return g_world != nullptr ? g_world->ComponentById(id) : nullptr;
}
// 0 stands for no object: ids begin at 1, so looking up 0 gives null.
uint64_t IdOf(const GameObject* object) { return object != nullptr ? object->Id() : 0; }
uint64_t IdOf(const Component* component) { return component != nullptr ? component->Id() : 0; }
} // namespace detail

void World::RemoveAll(bool keep_kept) {
    for (GameObject* root : roots_) {
        if (!keep_kept || !root->keep_on_load_) {
            // MarkDead leaves roots_ alone, so the loop may run over it; detaching happens in
            // ProcessDestroys.
            MarkDead(*root);
        }
    }
    ProcessDestroys();
}

} // namespace mv
