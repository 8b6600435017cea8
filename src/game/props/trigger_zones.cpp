/*
 * Turns a collider entering a zone into that zone's effect: a sound, a created object, two
 * animator flags or pulsing post-processing. Each entry handler asks the shared player test first
 * and fires only on a yes; all but the animation zone then start the countdown to their own end,
 * whatever the collider was. The post-processing zone is spread over three callbacks: entry saves
 * the volume's values, the physics step overwrites them, and destruction writes them back.
 */
#include "game/props/trigger_zones.h"

#include "game/props/breakables.h"

#include "platform/anim/anim.h"
#include "platform/audio/audio_source.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/render_settings.h"

#include <cmath>

namespace {

// Rises from 0 to `length` as t goes from 0 to length, falls back by 2 x
// length, and repeats.
float Triangle(float t, float length) {
    // Folding by 2 x length leaves m below one full period, and its second half is mirrored: with
    // length 8, t = 3 gives 3 and t = 11 gives 16 - 11 = 5. The length must not be 0, or fmod
    // returns NaN.
    const float m = std::fmod(std::fabs(t), 2.0f * length);
    return m < length ? m : 2.0f * length - m;
}

// Every zone's own two fields, described on the zone's class; a zone whose
// whole effect is its sound cannot be without one.
template <class T>
mv::ClassBuilder<T>& ZoneFields(mv::ClassBuilder<T>& c, bool sound_required = false) {
    // The address of an inherited member has the base's type, std::string TriggerZone::*, so the
    // cast makes it a member pointer of T, the class being described.
    c.Field("signalSound", static_cast<std::string T::*>(&TriggerZone::signalSound));
    if (sound_required) {
        // Marks the field added just before it, so it has to come ahead of timer.
        c.Required();
    }
    return c.Field("timer", static_cast<float T::*>(&TriggerZone::timer)).Range(0.0, 3600.0);
}

} // namespace

bool TriggerZone::IsPlayer(const mv::Collider& other) {
    const mv::RigidBody* body = other.AttachedRigidBody();
    const bool player = other.gameObject().CompareTag("Player") ||
                        (body != nullptr && body->gameObject().CompareTag("Player"));
    // The test also counts: each call that finds the player adds one, so ask once per entry and
    // keep the answer.
    PropsTally::zones_fired += player ? 1 : 0;
    return player;
}

void TriggerZone::PlayOnce(const std::string& clip) {
    if (clip.empty()) {
        return;
    }
    if (auto* source = gameObject().GetComponent<mv::AudioSource>()) {
        source->PlayOneShot(clip);
    }
}

void TriggerZone::EndAfterTimer() {
    if (!ending_) {
        // Later entries find the flag set, so the countdown runs from the first one and is not
        // scheduled again.
        ending_ = true;
        world().Destroy(&gameObject(), timer);
    }
}

mv::GameObject* TriggerZone::LevelRoot() const {
    mv::GameObject* top = gameObject().Parent();
    // Climbs until an object has no parent. A zone that is itself a root gets null, not itself.
    while (top != nullptr && top->Parent() != nullptr) {
        top = top->Parent();
    }
    return top;
}

// ---- sound

void TriggerAudio::Describe(mv::ClassBuilder<TriggerAudio>& c) { ZoneFields(c, true); }

void TriggerAudio::OnTriggerEnter(mv::Collider& other) {
    if (IsPlayer(other)) {
        PlayOnce(signalSound);
    }
    EndAfterTimer();
}

// ---- an object appears

void TriggerInstantiate::Describe(mv::ClassBuilder<TriggerInstantiate>& c) {
    ZoneFields(c)
        .Field("obj", &TriggerInstantiate::obj)
        .Required()
        .Field("spawnPoint", &TriggerInstantiate::spawnPoint);
}

void TriggerInstantiate::OnTriggerEnter(mv::Collider& other) {
    if (IsPlayer(other)) {
        PlayOnce(signalSound);
        if (obj != nullptr) {
            const mv::Transform& at = spawnPoint != nullptr ? spawnPoint->transform() : transform();
            world().Instantiate(*obj, at.Position(), at.Rotation(), LevelRoot());
        }
    }
    EndAfterTimer();
}

// ---- animations

void TriggerAnimation::Describe(mv::ClassBuilder<TriggerAnimation>& c) {
    ZoneFields(c)
        .Field("m_Animator1", &TriggerAnimation::m_Animator1)
        .Required()
        .Field("m_Animator2", &TriggerAnimation::m_Animator2)
        .Required()
        .Field("signalSound1", &TriggerAnimation::signalSound1)
        .Field("signalSound2", &TriggerAnimation::signalSound2);
}

void TriggerAnimation::OnTriggerEnter(mv::Collider& other) {
    if (!IsPlayer(other)) {
        return;
    }
    if (m_Animator1 != nullptr) {
        m_Animator1->SetBool("Cut", true);
    }
    if (m_Animator2 != nullptr) {
        m_Animator2->SetBool("Down", true);
    }
    PlayOnce(signalSound);
    StartRoutine(WaitForSec());
}

mv::Routine TriggerAnimation::WaitForSec() {
    // Each player entry starts its own routine, so two entries give two delayed pairs of sounds.
    co_await mv::WaitSeconds{0.5f};
    PlayOnce(signalSound1);
    PlayOnce(signalSound2);
}

// ---- the screen pulses

void RealTimePostProcessing::Describe(mv::ClassBuilder<RealTimePostProcessing>& c) {
    ZoneFields(c).Field("volume", &RealTimePostProcessing::volume).Required();
}

void RealTimePostProcessing::OnTriggerEnter(mv::Collider& other) {
    if (IsPlayer(other) && volume != nullptr && !fetched_) {
        // Only the first entry may save the values; a later one would save values already pulsing,
        // and the end of the zone would restore those.
        fetched_ = true;
        fetched_volume_ = volume;
        bloom_ = volume->bloom;
        aberration_ = volume->chromaticAberration;
        vignette_ = volume->vignette;
        PlayOnce(signalSound);
    }
    EndAfterTimer();
}

void RealTimePostProcessing::OnPhysicsStep() {
    if (!fetched_ || volume == nullptr) {
        return;
    }
    const float t = world().GameTime();
    // Dividing by the length keeps each value in 0..1. At t = 1 bloom is Triangle(5, 8) / 8 =
    // 0.625, the fringes 1 and the vignette 0.5; the full periods are 3.2, 2 and 4 seconds.
    volume->bloom = Triangle(t * 5.0f, 8.0f) / 8.0f;
    volume->chromaticAberration = Triangle(t * 8.0f, 8.0f) / 8.0f;
    volume->vignette = Triangle(t, 2.0f) / 2.0f;
}

void RealTimePostProcessing::OnDestroy() {
    // the screen does not stay bloomed after the zone is gone
    if (mv::PostProcessVolume* v = fetched_ ? fetched_volume_.Get() : nullptr) {
        v->bloom = bloom_;
        v->chromaticAberration = aberration_;
        v->vignette = vignette_;
    }
}
