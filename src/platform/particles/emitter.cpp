#include "platform/particles/particles.h"

#include "platform/core/object.h"
#include "platform/core/world.h"

#include <algorithm>
#include <cmath>

namespace mv {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kDegToRad = kPi / 180.0f;
// Emission over time counts whole particles since the cycle began; the
// slack keeps a frame time that sums to 0.99999 s from losing the last one.
constexpr double kCountSlack = 1e-4;

// The particle kind's own stream: each emitter takes its seed from it when
// it is created, so effects never draw from the game's generator.
Random& SeedStream() {
    static Random seeds(0x9A27C1E5D3B1F00DULL);
    return seeds;
}

float Between(Random& r, Vec2 range) {
    return r.Range(std::min(range.x, range.y), std::max(range.x, range.y));
}

// Piecewise linear over evenly spread keys; t in [0, 1].
template <class T, class Lerp> T Curve(const std::vector<T>& keys, float t, T fallback, Lerp lerp) {
    if (keys.empty()) {
        return fallback;
    }
    if (keys.size() == 1) {
        return keys.front();
    }
    const float x = Clamp01(t) * static_cast<float>(keys.size() - 1);
    const auto i = std::min(static_cast<size_t>(x), keys.size() - 2);
    return lerp(keys[i], keys[i + 1], x - static_cast<float>(i));
}

} // namespace

void ParticleEmitter::Describe(ClassBuilder<ParticleEmitter>& c) {
    c.Field("playOnAwake", &ParticleEmitter::playOnAwake)
        .Field("looping", &ParticleEmitter::looping)
        .Field("duration", &ParticleEmitter::duration)
        .Range(0.01, 600.0)
        .Field("rateOverTime", &ParticleEmitter::rateOverTime)
        .Range(0.0, 10000.0)
        .Field("burstCount", &ParticleEmitter::burstCount)
        .Range(0.0, 10000.0)
        .Field("maxParticles", &ParticleEmitter::maxParticles)
        .Range(1.0, 10000.0)
        .Field("lifetime", &ParticleEmitter::lifetime)
        .Range(0.01, 600.0)
        .Field("speed", &ParticleEmitter::speed)
        .Range(0.0, 1000.0)
        .Field("size", &ParticleEmitter::size)
        .Range(0.0, 100.0)
        .Field("sizeOverLife", &ParticleEmitter::sizeOverLife)
        .Range(0.0, 100.0)
        .Field("color", &ParticleEmitter::color)
        .Range(0.0, 1.0)
        .Field("intensity", &ParticleEmitter::intensity)
        .Range(0.0, 16.0)
        .Field("colorOverLife", &ParticleEmitter::colorOverLife)
        .Range(0.0, 1.0)
        .Field("gravity", &ParticleEmitter::gravity)
        .Range(-100.0, 100.0)
        .Field("drag", &ParticleEmitter::drag)
        .Range(0.0, 100.0)
        .Field("coneAngle", &ParticleEmitter::coneAngle)
        .Range(0.0, 180.0)
        .Field("radius", &ParticleEmitter::radius)
        .Range(0.0, 100.0)
        .Field("spinSpeed", &ParticleEmitter::spinSpeed)
        .Range(0.0, 3600.0)
        .Enum("simulationSpace", &ParticleEmitter::simulationSpace,
              {{"WORLD", ParticleSpace::WORLD}, {"LOCAL", ParticleSpace::LOCAL}})
        .Enum("blend", &ParticleEmitter::blend,
              {{"ALPHA", ParticleBlend::ALPHA}, {"ADDITIVE", ParticleBlend::ADDITIVE}})
        .Enum("sprite", &ParticleEmitter::sprite,
              {{"SOFT", ParticleSprite::SOFT},
               {"ROUND", ParticleSprite::ROUND},
               {"SHARD", ParticleSprite::SHARD}})
        .Field("stretch", &ParticleEmitter::stretch)
        .Range(0.0, 10.0)
        .Field("lit", &ParticleEmitter::lit)
        .Field("softness", &ParticleEmitter::softness)
        .Range(0.0, 10.0);
}

void ParticleEmitter::ResetStatics() { SeedStream().Seed(0x9A27C1E5D3B1F00DULL); }

void ParticleEmitter::OnCreate() {
    // two draws, so neighbouring emitters' streams are not one step apart
    const auto hi = static_cast<uint64_t>(SeedStream().Range(1 << 30));
    const auto lo = static_cast<uint64_t>(SeedStream().Range(1 << 30));
    rng_.Seed((hi << 30) ^ lo);
}

void ParticleEmitter::OnStart() {
    if (playOnAwake) {
        Play();
    }
}

void ParticleEmitter::Play() {
    emitting_ = true;
    has_last_position_ = false;
    cycle_time_ = 0.0;
    emitted_ = 0;
    Emit(burstCount);
}

void ParticleEmitter::Stop() { emitting_ = false; }

void ParticleEmitter::Clear() {
    particles_.clear();
    has_last_position_ = false;
}

void ParticleEmitter::Emit(int n) {
    for (int i = 0; i < n; ++i) {
        Spawn(0.0f);
    }
}

void ParticleEmitter::Spawn(float pre_age, float along) {
    if (static_cast<int>(particles_.size()) >= std::max(maxParticles, 1)) {
        return;
    }
    // a direction within the cone about +z: cos of the angle uniform, so the
    // spread is even over the cone's cap
    const float cos_max = std::cos(Clamp(coneAngle, 0.0f, 180.0f) * kDegToRad);
    const float cos_t = rng_.Range(cos_max, 1.0f);
    const float sin_t = std::sqrt(std::max(0.0f, 1.0f - cos_t * cos_t));
    const float phi = rng_.Range(0.0f, 2.0f * kPi);
    Vec3 dir{sin_t * std::cos(phi), sin_t * std::sin(phi), cos_t};
    Vec3 offset{};
    if (radius > 0.0f) {
        // a point in the ball: a direction and the cube root of a uniform draw
        const float u = rng_.Range(-1.0f, 1.0f);
        const float a = rng_.Range(0.0f, 2.0f * kPi);
        const float s = std::sqrt(std::max(0.0f, 1.0f - u * u));
        offset = Vec3{s * std::cos(a), s * std::sin(a), u} *
                 (radius * std::cbrt(rng_.Range(0.0f, 1.0f)));
    }
    Particle p;
    p.lifetime = std::max(Between(rng_, lifetime), 0.001f);
    p.size = std::max(Between(rng_, size), 0.0f);
    p.spin = rng_.Range(0.0f, 2.0f * kPi);
    p.spin_rate = rng_.Range(-spinSpeed, spinSpeed) * kDegToRad;
    const float v = Between(rng_, speed);
    if (simulationSpace == ParticleSpace::WORLD) {
        const Transform& t = transform();
        Vec3 at = t.Position();
        if (has_last_position_ && along < 1.0f) {
            at = last_position_ + (at - last_position_) * Clamp01(along);
        }
        p.position = at + t.Rotation() * offset;
        p.velocity = t.Rotation() * dir * v;
    } else {
        p.position = offset;
        p.velocity = dir * v;
    }
    particles_.push_back(p);
    if (pre_age > 0.0f) {
        // born part-way through this frame: it has already moved a little
        Particle& born = particles_.back();
        born.age = pre_age;
        born.position = born.position + born.velocity * pre_age;
    }
}

void ParticleEmitter::Step(float dt) {
    dt = std::max(dt, 0.0f);
    // motion and ageing of the particles already alive
    if (dt > 0.0f && !particles_.empty()) {
        Vec3 down{0.0f, -1.0f, 0.0f};
        if (simulationSpace == ParticleSpace::LOCAL) {
            down = transform().InverseTransformDirection(down);
        }
        const Vec3 pull = down * (gravity * dt);
        const float keep = drag > 0.0f ? std::exp(-drag * dt) : 1.0f;
        for (Particle& p : particles_) {
            p.age += dt;
            p.velocity = (p.velocity + pull) * keep;
            p.position = p.position + p.velocity * dt;
            p.spin += p.spin_rate * dt;
        }
        std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
    }
    if (!emitting_) {
        has_last_position_ = false;
        return;
    }
    // emission over time: whole particles since the cycle began, each born
    // at its moment within the frame
    double t = cycle_time_;                // where this frame starts, in cycle time
    double left = static_cast<double>(dt); // frame time still to go through
    const auto length = static_cast<double>(duration);
    // where on the emitter's path through this frame a particle born
    // pre_age seconds before its end starts (0 the last frame's end, 1 now)
    const auto along = [dt](double pre_age) {
        return dt > 0.0f ? 1.0f - static_cast<float>(pre_age / static_cast<double>(dt)) : 1.0f;
    };
    for (;;) {
        const double frame_end = t + left;
        const double end = std::min(frame_end, length);
        const auto due =
            static_cast<int64_t>(std::floor(static_cast<double>(rateOverTime) * end + kCountSlack));
        const int64_t n = due - emitted_;
        for (int64_t i = 0; i < n; ++i) {
            // the k-th of n due in (t, end] is born at t + (k+1)/n of the span
            // and has lived until the frame's end
            const double born = t + (end - t) * static_cast<double>(i + 1) / static_cast<double>(n);
            const double pre_age = std::max(0.0, frame_end - born);
            Spawn(static_cast<float>(pre_age), along(pre_age));
        }
        emitted_ = std::max(emitted_, due);
        if (frame_end < length) {
            cycle_time_ = frame_end;
            break;
        }
        if (!looping) {
            emitting_ = false;
            cycle_time_ = length;
            break;
        }
        // a new cycle begins inside this frame, with its burst
        left = frame_end - length;
        t = 0.0;
        emitted_ = 0;
        for (int i = 0; i < burstCount; ++i) {
            Spawn(static_cast<float>(left), along(left));
        }
        if (left <= 0.0) {
            cycle_time_ = 0.0;
            break;
        }
    }
    last_position_ = transform().Position();
    has_last_position_ = true;
}

void ParticleEmitter::OnLateFrame() { Step(world().DeltaTime()); }

void ParticleEmitter::OnDisable() { has_last_position_ = false; } // it may come back elsewhere

Color ParticleEmitter::ColorAt(float t) const {
    const Color over = Curve(colorOverLife, t, Color{}, [](Color a, Color b, float f) {
        return Color{a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f,
                     a.a + (b.a - a.a) * f};
    });
    return {color.r * over.r * intensity, color.g * over.g * intensity,
            color.b * over.b * intensity, Clamp01(color.a * over.a)};
}

float ParticleEmitter::SizeAt(float t) const {
    return Curve(sizeOverLife, t, 1.0f, [](float a, float b, float f) { return a + (b - a) * f; });
}

void ParticleEmitter::Views(std::vector<ParticleView>* out) const {
    const Transform& t = transform();
    const bool local = simulationSpace == ParticleSpace::LOCAL;
    for (const Particle& p : particles_) {
        const float life = p.age / p.lifetime;
        ParticleView v;
        v.position = local ? t.TransformPoint(p.position) : p.position;
        v.velocity = local ? t.TransformDirection(p.velocity) : p.velocity;
        v.size = p.size * SizeAt(life);
        v.spin = p.spin;
        v.color = ColorAt(life);
        out->push_back(v);
    }
}

void RegisterParticleClasses(ComponentRegistry& registry) {
    registry.Register<ParticleEmitter>("ParticleEmitter");
}

} // namespace mv
