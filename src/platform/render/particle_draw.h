// The renderer's particle pass: every live emitter a camera sees as one
// instanced draw of camera-facing quads (stretched along their flight when
// the emitter asks), alpha-blended or additive, fogged like the surfaces and,
// for lit emitters, shaded by the same lights. The renderer calls it inside
// a camera's blended phase, emitter by emitter, interleaved with the blended
// surfaces by distance (farthest first). Needs the GL context current.
#pragma once

#include "platform/core/math.h"
#include "platform/render/mat4.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace mv {

class World;

// What the scene pass set up for a camera, so particles match the surfaces.
struct ParticleScene {
    Mat4 view_proj;
    Vec3 eye;
    Vec3 right; // the camera's axes in world space
    Vec3 up;
    Vec3 forward;
    Color ambient;
    Color fog_color;
    float fog_start = 0.0f;
    float fog_end = 0.0f; // <= start: no fog
    int light_count = 0;
    // 4 floats a light, as the scene shader takes them
    const float* light_pos = nullptr;
    const float* light_dir = nullptr;
    const float* light_color = nullptr;
    const float* light_cone = nullptr;
    // The scene's depth after its opaque surfaces, for soft particles: a
    // depth texture's GL name (0: none, every particle is drawn hard), the
    // camera's clip planes to read it in units, and the target's size.
    unsigned depth_texture = 0;
    float near_plane = 0.3f;
    float far_plane = 1000.0f;
    int width = 1;
    int height = 1;
};

class ParticleDrawer {
public:
    // header: the version line (and ES precision). Null with *error filled
    // when the shader does not build.
    static std::unique_ptr<ParticleDrawer> Create(const std::string& header, std::string* error);
    ~ParticleDrawer();
    ParticleDrawer(const ParticleDrawer&) = delete;
    ParticleDrawer& operator=(const ParticleDrawer&) = delete;

    // Start of a frame: the instance buffers are used afresh.
    void BeginFrame();
    // Finds the emitters with live particles on the layers of `mask`, sorts
    // each one's particles back to front and uploads them; returns how many
    // emitters there are to draw. Their distances along the view, farthest
    // first, are Distance(0), Distance(1) ...
    size_t Gather(const World& world, uint32_t mask, const ParticleScene& scene);
    float Distance(size_t i) const;
    // Whether a gathered emitter is soft, so the scene's depth is worth copying.
    bool WantsDepth() const;
    // Draws gathered emitter i (one draw call). Leaves depth writes off and
    // blending on with SRC_ALPHA, ONE_MINUS_SRC_ALPHA, the program unbound.
    void Draw(size_t i, const ParticleScene& scene);

    int particles_drawn = 0; // since BeginFrame
    int draw_calls = 0;
    double gather_ms = 0.0;

private:
    ParticleDrawer();
    struct Gl;
    std::unique_ptr<Gl> gl_;
};

} // namespace mv
