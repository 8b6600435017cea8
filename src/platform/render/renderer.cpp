/*
 * Draws a world in a fixed order: a shadow map for one spot light, the cameras into an offscreen
 * target, post-processing into the destination, then the overlays. For the shadow pass and each
 * camera, Gather turns mesh renderers into sorted batches plus matrices, UploadInstances sends the
 * matrices and DrawBatches issues the draws; DrawBlended weaves particle emitters in between. The
 * passes share one matrix array, one current instance buffer and one stats record, so each must
 * finish before the next starts. DrawFrame and Capture differ only in size and destination, and
 * Create must succeed before either.
 */
#include "platform/render/renderer.h"

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/gl_program.h"
#include "platform/render/light.h"
#include "platform/render/mat4.h"
#include "platform/render/material.h"
#include "platform/render/overlay.h"
#include "platform/render/particle_draw.h"
#include "platform/render/render_settings.h"
#include "platform/render/shaders.h"
#include "platform/render/shapes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <epoxy/gl.h>
#include <map>
#include <set>
#include <vector>

namespace mv {
namespace {

// Sizes the shape array and bounds the loop that builds it. DrawBatches indexes that array by enum
// value, so a new shape needs this raised as well.
constexpr int kShapeCount = 7; // every MeshShape
// Used for both the depth texture and the shadow pass's viewport, which must agree.
constexpr int kShadowSize = 1024;
constexpr float kDegToRad = 3.14159265358979f / 180.0f;

// A linked program with its uniform locations remembered by name, so the driver is asked once per
// name.
struct Program {
    GLuint id = 0;
    std::map<std::string, GLint> uniforms;
    GLint U(const char* name) {
        const auto it = uniforms.find(name);
        if (it != uniforms.end()) {
            return it->second;
        }
        // A name the program does not have gives -1. That is remembered too, and glUniform ignores
        // it, so callers may set uniforms a shader does not use.
        const GLint at = glGetUniformLocation(id, name);
        uniforms.emplace(name, at);
        return at;
    }
};

// The vertex array remembers the index buffer and the vertex layout, so a draw only has to bind
// vao and point the instance attributes at its batch.
struct GpuShape {
    GLuint vao = 0;
    GLuint vbo = 0;
    GLuint ibo = 0;
    GLsizei index_count = 0;
};

// One draw: a shape in a material, for one or more instances.
struct Batch {
    MeshShape shape = MeshShape::CUBE;
    // Borrowed; null means the default material, which counts as opaque.
    const Material* material = nullptr;
    size_t first = 0; // into the frame's instance matrices
    size_t count = 0;
    // Along the view axis. For an opaque batch it is the distance of its nearest member.
    float distance = 0.0f;
};

// A mesh renderer on its way into a batch, kept only while Gather sorts.
struct Item {
    MeshShape shape;
    const Material* material;
    Mat4 model;
    float distance;
};

// Puts the version header before both stages. On failure it fills error with the stage pair's name
// and the build message and leaves out untouched.
bool Link(const std::string& header, const char* name, const char* vs, const char* fs, Program* out,
          std::string* error) {
    std::string why;
    const GLuint p = gl::BuildProgram(header + vs, header + fs, {}, &why);
    if (p == 0) {
        *error = std::string("the ") + name + " shader does not build: " + why;
        return false;
    }
    out->id = p;
    return true;
}

// A colour target with a depth buffer, remade when its size changes, and a
// depth texture of the same size that soft particles read the opaque
// surfaces' depth from (a copy: the target's own is being depth-tested
// against while they draw).
struct Target {
    GLuint fbo = 0;
    GLuint color = 0; // a texture (sampled by post-processing)
    GLuint depth = 0;
    GLuint depth_copy = 0;
    GLuint copy_fbo = 0; // depth_copy alone, to blit into
    int width = 0;
    int height = 0;

    // Cheap to call every frame: nothing happens while the size stays the same. fbo is bound on
    // return only if the target was rebuilt, so callers bind it themselves.
    void Ensure(int w, int h) {
        if (fbo != 0 && w == width && h == height) {
            return;
        }
        Release();
        width = w;
        height = h;
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glGenTextures(1, &color);
        glBindTexture(GL_TEXTURE_2D, color);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        // The texture has no mipmaps, and GL's default minifying filter would make it incomplete
        // without them.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
        glGenRenderbuffers(1, &depth);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        // The same format as depth_copy below; a depth blit between framebuffers needs matching
        // formats.
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
        glGenTextures(1, &depth_copy);
        glBindTexture(GL_TEXTURE_2D, depth_copy);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, w, h, 0, GL_DEPTH_COMPONENT,
                     GL_UNSIGNED_INT, nullptr);
        // Averaging the depths of a near and a far surface would give a depth where neither lies,
        // so each lookup takes one texel.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glGenFramebuffers(1, &copy_fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, copy_fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth_copy, 0);
        // This framebuffer has no colour attachment, so colour drawing and reading are switched
        // off for it.
        const GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    }
    // Copies the depth drawn so far into depth_copy; leaves fbo bound.
    void CopyDepth() const {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, copy_fbo);
        // Source and destination rectangles are equal, and GL allows only the nearest filter when
        // depth is copied.
        glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_DEPTH_BUFFER_BIT,
                          GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    }
    void Release() {
        if (fbo != 0) {
            glDeleteFramebuffers(1, &fbo);
            glDeleteTextures(1, &color);
            glDeleteRenderbuffers(1, &depth);
            glDeleteFramebuffers(1, &copy_fbo);
            glDeleteTextures(1, &depth_copy);
        }
        // Zeroing the names makes a second Release do nothing and makes the next Ensure rebuild,
        // even at the same width and height.
        fbo = color = depth = depth_copy = copy_fbo = 0;
    }
};

} // namespace

// Owns the GL objects and the per-frame scratch data. Its destructor, and that of the particle
// drawer it holds, make GL calls, so the context must still be current when the renderer goes.
struct Renderer::Gl {
    bool gles = false;
    std::string content_dir;
    Program scene;
    Program depth;
    Program post;
    GpuShape shapes[kShapeCount];
    GLuint instance_vbo = 0; // the pass's instance matrices being drawn
    // One instance buffer per pass of a frame (shadow, each camera): refilling
    // a buffer that earlier draws of the frame still read would make the
    // driver wait for them.
    std::vector<GLuint> pass_buffers;
    size_t pass = 0;
    // Holds no attributes; the full-screen draw needs some vertex array bound even though it reads
    // none.
    GLuint empty_vao = 0;
    // One white texel, bound for materials without a texture and for textures that failed to load.
    GLuint white = 0;
    GLuint shadow_fbo = 0;
    GLuint shadow_map = 0;
    Target scene_target; // the 3D frame before post-processing
    Target capture;      // screenshots
    // By name relative to content_dir. Several names may map to white, which the destructor
    // therefore skips and deletes once by itself.
    std::map<std::string, GLuint> textures;
    std::set<std::string> broken_textures;
    std::vector<float> instances; // 16 floats per instance
    std::unique_ptr<ParticleDrawer> particles;
    DrawStats stats;

    ~Gl() {
        for (GpuShape& s : shapes) {
            glDeleteVertexArrays(1, &s.vao);
            glDeleteBuffers(1, &s.vbo);
            glDeleteBuffers(1, &s.ibo);
        }
        for (auto& [name, t] : textures) {
            if (t != white) {
                glDeleteTextures(1, &t);
            }
        }
        glDeleteTextures(1, &white);
        // This includes the buffer made in Create, so instance_vbo, which only points at one of
        // these, needs no delete of its own.
        glDeleteBuffers(static_cast<GLsizei>(pass_buffers.size()), pass_buffers.data());
        glDeleteVertexArrays(1, &empty_vao);
        glDeleteFramebuffers(1, &shadow_fbo);
        glDeleteTextures(1, &shadow_map);
        scene_target.Release();
        capture.Release();
        glDeleteProgram(scene.id);
        glDeleteProgram(depth.id);
        glDeleteProgram(post.id);
    }

    GLuint Texture(const std::string& name);
    void UploadInstances();
    void BindInstances(size_t first);
    void DrawBatches(const std::vector<Batch>& batches, Program& program, bool materials);
    void DrawBlended(const std::vector<Batch>& blended, size_t emitters,
                     const ParticleScene& scene_view);
    void DrawCamera(const World& world, const Camera& camera, int width, int height,
                    const std::vector<const Light*>& lights, int shadow_light,
                    const Mat4& shadow_matrix);
    void DrawWorld(const World& world, GLuint destination, int width, int height);
};

// Loads on first use and keeps the result for the renderer's lifetime, so a file changed on disk
// later is not picked up.
GLuint Renderer::Gl::Texture(const std::string& name) {
    if (const auto it = textures.find(name); it != textures.end()) {
        return it->second;
    }
    Image image;
    if (Status s = LoadPng(content_dir + "/" + name, &image); !s) {
        if (broken_textures.insert(name).second) {
            LogError("texture " + name + ": " + s.message() + "; drawn untextured");
        }
        // Remembering white under the name stops the file from being tried, and the error logged,
        // on every draw.
        textures[name] = white;
        return white;
    }
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, image.rgba.data());
    // The minifying filter below reads the mipmaps, so they have to exist for the texture to be
    // complete.
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Tiling beyond 1 takes texture coordinates outside 0 to 1, where the image has to repeat.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    textures[name] = t;
    return t;
}

// Takes the next buffer of the frame and makes it current. Call it once per pass after the
// matrices are complete; DrawBatches then reads from that buffer until the next upload.
void Renderer::Gl::UploadInstances() {
    if (pass >= pass_buffers.size()) {
        GLuint b = 0;
        glGenBuffers(1, &b);
        pass_buffers.push_back(b);
    }
    instance_vbo = pass_buffers[pass++];
    glBindBuffer(GL_ARRAY_BUFFER, instance_vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(float)),
                 instances.data(), GL_STREAM_DRAW);
}

// A matrix takes four attributes, 3 to 6, one column each. For first = 2 and i = 1 the offset is
// (32 + 4) * 4 = 144 bytes. The pointers are stored in the bound vertex array and refer to the
// bound array buffer, so both must be set beforehand.
void Renderer::Gl::BindInstances(size_t first) {
    const auto stride = static_cast<GLsizei>(16 * sizeof(float));
    for (GLuint i = 0; i < 4; ++i) {
        const size_t offset = (first * 16 + i * 4) * sizeof(float);
        glVertexAttribPointer(
            3 + i, 4, GL_FLOAT, GL_FALSE, stride,
            reinterpret_cast<const void*>(offset)); // NOLINT(performance-no-int-to-ptr)
    }
}

// Expects the program in use and the pass's matrices uploaded. With materials false only shape and
// matrices matter, as in the shadow pass; blend and depth state stay with the caller.
void Renderer::Gl::DrawBatches(const std::vector<Batch>& batches, Program& program,
                               bool materials) {
    static const Material kPlain;
    for (const Batch& b : batches) {
        const GpuShape& shape = shapes[static_cast<int>(b.shape)];
        glBindVertexArray(shape.vao);
        glBindBuffer(GL_ARRAY_BUFFER, instance_vbo);
        // The start is moved through the pointers because the instanced draw below takes no first
        // instance.
        BindInstances(b.first);
        if (materials) {
            const Material& m = b.material != nullptr ? *b.material : kPlain;
            glUniform4f(program.U("uColor"), m.color.r, m.color.g, m.color.b, m.color.a);
            glUniform3f(program.U("uEmission"), m.emission.r, m.emission.g, m.emission.b);
            glUniform4f(program.U("uTexST"), m.texture_tiling.x, m.texture_tiling.y,
                        m.texture_offset.x, m.texture_offset.y);
            glUniform1f(program.U("uTexWorldSize"), m.texture_world_size);
            glUniform1f(program.U("uEdgeFade"), m.edge_fade);
            glUniform1i(program.U("uUseTexture"), m.texture.empty() ? 0 : 1);
            glActiveTexture(GL_TEXTURE0);
            // Texture may load a file here and bind it while doing so; the outer bind then puts
            // the result on unit 0 in either case.
            glBindTexture(GL_TEXTURE_2D, m.texture.empty() ? white : Texture(m.texture));
        }
        // The null pointer is an offset of 0 into the index buffer that the shape's vertex array
        // remembers.
        glDrawElementsInstanced(GL_TRIANGLES, shape.index_count, GL_UNSIGNED_SHORT, nullptr,
                                static_cast<GLsizei>(b.count));
        ++stats.draw_calls;
    }
}

namespace {

// CPU time of this thread: what building and submitting costs the main
// thread, without the waits for the GPU's threads that a software GPU adds.
double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// An alpha a hair under 1 still counts as opaque, so rounding does not push a solid surface into
// the blended path: 0.9995 is opaque, 0.99 is blended.
bool Opaque(const Material* m) { return m == nullptr || m->color.a >= 0.999f; }

// Gathers the drawn mesh renderers a camera's mask lets through, sorted into
// opaque batches (front to back) and blended single draws (back to front);
// appends their matrices to instances.
void Gather(const World& world, uint32_t mask, Vec3 eye, Vec3 forward,
            std::vector<float>* instances, std::vector<Batch>* opaque, std::vector<Batch>* blended,
            int* shapes_drawn) {
    std::vector<Item> items;
    for (const MeshRenderer* r : world.FindComponents<MeshRenderer>()) {
        if (!r->IsDrawn()) {
            continue;
        }
        const GameObject& o = r->gameObject();
        const int layer = o.Layer();
        // Layers outside 0 to 31 have no mask bit and are drawn by every camera.
        if (layer >= 0 && layer < 32 && ((mask >> layer) & 1U) == 0) {
            continue;
        }
        const Transform& t = o.transform();
        const Vec3 p = t.Position();
        // Distance is measured along forward, so something behind the eye gets a negative value.
        // It is kept all the same, as there is no culling by view here.
        items.push_back({r->mesh, r->CurrentMaterial(), Mat4::Trs(p, t.Rotation(), t.LossyScale()),
                         Dot(p - eye, forward)});
    }
    *shapes_drawn += static_cast<int>(items.size());
    // Opaque: grouped by shape and material, each group in front-to-back
    // order and the groups by their nearest member.
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        // Opaque items come first as one block, then the blended ones, which are ordered by
        // distance alone and never grouped.
        if (Opaque(a.material) != Opaque(b.material)) {
            return Opaque(a.material);
        }
        if (!Opaque(a.material)) {
            return a.distance > b.distance;
        }
        if (a.shape != b.shape) {
            return a.shape < b.shape;
        }
        if (a.material != b.material) {
            // std::less gives a consistent order for pointers to unrelated objects, which a plain
            // < does not promise. Which material comes first is of no importance, only that equal
            // ones end up side by side.
            return std::less<const Material*>()(a.material, b.material);
        }
        return a.distance < b.distance;
    });
    for (const Item& it : items) {
        // Each matrix has 16 floats, so this is the item's position among all matrices so far,
        // counting any that were in the array before.
        const size_t index = instances->size() / 16;
        instances->insert(instances->end(), it.model.m.begin(), it.model.m.end());
        if (Opaque(it.material)) {
            // Looking at the last batch is enough because the sort put equal pairs together. Cubes
            // in materials A, A, B become a batch with first 0, count 2 and one with first 2,
            // count 1; the matrices of a batch are thereby consecutive.
            if (!opaque->empty() && opaque->back().shape == it.shape &&
                opaque->back().material == it.material) {
                ++opaque->back().count;
                continue;
            }
            opaque->push_back({it.shape, it.material, index, 1, it.distance});
        } else {
            blended->push_back({it.shape, it.material, index, 1, it.distance});
        }
    }
    // Nearest groups first lets the depth test reject more of what lies behind them. Only the
    // records move, and first still points at the right matrices.
    std::stable_sort(opaque->begin(), opaque->end(),
                     [](const Batch& a, const Batch& b) { return a.distance < b.distance; });
}

} // namespace

// Draws one camera into the bound scene target, whose depth the caller has just cleared. Returns
// with depth writes on and blending off.
void Renderer::Gl::DrawCamera(const World& world, const Camera& camera, int width, int height,
                              const std::vector<const Light*>& lights, int shadow_light,
                              const Mat4& shadow_matrix) {
    const Transform& ct = camera.transform();
    const Vec3 eye = ct.Position();
    const float aspect = static_cast<float>(width) / static_cast<float>(std::max(height, 1));
    // The perspective needs a near plane above zero and a far plane beyond it: near 0 and far 0
    // become 0.001 and 0.002.
    const float near_plane = std::max(camera.nearClipPlane, 0.001f);
    const float far_plane = std::max(camera.farClipPlane, near_plane + 0.001f);
    const Mat4 view_proj =
        Mat4::Perspective(Clamp(camera.fieldOfView, 1.0f, 179.0f), aspect, near_plane, far_plane) *
        Mat4::View(eye, ct.Rotation());

    // The array is shared with the shadow pass and other cameras, whose matrices are already in
    // their own GL buffers by now.
    instances.clear();
    std::vector<Batch> opaque;
    std::vector<Batch> blended;
    const double gather_start = ThreadCpuMs();
    Gather(world, camera.cullingMask.mask, eye, ct.Forward(), &instances, &opaque, &blended,
           &stats.shapes);
    stats.gather_ms += ThreadCpuMs() - gather_start;
    const RenderSettings* settings = RenderSettings::Current(world);
    const Color ambient = settings != nullptr ? settings->ambientLight : world.AmbientLight();
    // Filled in stages: view and fog before the particles are gathered, lights and depth copy
    // before they are drawn.
    ParticleScene particle_view;
    particle_view.view_proj = view_proj;
    particle_view.eye = eye;
    particle_view.right = ct.Right();
    particle_view.up = ct.Up();
    particle_view.forward = ct.Forward();
    particle_view.ambient = ambient;
    if (settings != nullptr) {
        particle_view.fog_color = settings->fogColor;
        particle_view.fog_start = settings->fogStart;
        particle_view.fog_end = settings->fogEnd;
    }
    // Uses the same mask, eye and forward as the surfaces, so both sets of distances can be
    // compared in DrawBlended.
    const size_t emitters = particles->Gather(world, camera.cullingMask.mask, particle_view);
    if (opaque.empty() && blended.empty() && emitters == 0) {
        return;
    }
    // A camera that sees only particles takes no instance buffer from the list.
    if (!instances.empty()) {
        UploadInstances();
    }

    glUseProgram(scene.id);
    glUniformMatrix4fv(scene.U("uViewProj"), 1, GL_FALSE, view_proj.m.data());
    glUniform3f(scene.U("uCameraPos"), eye.x, eye.y, eye.z);
    glUniform3f(scene.U("uAmbient"), ambient.r, ambient.g, ambient.b);
    if (settings != nullptr) {
        glUniform3f(scene.U("uFogColor"), settings->fogColor.r, settings->fogColor.g,
                    settings->fogColor.b);
        glUniform2f(scene.U("uFog"), settings->fogStart, settings->fogEnd);
    } else {
        // Equal start and end mean no fog. It must be written, since a program keeps its uniforms
        // and would go on using the fog of an earlier world.
        glUniform2f(scene.U("uFog"), 0.0f, 0.0f);
    }
    // The caller has cut the list to kMaxLights, so these cannot overrun. The particle view keeps
    // pointers into them, which is fine only because it is used up before this method returns.
    float pos[shaders::kMaxLights * 4] = {};
    float dir[shaders::kMaxLights * 4] = {};
    float col[shaders::kMaxLights * 4] = {};
    float cone[shaders::kMaxLights * 4] = {};
    for (size_t i = 0; i < lights.size(); ++i) {
        const Light& l = *lights[i];
        const Vec3 p = l.transform().Position();
        const Vec3 d = l.transform().Forward();
        // Cosines of the outer and inner edge. A spot angle of 60 degrees gives a half angle of
        // 30, so the cone starts at cos 30, about 0.866, and reaches full strength at 13.5
        // degrees, about 0.972. The range and the light's type fill the other two slots.
        const float half = Clamp(l.spotAngle, 1.0f, 179.0f) * 0.5f * kDegToRad;
        const float values[4][4] = {
            {p.x, p.y, p.z, 1},
            {d.x, d.y, d.z, 0},
            {l.color.r * l.intensity, l.color.g * l.intensity, l.color.b * l.intensity, 1},
            {std::cos(half), std::cos(half * 0.45f), l.range, static_cast<float>(l.type)}};
        for (int k = 0; k < 4; ++k) {
            // Four floats a light, packed: the x of light 2 lands at index 8.
            pos[i * 4 + static_cast<size_t>(k)] = values[0][k];
            dir[i * 4 + static_cast<size_t>(k)] = values[1][k];
            col[i * 4 + static_cast<size_t>(k)] = values[2][k];
            cone[i * 4 + static_cast<size_t>(k)] = values[3][k];
        }
    }
    const auto count = static_cast<GLsizei>(lights.size());
    glUniform1i(scene.U("uLightCount"), count);
    glUniform4fv(scene.U("uLightPos"), count, pos);
    glUniform4fv(scene.U("uLightDir"), count, dir);
    glUniform4fv(scene.U("uLightColor"), count, col);
    glUniform4fv(scene.U("uLightCone"), count, cone);
    particle_view.light_count = count;
    particle_view.light_pos = pos;
    particle_view.light_dir = dir;
    particle_view.light_color = col;
    particle_view.light_cone = cone;
    // -1 when no spot light was found. Otherwise it indexes the same light list as the arrays
    // above, so that list must not be reordered in between.
    glUniform1i(scene.U("uShadowLight"), shadow_light);
    glUniformMatrix4fv(scene.U("uShadowMatrix"), 1, GL_FALSE, shadow_matrix.m.data());
    glUniform1i(scene.U("uTexture"), 0);
    glUniform1i(scene.U("uShadowMap"), 1);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadow_map);

    // Set in full, because the end of the previous frame leaves depth testing off and blending on
    // for the overlays.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    // Opaque surfaces go first: they fill the depth buffer that blended surfaces and particles are
    // then tested against.
    DrawBatches(opaque, scene, true);
    // The copy has to fall between the opaque and the blended draws. It is made only when a soft
    // emitter was gathered, since it costs a full-size blit; without it depth_texture stays 0 and
    // particles are drawn hard.
    if (emitters > 0 && particles->WantsDepth()) {
        scene_target.CopyDepth();
        particle_view.depth_texture = scene_target.depth_copy;
        particle_view.near_plane = near_plane;
        particle_view.far_plane = far_plane;
        particle_view.width = width;
        particle_view.height = height;
        ++stats.depth_copies;
    }
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Blended surfaces leave no depth, so one does not hide another blended thing drawn after it.
    glDepthMask(GL_FALSE);
    DrawBlended(blended, emitters, particle_view);
    // glClear obeys the depth mask. With writes left off, the depth clear before the next camera
    // would do nothing.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

// The blended surfaces and the particle emitters, farthest first, each
// emitter one draw of its own program between the surfaces' draws.
void Renderer::Gl::DrawBlended(const std::vector<Batch>& blended, size_t emitters,
                               const ParticleScene& scene_view) {
    // Merges two lists that are each sorted farthest first. Surfaces at 9 and 4 with an emitter at
    // 6 are drawn as 9, 6, 4; on a tie the emitter goes first.
    size_t b = 0;
    size_t e = 0;
    // DrawBatches takes a list, so one vector of length 1 is reused for the single draws.
    std::vector<Batch> one(1);
    while (b < blended.size() || e < emitters) {
        if (e < emitters &&
            (b >= blended.size() || particles->Distance(e) >= blended[b].distance)) {
            particles->Draw(e++, scene_view);
            ++stats.draw_calls;
            continue;
        }
        glUseProgram(scene.id); // the particles' draw leaves no program bound
        one[0] = blended[b++];
        DrawBatches(one, scene, true);
    }
}

// Renders one whole frame into destination, where 0 is the window. Width and height must be at
// least 1: the texel size below divides by them.
void Renderer::Gl::DrawWorld(const World& world, GLuint destination, int width, int height) {
    const double start = ThreadCpuMs();
    stats = DrawStats{};
    // Starts the buffer list over; the shadow pass, if it has casters, takes the first buffer and
    // the cameras follow.
    pass = 0;
    particles->BeginFrame();
    // Lights: directional ones first, then the rest in hierarchy order.
    std::vector<const Light*> lights;
    for (const Light* l : world.FindComponents<Light>()) {
        if (l->IsOn() && l->intensity > 0.0f) {
            lights.push_back(l);
        }
    }
    std::stable_sort(lights.begin(), lights.end(), [](const Light* a, const Light* b) {
        // Comparing the two answers with > puts true before false, so directional lights lead and
        // the stable sort keeps the rest in order.
        return (a->type == LightType::DIRECTIONAL) > (b->type == LightType::DIRECTIONAL);
    });
    if (lights.size() > static_cast<size_t>(shaders::kMaxLights)) {
        // Cuts from the end, so with too many lights the last ones listed are lost and directional
        // ones are the last to go.
        lights.resize(shaders::kMaxLights);
    }
    stats.lights = static_cast<int>(lights.size());

    // 1. the flashlight's shadow map
    int shadow_light = -1;
    Mat4 shadow_matrix;
    // One shadow map exists, so only the first spot light that survived the cut casts shadows.
    for (size_t i = 0; i < lights.size(); ++i) {
        if (lights[i]->type == LightType::SPOT) {
            shadow_light = static_cast<int>(i);
            break;
        }
    }
    glBindVertexArray(0);
    if (shadow_light >= 0) {
        const Light& l = *lights[static_cast<size_t>(shadow_light)];
        const Transform& lt = l.transform();
        // The map is 4 degrees wider than the light, 64 for a 60 degree spot, so the cone's rim
        // does not fall on the map's edge. The far plane is at least 0.2 to stay beyond the near
        // plane of 0.1 when the range is tiny.
        const Mat4 light_view_proj = Mat4::Perspective(Clamp(l.spotAngle + 4.0f, 1.0f, 179.0f),
                                                       1.0f, 0.1f, std::max(l.range, 0.2f)) *
                                     Mat4::View(lt.Position(), lt.Rotation());
        Mat4 bias;
        // Stored column by column, with the shift in the last one. It maps clip space from -1..1
        // to the 0..1 of texture coordinates and depth: -1 becomes -0.5 + 0.5 = 0, and 1 becomes
        // 1.
        bias.m = {0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 0.5f, 0, 0.5f, 0.5f, 0.5f, 1};
        shadow_matrix = bias * light_view_proj;
        instances.clear();
        std::vector<Batch> casters;
        std::vector<Batch> unused;
        int ignored = 0;
        const double gather_start = ThreadCpuMs();
        // Every layer casts, whatever the cameras' masks say. The blended list is dropped, so
        // see-through surfaces cast no shadow, and the separate counter keeps casters out of the
        // shapes drawn.
        Gather(world, 0xFFFFFFFFU, lt.Position(), lt.Forward(), &instances, &casters, &unused,
               &ignored);
        stats.gather_ms += ThreadCpuMs() - gather_start;
        glBindFramebuffer(GL_FRAMEBUFFER, shadow_fbo);
        glViewport(0, 0, kShadowSize, kShadowSize);
        glDepthMask(GL_TRUE);
        // Cleared even when nothing casts, otherwise the scene would be shaded with the shadows of
        // an earlier frame.
        glClear(GL_DEPTH_BUFFER_BIT);
        if (!casters.empty()) {
            UploadInstances();
            glUseProgram(depth.id);
            glUniformMatrix4fv(depth.U("uViewProj"), 1, GL_FALSE, light_view_proj.m.data());
            glEnable(GL_DEPTH_TEST);
            glDepthFunc(GL_LEQUAL);
            glEnable(GL_POLYGON_OFFSET_FILL);
            // Pushes the stored depths slightly away from the light, so that a lit surface does
            // not shadow itself through rounding.
            glPolygonOffset(2.0f, 4.0f);
            DrawBatches(casters, depth, false);
            glDisable(GL_POLYGON_OFFSET_FILL);
        }
        stats.shadow = true;
    }

    // 2. the cameras into the scene target
    scene_target.Ensure(width, height);
    // Needed even after Ensure, which binds nothing when the size is unchanged, and the shadow
    // pass may have left its own framebuffer bound.
    glBindFramebuffer(GL_FRAMEBUFFER, scene_target.fbo);
    glViewport(0, 0, width, height);
    const RenderSettings* settings = RenderSettings::Current(world);
    const Color fog = settings != nullptr ? settings->fogColor : Color{0, 0, 0, 1};
    // the target holds sRGB (see the scene shader)
    const auto srgb = [](float v) { return std::pow(std::max(v, 0.0f), 1.0f / 2.2f); };
    glClearColor(srgb(fog.r), srgb(fog.g), srgb(fog.b), 1.0f);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    std::vector<const Camera*> cameras;
    for (const Camera* c : world.FindComponents<Camera>()) {
        // Overlay cameras are drawn only through the stack of a base camera, so one that is in no
        // stack shows nothing.
        if (c->IsActiveAndEnabled() && c->renderType == CameraRenderType::BASE) {
            cameras.push_back(c);
        }
    }
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    for (const Camera* base : cameras) {
        // Colour stays and depth goes, so each camera paints over the ones before it instead of
        // being hidden by their surfaces.
        glClear(GL_DEPTH_BUFFER_BIT);
        DrawCamera(world, *base, width, height, lights, shadow_light, shadow_matrix);
        for (const Camera* overlay : base->cameraStack) {
            if (overlay != nullptr && overlay->IsActiveAndEnabled()) {
                glClear(GL_DEPTH_BUFFER_BIT);
                DrawCamera(world, *overlay, width, height, lights, shadow_light, shadow_matrix);
            }
        }
    }

    // 3. post-processing into the destination
    const PostProcessVolume* volume = PostProcessVolume::Current(world);
    glBindFramebuffer(GL_FRAMEBUFFER, destination);
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glUseProgram(post.id);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, scene_target.color);
    glUniform1i(post.U("uScene"), 0);
    glUniform2f(post.U("uTexel"), 1.0f / static_cast<float>(width),
                1.0f / static_cast<float>(height));
    // Intensities outside 0 to 1 are clamped here; without a volume each effect is sent as 0,
    // which also overwrites the value of an earlier frame.
    glUniform1f(post.U("uBloom"), volume != nullptr ? Clamp01(volume->bloom) : 0.0f);
    glUniform1f(post.U("uChromatic"),
                volume != nullptr ? Clamp01(volume->chromaticAberration) : 0.0f);
    glUniform1f(post.U("uVignette"), volume != nullptr ? Clamp01(volume->vignette) : 0.0f);
    glBindVertexArray(empty_vao);
    // Three vertices without any attributes; the vertex shader has to make the full-screen
    // triangle from the vertex number.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.draw_calls;
    glBindVertexArray(0);
    glUseProgram(0);
    stats.particles = particles->particles_drawn;
    stats.particle_ms = particles->gather_ms;
    // Taken before the overlays run, so their cost is not part of build_ms.
    stats.build_ms = ThreadCpuMs() - start;

    // 4. the overlay hook, in the state it promises
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Drawn straight into the destination after post-processing, so bloom, fringes and vignette do
    // not touch the overlays.
    DrawOverlays(width, height);
}

Renderer::Renderer() : gl_(std::make_unique<Gl>()) {}
Renderer::~Renderer() = default;

// Needs a current GL context. On any failure error is filled and null returned, and the half-built
// renderer frees what it had made on the way out.
std::unique_ptr<Renderer> Renderer::Create(bool gles, std::string content_dir, std::string* error) {
    std::unique_ptr<Renderer> r(new Renderer());
    Gl& g = *r->gl_;
    // A context that is not desktop GL forces the ES shaders, even when the caller did not ask for
    // them.
    g.gles = gles || !epoxy_is_desktop_gl();
    g.content_dir = std::move(content_dir);
    const std::string header =
        g.gles ? "#version 300 es\nprecision highp float;\nprecision highp int;\n"
               : "#version 330 core\n";
    const std::string scene_fragment = std::string(shaders::kToneMap) + shaders::kSceneFragment;
    if (!Link(header, "scene", shaders::kSceneVertex, scene_fragment.c_str(), &g.scene, error) ||
        !Link(header, "shadow", shaders::kDepthVertex, shaders::kDepthFragment, &g.depth, error) ||
        !Link(header, "post-processing", shaders::kPostVertex, shaders::kPostFragment, &g.post,
              error)) {
        return nullptr;
    }
    g.particles = ParticleDrawer::Create(header, error);
    if (!g.particles) {
        return nullptr;
    }
    glGenBuffers(1, &g.instance_vbo);
    // Doubles as the first pass buffer. It has to exist before the loop, because the vertex arrays
    // need a buffer to point their instance attributes at.
    g.pass_buffers.push_back(g.instance_vbo);
    for (int s = 0; s < kShapeCount; ++s) {
        const ShapeMesh mesh = BuildShape(static_cast<MeshShape>(s));
        GpuShape& gpu = g.shapes[s];
        glGenVertexArrays(1, &gpu.vao);
        glBindVertexArray(gpu.vao);
        glGenBuffers(1, &gpu.vbo);
        glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(ShapeVertex)),
                     mesh.vertices.data(), GL_STATIC_DRAW);
        // A vertex is read as 3, 3 and 2 floats at byte offsets 0, 12 and 24; ShapeVertex must
        // keep that layout.
        const auto stride = static_cast<GLsizei>(sizeof(ShapeVertex));
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(
            1, 3, GL_FLOAT, GL_FALSE, stride,
            reinterpret_cast<const void*>(3 * sizeof(float))); // NOLINT(performance-no-int-to-ptr)
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(
            2, 2, GL_FLOAT, GL_FALSE, stride,
            reinterpret_cast<const void*>(6 * sizeof(float))); // NOLINT(performance-no-int-to-ptr)
        glGenBuffers(1, &gpu.ibo);
        // Bound while the shape's vertex array is, which makes it part of that array; DrawBatches
        // therefore never binds an index buffer.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint16_t)),
                     mesh.indices.data(), GL_STATIC_DRAW);
        gpu.index_count = static_cast<GLsizei>(mesh.indices.size());
        // Attributes 0 to 2 keep the shape's own buffer, since each pointer call already recorded
        // it. Only the instance attributes set next refer to this one.
        glBindBuffer(GL_ARRAY_BUFFER, g.instance_vbo);
        for (GLuint i = 0; i < 4; ++i) {
            glEnableVertexAttribArray(3 + i);
            // One step per instance, so all vertices of a shape share the same matrix.
            glVertexAttribDivisor(3 + i, 1);
        }
        g.BindInstances(0);
    }
    glBindVertexArray(0);
    glGenVertexArrays(1, &g.empty_vao);

    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &g.white);
    glBindTexture(GL_TEXTURE_2D, g.white);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    glGenTextures(1, &g.shadow_map);
    glBindTexture(GL_TEXTURE_2D, g.shadow_map);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowSize, kShadowSize, 0,
                 GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // A lookup now compares a reference depth with the stored one and returns how far it passes,
    // not the depth itself. The linear filter can then blend neighbouring results into a softer
    // edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &g.shadow_fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, g.shadow_fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, g.shadow_map, 0);
    const GLenum none = GL_NONE;
    // Depth only: with no colour attachment, drawing and reading colour must be off.
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        *error = "the shadow map's framebuffer is not complete";
        return nullptr;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return r;
}

std::string Renderer::ContextName() const {
    // glGetString returns null when no context is current, hence the question marks.
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return std::string(version != nullptr ? version : "?") + " (" +
           (renderer != nullptr ? renderer : "?") + ")";
}

void Renderer::DrawFrame(const World& world, int width, int height) {
    // Sizes below 1, as from a minimised window, become 1.
    gl_->DrawWorld(world, 0, std::max(width, 1), std::max(height, 1));
}

// Renders a frame of its own into the capture target and reads it back, which waits for the GPU.
// It also resizes the shared scene target and replaces the stats, so the next window frame of
// another size rebuilds that target.
Status Renderer::Capture(const World& world, int width, int height, int scale, Image* out) {
    scale = std::clamp(scale, 1, 4);
    const int w = std::max(width, 1) * scale;
    const int h = std::max(height, 1) * scale;
    GLint max_size = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &max_size);
    // Checked before anything is allocated. A 1920x1080 view at scale 4 asks for 7680x4320 and is
    // refused where the limit is 4096; out is then left unchanged.
    if (w > max_size || h > max_size) {
        return Status::Error(std::to_string(w) + "x" + std::to_string(h) +
                             " is larger than the GPU draws (" + std::to_string(max_size) + ")");
    }
    gl_->capture.Ensure(w, h);
    gl_->DrawWorld(world, gl_->capture.fbo, w, h);
    // Reads must come from the capture target, whatever the passes and overlays left bound.
    glBindFramebuffer(GL_FRAMEBUFFER, gl_->capture.fbo);
    std::vector<uint8_t> rows(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    out->width = w;
    out->height = h;
    out->rgba.resize(rows.size());
    const size_t row = static_cast<size_t>(w) * 4;
    for (int y = 0; y < h; ++y) {
        // GL hands over the bottom row first while the image starts at the top, so rows are
        // swapped end for end: with h = 3, output row 0 comes from row 2.
        std::copy_n(
            rows.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(h - 1 - y) * row), row,
            out->rgba.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(y) * row));
    }
    // Steps over every fourth byte, the alpha. Blending leaves values other than 255 there, which
    // would make parts of the picture see-through.
    for (size_t i = 3; i < out->rgba.size(); i += 4) {
        out->rgba[i] = 255;
    }
    return Status::Ok();
}

Status Renderer::Screenshot(const World& world, int width, int height, int scale,
                            const std::string& path) {
    Image image;
    if (Status s = Capture(world, width, height, scale, &image); !s) {
        // Capture knows nothing of the file, so the path is added to its message here.
        return Status::Error(path + ": " + s.message());
    }
    return WritePngMakingFolder(path, image);
}

// Refers to the live record, which the next frame or capture resets; copy it to compare frames.
const DrawStats& Renderer::LastStats() const { return gl_->stats; }

// Blocks until the GPU has carried out all commands issued so far.
void Renderer::Finish() { glFinish(); }

std::string ScreenshotDirectory() {
    // An empty variable counts as unset. The path is only put together here; no folder is created.
    if (const char* pictures = std::getenv("XDG_PICTURES_DIR");
        pictures != nullptr && pictures[0] != '\0') {
        return std::string(pictures) + "/marrowvale";
    }
    // Without a home directory the path is relative to the working directory.
    const char* home = std::getenv("HOME");
    return std::string(home != nullptr && home[0] != '\0' ? home : ".") + "/Pictures/marrowvale";
}

} // namespace mv
