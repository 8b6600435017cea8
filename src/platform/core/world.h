// The world: every scene object, the clocks, the frame loop, scenes and
// templates. One world exists at a time; game code reaches it through its
// components (Component::world()) or World::Current().
//
// A frame, in order (World::Frame):
//   1. input: the pointer events queued since the last frame are applied
//   2. clocks: game time advances by the frame time times the time scale
//      then each system's FrameStart (the widget toolkit delivers presses)
//   3. first-frame hooks (OnStart) of components that became active
//   4. fixed physics steps, as many as the scaled time needs (0.02 s each):
//        every component's OnPhysicsStep, then each system's PhysicsStep
//        (the physics world steps and delivers contacts and trigger entries)
//   5. first-frame hooks of components that became active during the steps
//   6. per-frame hooks (OnFrame), then late per-frame hooks (OnLateFrame)
//   7. routines whose wait is over resume
//   8. each system's FrameEnd (widgets, tweens, audio)
//   9. delayed destroys that fall due, then end-of-frame destroys
//  10. a requested scene load
// Drawing follows the frame, outside the world.
#pragma once

#include "platform/core/class_info.h"
#include "platform/core/handle.h"
#include "platform/core/input.h"
#include "platform/core/layers.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/random.h"
#include "platform/core/scene_index.h"
#include "platform/core/status.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace mv {

class IPrefs;
class Template;

// Builds scenes by build index (the content kind implements it).
class ISceneSource {
public:
    virtual ~ISceneSource() = default;
    virtual int SceneCount() const = 0;
    // Creates the scene's root objects inside the world's build batch.
    virtual Status BuildScene(World& world, int index) = 0;
};

// Engine pieces the world steps (physics, widgets, audio); called by World::Frame.
class IEngineSystem {
public:
    virtual ~IEngineSystem() = default;
    // once per frame, after input and clocks, before first-frame hooks
    virtual void FrameStart() {}
    // once per fixed physics step, after every component's OnPhysicsStep; dt in seconds
    virtual void PhysicsStep(float /*dt*/) {}
    // once per frame, after routines and before end-of-frame destroys
    virtual void FrameEnd() {}
    // when an object is removed, before its components are freed
    virtual void ObjectRemoved(GameObject& /*object*/) {}
};

struct WorldConfig {
    uint64_t seed = 1;
    // Fixed physics step in seconds.
    float fixed_step = 0.02f;
    // Longest frame time the clocks take in one frame, in seconds; a longer
    // stall (a debugger, a slow load) does not run a burst of physics steps.
    float max_frame_time = 1.0f / 3.0f;
};

class World {
public:
    explicit World(WorldConfig config = {});
    World(const World&) = delete;
    World& operator=(const World&) = delete;
    // Removes every object (OnDisable, OnDestroy) and clears every
    // registered class's static slots.
    ~World();

    // The live world, or null.
    static World* Current();

    ComponentRegistry& Registry() { return registry_; }
    Logger& GetLogger() { return logger_; }
    Random& Rand() { return random_; }
    Input& GetInput() { return input_; }
    // The preferences store; null until the app provides one.
    IPrefs* Prefs() const { return prefs_; }
    void SetPrefs(IPrefs* prefs) { prefs_ = prefs; }

    // Platform services by their interface type (haptics, ads, analytics ...);
    // the app sets them, null when absent. The world does not own them.
    template <class T> T* Service() const {
        const auto it = services_.find(std::type_index(typeid(T)));
        return it == services_.end() ? nullptr : static_cast<T*>(it->second);
    }
    template <class T> void SetService(T* service) {
        services_[std::type_index(typeid(T))] = service;
    }

    // ---- time. Game time is scaled; real time is not. Seconds.
    float GameTime() const { return static_cast<float>(game_time_); }
    double GameTimeExact() const { return game_time_; }
    // This frame's scaled frame time; the fixed step inside a physics step.
    float DeltaTime() const { return in_physics_step_ ? config_.fixed_step : delta_time_; }
    float UnscaledDeltaTime() const { return unscaled_delta_time_; }
    float RealTime() const { return static_cast<float>(real_time_); }
    double RealTimeExact() const { return real_time_; }
    float FixedDeltaTime() const { return config_.fixed_step; }
    float TimeScale() const { return time_scale_; }
    // scale >= 0; 0 stops game time, physics steps and routines on game time.
    void SetTimeScale(float scale);
    int64_t FrameCount() const { return frame_count_; }
    int64_t PhysicsStepCount() const { return physics_steps_; }
    bool InPhysicsStep() const { return in_physics_step_; }

    // ---- objects
    // A new active root (or child of parent) with no components.
    GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
    // Instantiates a template with its root at a world pose, under parent
    // (null for a root). The new components' OnCreate and OnEnable have run
    // when this returns.
    GameObject* Instantiate(const Template& templ, Vec3 position, Quat rotation,
                            GameObject* parent = nullptr);
    GameObject* Instantiate(const Template& templ, GameObject* parent = nullptr);
    // With delay 0 the object is dead at once (no more hooks, finds skip it)
    // and removed with its children at the end of the frame; with a delay in
    // game seconds (> 0) it lives on until then.
    void Destroy(GameObject* object, float delay = 0.0f);
    void Destroy(Component* component);
    // Keeps the object's whole hierarchy (from its root) across scene loads.
    void KeepOnLoad(GameObject* object);
    // Panel activation: activates the object, and when none of its direct
    // children is active, activates them too by the same rule.
    void ActivatePanel(GameObject* object);

    const std::vector<GameObject*>& Roots() const { return roots_; }
    // By path from a root ("Canvas/Panel/Title") or, without a slash, the
    // first active object with that name. Null when none.
    GameObject* Find(std::string_view path_or_name) const;
    // Active objects with the tag, in hierarchy order.
    std::vector<GameObject*> FindWithTag(std::string_view tag) const;
    GameObject* FindFirstWithTag(std::string_view tag) const;
    // The first component of type T (or derived) in the scene, in hierarchy
    // order; inactive objects are skipped unless include_inactive. These read
    // the world's per-type lists (SceneIndex), never walk the scene, and may
    // be called at any point of a frame: what they return is a copy.
    template <class T> T* FindComponent(bool include_inactive = false) const {
        for (const SceneIndex::Entry& e : TypeEntries<T>()) {
            if (Findable(*e.component, include_inactive)) {
                return static_cast<T*>(e.as);
            }
        }
        return nullptr;
    }
    template <class T> std::vector<T*> FindComponents(bool include_inactive = false) const {
        std::vector<T*> out;
        for (const SceneIndex::Entry& e : TypeEntries<T>()) {
            if (Findable(*e.component, include_inactive)) {
                out.push_back(static_cast<T*>(e.as));
            }
        }
        return out;
    }
    // What top.GetComponentsInChildren<T>() finds (top and below it, in
    // hierarchy order), read from the per-type list.
    template <class T>
    std::vector<T*> FindComponentsUnder(const GameObject& top,
                                        bool include_inactive = false) const {
        std::vector<T*> out;
        for (const SceneIndex::Entry& e : TypeEntries<T>()) {
            if (Findable(*e.component, include_inactive) &&
                e.component->transform().IsChildOf(top.transform())) {
                out.push_back(static_cast<T*>(e.as));
            }
        }
        return out;
    }
    // Changes whenever what a path find (Transform::Find, Find) answers may
    // change: an object made, renamed, re-parented, moved among its
    // siblings, destroyed or removed. A component may keep what it found by
    // path for as long as this stays the same.
    uint64_t StructureVersion() const { return structure_version_; }
    // Every live object, in creation order (tests and the trace).
    size_t ObjectCount() const;
    // By identity (GameObject::Id, Component::Id): what handles resolve
    // through. Null once removed, and for 0.
    GameObject* ObjectById(uint64_t id) const;
    Component* ComponentById(uint64_t id) const;

    // Adds a component by registered class (content loading). Null when the
    // class is not registered.
    Component* AddComponent(GameObject& object, const ClassInfo& cls);

    // ---- layers: 32 named layers; unnamed ones are "".
    void SetLayerName(int layer, std::string name);
    const std::string& LayerName(int layer) const;
    // -1 for an unknown name.
    int LayerIndex(std::string_view name) const;
    // The mask of the named layers; unknown names add nothing.
    LayerMask MaskOf(std::initializer_list<std::string_view> names) const;

    // The scene's ambient light colour, which the renderer adds to every surface.
    Color AmbientLight() const { return ambient_light_; }
    void SetAmbientLight(Color colour) { ambient_light_ = colour; }

    // ---- scenes
    void SetSceneSource(ISceneSource* source) { scenes_ = source; }
    int SceneCount() const;
    // Build index of the loaded scene, -1 before the first load.
    int ActiveSceneIndex() const { return active_scene_; }
    // Loads the scene at the end of this frame: every object not kept across
    // loads is removed, then the scene is built.
    void LoadScene(int index);
    // Loads at once (start-up, tests). Fails for an index outside the build
    // or a scene that does not build; the world is unchanged then.
    Status LoadSceneNow(int index);

    // Where a world point appears on screen, in pixels (see Input); false
    // when no main camera sees it. The camera kind provides it.
    using ScreenProjector = std::function<bool(Vec3 world_point, Vec2* screen)>;
    void SetScreenProjector(ScreenProjector projector) { projector_ = std::move(projector); }
    bool WorldToScreen(Vec3 world_point, Vec2* screen) const {
        return projector_ ? projector_(world_point, screen) : false;
    }

    // Switches the widget toolkit's language by its two-letter code ("EN");
    // an unknown code leaves the language as it is. The toolkit provides it.
    using LanguageSink = std::function<void(std::string_view code)>;
    void SetLanguageSink(LanguageSink sink) { language_ = std::move(sink); }
    void SetLanguage(std::string_view code) const {
        if (language_) {
            language_(code);
        }
    }
    // The player's language as the main loop found it before the first
    // scene (--lang, else the system's locale), a two-letter code with a
    // string table; "" when it found none. The game record takes it up.
    void SetPlayerLanguage(std::string code) { player_language_ = std::move(code); }
    const std::string& PlayerLanguage() const { return player_language_; }

    // ---- the main loop
    // Runs one frame of the given unscaled length in seconds (>= 0).
    void Frame(float frame_time);
    void RequestQuit() { quit_requested_ = true; }
    // Runs every live component's OnQuit, once; the app calls it before it
    // tears the world down.
    void NotifyQuit();
    // Removes every object now (OnDisable, OnDestroy), while the engine
    // systems made after the world still exist to hear it.
    void RemoveAllObjects() { RemoveAll(false); }
    bool QuitRequested() const { return quit_requested_; }
    void AddSystem(IEngineSystem* system);
    void RemoveSystem(IEngineSystem* system);

    // While a batch is open, new components wait for OnCreate and OnEnable
    // until the outermost batch closes, so a whole tree is wired first.
    class BuildBatch {
    public:
        explicit BuildBatch(World& world);
        ~BuildBatch();
        BuildBatch(const BuildBatch&) = delete;
        BuildBatch& operator=(const BuildBatch&) = delete;

    private:
        World& world_;
    };

private:
    friend class GameObject;
    friend class Component;
    friend class Transform;

    struct RoutineEntry {
        uint64_t id;
        Component* owner;
        Routine::Handle handle;
    };

    void RegisterComponent(Component* c);
    // Brings the component's hooks in line with its flags and its object.
    void Refresh(Component& c);
    void RefreshTree(GameObject& object);
    void UpdateHierarchyFlags(GameObject& object);
    void RunStarts();
    void RunRoutines();
    void ProcessDestroys();
    void MarkDead(GameObject& object);
    void RemoveObject(GameObject& object);
    void RemoveAll(bool keep_kept);
    void DetachFromParent(GameObject& object);
    uint64_t AddRoutine(Component& owner, Routine routine);
    void StopRoutines(const Component& owner);
    void StopRoutine(const Component& owner, uint64_t id);
    void ActivatePanelRule(GameObject& object);
    // The first active object in hierarchy order that matches.
    GameObject* FirstActive(const std::function<bool(const GameObject&)>& match) const;
    template <class T> static void* CastTo(Component* c) {
        return dynamic_cast<std::remove_cv_t<T>*>(c);
    }
    template <class T> const std::vector<SceneIndex::Entry>& TypeEntries() const {
        return index_.Components(std::type_index(typeid(T)), &CastTo<T>, components_);
    }
    // What a walk of the scene would reach: not destroyed, under no
    // destroyed parent, and active in the hierarchy unless include_inactive.
    static bool Findable(const Component& c, bool include_inactive);
    static bool Findable(const GameObject& o, bool include_inactive);

    WorldConfig config_;
    ComponentRegistry registry_;
    Logger logger_;
    Random random_;
    Input input_;
    IPrefs* prefs_ = nullptr;
    ISceneSource* scenes_ = nullptr;
    std::vector<IEngineSystem*> systems_;
    ScreenProjector projector_;
    std::unordered_map<std::type_index, void*> services_;
    LanguageSink language_;
    std::string player_language_;

    double game_time_ = 0.0;
    double real_time_ = 0.0;
    double physics_accumulator_ = 0.0;
    float delta_time_ = 0.0f;
    float unscaled_delta_time_ = 0.0f;
    float time_scale_ = 1.0f;
    int64_t frame_count_ = 0;
    int64_t physics_steps_ = 0;
    bool in_physics_step_ = false;

    std::vector<std::unique_ptr<GameObject>> objects_;
    // every object and component not yet removed, by identity
    std::unordered_map<uint64_t, GameObject*> object_ids_;
    std::unordered_map<uint64_t, Component*> component_ids_;
    std::vector<GameObject*> roots_;
    std::vector<Component*> components_; // creation order; dead ones leave at frame end
    // Per hook, the components that may want it (components_'s order): one
    // whose class leaves the hook to the base leaves the list after its
    // first call, so a frame calls only what does something.
    struct HookList {
        uint8_t unused_bit;
        std::vector<Component*> members;
    };
    HookList frame_hooks_{Component::kNoFrame, {}};
    HookList late_hooks_{Component::kNoLateFrame, {}};
    HookList step_hooks_{Component::kNoPhysicsStep, {}};
    // Calls hook on every live, started member, then drops those that left
    // it to the base.
    void RunHook(HookList& list, void (Component::*hook)());
    // components by type and objects by tag (the finds read them)
    mutable SceneIndex index_{roots_};
    std::vector<Component*> start_queue_;
    std::vector<Component*> batch_pending_;
    int batch_depth_ = 0;
    bool has_dead_ = false;
    uint64_t structure_version_ = 1;
    bool has_delayed_ = false;

    std::vector<RoutineEntry> routines_;
    Routine::Handle running_routine_; // the routine being resumed, if any
    uint64_t next_routine_id_ = 1;

    std::array<std::string, kLayerCount> layer_names_;
    Color ambient_light_{0.2f, 0.2f, 0.2f, 1.0f};
    int active_scene_ = -1;
    int pending_scene_ = -1;
    bool quit_requested_ = false;
    bool quit_notified_ = false;
};

// The live world's preferences store; null when none is set.
IPrefs* Prefs();

} // namespace mv
