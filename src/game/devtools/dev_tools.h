// The developer tools' actions, with no user interface of their own: the
// immediate-mode overlay of a `--dev` run calls these, and so do the tests,
// so every button does what the game itself would do.
//
// Who calls them: the main loop between frames (never inside a frame step).
// They touch only the running world; none of them saves anything the game
// would not save itself.
#pragma once

#include "platform/core/math.h"

#include <string>
#include <vector>

namespace mv {
class Animator;
class Camera;
class Component;
class GameObject;
struct AnimClip;
class AnimMachine;
class Template;
class World;
} // namespace mv

namespace dev {

// ---- cheats
// Ends the level in play as the game would: a win sets the task complete
// (what the route's end point does), a loss lands an attack (what a monster
// does); the level handler takes it up on its next frame. False, changing
// nothing, when no level is in play.
bool FinishLevel(bool win);

// ---- level picker
// The catalogue's level names, by index ("" for an empty slot).
std::vector<std::string> LevelNames();
// Loads the catalogue level at index as a restart does (lives, keys and the
// lost flag reset, the start panel shown). False for an index outside the
// catalogue or when the level flow is not there.
bool PlayLevel(int index);

// ---- a free-flying camera
// Takes over from the level's main camera: a camera of its own with the same
// lens and pose becomes the main camera (aiming goes through it too), and the
// level's camera stops drawing until Stop.
class FreeCamera {
public:
    bool Start(mv::World& world);
    // move: units per second along the camera's right, up and forward;
    // turn: degrees of yaw (right positive) and pitch (up positive) to add.
    void Fly(mv::Vec3 move, mv::Vec2 turn, float dt);
    void Stop();
    bool Active() const { return camera_ != nullptr; }
    mv::Vec3 Position() const;

private:
    mv::World* world_ = nullptr;
    mv::Camera* camera_ = nullptr;   // ours
    mv::Camera* previous_ = nullptr; // the level's, disabled while we fly
    float yaw_ = 0.0f;
    float pitch_ = 0.0f;
};

// ---- a monster on the keyboard
// Takes the live monster nearest the main camera out of its own hands (its
// walking and thinking stop; its hit zones stay, so stakes still find it)
// and walks it by a stick; Release hands it back where it stands.
class DrivenMonster {
public:
    bool Take(mv::World& world);
    // stick: x to the camera's right, y away from it, each -1 to 1; speed in
    // units per second. The monster turns to face where it walks.
    void Drive(mv::Vec2 stick, float speed, float dt);
    void Release();
    mv::GameObject* Monster() const { return monster_; }

private:
    mv::World* world_ = nullptr;
    mv::GameObject* monster_ = nullptr;
    std::vector<mv::Component*> stopped_; // what Take disabled, to enable again
};

// ---- animation browser
// One monster template shown on a small preview stage in front of the main
// camera (standing on the floor below it, under a lamp of its own), its
// machine's clips played by hand: pick a clip, play, pause, scrub. The monster's own behaviour is
// off; only its bones move.
class ClipPreview {
public:
    // Instantiates the template on the stage. False (nothing left behind)
    // when it has no animator with a machine.
    bool Show(mv::World& world, const mv::Template& monster);
    void Close();
    bool Open() const { return root_ != nullptr; }

    const mv::AnimMachine* Machine() const { return machine_; }
    // The machine's states' clips, in state order.
    int ClipCount() const;
    std::string ClipName(int index) const;
    bool Select(int index);
    int Selected() const { return selected_; }
    void Play() { playing_ = true; }
    void Pause() { playing_ = false; }
    bool Playing() const { return playing_; }
    // Seconds into the clip, clamped to its length.
    void Scrub(float seconds);
    float Time() const { return time_; }
    float Length() const;
    // Advances a playing clip (looping or holding its end) and poses the bones.
    void Advance(float dt);
    mv::GameObject* Model() const { return model_; }

private:
    void Pose();
    mv::World* world_ = nullptr;
    mv::GameObject* root_ = nullptr;  // the stage
    mv::GameObject* model_ = nullptr; // the monster on it
    mv::GameObject* animated_ = nullptr;
    const mv::AnimMachine* machine_ = nullptr;
    int selected_ = -1;
    float time_ = 0.0f;
    bool playing_ = false;
};

} // namespace dev
