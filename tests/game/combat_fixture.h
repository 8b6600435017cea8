// A small arena for the combat loop: a floor with its navigation mesh, the
// game record and a sound manager, and builders for the route, the player
// with its thrower, monsters with a two-bone ragdoll, and stakes.
#pragma once

#include "game/audio/sound_manager.h"
#include "game/enemies/npc_navmesh.h"
#include "game/enemies/npc_parts.h"
#include "game/enemies/ragdoll.h"
#include "game/flow/catalogue.h"
#include "game/flow/level_handler.h"
#include "game/level/game_parameter.h"
#include "game/player/player_navmesh.h"
#include "game/player/stake.h"
#include "game/player/waypoint.h"
#include "game/screens/game_bar_manager.h"
#include "game/screens/hud_notices.h"
#include "platform/anim/anim.h"
#include "platform/audio/audio_source.h"
#include "platform/core/template.h"
#include "platform/nav/agent.h"
#include "platform/nav/nav.h"
#include "platform/nav/surface.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/camera.h"
#include "platform/ui/graphics.h"

#include "game_fixture.h"

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace combat {

// The game's layers, as the project declares them, and one for boards.
constexpr int kLevel = 3;
constexpr int kNpc = 4;
constexpr int kBodyParts = 5;
constexpr int kStakeLayer = 6;
constexpr int kProps = 7;
constexpr int kPlayerLayer = 8;
constexpr int kTrigger = 10;
constexpr int kBoards = 11;

// What the fixture built is there: stops the run otherwise.
template <class T> T* Must(T* p) {
    // Aborting ends the whole test run, not just one test. It is used because Google Test's ASSERT
    // macros need a function returning void, while the builders below return pointers.
    if (p == nullptr) {
        std::abort();
    }
    return p;
}

// Turns a layer number into a set holding that one layer: Mask(kLevel) is 1 << 3, so bit 3 alone,
// value 8. Pass layer numbers here, not masks.
constexpr mv::LayerSet Mask(int layer) { return {mv::LayerMask{1} << layer}; }

// A template built by a function: enough for stakes, debris and events.
class FnTemplate : public mv::Template {
public:
    using BuildFn = std::function<mv::GameObject*(mv::World&, mv::GameObject*)>;
    FnTemplate(std::string name, BuildFn build)
        : name_(std::move(name)), build_(std::move(build)) {}
    const std::string& Name() const override { return name_; }
    // There is no file behind such a template, so its name stands in for the path.
    const std::string& File() const override { return name_; }

private:
    // The parent is handed on as it came, null included, so the build function must cope with a
    // null parent.
    mv::GameObject* Build(mv::World& world, mv::GameObject* parent) const override {
        return build_(world, parent);
    }
    std::string name_;
    // Held by value for the life of the template. Whatever the function captured by reference has
    // to outlive the template, which is why SetStakeLook captures its look by value.
    BuildFn build_;
};

// How a stake is made: a thin box along its forward axis with three pin
// slots from tail (0) to tip (2), spaced wider than a bone.
struct StakeLook {
    float speed = 25.0f;
    bool gravity = false;
    float length = 1.2f;
    // With 0.45 the slots sit at -0.45, 0 and +0.45 along the stake. Each slot box is 0.1 wide, so
    // the outer ones end at 0.5, inside the stake's half length of 0.6. Keep that in mind when
    // changing one of the two numbers.
    float slot_spacing = 0.45f;
};

// Plain pointers into the world, owned by the world's objects. Copies refer to the same monster,
// and all of them dangle once TearDown has removed the objects.
struct Monster {
    Npc_NavMesh* npc = nullptr;
    // Stays null when the look asked for no agent, so check the look before using it.
    mv::NavMeshAgent* agent = nullptr;
    mv::Animator* animator = nullptr;
    NpcSoundHandler* sound = nullptr;
    mv::AudioSource* step = nullptr;
    mv::AudioSource* growl = nullptr;
    RagdollHandler* ragdoll = nullptr;
    RagdollHider* hider = nullptr;
    mv::GameObject* pelvis = nullptr;
    mv::GameObject* head = nullptr;
    Npc_BodyParts* head_part = nullptr;
    mv::GameObject& object() const { return npc->gameObject(); }
    // Aborts if the bone has no rigid body. Both bones built by MakeMonster have one.
    mv::RigidBody* Body(mv::GameObject* bone) const {
        return Must(bone->GetComponent<mv::RigidBody>());
    }
};
// An aggregate with defaults, so a test names just what differs, as in {.agent = false}.
// Designated initialisers must follow the order of declaration here.
struct MonsterLook {
    bool agent = true;
    bool boss = false;
    float reach = 1.6f; // f_TargetDistBreak: two agents keep about a metre apart
    float speed = 3.0f;
};

} // namespace combat

class CombatFixture : public GameFixture {
protected:
    using Monster = combat::Monster;
    using MonsterLook = combat::MonsterLook;

    // Both systems are built on *world and so depend on it. TearDown resets them by hand before
    // the base fixture's teardown.
    std::unique_ptr<mv::PhysicsSystem> physics;
    std::unique_ptr<mv::NavSystem> nav;
    mv::GameObject* level = nullptr;
    mv::NavMeshSurface* surface = nullptr;
    GameParameter* game = nullptr;
    SoundManager* sounds = nullptr;
    // The same sources the sound manager plays through, kept here so that SfxPlays can count them.
    std::vector<mv::AudioSource*> sfx_channels;
    Waypoint_Union* route = nullptr;
    Player_NavMesh* player = nullptr;
    StakeThrower* thrower = nullptr;
    mv::GameObject* shot_point = nullptr;
    mv::Camera* camera = nullptr;
    mv::GameObject* camera_down = nullptr;
    // Each monster's animator points at this one machine, so it must stay in place for as long as
    // the monsters exist.
    mv::AnimMachine machine;
    // Owned here, while the thrower holds a raw pointer to it. SetStakeLook replaces the object
    // and then renews that pointer.
    std::unique_ptr<combat::FnTemplate> stake_template;
    // The look the current template was built from. Shoot takes its speed from here, so change it
    // through SetStakeLook and not directly, or the two drift apart.
    combat::StakeLook stake_look;

    void SetUp() override {
        GameFixture::SetUp();
        // Some tests call TearDown and SetUp again for each case, so pointers from the earlier
        // world must be cleared. A stale route would make AddPoint skip MakeRoute, and a stale
        // thrower would be written to by SetStakeLook at the end of this function.
        route = nullptr;
        player = nullptr;
        thrower = nullptr;
        sfx_channels.clear();
        const char* names[] = {"Default", "UI",    "HitSphere", "Level",   "Npc",     "BodyParts",
                               "Stake",   "Props", "Player",    "Ragdoll", "Trigger", "Boards"};
        // A name's place in the list is its layer number, so the order must match the constants
        // above: "Level" is entry 3 like kLevel, "Boards" is entry 11 like kBoards.
        for (int i = 0; i < 12; ++i) {
            world->SetLayerName(i, names[i]);
        }
        // The collision pairs are filled in first because the physics system receives the settings
        // when it is constructed.
        mv::PhysicsSettings settings;
        settings.SetLayersCollide(combat::kStakeLayer, combat::kStakeLayer, false);
        settings.SetLayersCollide(combat::kStakeLayer, combat::kPlayerLayer, false);
        // the stake's body passes through bones: only its slots meet them
        settings.SetLayersCollide(combat::kStakeLayer, combat::kBodyParts, false);
        physics = std::make_unique<mv::PhysicsSystem>(*world, settings);
        nav = std::make_unique<mv::NavSystem>(*world);
        MakeMachine();

        level = world->CreateObject("Level");
        surface = level->AddComponent<mv::NavMeshSurface>();
        surface->agentRadius = 0.3f;
        // One unit thick and centred at -0.5, so the walkable top lies at y = 0. It reaches 20
        // units from the origin along x and z.
        Block("Floor", {0, -0.5f, 0}, {40, 1, 40});
        // The floor has to exist before this call, as the mesh is built from what is there. A test
        // that adds blocks later and wants them in the mesh has to build it again.
        ASSERT_TRUE(surface->BuildNavMesh());

        game = Spawn<GameParameter>("GameParameter");
        sounds = Spawn<SoundManager>("SoundManager", [this](SoundManager& s) {
            // Clips are stored so that a clip's index equals its sound number, from 0 up to and
            // including BODY_FALL_01. Each is named after its sound with "sfx_" in front, which
            // the footstep test relies on.
            for (int i = 0; i <= BODY_FALL_01; ++i) {
                s.SoundClip.push_back(std::string("sfx_") + SoundTypeName(i));
            }
            for (int i = 0; i < 2; ++i) {
                mv::GameObject* channel = world->CreateObject("Channel", &s.gameObject());
                sfx_channels.push_back(channel->AddComponent<mv::AudioSource>());
            }
            // The channels are created inside the setup callback, since the manager's fields are
            // to be filled before Spawn returns.
            s.a_SfxSound = sfx_channels;
        });
        // Comes last and needs thrower to be null or valid, because it also updates the thrower's
        // pointer.
        SetStakeLook({});
    }
    void TearDown() override {
        // Objects go first, while the navigation and physics systems their components work with
        // still exist. Resetting the systems earlier would leave live agents and bodies without
        // them.
        world->RemoveAllObjects();
        nav.reset();
        physics.reset();
        GameFixture::TearDown();
    }

    // ---- scene pieces

    mv::GameObject* Block(const std::string& name, mv::Vec3 centre, mv::Vec3 size,
                          int layer = combat::kLevel, mv::GameObject* parent = nullptr) {
        // The batch stays open until the function returns, so position, layer and box size are all
        // set by the time it closes.
        mv::World::BuildBatch batch(*world);
        // Without a parent the block goes under the level object. The position set next is a world
        // position, so a moved parent does not shift it.
        mv::GameObject* o = world->CreateObject(name, parent != nullptr ? parent : level);
        o->transform().SetPosition(centre);
        o->SetLayer(layer);
        o->AddComponent<mv::BoxCollider>()->size = size;
        return o;
    }

    void MakeRoute() {
        mv::World::BuildBatch batch(*world);
        route = world->CreateObject("Route", level)->AddComponent<Waypoint_Union>();
    }
    Waypoint_Node* AddPoint(const std::string& name, mv::Vec3 at, enum_WayPointType kind,
                            float radius = 12.0f) {
        // The first point creates the route, so tests need not call MakeRoute themselves. Later
        // points join the same route.
        if (route == nullptr) {
            MakeRoute();
        }
        mv::World::BuildBatch batch(*world);
        mv::GameObject* o = world->CreateObject(name, &route->gameObject());
        o->transform().SetPosition(at);
        auto* node = o->AddComponent<Waypoint_Node>();
        node->en_WayPointType = kind;
        node->f_GetNpcRadiusAround = radius;
        return node;
    }

    // The player at `at`, facing +z, with camera, low viewpoint and thrower.
    // setup runs before its creation hooks.
    Player_NavMesh* MakePlayer(mv::Vec3 at, bool agent = true,
                               const std::function<void(Player_NavMesh&)>& setup = {}) {
        // Creation hooks wait for this batch to close on return. That is what lets the fields
        // below, and the caller's setup, be filled in after the components have been added.
        mv::World::BuildBatch batch(*world);
        mv::GameObject* o = world->CreateObject("Player", level);
        o->SetTag("Player");
        o->SetLayer(combat::kPlayerLayer);
        o->transform().SetPosition(at);
        // Tests that want the player to stay on its spot pass false and get no agent.
        if (agent) {
            auto* a = o->AddComponent<mv::NavMeshAgent>();
            a->radius = 0.3f;
        }
        mv::GameObject* cam = world->CreateObject("Camera", o);
        cam->transform().SetLocalPosition({0, 1.6f, 0});
        camera = cam->AddComponent<mv::Camera>();
        camera_down = world->CreateObject("CameraDown", o);
        camera_down->transform().SetLocalPosition({0, 0.3f, -0.5f});
        mv::GameObject* gun = world->CreateObject("StakeThrower", o);
        gun->transform().SetLocalPosition({0.3f, 1.4f, 0.2f});
        thrower = gun->AddComponent<StakeThrower>();
        shot_point = world->CreateObject("ShotPoint", gun);
        // Half a unit ahead of the gun. With the player unrotated, stakes start at (0.3, 1.4, 0.7)
        // from the player's position.
        shot_point->transform().SetLocalPosition({0, 0, 0.5f});
        thrower->t_ShotPoint = &shot_point->transform();
        // A borrowed pointer to the template current at this moment. A later SetStakeLook call
        // points the thrower at the new one.
        thrower->m_StakePref = stake_template.get();
        player = o->AddComponent<Player_NavMesh>();
        player->m_Camera = camera;
        player->m_CameraDownPos = camera_down;
        player->m_StakeThrower = thrower;
        player->f_WalkSpeed = 4.0f;
        player->fWayPointDistBreak = 0.25f;
        // Runs after the defaults above, so a test can override any of them. An empty function
        // counts as false and is skipped.
        if (setup) {
            setup(*player);
        }
        return player;
    }

    // A monster at `at`: root (tag "Npc") with agent and walker, a body with
    // animator and sounds, and a ragdoll of a pelvis and a head, each bone a
    // kinematic body with a collider and a hit zone.
    Monster MakeMonster(const std::string& name, mv::Vec3 at, MonsterLook look = {}) {
        Monster m;
        // Covers root, body, sounds and ragdoll together, so components that refer to each other
        // are wired before their hooks run.
        mv::World::BuildBatch batch(*world);
        mv::GameObject* root = world->CreateObject(name, level);
        root->SetTag("Npc");
        root->SetLayer(combat::kNpc);
        root->transform().SetPosition(at);
        if (look.agent) {
            m.agent = root->AddComponent<mv::NavMeshAgent>();
            m.agent->radius = 0.3f;
        }
        m.npc = root->AddComponent<Npc_NavMesh>();
        m.npc->b_Boss = look.boss;
        m.npc->f_TargetDistBreak = look.reach;
        m.npc->f_WalkSpeed = look.speed;
        // A single hit sound makes the result predictable: a test can expect exactly BODY_HIT_01.
        m.npc->en_StakeHitSound = {BODY_HIT_01};

        mv::GameObject* body = world->CreateObject("Body", root);
        m.animator = body->AddComponent<mv::Animator>();
        m.animator->controller = &machine;
        body->AddComponent<AnimationHandler>();
        mv::GameObject* voice = world->CreateObject("Voice", body);
        m.step = voice->AddComponent<mv::AudioSource>();
        // The growl has its own source, apart from the footsteps, so that their play counts can be
        // checked separately.
        m.growl = world->CreateObject("Growl", body)->AddComponent<mv::AudioSource>();
        m.sound = voice->AddComponent<NpcSoundHandler>();
        m.sound->a_SfxStepSound = m.step;
        m.sound->en_StepClip = {STEP_01, STEP_02};
        m.sound->a_NpcSfxSound = m.growl;
        m.sound->a_AngryClip = {"growl_01"};

        mv::GameObject* rig = world->CreateObject("Ragdoll", root);
        m.pelvis = Bone(rig, "Pelvis", {0, 0.9f, 0}, 0.25f);
        // The head hangs from the pelvis, so its offset adds up: 0.9 + 0.7 puts it 1.6 above the
        // root. The spheres span 0.65 to 1.15 and 1.45 to 1.75, leaving a gap between the two hit
        // zones.
        m.head = Bone(m.pelvis, "Head", {0, 0.7f, 0}, 0.15f);
        m.head_part = m.head->GetComponent<Npc_BodyParts>();
        m.ragdoll = rig->AddComponent<RagdollHandler>();
        // Set by hand after the bones exist; the pelvis is the root of the bone chain.
        m.ragdoll->PelvisPhysicsBody = m.pelvis->GetComponent<mv::RigidBody>();
        m.hider = rig->AddComponent<RagdollHider>();
        return m;
    }

    // A stake as the thrower makes it, flying from `from` toward `to`.
    Stake* Shoot(mv::Vec3 from, mv::Vec3 to, mv::GameObject* parent = nullptr) {
        // The two points must differ, since their difference gives both the facing and the flight
        // direction. The rotation lays the stake's long z axis along its path.
        mv::GameObject* o =
            world->Instantiate(*stake_template, from, mv::Quat::LookRotation(to - from), parent);
        Must(o->GetComponent<mv::RigidBody>())
            ->SetVelocity((to - from).Normalized() * stake_look.speed);
        return Must(o->GetComponent<Stake>());
    }
    // A stake held still at `at`, its slots free, not yet stuck (for direct
    // calls).
    Stake* IdleStake(mv::Vec3 at = {0, 5, 0}) {
        mv::GameObject* o = world->Instantiate(*stake_template, at, mv::Quat::Identity(), nullptr);
        // A kinematic body ignores gravity and forces, so the stake stays put until a test passes
        // it on by hand.
        Must(o->GetComponent<mv::RigidBody>())->SetKinematic(true);
        return Must(o->GetComponent<Stake>());
    }
    void SetStakeLook(combat::StakeLook look) {
        stake_look = look;
        // The look is captured by value, so stakes built later keep this look even if the caller's
        // copy changes. Assigning here destroys the former template, and pointers to it go stale.
        stake_template = std::make_unique<combat::FnTemplate>(
            "Stake", [look](mv::World& w, mv::GameObject* parent) {
                mv::GameObject* o = w.CreateObject("Stake", parent);
                o->SetLayer(combat::kStakeLayer);
                auto* shape = o->AddComponent<mv::BoxCollider>();
                // The length goes on z, the forward axis that Shoot turns toward the target.
                shape->size = {0.05f, 0.05f, look.length};
                auto* body = o->AddComponent<mv::RigidBody>();
                body->mass = 0.1f;
                body->useGravity = look.gravity;
                // At 25 units a second a frame of 1/60 s covers about 0.42 units, enough to step
                // over something thin. Continuous detection checks the way in between.
                body->collisionDetection = mv::CollisionDetection::CONTINUOUS;
                auto* stake = o->AddComponent<Stake>();
                stake->f_StartVelocity = look.speed;
                stake->lm_Land = combat::Mask(combat::kLevel);
                stake->lm_Obstacle = combat::Mask(combat::kProps);
                stake->lm_Interaction = combat::Mask(combat::kBoards);
                for (int i = 0; i < 3; ++i) {
                    mv::GameObject* s = w.CreateObject("Slot" + std::to_string(i), o);
                    // The slots need a layer of their own: on the stake layer they would inherit
                    // its ban on body parts and miss the bones.
                    s->SetLayer(combat::kTrigger);
                    // Subtracting 1 centres the row on the stake: slots 0, 1 and 2 land at -0.45,
                    // 0 and +0.45 with the default spacing.
                    s->transform().SetLocalPosition(
                        {0, 0, static_cast<float>(i - 1) * look.slot_spacing});
                    auto* trigger = s->AddComponent<mv::BoxCollider>();
                    trigger->isTrigger = true;
                    trigger->size = {0.1f, 0.1f, 0.1f};
                    // Pushed in loop order, so the list index is the slot number from tail to tip.
                    stake->m_StakeImpactTriger.push_back(s->AddComponent<StakeImpactTriger>());
                }
                return o;
            });
        // The old template is gone by now, so an existing thrower must be moved to the new one
        // before it next makes a stake.
        if (thrower != nullptr) {
            thrower->m_StakePref = stake_template.get();
        }
    }

    // The level flow around the arena: the arena is the loaded level, its
    // PlayGround names the player. Runs no frame.
    LevelHandler* MakeLevelHandler() {
        {
            // The inner scope closes the batch before the handler is spawned, so the PlayGround is
            // fully wired by then.
            mv::World::BuildBatch batch(*world);
            auto* ground = level->AddComponent<PlayGround>();
            // Copies the pointers as they stand, so build the player and the route first. Either
            // one is null if the test has not made it yet.
            ground->m_Player_NavMesh = player;
            ground->m_Waypoint_Union = route;
        }
        return Spawn<LevelHandler>("LevelHandler", [this](LevelHandler& h) {
            h.m_PlayGround = level;
            h.b_UsedCurentPlayGround = true;
        });
    }
    // The panel manager with a kill notice of two labels; texts by index.
    std::vector<mv::Label*> MakeKillNotice() {
        std::vector<mv::Label*> labels;
        Spawn<GameBarManager>("GameBar", [this, &labels](GameBarManager& m) {
            mv::GameObject* notice = world->CreateObject("KillNotify", &m.gameObject());
            auto* panel = notice->AddComponent<Pnl_KillNotify>();
            panel->m_TextList = {"KILL_NONE", "KILL_DOUBLE", "KILL_TRIPLE"};
            for (int i = 0; i < 2; ++i) {
                mv::GameObject* l = world->CreateObject("Label" + std::to_string(i), notice);
                // The callback fills the caller's vector by reference, in the same order as the
                // panel's own list, so labels[i] is the panel's entry i.
                labels.push_back(l->AddComponent<mv::Label>());
                panel->m_KillNotifyList.push_back(l);
            }
            m.m_KillNotify = notice;
        });
        return labels;
    }

    template <class T> static T* Must(T* p) { return combat::Must(p); }

    // ---- time

    void Frame(float dt = 1.0f / 60.0f) { world->Frame(dt); }
    void Frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) {
            Frame(dt);
        }
    }
    // Frames of 1/60 s until done() or the time runs out; true when done.
    template <class F> bool RunUntil(float seconds, F done) {
        // The limit is a whole number of frames, rounded down: 5 seconds is 300 frames. The
        // condition is checked after each frame, so at least one frame passes even if it already
        // held, and a limit below one frame returns false without running.
        for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i) {
            Frame();
            if (done()) {
                return true;
            }
        }
        return false;
    }

    // Drops the height, so a difference in y between two pivots does not count as distance.
    static float Flat(mv::Vec3 a, mv::Vec3 b) { return mv::Distance({a.x, 0, a.z}, {b.x, 0, b.z}); }
    std::string AnimState(const Monster& m) const { return m.animator->CurrentState(); }
    // Sums over the channels, so it does not matter which one played. The count runs on through
    // the test: take it before and after an action and compare.
    int SfxPlays() const {
        int n = 0;
        for (const mv::AudioSource* c : sfx_channels) {
            n += c->PlayCount();
        }
        return n;
    }

private:
    mv::GameObject* Bone(mv::GameObject* parent, const std::string& name, mv::Vec3 local,
                         float size) {
        mv::GameObject* b = world->CreateObject(name, parent);
        b->SetLayer(combat::kBodyParts);
        b->transform().SetLocalPosition(local);
        b->AddComponent<mv::SphereCollider>()->radius = size;
        // Kinematic bones follow the animated pose. The tests read this flag to tell an animated
        // monster from a limp one.
        b->AddComponent<mv::RigidBody>()->isKinematic = true;
        b->AddComponent<Npc_BodyParts>();
        return b;
    }
    // One state per trigger the game sets, entered at once from any state.
    void MakeMachine() {
        const char* triggers[] = {"t_SetWalk_01", "t_SetWalk_02", "t_Attack_01", "t_Attack_02",
                                  "t_Hit_01",     "t_Hit_02",     "t_Idle_01"};
        // State 0 is the start state, so trigger i leads to state i + 1: "t_Idle_01" is trigger 6
        // and state 7. Inserting another state ahead of the loop would shift every target.
        machine.states.push_back({"Start", nullptr, 1.0f});
        for (int i = 0; i < 7; ++i) {
            machine.param_names.emplace_back(triggers[i]);
            machine.param_types.push_back(mv::AnimParamType::Trigger);
            machine.param_defaults.push_back(false);
            // A state bears the name of its trigger, so AnimState can be compared with the
            // trigger's name directly.
            machine.states.push_back({triggers[i], nullptr, 1.0f});
            mv::AnimTransition t;
            t.from = -1;
            t.to = i + 1;
            t.conditions.push_back({i, true});
            t.fade = 0.0f;
            machine.transitions.push_back(t);
        }
    }
};
