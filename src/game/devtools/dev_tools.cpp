/*
 * Developer helpers that act on the running game: ending or picking a level, flying a separate
 * camera, steering a monster by hand and browsing a monster's animations on a small stage. The
 * level functions write to the game's shared singletons and refuse with false when these are not
 * ready. The other three are objects with a begin and an end call: each takes something over or
 * creates it, is fed input or time by its caller, and puts things back or destroys them at the
 * end. They check for objects destroyed in the meantime before restoring or removing them.
 */
#include "game/devtools/dev_tools.h"

#include "game/enemies/npc_navmesh.h"
#include "game/flow/catalogue.h"
#include "game/flow/level_handler.h"
#include "game/level/game_parameter.h"
#include "platform/anim/anim.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/template.h"
#include "platform/core/world.h"
#include "platform/nav/nav.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/material.h"

#include <cmath>
#include <limits>

namespace dev {

// Raises the win or lose flag and leaves the ending to the level's own flow. It refuses outside
// LEVEL_PLAY, so a level that is not in play does not get a result.
bool FinishLevel(bool win) {
    LevelHandler* level = LevelHandler::instace;
    GameParameter* g = GameParameter::instace;
    if (level == nullptr || g == nullptr || level->en_LevelHandlerState != LEVEL_PLAY) {
        return false;
    }
    if (win) {
        g->bTaskComplite = true;
    } else {
        g->b_GameLose = true;
    }
    mv::Log(win ? "dev: the level is won by the cheat" : "dev: the level is lost by the cheat");
    return true;
}

std::vector<std::string> LevelNames() {
    std::vector<std::string> names;
    if (const PlayGroundHandler* catalogue = PlayGroundHandler::instace) {
        for (const mv::Template* t : catalogue->m_PlayGroundList) {
            // A null entry still adds an empty name, so a position in this list is also the index
            // PlayLevel expects.
            names.push_back(t != nullptr ? t->Name() : "");
        }
    }
    return names;
}

bool PlayLevel(int index) {
    const PlayGroundHandler* catalogue = PlayGroundHandler::instace;
    LevelHandler* level = LevelHandler::instace;
    GameParameter* g = GameParameter::instace;
    if (catalogue == nullptr || level == nullptr || g == nullptr || index < 0 ||
        index >= static_cast<int>(catalogue->m_PlayGroundList.size()) ||
        catalogue->m_PlayGroundList[static_cast<size_t>(index)] == nullptr) {
        return false;
    }
    // The index must be in place before the restart, so that the restart finds the new choice.
    g->i_CurentLevel = index;
    level->RestartLevel();
    mv::Log("dev: level " + std::to_string(index) + " picked");
    return true;
}

// ---- free camera

bool FreeCamera::Start(mv::World& world) {
    if (Active()) {
        return true;
    }
    // Looked up before the new camera exists, since that one gets the MainCamera tag too and could
    // be found instead.
    mv::Camera* main = mv::Camera::Main(world);
    world_ = &world;
    mv::GameObject* eye = world.CreateObject("DevFreeCamera");
    eye->SetTag("MainCamera");
    camera_ = eye->AddComponent<mv::Camera>();
    if (main != nullptr) {
        camera_->fieldOfView = main->fieldOfView;
        camera_->nearClipPlane = main->nearClipPlane;
        camera_->farClipPlane = main->farClipPlane;
        camera_->cullingMask = main->cullingMask;
        camera_->depth = main->depth;
        const mv::Transform& t = main->gameObject().transform();
        eye->transform().SetPositionAndRotation(t.Position(), t.Rotation());
        // The old camera is switched off, not destroyed, and remembered so that Stop can switch it
        // on again. Without a main camera, previous_ stays null and the new camera keeps its
        // default settings and place.
        main->SetEnabled(false);
        previous_ = main;
    }
    const mv::Vec3 e = eye->transform().EulerAngles();
    // Brings the angle into -180 to 180, because Fly clamps pitch to 89 either way. A slight
    // upward look of 350 becomes -10; left as 350 it would snap to 89, straight down, on the first
    // move.
    pitch_ = e.x > 180.0f ? e.x - 360.0f : e.x;
    yaw_ = e.y;
    return true;
}

// move is in units per second: x to the side, y along the world's up, z along the view. turn is
// added as degrees without dt, so the caller scales it.
void FreeCamera::Fly(mv::Vec3 move, mv::Vec2 turn, float dt) {
    if (!Active()) {
        return;
    }
    yaw_ += turn.x;
    pitch_ = mv::Clamp(pitch_ - turn.y, -89.0f, 89.0f); // pitch down is positive
    mv::Transform& t = camera_->gameObject().transform();
    // Rotates first, so the step below already follows the new heading.
    t.SetRotation(mv::Quat::Euler({pitch_, yaw_, 0.0f}));
    t.Translate((t.Right() * move.x + mv::Vec3::Up() * move.y + t.Forward() * move.z) * dt);
}

void FreeCamera::Stop() {
    if (!Active()) {
        return;
    }
    world_->Destroy(&camera_->gameObject());
    // The old camera may have been destroyed while the free one flew, in which case there is
    // nothing to switch back on.
    if (previous_ != nullptr && !previous_->IsDestroyed()) {
        previous_->SetEnabled(true);
    }
    camera_ = nullptr;
    previous_ = nullptr;
}

mv::Vec3 FreeCamera::Position() const {
    return Active() ? camera_->gameObject().transform().Position() : mv::Vec3{};
}

// ---- a monster on the keyboard

bool DrivenMonster::Take(mv::World& world) {
    // Gives back the monster driven before, since stopped_ holds the parts of one monster at a
    // time. This happens even if no new one is found.
    Release();
    const mv::Camera* eye = mv::Camera::Main(world);
    const mv::Vec3 from = eye != nullptr ? eye->gameObject().transform().Position() : mv::Vec3{};
    Npc_NavMesh* best = nullptr;
    float best_d = std::numeric_limits<float>::max();
    for (Npc_NavMesh* npc : world.FindComponents<Npc_NavMesh>()) {
        const float d = mv::Distance(npc->transform().Position(), from);
        // Takes the nearest living monster, measured from the main camera, or from the origin
        // without one.
        if (!npc->bDead && d < best_d) {
            best = npc;
            best_d = d;
        }
    }
    if (best == nullptr) {
        return false;
    }
    world_ = &world;
    monster_ = &best->gameObject();
    mv::Component* parts[] = {best, monster_->GetComponent<mv::NavMeshAgent>()};
    for (mv::Component* c : parts) {
        // Remembers just the parts that were running, so Release does not switch on something the
        // game itself had turned off. With the behaviour and its agent stopped, neither competes
        // with Drive for the transform.
        if (c != nullptr && c->Enabled()) {
            c->SetEnabled(false);
            stopped_.push_back(c);
        }
    }
    mv::Log("dev: driving " + monster_->Name());
    return true;
}

void DrivenMonster::Drive(mv::Vec2 stick, float speed, float dt) {
    if (monster_ == nullptr || monster_->IsDestroyed() || world_ == nullptr) {
        return;
    }
    const mv::Camera* eye = mv::Camera::Main(*world_);
    mv::Vec3 forward =
        eye != nullptr ? eye->gameObject().transform().Forward() : mv::Vec3::Forward();
    // Flattened, so that a camera looking down still drives the monster along the ground.
    forward.y = 0.0f;
    forward = forward.Normalized();
    // Up x forward points to the right here: a forward of +z gives +x.
    const mv::Vec3 right = mv::Cross(mv::Vec3::Up(), forward);
    const mv::Vec3 dir =
        right * mv::Clamp(stick.x, -1.0f, 1.0f) + forward * mv::Clamp(stick.y, -1.0f, 1.0f);
    // With the stick at rest the monster keeps its facing; a zero direction could not be turned
    // into a rotation.
    if (dir.SqrLength() < 1e-6f) {
        return;
    }
    mv::Transform& t = monster_->transform();
    // dir keeps the stick's strength: half forward at speed 2 moves 1 unit per second. Just the
    // facing below uses the normalized direction.
    t.Translate(dir * (speed * dt));
    t.SetRotation(mv::Quat::LookRotation(dir.Normalized()));
}

// Can be called at any time, also twice, as the list is emptied. Parts destroyed meanwhile are
// skipped.
void DrivenMonster::Release() {
    for (mv::Component* c : stopped_) {
        if (!c->IsDestroyed()) {
            c->SetEnabled(true);
        }
    }
    stopped_.clear();
    monster_ = nullptr;
}

// ---- animation browser

namespace {

// A bone by its path below the animated object ("" is the object itself).
mv::GameObject* Bone(mv::GameObject* root, const std::string& path) {
    mv::GameObject* at = root;
    size_t start = 0;
    // Goes down one name per turn, among direct children. For "a/b", start goes 0, 2, 4, and 4 is
    // past the end, which stops the loop. A name that is not found makes at null and ends the
    // search with null.
    while (at != nullptr && start < path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) {
            end = path.size();
        }
        const std::string name = path.substr(start, end - start);
        mv::GameObject* next = nullptr;
        for (mv::GameObject* c : at->Children()) {
            if (c->Name() == name) {
                next = c;
                break;
            }
        }
        at = next;
        start = end + 1;
    }
    return at;
}

constexpr float kStageDistance = 3.5f; // units in front of the camera

} // namespace

bool ClipPreview::Show(mv::World& world, const mv::Template& monster) {
    Close();
    world_ = &world;
    const mv::Camera* eye = mv::Camera::Main(world);
    mv::Vec3 from{};
    mv::Vec3 forward = mv::Vec3::Forward();
    if (eye != nullptr) {
        from = eye->gameObject().transform().Position();
        forward = eye->gameObject().transform().Forward();
    }
    forward.y = 0.0f;
    // A camera looking straight up or down leaves nothing after flattening, so a fixed direction
    // stands in.
    forward = forward.SqrLength() > 1e-6f ? forward.Normalized() : mv::Vec3::Forward();
    mv::Vec3 at = from + forward * kStageDistance;
    // stand on whatever floor is below, else a man's height under the eye
    mv::RaycastHit hit;
    // The ray starts one unit above eye height and is 30 long, so it finds floors down to 29 units
    // below the eye.
    at.y = mv::physics::Raycast(world, {at + mv::Vec3{0, 1, 0}, {0, -1, 0}}, 30.0f, mv::kAllLayers,
                                &hit)
               ? hit.point.y
               : from.y - 1.7f;
    // The lamp and the model both hang below this object, so Close removes the whole stage by
    // destroying it.
    root_ = world.CreateObject("DevPreview");
    root_->transform().SetPosition(at);
    mv::GameObject* lamp = world.CreateObject("Lamp", root_);
    lamp->transform().SetLocalPosition({0.0f, 2.5f, -1.0f});
    auto* light = lamp->AddComponent<mv::Light>();
    light->type = mv::LightType::POINT;
    light->range = 8.0f;
    light->intensity = 1.6f;
    // The reversed direction turns the model to face the camera.
    model_ = world.Instantiate(monster, at, mv::Quat::LookRotation(forward * -1.0f), root_);
    // everything but its looks stops: no walking, thinking, bodies or sounds
    mv::Animator* animator = nullptr;
    std::vector<mv::GameObject*> stack{model_};
    while (!stack.empty()) {
        mv::GameObject* o = stack.back();
        stack.pop_back();
        for (const auto& c : o->AllComponents()) {
            if (auto* a = dynamic_cast<mv::Animator*>(c.get());
                a != nullptr && animator == nullptr && a->controller != nullptr) {
                animator = a;
            }
            // This stops the animator as well, which would otherwise compete with Pose for the
            // bones. Its state machine is still read through machine_.
            if (dynamic_cast<mv::MeshRenderer*>(c.get()) == nullptr && c->Enabled()) {
                c->SetEnabled(false);
            }
        }
        for (mv::GameObject* child : o->Children()) {
            stack.push_back(child);
        }
    }
    if (animator == nullptr) {
        mv::LogError("dev: " + monster.File() + " has no animator with a machine to browse");
        // Takes down the stage already built, so a failed Show leaves nothing behind.
        Close();
        return false;
    }
    animated_ = &animator->gameObject();
    machine_ = animator->controller;
    // Shows the first state at time 0, not playing, as Close has reset playing_. A machine without
    // states leaves selected_ at -1, and Show still returns true.
    Select(0);
    return true;
}

// Resets every field even if the stage is already gone, so repeated calls do no harm. selected_
// and machine_ are reset together: a selection of 0 or more means machine_ is set, which Length,
// Advance and Pose rely on.
void ClipPreview::Close() {
    if (root_ != nullptr && world_ != nullptr && !root_->IsDestroyed()) {
        world_->Destroy(root_);
    }
    root_ = model_ = animated_ = nullptr;
    machine_ = nullptr;
    selected_ = -1;
    time_ = 0.0f;
    playing_ = false;
}

// Counts states, not clips: a clip used by two states appears twice, and a state without a clip
// counts too.
int ClipPreview::ClipCount() const {
    return machine_ != nullptr ? static_cast<int>(machine_->states.size()) : 0;
}

std::string ClipPreview::ClipName(int index) const {
    if (index < 0 || index >= ClipCount()) {
        return "";
    }
    const mv::AnimState& s = machine_->states[static_cast<size_t>(index)];
    return s.name + " (" + (s.clip != nullptr ? s.clip->file : std::string("no clip")) + ")";
}

// A bad index leaves the present selection as it was. playing_ is not changed, so choosing another
// state during playback goes on playing from its start.
bool ClipPreview::Select(int index) {
    if (index < 0 || index >= ClipCount()) {
        return false;
    }
    selected_ = index;
    time_ = 0.0f;
    Pose();
    return true;
}

float ClipPreview::Length() const {
    if (selected_ < 0) {
        return 0.0f;
    }
    const mv::AnimClip* clip = machine_->states[static_cast<size_t>(selected_)].clip;
    return clip != nullptr ? clip->length : 0.0f;
}

void ClipPreview::Scrub(float seconds) {
    // Keeps the time within the clip: 2.5 seconds in a clip of 1.2 becomes 1.2, and without a clip
    // it becomes 0.
    time_ = mv::Clamp(seconds, 0.0f, Length());
    Pose();
}

void ClipPreview::Advance(float dt) {
    if (!playing_ || selected_ < 0) {
        return;
    }
    const mv::AnimState& s = machine_->states[static_cast<size_t>(selected_)];
    const float length = Length();
    time_ += dt * s.speed;
    // With a length of 1.2, a time of 1.4 wraps to 0.2 if the clip loops, else stops at 1.2. The
    // length test keeps fmod from dividing by zero. A state without a clip has length 0 and so
    // stops at once when its speed is not negative.
    if (s.clip != nullptr && s.clip->loop && length > 0.0f) {
        time_ = std::fmod(time_, length);
    } else if (time_ >= length) {
        time_ = length;
        playing_ = false; // a clip that does not loop holds its last pose
    }
    Pose();
}

// Applies rotations alone, so bones keep the local positions they were created with. Tracks whose
// bone this model lacks are skipped, and bones without a track keep their last rotation.
void ClipPreview::Pose() {
    if (animated_ == nullptr || selected_ < 0) {
        return;
    }
    const mv::AnimClip* clip = machine_->states[static_cast<size_t>(selected_)].clip;
    if (clip == nullptr) {
        return;
    }
    for (const mv::AnimTrack& track : clip->tracks) {
        if (mv::GameObject* bone = Bone(animated_, track.bone)) {
            bone->transform().SetLocalRotation(track.Sample(time_));
        }
    }
}

} // namespace dev
