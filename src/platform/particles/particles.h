// Particle emitters: small camera-facing sprites (blood, splinters, dust,
// sparks, a victory shower) simulated on the CPU and drawn by the renderer,
// one draw per emitter, sorted with the other blended things.
//
// Who calls what:
//   - content sets the fields (a template's "ParticleEmitter" component);
//     every number is range-checked at load, so a bad value is one error
//     naming the file and the field
//   - the emitter steps itself once per frame in its late per-frame hook by
//     the frame's game time (time scale 0 freezes it, a paused level's
//     blood hangs in the air)
//   - game code calls Play, Stop, Clear and Emit (the ambient effects'
//     ParticleList switches groups of them)
//   - the renderer reads Particles() and the drawing fields
//
// Randomness: every emitter draws from its own generator, seeded from the
// particle kind's own stream, never from the game's (World::Rand), so an
// effect never changes a gameplay choice and a seeded run plays the same
// game with or without its effects.
//
// Motion: in world space a particle born part-way through a frame starts
// where the emitter was at that moment, on the straight line from where it
// stood at the end of the last frame it emitted in; so a fast emitter (a
// flying stake's trail) leaves an even streak at any frame rate instead of a
// clump per frame. Play and Clear start the line afresh.
//
// Limits: at most maxParticles live at once (the oldest wait; new ones are
// dropped while full). An emitter that is disabled or inactive neither
// emits nor moves; its particles stay where they are until it runs again.
#pragma once

#include "platform/core/class_info.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/random.h"

#include <cstdint>
#include <vector>

namespace mv {

enum class ParticleSpace : int32_t {
    WORLD, // particles stay where they were born when the emitter moves
    LOCAL, // particles travel with the emitter (a torch's flame)
};

enum class ParticleBlend : int32_t {
    ALPHA,    // covers what is behind it by its alpha (blood, dust, splinters)
    ADDITIVE, // adds its light (sparks, glints)
};

enum class ParticleSprite : int32_t {
    SOFT,  // a round puff fading to its edge (dust, mist)
    ROUND, // a round drop with a firm edge (blood, sparks)
    SHARD, // a hard-edged sliver (splinters, chips)
};

struct Particle {
    Vec3 position; // in the emitter's space (world, or its local)
    Vec3 velocity; // units a second, same space
    float age = 0.0f;
    float lifetime = 1.0f;
    float size = 1.0f;      // start size, units
    float spin = 0.0f;      // the sprite's turn on screen, radians (shards)
    float spin_rate = 0.0f; // radians a second
};

// What the renderer needs of one live particle, in world space.
struct ParticleView {
    Vec3 position;
    Vec3 velocity;
    float size;
    float spin;
    Color color; // colour x intensity, alpha 0 to 1
};

class ParticleEmitter : public Component {
public:
    // ---- content fields (ranges refused at load)
    bool playOnAwake = true;    // starts emitting when the object appears
    bool looping = false;       // repeats its cycle; else one cycle and done
    float duration = 1.0f;      // seconds of one cycle, 0.01 to 600
    float rateOverTime = 0;     // particles a second during a cycle, 0 to 10000
    int32_t burstCount = 0;     // particles at once at the start of each cycle, 0 to 10000
    int32_t maxParticles = 500; // live at once, 1 to 10000
    Vec2 lifetime{1.0f, 1.0f};  // seconds, drawn between the two, 0.01 to 600
    Vec2 speed{1.0f, 1.0f};     // start speed, units a second, 0 to 1000
    Vec2 size{0.1f, 0.1f};      // start size, units across, 0 to 100
    // Size multipliers spread evenly over a particle's life (first at birth,
    // last at death, linear between); empty: 1 all life long. 0 to 100.
    std::vector<float> sizeOverLife;
    Color color{};       // start colour, 0 to 1
    float intensity = 1; // colour multiplier (glowing sparks above 1), 0 to 16
    // Colours multiplied into `color`, spread over life like sizeOverLife;
    // empty: plain `color`. 0 to 1.
    std::vector<Color> colorOverLife;
    float gravity = 0; // units a second squared pulling down (negative lifts smoke), -100 to 100
    float drag = 0;    // speed lost, v *= exp(-drag x dt), 0 to 100
    float coneAngle = 180; // spread about the object's forward (+z), degrees, 0 to 180 (all ways)
    float radius = 0;      // particles are born inside this ball, units, 0 to 100
    float spinSpeed = 0;   // largest sprite turn, degrees a second either way, 0 to 3600
    ParticleSpace simulationSpace = ParticleSpace::WORLD;
    ParticleBlend blend = ParticleBlend::ALPHA;
    ParticleSprite sprite = ParticleSprite::ROUND;
    // Fast particles are drawn longer along their flight: each unit a second
    // of speed adds `stretch` x size to the length. 0 to 10.
    float stretch = 0;
    // Shaded by the scene's ambient and lights like a surface (blood in a
    // dark hall is dark until the flashlight finds it); else it shows its
    // own colour (sparks, glints).
    bool lit = false;
    // Soft against surfaces: a particle fades out over this many units in
    // front of whatever is behind it, so smoke on a floor or blood on a wall
    // shows no straight cut where it meets the surface. 0 (hard) to 10.
    float softness = 0;

    static void Describe(ClassBuilder<ParticleEmitter>& c);
    static void ResetStatics();

    // Starts a new cycle (its burst at once). A playing emitter restarts.
    void Play();
    // Stops emitting; the live particles live out their lives.
    void Stop();
    // Removes every live particle.
    void Clear();
    // Emits n particles now (up to maxParticles), playing or not.
    void Emit(int n);
    bool IsEmitting() const { return emitting_; }
    // Emitting, or particles still alive: the effect is not over yet.
    bool IsAlive() const { return emitting_ || !particles_.empty(); }
    int ParticleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& Particles() const { return particles_; }

    // Advances by dt game seconds (>= 0): emission, then motion and ageing.
    // The late per-frame hook calls it; tests may step directly.
    void Step(float dt);

    // The drawn particles in world space, in birth order.
    void Views(std::vector<ParticleView>* out) const;
    // A particle's colour and size multiplier at life fraction t (0 to 1).
    Color ColorAt(float t) const;
    float SizeAt(float t) const;

protected:
    void OnCreate() override;
    void OnStart() override; // playOnAwake: the pose is set by now
    void OnLateFrame() override;
    void OnDisable() override;

private:
    // along: where on the emitter's path through this frame it is born, 0
    // (the last frame's end) to 1 (now).
    void Spawn(float pre_age, float along = 1.0f);

    std::vector<Particle> particles_;
    // Where the emitter stood when it last stepped while emitting (world
    // space); unset after Play, Clear and before the first such step.
    Vec3 last_position_{};
    bool has_last_position_ = false;
    Random rng_;
    bool emitting_ = false;
    double cycle_time_ = 0.0; // seconds into the current cycle
    int64_t emitted_ = 0;     // emitted over time in this cycle
};

class ComponentRegistry;
// Registers ParticleEmitter under its content name.
void RegisterParticleClasses(ComponentRegistry& registry);

} // namespace mv
