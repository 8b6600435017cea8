/*
 * Draws particle emitters as instanced quads whose corners and colours are worked out in the
 * vertex shader. For each camera pass Gather sorts the live particles into one float array,
 * uploads it and keeps one record per emitter; Distance and WantsDepth read those records, and
 * Draw turns one record into one draw call. The records and the current buffer sit in the shared
 * Gl state, so Draw must follow the Gather of the same camera and come before the next one.
 * BeginFrame opens a frame by rewinding the buffer list and counters.
 */
#include "platform/render/particle_draw.h"

#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/particles/particles.h"
#include "platform/render/gl_program.h"
#include "platform/render/shaders.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <epoxy/gl.h>
#include <numeric>

namespace mv {
namespace {

// Per instance: position xyz, velocity xyz, size, spin, colour rgba.
constexpr int kFloatsPerParticle = 12;

// In the common subset of GLSL 330 core and GLSL ES 300. The quad's corner
// comes from gl_VertexID (a strip of four), everything else per instance.
constexpr const char* kParticleVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aVel;
layout(location = 2) in vec2 aSizeSpin;
layout(location = 3) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec3 uCameraPos;
uniform vec3 uRight;
uniform vec3 uUp;
uniform float uStretch; // extra length per unit of speed, in sizes
uniform float uAspect;  // width over length of the sprite
uniform int uLit;
uniform vec3 uAmbient;
uniform vec3 uFogColor;
uniform vec2 uFog;
uniform int uAdditive;
uniform int uLightCount;
uniform vec4 uLightPos[8];
uniform vec4 uLightDir[8];
uniform vec4 uLightColor[8];
uniform vec4 uLightCone[8];
out vec2 vCorner;
out vec4 vColor;
void main() {
    vec2 c = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1)) * 2.0 - 1.0;
    vCorner = c;
    float half_size = aSizeSpin.x * 0.5;
    vec3 toCam = normalize(uCameraPos - aPos);
    vec3 flat_vel = aVel - dot(aVel, toCam) * toCam;
    float flat_speed = length(flat_vel);
    vec3 world;
    if (uStretch > 0.0 && flat_speed > 0.001) {
        // long along the flight as seen from here, a trail behind the head
        vec3 ax = flat_vel / flat_speed;
        vec3 ay = normalize(cross(toCam, ax));
        float len = half_size * (1.0 + uStretch * length(aVel));
        world = aPos + ax * (c.x * len - (len - half_size)) + ay * (c.y * half_size * uAspect);
    } else {
        float s = sin(aSizeSpin.y);
        float k = cos(aSizeSpin.y);
        vec2 r = vec2(c.x * k - c.y * uAspect * s, c.x * s + c.y * uAspect * k) * half_size;
        world = aPos + uRight * r.x + uUp * r.y;
    }
    vec3 col = aColor.rgb;
    if (uLit != 0) {
        vec3 light = uAmbient;
        for (int i = 0; i < 8; ++i) {
            if (i >= uLightCount) break;
            vec4 cone = uLightCone[i];
            float fall = 0.6; // a mote faces every way: about the light a surface gets
            if (cone.w > 0.5) {
                vec3 d = uLightPos[i].xyz - aPos;
                float dist = length(d);
                float x = clamp(dist / max(cone.z, 0.0001), 0.0, 1.0);
                fall *= (1.0 - x * x) * (1.0 - x * x) / (1.0 + 0.03 * dist * dist);
                if (cone.w > 1.5) {
                    fall *= smoothstep(cone.x, cone.y, dot(-d / max(dist, 0.0001), uLightDir[i].xyz));
                }
            }
            light += uLightColor[i].rgb * fall;
        }
        col *= light;
    }
    // highlights roll off as on the surfaces, before the fog
    col = ToneMap(col);
    float fog = 0.0;
    if (uFog.y > uFog.x) fog = clamp((length(uCameraPos - aPos) - uFog.x) / (uFog.y - uFog.x), 0.0, 1.0);
    vec4 outc = vec4(col, aColor.a);
    if (uAdditive != 0) {
        outc.rgb *= 1.0 - fog; // light swallowed by the fog adds nothing
    } else {
        outc.rgb = mix(outc.rgb, uFogColor, fog);
    }
    vColor = outc;
    gl_Position = uViewProj * vec4(world, 1.0);
}
)";

// Units undoes the perspective depth curve. With clip planes 1 and 100 a depth of 0 gives 200 /
// 200 = 1, a depth of 1 gives 200 / 2 = 100, but 0.5 gives 200 / 101, about 1.98, so raw depths
// cannot be subtracted to get a distance. With a softness of 0.5, a fragment 0.25 units in front
// of a surface keeps half its alpha, and one level with the surface is discarded.
constexpr const char* kParticleFragment = R"(
uniform int uSprite; // 0 soft puff, 1 round drop, 2 shard
uniform highp sampler2D uDepth; // the scene's depth behind the particles
uniform float uSoftness;        // units of fade in front of a surface; 0: hard
uniform vec2 uNearFar;          // the camera's clip planes
uniform vec2 uViewport;         // the target's size in pixels
in vec2 vCorner;
in vec4 vColor;
layout(location = 0) out vec4 oColor;
// A depth-buffer value (0 to 1) back in units along the view.
float Units(float depth) {
    float n = uNearFar.x;
    float f = uNearFar.y;
    return 2.0 * n * f / (f + n - (depth * 2.0 - 1.0) * (f - n));
}
void main() {
    float r = length(vCorner);
    float a;
    if (uSprite == 0) {
        float e = clamp(1.0 - r * r, 0.0, 1.0);
        a = e * e;
    } else if (uSprite == 1) {
        a = 1.0 - smoothstep(0.7, 1.0, r);
    } else {
        // a sliver: pointed at both ends, hard edged
        a = 1.0 - smoothstep(-0.08, 0.04, abs(vCorner.y) - (1.0 - abs(vCorner.x)));
    }
    a *= vColor.a;
    if (uSoftness > 0.0) {
        // both depths back in units along the view: how far in front of the
        // surface behind it this fragment floats
        float gap = Units(texture(uDepth, gl_FragCoord.xy / uViewport).r) - Units(gl_FragCoord.z);
        a *= clamp(gap / uSoftness, 0.0, 1.0);
    }
    if (a <= 0.002) discard;
    // colours are linear; the scene target holds sRGB like the surfaces
    oColor = vec4(pow(max(vColor.rgb, vec3(0.0)), vec3(1.0 / 2.2)), a);
}
)";

// CPU time used by the calling thread, in milliseconds: 2 s and 500000 ns come out as 2000.5. Only
// the difference of two readings on the same thread means anything.
double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// One emitter's slice of the instance data. The emitter is borrowed from the world and read again
// in WantsDepth and Draw, so it must outlive the pass.
struct Gathered {
    const ParticleEmitter* emitter = nullptr;
    size_t first = 0; // into the pass's instance data, in particles
    size_t count = 0;
    float distance = 0.0f;
};

} // namespace

// The vectors below are cleared, not freed, between passes, so their capacity carries over from
// one camera and frame to the next.
struct ParticleDrawer::Gl {
    GLuint program = 0;
    GLuint vao = 0;
    std::vector<GLuint> buffers; // one per pass of a frame, as the surfaces do
    // Index of the next buffer to hand out. It moves on only when a Gather finds something to
    // draw.
    size_t pass = 0;
    GLuint buffer = 0; // this pass's
    std::vector<Gathered> gathered;
    std::vector<float> data;
    std::vector<ParticleView> views;
    std::vector<size_t> order;
    // uniform locations
    GLint view_proj = -1, camera_pos = -1, right = -1, up = -1, stretch = -1, aspect = -1, lit = -1,
          ambient = -1, fog_color = -1, fog = -1, additive = -1, light_count = -1, light_pos = -1,
          light_dir = -1, light_color = -1, light_cone = -1, sprite = -1, depth = -1, softness = -1,
          near_far = -1, viewport = -1;

    // GL ignores the name 0 in these calls, so this also works for a drawer whose program failed
    // to build. The context has to be current here.
    ~Gl() {
        glDeleteProgram(program);
        glDeleteVertexArrays(1, &vao);
        glDeleteBuffers(static_cast<GLsizei>(buffers.size()), buffers.data());
    }
};

ParticleDrawer::ParticleDrawer() : gl_(std::make_unique<Gl>()) {}
ParticleDrawer::~ParticleDrawer() = default;

std::unique_ptr<ParticleDrawer> ParticleDrawer::Create(const std::string& header,
                                                       std::string* error) {
    std::unique_ptr<ParticleDrawer> d(new ParticleDrawer());
    Gl& g = *d->gl_;
    std::string why;
    // The header goes first because GLSL wants its version line ahead of everything else, and the
    // tone mapping source goes before the vertex shader that calls ToneMap.
    g.program = gl::BuildProgram(header + shaders::kToneMap + kParticleVertex,
                                 header + kParticleFragment, {}, &why);
    if (g.program == 0) {
        *error = "the particle shader does not build: " + why;
        return nullptr;
    }
    // A uniform the compiler dropped gives -1, which the glUniform calls silently ignore, so no
    // location needs checking.
    const auto u = [&g](const char* name) { return glGetUniformLocation(g.program, name); };
    g.view_proj = u("uViewProj");
    g.camera_pos = u("uCameraPos");
    g.right = u("uRight");
    g.up = u("uUp");
    g.stretch = u("uStretch");
    g.aspect = u("uAspect");
    g.lit = u("uLit");
    g.ambient = u("uAmbient");
    g.fog_color = u("uFogColor");
    g.fog = u("uFog");
    g.additive = u("uAdditive");
    g.light_count = u("uLightCount");
    g.light_pos = u("uLightPos");
    g.light_dir = u("uLightDir");
    g.light_color = u("uLightColor");
    g.light_cone = u("uLightCone");
    g.sprite = u("uSprite");
    g.depth = u("uDepth");
    g.softness = u("uSoftness");
    g.near_far = u("uNearFar");
    g.viewport = u("uViewport");
    glGenVertexArrays(1, &g.vao);
    glBindVertexArray(g.vao);
    // Divisor 1 steps the attributes once per instance; without it the four corners of a quad
    // would read four different particles. The pointers themselves are set in Draw, since buffer
    // and offset change with each emitter.
    for (GLuint a = 0; a < 4; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);
    return d;
}

// The GL buffers stay allocated; only the index goes back to 0, so the first pass refills the
// first buffer.
void ParticleDrawer::BeginFrame() {
    gl_->pass = 0;
    particles_drawn = 0;
    draw_calls = 0;
    gather_ms = 0.0;
}

// Replaces the records of the pass before, so indexes and distances from an earlier call no longer
// hold. The scene is needed only for its eye and forward axis; the light and depth fields may
// still be unset.
size_t ParticleDrawer::Gather(const World& world, uint32_t mask, const ParticleScene& scene) {
    const double start = ThreadCpuMs();
    Gl& g = *gl_;
    g.gathered.clear();
    g.data.clear();
    for (const ParticleEmitter* e : world.FindComponents<ParticleEmitter>()) {
        const GameObject& o = e->gameObject();
        const int layer = o.Layer();
        // A layer outside 0 to 31 has no bit in the mask and is let through, which also keeps the
        // shift in range. With mask 5 (bits 0 and 2), layer 1 gives (5 >> 1) & 1 = 0 and is
        // skipped.
        if (e->ParticleCount() == 0 || !e->IsActiveAndEnabled() || !o.Visible() ||
            (layer >= 0 && layer < 32 && ((mask >> layer) & 1U) == 0)) {
            continue;
        }
        g.views.clear();
        e->Views(&g.views);
        // back to front within the emitter (additive light needs no order)
        g.order.resize(g.views.size());
        // Sorting indexes instead of the views moves small integers about and leaves the views in
        // place.
        std::iota(g.order.begin(), g.order.end(), size_t{0});
        Vec3 centre{};
        for (const ParticleView& v : g.views) {
            centre = centre + v.position;
        }
        // Emitters without particles were skipped above; the average relies on at least one view
        // being here.
        centre = centre * (1.0f / static_cast<float>(g.views.size()));
        // Alpha blending depends on what is already in the target, so far particles must come
        // first. The key is depth along the view axis, the same measure the emitters are ordered
        // by.
        if (e->blend == ParticleBlend::ALPHA) {
            std::stable_sort(g.order.begin(), g.order.end(), [&](size_t a, size_t b) {
                return Dot(g.views[a].position - scene.eye, scene.forward) >
                       Dot(g.views[b].position - scene.eye, scene.forward);
            });
        }
        Gathered item;
        item.emitter = e;
        // Counted in particles, not floats: with 36 floats already stored, this emitter starts at
        // particle 3. It has to be taken before the emitter's own floats are added.
        item.first = g.data.size() / kFloatsPerParticle;
        item.count = g.views.size();
        item.distance = Dot(centre - scene.eye, scene.forward);
        for (const size_t i : g.order) {
            const ParticleView& v = g.views[i];
            // The order of these twelve floats must match the sizes 3, 3, 2, 4 that Draw gives its
            // attributes, and their number kFloatsPerParticle.
            g.data.insert(g.data.end(), {v.position.x, v.position.y, v.position.z, v.velocity.x,
                                         v.velocity.y, v.velocity.z, v.size, v.spin, v.color.r,
                                         v.color.g, v.color.b, v.color.a});
        }
        g.gathered.push_back(item);
    }
    // Only the records change places. The floats stay where they were written, and each record
    // still finds its own through first.
    std::stable_sort(g.gathered.begin(), g.gathered.end(),
                     [](const Gathered& a, const Gathered& b) { return a.distance > b.distance; });
    // An empty pass takes no buffer and leaves g.buffer as it was, which does no harm because
    // there is no record to draw from it.
    if (!g.gathered.empty()) {
        // The list grows to the largest number of non-empty passes a frame has had, so a new
        // buffer is made only when a frame goes beyond that.
        if (g.pass >= g.buffers.size()) {
            GLuint b = 0;
            glGenBuffers(1, &b);
            g.buffers.push_back(b);
        }
        g.buffer = g.buffers[g.pass++];
        glBindBuffer(GL_ARRAY_BUFFER, g.buffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(g.data.size() * sizeof(float)),
                     g.data.data(), GL_STREAM_DRAW);
    }
    // Added up over the cameras of a frame; BeginFrame sets it back to zero.
    gather_ms += ThreadCpuMs() - start;
    return g.gathered.size();
}

// i must be below the count the last Gather returned; there is no range check.
float ParticleDrawer::Distance(size_t i) const { return gl_->gathered[i].distance; }

bool ParticleDrawer::WantsDepth() const {
    return std::any_of(gl_->gathered.begin(), gl_->gathered.end(),
                       [](const Gathered& g) { return g.emitter->softness > 0.0f; });
}

// Sets every uniform its shader path needs, because the previous call may have drawn an emitter
// with other settings. The scene must carry its lights by now, and its depth texture if soft
// emitters are to fade.
void ParticleDrawer::Draw(size_t i, const ParticleScene& scene) {
    Gl& g = *gl_;
    const Gathered& item = g.gathered[i];
    const ParticleEmitter& e = *item.emitter;
    glUseProgram(g.program);
    glUniformMatrix4fv(g.view_proj, 1, GL_FALSE, scene.view_proj.m.data());
    glUniform3f(g.camera_pos, scene.eye.x, scene.eye.y, scene.eye.z);
    glUniform3f(g.right, scene.right.x, scene.right.y, scene.right.z);
    glUniform3f(g.up, scene.up.x, scene.up.y, scene.up.z);
    glUniform1f(g.stretch, e.stretch);
    // A shard of size 1 that is not stretched is 1 long and 0.3 wide; the other sprites are
    // square.
    glUniform1f(g.aspect, e.sprite == ParticleSprite::SHARD ? 0.3f : 1.0f);
    glUniform1i(g.lit, e.lit ? 1 : 0);
    glUniform3f(g.ambient, scene.ambient.r, scene.ambient.g, scene.ambient.b);
    glUniform3f(g.fog_color, scene.fog_color.r, scene.fog_color.g, scene.fog_color.b);
    glUniform2f(g.fog, scene.fog_start, scene.fog_end);
    glUniform1i(g.additive, e.blend == ParticleBlend::ADDITIVE ? 1 : 0);
    glUniform1i(g.sprite, static_cast<int>(e.sprite));
    // Without a depth texture a soft emitter gets softness 0, which makes the fragment shader skip
    // the depth lookup altogether.
    const bool soft = e.softness > 0.0f && scene.depth_texture != 0;
    glUniform1f(g.softness, soft ? e.softness : 0.0f);
    if (soft) {
        // Unit 2 keeps clear of the surfaces' texture on unit 0 and the shadow map on unit 1. Unit
        // 0 is made active again afterwards.
        glActiveTexture(GL_TEXTURE2);
        glBindTexture(GL_TEXTURE_2D, scene.depth_texture);
        glUniform1i(g.depth, 2);
        glUniform2f(g.near_far, scene.near_plane, scene.far_plane);
        glUniform2f(g.viewport, static_cast<float>(scene.width), static_cast<float>(scene.height));
        glActiveTexture(GL_TEXTURE0);
    }
    glUniform1i(g.light_count, scene.light_count);
    // With no lights the array pointers may be null, so they are not touched. The count must stay
    // within the shader's arrays of 8.
    if (scene.light_count > 0) {
        glUniform4fv(g.light_pos, scene.light_count, scene.light_pos);
        glUniform4fv(g.light_dir, scene.light_count, scene.light_dir);
        glUniform4fv(g.light_color, scene.light_count, scene.light_color);
        glUniform4fv(g.light_cone, scene.light_count, scene.light_cone);
    }
    glBindVertexArray(g.vao);
    // glVertexAttribPointer records the buffer bound at the time of the call, so this bind must
    // come before the loop.
    glBindBuffer(GL_ARRAY_BUFFER, g.buffer);
    const auto stride = static_cast<GLsizei>(kFloatsPerParticle * sizeof(float));
    // In bytes: an emitter starting at particle 10 begins at 10 * 12 * 4 = 480. Within the stride
    // of 48 the four attributes then sit at 0, 12, 24 and 32.
    const size_t base = item.first * kFloatsPerParticle * sizeof(float);
    const GLint sizes[4] = {3, 3, 2, 4};
    size_t offset = 0;
    for (GLuint a = 0; a < 4; ++a) {
        glVertexAttribPointer(
            a, sizes[a], GL_FLOAT, GL_FALSE, stride,
            reinterpret_cast<const void*>(base + offset)); // NOLINT(performance-no-int-to-ptr)
        offset += static_cast<size_t>(sizes[a]) * sizeof(float);
    }
    glEnable(GL_BLEND);
    // Quads are tested against the depth buffer but do not write to it, otherwise a near
    // transparent quad would cut holes in whatever is drawn behind it later.
    glDepthMask(GL_FALSE);
    // Additive light is summed onto the target, so the result does not depend on order; that is
    // why Gather leaves such emitters unsorted.
    if (e.blend == ParticleBlend::ADDITIVE) {
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    } else {
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(item.count));
    // Puts back the blend function the blended surfaces use, since the renderer may draw one of
    // them next without setting it.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(0);
    glUseProgram(0);
    particles_drawn += static_cast<int>(item.count);
    ++draw_calls;
}

} // namespace mv
