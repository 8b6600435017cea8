// Small effects a designer puts on objects to make a level feel alive: a
// pulse, a spin, scrolling textures, lights that fade in or flash, decals
// with variety, and effects that remove themselves. Each works alone on its
// own object.
#pragma once

#include "platform/core/class_info.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/routine.h"

#include <vector>

namespace mv {
class Light;
class MeshRenderer;
class ParticleEmitter;
} // namespace mv

// Pulses the object's scale from its own to maxScale and back while
// `repetable` is set (a pulse, once begun, finishes both sweeps).
class Scaler : public mv::Component {
public:
    mv::Vec3 minScale{};
    mv::Vec3 maxScale{1.0f, 1.0f, 1.0f};
    bool repetable = false;
    float speed = 2.0f;
    float duration = 5.0f; // a sweep lasts duration / speed seconds

    static void Describe(mv::ClassBuilder<Scaler>& c);
    // One sweep from a to b over `time` seconds (divided by speed).
    mv::Routine RepeatLerp(mv::Vec3 a, mv::Vec3 b, float time);

protected:
    void OnStart() override;

private:
    mv::Routine Pulse();
};

// Eases another object's scale up to unit scale.
class ScaleEffect : public mv::Component {
public:
    mv::GameObject* m_ScaleObject = nullptr;
    mv::Vec3 v_Scale{};

    static void Describe(mv::ClassBuilder<ScaleEffect>& c);

protected:
    void OnFrame() override;
};

// Spins the object by v_Rotate degrees per second about its own axes.
class RotateXYZ : public mv::Component {
public:
    mv::Vec3 v_Rotate{};
    mv::Vec3 vec_PivotRot{};

    static void Describe(mv::ClassBuilder<RotateXYZ>& c);

protected:
    void OnStart() override;
    void OnFrame() override;
};

// Scrolls the object's texture by v_UVOffset x scrollSpeed texture widths a
// second: a steady scroll at any frame rate and however long the game runs.
class AnimatedUVs : public mv::Component {
public:
    mv::Vec2 v_UVOffset{};
    float scrollSpeed = 0.5f;
    mv::MeshRenderer* rend = nullptr;
    mv::Vec2 v_CurentUVOffset{};

    static void Describe(mv::ClassBuilder<AnimatedUVs>& c);

protected:
    void OnStart() override;
    void OnFrame() override;
};

// A steady downward scroll of the object's texture, fSpeed heights a second.
class WaterFall : public mv::Component {
public:
    float fSpeed = 0.05f;
    mv::Vec2 vec_WaterOffset{};

    static void Describe(mv::ClassBuilder<WaterFall>& c);

protected:
    void OnStart() override;
    void OnFrame() override;

private:
    mv::MeshRenderer* rend_ = nullptr;
};

// The object's light starts dark and eases up to intensity 1.
class LightFade_In : public mv::Component {
public:
    mv::Light* m_Light = nullptr;

protected:
    void OnCreate() override;
    void OnFrame() override;
};

// A flash of the object's light that fades out in about 0.22 s, once when
// the object appears and again on each SetFlashLight().
class ef_LightFlash : public mv::Component {
public:
    float m_FadeSpeed = 0.075f;
    mv::Color m_Color{1.0f, 1.0f, 1.0f, 1.0f}; // its alpha is the flash level
    bool b_Flash = false;
    mv::Light* m_Light = nullptr;
    float m_LightIntensity = 0.0f;

    static void Describe(mv::ClassBuilder<ef_LightFlash>& c);
    void SetFlashLight();

protected:
    void OnCreate() override;
    void OnFrame() override;
};

// A group of particle emitters switched on and off together (a censer's
// smoke and embers, a cellar's drips), for animation and editor events.
// Empty entries are skipped.
class ParticleList : public mv::Component {
public:
    std::vector<mv::ParticleEmitter*> m_ParticleList;
    bool b_EnableParticleList = false;

    static void Describe(mv::ClassBuilder<ParticleList>& c);
    // Every emitter of the list starts a new cycle (its burst at once).
    void ParticleStart();
    // Every emitter stops emitting; what is in the air lives out its life.
    void ParticleStop();
};

// Removes its object `time` seconds after it appears.
class DestroyEffect : public mv::Component {
public:
    float time = 1.0f;

    static void Describe(mv::ClassBuilder<DestroyEffect>& c);

protected:
    void OnStart() override;
};

// A decal turned about the vertical by a random angle and scaled by 0.8-1.2.
class RandomDecal : public mv::Component {
protected:
    void OnStart() override;
};

// Hides the object's mesh (the object itself stays, with its colliders).
class HideMaterial : public mv::Component {
protected:
    void OnStart() override;
};
