/*
 * Runs small scene effects: pulsing and settling scales, spinning, scrolling textures, fading
 * lights, particle groups, timed removal, decal variation and hidden meshes. The components are
 * independent and share no state; each works on its own object or on the ones assigned to it.
 * Changes spread over frames are paced by the world's delta time. Lights and renderers are looked
 * up when a component is created or started, and an effect whose target is missing does nothing.
 */
#include "game/props/ambient.h"

#include "platform/core/object.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/particles/particles.h"
#include "platform/render/light.h"
#include "platform/render/material.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {
constexpr float kFlashFrames = 60.0f; // the flash's fade speed is given per 1/60 s
// Fade level below which the flash counts as over and the light is switched off.
constexpr float kFlashOff = 0.01f;
} // namespace

// ---- Scaler

void Scaler::Describe(mv::ClassBuilder<Scaler>& c) {
    c.Field("maxScale", &Scaler::maxScale)
        .Field("repetable", &Scaler::repetable)
        .Field("speed", &Scaler::speed)
        .Range(0.001, 1000.0)
        .Field("duration", &Scaler::duration)
        .Range(0.001, 3600.0);
}

void Scaler::OnStart() { StartRoutine(Pulse()); }

mv::Routine Scaler::Pulse() {
    // The scale at the moment the routine starts becomes the resting size, so a scale meant to
    // last must be set before then.
    minScale = transform().LocalScale();
    // repetable is looked at before each pulse, so a pulse always ends at minScale
    while (repetable) {
        for (const auto& [a, b] : {std::pair{minScale, maxScale}, std::pair{maxScale, minScale}}) {
            float i = 0.0f;
            // With duration 2 and speed 1 the rate is 0.5 per second, so each half takes 2 s and a
            // full pulse 4 s. It is worked out again for each half, so a new speed applies from
            // the next half on.
            const float rate = (1.0f / duration) * speed;
            while (i < 1.0f) {
                i += world().DeltaTime() * rate;
                // i can pass 1 on the last step, say from 0.95 to 1.05; the clamp makes the half
                // end on its target instead of beyond it.
                transform().SetLocalScale(a + (b - a) * std::clamp(i, 0.0f, 1.0f));
                co_await mv::NextFrame{};
            }
        }
    }
}

// A single ramp from a to b. speed still divides the time passed in: 3 s at speed 2 takes 1.5 s.
mv::Routine Scaler::RepeatLerp(mv::Vec3 a, mv::Vec3 b, float time) {
    float i = 0.0f;
    const float rate = (1.0f / time) * speed;
    while (i < 1.0f) {
        i += world().DeltaTime() * rate;
        transform().SetLocalScale(a + (b - a) * std::clamp(i, 0.0f, 1.0f));
        co_await mv::NextFrame{};
    }
}

// ---- ScaleEffect

void ScaleEffect::Describe(mv::ClassBuilder<ScaleEffect>& c) {
    c.Field("m_ScaleObject", &ScaleEffect::m_ScaleObject).Required();
}

void ScaleEffect::OnFrame() {
    if (m_ScaleObject == nullptr) {
        return;
    }
    mv::Transform& t = m_ScaleObject->transform();
    const mv::Vec3 s = t.LocalScale();
    // Closes a share of the remaining gap to scale 1 equal to the frame time: at 0.02 s, a scale
    // of 2 becomes 1.98. The approach slows as it nears 1, and the clamp stops a frame longer than
    // a second from overshooting.
    t.SetLocalScale(s +
                    (mv::Vec3{1.0f, 1.0f, 1.0f} - s) * std::clamp(world().DeltaTime(), 0.0f, 1.0f));
}

// ---- RotateXYZ

void RotateXYZ::Describe(mv::ClassBuilder<RotateXYZ>& c) {
    c.Field("v_Rotate", &RotateXYZ::v_Rotate);
}

void RotateXYZ::OnStart() { vec_PivotRot = transform().LocalEulerAngles(); }

void RotateXYZ::OnFrame() {
    // Holds only this frame's step, which is combined with the current rotation, so the turn
    // builds up in the transform and not in this field.
    vec_PivotRot = v_Rotate * world().DeltaTime();
    transform().SetLocalRotation(transform().LocalRotation() * mv::Quat::Euler(vec_PivotRot));
}

// ---- scrolling textures

void AnimatedUVs::Describe(mv::ClassBuilder<AnimatedUVs>& c) {
    c.Field("v_UVOffset", &AnimatedUVs::v_UVOffset)
        .Field("scrollSpeed", &AnimatedUVs::scrollSpeed)
        .Range(-1000.0, 1000.0);
}

void AnimatedUVs::OnStart() { rend = gameObject().GetComponent<mv::MeshRenderer>(); }

void AnimatedUVs::OnFrame() {
    // The offset advances by the rate times this frame's time: the old rule,
    // clock times rate, made a texture scroll ever faster the longer one played.
    v_CurentUVOffset = v_CurentUVOffset + v_UVOffset * (world().DeltaTime() * scrollSpeed);
    // kept within one texture width so it never loses precision
    v_CurentUVOffset = {v_CurentUVOffset.x - std::floor(v_CurentUVOffset.x),
                        v_CurentUVOffset.y - std::floor(v_CurentUVOffset.y)};
    if (rend != nullptr) {
        rend->OwnMaterial().texture_offset = v_CurentUVOffset;
    }
}

void WaterFall::Describe(mv::ClassBuilder<WaterFall>& c) {
    c.Field("fSpeed", &WaterFall::fSpeed).Range(-1000.0, 1000.0);
}

void WaterFall::OnStart() {
    vec_WaterOffset = {};
    rend_ = gameObject().GetComponent<mv::MeshRenderer>();
}

void WaterFall::OnFrame() {
    vec_WaterOffset.y += fSpeed * world().DeltaTime();
    // Keeps the offset in 0 to 1 for either direction: with a negative speed, -0.1 becomes 0.9.
    vec_WaterOffset.y -= std::floor(vec_WaterOffset.y);
    if (rend_ != nullptr) {
        rend_->OwnMaterial().texture_offset = vec_WaterOffset;
    }
}

// ---- lights

void LightFade_In::OnCreate() {
    m_Light = gameObject().GetComponent<mv::Light>();
    if (m_Light != nullptr) {
        m_Light->SetIntensity(0.0f);
    }
}

void LightFade_In::OnFrame() {
    if (m_Light != nullptr) {
        const float i = m_Light->Intensity();
        // Eases toward a fixed intensity of 1, not the light's earlier value, which OnCreate has
        // overwritten with 0.
        m_Light->SetIntensity(i + (1.0f - i) * std::clamp(world().DeltaTime(), 0.0f, 1.0f));
    }
}

void ef_LightFlash::Describe(mv::ClassBuilder<ef_LightFlash>& c) {
    c.Field("m_FadeSpeed", &ef_LightFlash::m_FadeSpeed)
        .Range(0.0, 100.0)
        .Field("m_Color", &ef_LightFlash::m_Color);
}

void ef_LightFlash::OnCreate() {
    m_Light = gameObject().GetComponent<mv::Light>();
    if (m_Light != nullptr) {
        // Set at creation, so a first fade runs without a call to SetFlashLight. The intensity the
        // light has now is kept as the full brightness of every flash.
        b_Flash = true;
        m_Light->SetEnabled(true);
        m_LightIntensity = m_Light->Intensity();
    }
}

// Restarts the fade from full even in the middle of one. The light has to be enabled again because
// a finished fade switches it off.
void ef_LightFlash::SetFlashLight() {
    if (m_Light == nullptr) {
        return; // nothing to flash
    }
    b_Flash = true;
    m_Color.a = 1.0f;
    m_Light->SetEnabled(true);
    m_Light->SetIntensity(m_LightIntensity);
}

void ef_LightFlash::OnFrame() {
    if (!b_Flash || m_Light == nullptr) {
        return;
    }
    if (m_Color.a > 0.0f) {
        // A fade speed of 0.02 takes away 1.2 per second, so a full flash lasts about 0.83 s. The
        // floor at 0 keeps the intensity from going negative.
        m_Color.a = std::max(0.0f, m_Color.a - m_FadeSpeed * kFlashFrames * world().DeltaTime());
        m_Light->SetIntensity(m_Color.a * m_LightIntensity);
    }
    if (m_Color.a < kFlashOff) {
        m_Light->SetEnabled(false);
        b_Flash = false;
    }
}

// ---- particle groups

void ParticleList::Describe(mv::ClassBuilder<ParticleList>& c) {
    c.Field("m_ParticleList", &ParticleList::m_ParticleList)
        .Field("b_EnableParticleList", &ParticleList::b_EnableParticleList);
}

void ParticleList::ParticleStart() {
    for (mv::ParticleEmitter* e : m_ParticleList) {
        if (e != nullptr) {
            e->Play();
        }
    }
    // Records the last command given, not whether the emitters are still playing.
    b_EnableParticleList = true;
}

void ParticleList::ParticleStop() {
    for (mv::ParticleEmitter* e : m_ParticleList) {
        if (e != nullptr) {
            e->Stop();
        }
    }
    b_EnableParticleList = false;
}

// ---- effects that go by themselves, decals, hidden meshes

void DestroyEffect::Describe(mv::ClassBuilder<DestroyEffect>& c) {
    c.Field("time", &DestroyEffect::time).Range(0.0, 3600.0);
}

// Passes the whole object, not just this component, to the world for removal after the delay.
void DestroyEffect::OnStart() { world().Destroy(&gameObject(), time); }

void RandomDecal::OnStart() {
    const float turn = mv::Rand().Range(0.0f, 360.0f);
    transform().SetLocalRotation(transform().LocalRotation() *
                                 mv::Quat::AngleAxis(turn, mv::Vec3::Up()));
    // One random factor scales all axes, so the proportions stay: a scale of 2 ends between 1.6
    // and 2.4.
    transform().SetLocalScale(transform().LocalScale() * mv::Rand().Range(0.8f, 1.2f));
}

// Switches off the renderer alone; the object itself stays active.
void HideMaterial::OnStart() {
    if (auto* r = gameObject().GetComponent<mv::MeshRenderer>()) {
        r->SetEnabled(false);
    }
}
