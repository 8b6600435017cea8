// Trigger zones a designer places along a route: when the player walks in
// they play a sound, start two animations, create an object, or pulse the
// post-processing. The one-shot zones go `timer` seconds after the first
// collider of any kind enters them; only the player's entry fires them.
// What they create goes under their level's root, so it leaves with it.
#pragma once

#include "platform/core/class_info.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/routine.h"
#include "platform/core/template.h"

#include <string>

namespace mv {
class Animator;
class AudioSource;
class PostProcessVolume;
} // namespace mv

// What every zone shares: the player test, its own audio source, the timed end.
class TriggerZone : public mv::Component {
public:
    std::string signalSound; // a clip, played once on the zone's own audio source
    float timer = 0.0f;      // seconds the zone lives after its first entry

protected:
    static bool IsPlayer(const mv::Collider& other);
    void PlayOnce(const std::string& clip);
    // The one-shot zones: gone `timer` seconds after the first entry.
    void EndAfterTimer();
    // The top of this zone's level (its hierarchy's root), where created
    // objects go.
    mv::GameObject* LevelRoot() const;

private:
    bool ending_ = false;
};

class TriggerAudio : public TriggerZone {
public:
    static void Describe(mv::ClassBuilder<TriggerAudio>& c);

protected:
    void OnTriggerEnter(mv::Collider& other) override;
};

class TriggerInstantiate : public TriggerZone {
public:
    const mv::Template* obj = nullptr;
    mv::GameObject* spawnPoint = nullptr;

    static void Describe(mv::ClassBuilder<TriggerInstantiate>& c);

protected:
    void OnTriggerEnter(mv::Collider& other) override;
};

// Sets "Cut" on the first machine and "Down" on the second, plays its sound,
// and half a second later the other two together; fires on every entry.
class TriggerAnimation : public TriggerZone {
public:
    mv::Animator* m_Animator1 = nullptr;
    mv::Animator* m_Animator2 = nullptr;
    std::string signalSound1;
    std::string signalSound2;

    static void Describe(mv::ClassBuilder<TriggerAnimation>& c);

protected:
    void OnTriggerEnter(mv::Collider& other) override;

private:
    mv::Routine WaitForSec();
};

// Pulses bloom, colour fringes and vignette from the player's entry until
// the zone goes, each as a triangle wave of the game clock scaled into the
// volume's 0..1 range; the volume gets back the values it had.
class RealTimePostProcessing : public TriggerZone {
public:
    mv::PostProcessVolume* volume = nullptr;

    static void Describe(mv::ClassBuilder<RealTimePostProcessing>& c);

protected:
    void OnTriggerEnter(mv::Collider& other) override;
    void OnPhysicsStep() override;
    void OnDestroy() override;

private:
    bool fetched_ = false;
    mv::Handle<mv::PostProcessVolume> fetched_volume_;         // may go with the level first
    float bloom_ = 0.0f, aberration_ = 0.0f, vignette_ = 0.0f; // the volume's own
};
