/*
 * Each overlay frame, the panel drawer has its builder turn the world into a quad list and hands
 * that list to the batch, which copies it into a vertex buffer and draws it with one indexed call.
 * The batch makes its GL objects on the first list that is not empty, uploads the atlas again only
 * when its version changes, and grows its buffers with room to spare. The caller's state is saved
 * before the batch binds anything for drawing and restored after the draw call. A failed shader
 * build is remembered, and later draws then return at once.
 */
#include "platform/render/ui_gl.h"

#include "platform/core/log.h"
#include "platform/render/gl_program.h"

#include <epoxy/gl.h>

#include <cstring>

namespace mv {
namespace {

// position (pixels), atlas uv, premultiplied colour, distance-field edge
struct Vertex {
    float x, y;
    float u, v;
    uint8_t rgba[4];
    float edge;
};
// 8 + 8 + 4 + 4 bytes without padding; the attribute offsets and the stride in Draw describe this
// layout to GL.
static_assert(sizeof(Vertex) == 24);

// Pixels with y down become clip space with y up: in an 800 x 600 window the point (400, 150)
// lands at (0, 0.5). The #version line is put in front in Draw, as it must come first in the
// source.
constexpr const char* kVertexBody = R"(
uniform vec2 u_screen;
in vec2 a_pos;
in vec2 a_uv;
in vec4 a_color;
in float a_edge;
out vec2 v_uv;
out vec4 v_color;
out float v_edge;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    v_edge = a_edge;
    gl_Position = vec4(a_pos.x / u_screen.x * 2.0 - 1.0, 1.0 - a_pos.y / u_screen.y * 2.0, 0.0, 1.0);
}
)";

// Images multiply the atlas by the colour; glyphs and outlines read the
// distance field and cut it at their edge, softened over about a pixel.
constexpr const char* kFragmentBody = R"(
uniform sampler2D u_atlas;
in vec2 v_uv;
in vec4 v_color;
in float v_edge;
out vec4 o_color;
void main() {
    vec4 t = texture(u_atlas, v_uv);
    if (v_edge < 0.0) {
        o_color = t * v_color;
    } else {
        float w = max(fwidth(t.a) * 0.75, 1.0 / 255.0);
        o_color = v_color * smoothstep(v_edge - w, v_edge + w, t.a);
    }
}
)";

// What Draw changes, so it can put it back.
struct SavedState {
    GLint program = 0, vao = 0, array_buffer = 0, texture = 0, active_texture = 0;
    GLint src_rgb = 0, dst_rgb = 0, src_alpha = 0, dst_alpha = 0;
    GLboolean blend = GL_FALSE, depth = GL_FALSE, cull = GL_FALSE, scissor = GL_FALSE;
    GLint viewport[4] = {};

    void Save() {
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vao);
        glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &array_buffer);
        // Read before switching to unit 0, or the caller's active unit would be lost; the texture
        // binding saved below is therefore the one of unit 0.
        glGetIntegerv(GL_ACTIVE_TEXTURE, &active_texture);
        glActiveTexture(GL_TEXTURE0);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
        glGetIntegerv(GL_BLEND_SRC_RGB, &src_rgb);
        glGetIntegerv(GL_BLEND_DST_RGB, &dst_rgb);
        glGetIntegerv(GL_BLEND_SRC_ALPHA, &src_alpha);
        glGetIntegerv(GL_BLEND_DST_ALPHA, &dst_alpha);
        blend = glIsEnabled(GL_BLEND);
        depth = glIsEnabled(GL_DEPTH_TEST);
        cull = glIsEnabled(GL_CULL_FACE);
        scissor = glIsEnabled(GL_SCISSOR_TEST);
        glGetIntegerv(GL_VIEWPORT, viewport);
    }
    static void Set(GLenum cap, GLboolean on) { on != GL_FALSE ? glEnable(cap) : glDisable(cap); }
    void Restore() const {
        glUseProgram(static_cast<GLuint>(program));
        glBindVertexArray(static_cast<GLuint>(vao));
        glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(array_buffer));
        // Unit 0 is still active here, so the texture goes back where it was read from; only then
        // may the active unit change.
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
        glActiveTexture(static_cast<GLenum>(active_texture));
        glBlendFuncSeparate(static_cast<GLenum>(src_rgb), static_cast<GLenum>(dst_rgb),
                            static_cast<GLenum>(src_alpha), static_cast<GLenum>(dst_alpha));
        Set(GL_BLEND, blend);
        Set(GL_DEPTH_TEST, depth);
        Set(GL_CULL_FACE, cull);
        Set(GL_SCISSOR_TEST, scissor);
        glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    }
};

} // namespace

struct UiGlBatch::Gl {
    GLuint program = 0;
    GLint screen = -1;
    GLint sampler = -1;
    GLuint vao = 0;
    GLuint vbo = 0;
    GLuint ibo = 0;
    GLuint texture = 0;
    uint32_t texture_version = 0;
    // Allocated sizes, not the amounts in use: Draw reallocates only when a list exceeds them.
    size_t vbo_bytes = 0;
    size_t ibo_quads = 0;
};

UiGlBatch::UiGlBatch() = default;
UiGlBatch::~UiGlBatch() { Release(); }

void UiGlBatch::Release() {
    // A batch that never drew makes no GL call here, so it can be destroyed without a context.
    // Dropping the struct also zeroes the recorded sizes and atlas version, so the next Draw
    // builds everything afresh; `failed_` is left as it is.
    if (!gl_) {
        return;
    }
    glDeleteProgram(gl_->program);
    glDeleteVertexArrays(1, &gl_->vao);
    glDeleteBuffers(1, &gl_->vbo);
    glDeleteBuffers(1, &gl_->ibo);
    glDeleteTextures(1, &gl_->texture);
    gl_.reset();
}

int UiGlBatch::Draw(const UiQuadList& quads, const UiAtlas& atlas, int width_px, int height_px) {
    if (failed_) {
        return -1;
    }
    if (quads.Size() == 0 || width_px <= 0 || height_px <= 0) {
        return 0;
    }
    if (!gl_) {
        // Held locally until the program is built, so that a failure leaves `gl_` null and Release
        // has nothing to free.
        auto gl = std::make_unique<Gl>();
        const std::string header = epoxy_is_desktop_gl()
                                       ? "#version 330 core\n"
                                       : "#version 300 es\nprecision mediump float;\n";
        std::string error;
        // The names stand in the order of attribute slots 0 to 3, which the pointer setup below
        // relies on.
        gl->program = gl::BuildProgram(header + kVertexBody, header + kFragmentBody,
                                       {"a_pos", "a_uv", "a_color", "a_edge"}, &error);
        if (gl->program == 0) {
            LogError("ui: the panel shader does not build: " + error);
            failed_ = true;
            return -1;
        }
        gl->screen = glGetUniformLocation(gl->program, "u_screen");
        gl->sampler = glGetUniformLocation(gl->program, "u_atlas");
        glGenVertexArrays(1, &gl->vao);
        glGenBuffers(1, &gl->vbo);
        glGenBuffers(1, &gl->ibo);
        glGenTextures(1, &gl->texture);
        gl_ = std::move(gl);
    }

    SavedState saved;
    saved.Save();
    Gl& gl = *gl_;
    glBindTexture(GL_TEXTURE_2D, gl.texture);
    if (gl.texture_version != atlas.Version()) {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, atlas.Width(), atlas.Height(), 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, atlas.Pixels().data());
        // Only level 0 is uploaded, and GL's default minifying filter expects mipmaps; without
        // this the texture would be incomplete. Linear sampling also keeps the distance field
        // smooth between texels.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        gl.texture_version = atlas.Version();
    }

    const size_t n = quads.Size();
    vertices_.resize(n * 4 * sizeof(Vertex));
    auto* out = reinterpret_cast<Vertex*>(vertices_.data());
    for (const UiQuad& q : quads.Quads()) {
        for (int i = 0; i < 4; ++i) {
            Vertex& v = *out++;
            v.x = q.pos[i].x;
            v.y = q.pos[i].y;
            v.u = q.uv[i].x;
            v.v = q.uv[i].y;
            std::memcpy(v.rgba, q.rgba, 4);
            v.edge = q.edge;
        }
    }
    // The vertex array comes first because it records the attribute pointers and the index buffer
    // bound below. That is also why SavedState needs no index buffer: binding the caller's vertex
    // array brings its own back.
    glBindVertexArray(gl.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gl.vbo);
    // The first draw always enters here, as the recorded size is 0, and sets up the attributes.
    // Later growth keeps the same buffer name. 100 quads take 9600 bytes and reserve 19200, so the
    // next reallocation comes above 200 quads.
    if (vertices_.size() > gl.vbo_bytes) {
        gl.vbo_bytes = vertices_.size() * 2;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(gl.vbo_bytes), nullptr,
                     GL_STREAM_DRAW);
        glEnableVertexAttribArray(0);
        glEnableVertexAttribArray(1);
        glEnableVertexAttribArray(2);
        glEnableVertexAttribArray(3);
        const auto stride = static_cast<GLsizei>(sizeof(Vertex));
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(Vertex, x)));
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(Vertex, u)));
        // GL_TRUE scales the bytes to 0 to 1, so 255 reaches the shader as 1.0.
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              reinterpret_cast<const void*>(offsetof(Vertex, rgba)));
        glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(Vertex, edge)));
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vertices_.size()),
                    vertices_.data());
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gl.ibo);
    if (n > gl.ibo_quads) {
        // the same two triangles per quad, made once for the largest list so far
        gl.ibo_quads = n * 2;
        std::vector<uint32_t> indices(gl.ibo_quads * 6);
        for (size_t q = 0; q < gl.ibo_quads; ++q) {
            const auto b = static_cast<uint32_t>(q * 4);
            // Corners run around the rectangle, so 0-1-2 and 0-2-3 cover it; the second quad gets
            // 4, 5, 6, 4, 6, 7.
            const uint32_t six[6] = {b, b + 1, b + 2, b, b + 2, b + 3};
            std::memcpy(&indices[q * 6], six, sizeof(six));
        }
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
                     GL_STATIC_DRAW);
    }

    glUseProgram(gl.program);
    glUniform2f(gl.screen, static_cast<float>(width_px), static_cast<float>(height_px));
    glUniform1i(gl.sampler, 0);
    glViewport(0, 0, width_px, height_px);
    glEnable(GL_BLEND);
    // The colours already carry their alpha, so the source factor is ONE; multiplying by alpha
    // again would darken see-through quads.
    glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // List order alone decides what covers what, and a depth test, culling or scissor box left on
    // by the scene could drop parts of the panels.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    // With an index buffer bound, the null pointer means offset 0 into it.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(n * 6), GL_UNSIGNED_INT, nullptr);
    saved.Restore();
    return 1;
}

UiPanelDrawer::UiPanelDrawer(const World& world, const UiArt& art)
    : world_(world), art_(art), builder_(art) {}

UiPanelDrawer::~UiPanelDrawer() {
    // Taken off the hook before anything is torn down, so the hook keeps no pointer to a dead
    // drawer.
    RemoveOverlayDrawer(this);
    batch_.Release();
}

void UiPanelDrawer::DrawOverlay(int width_px, int height_px) {
    builder_.Build(world_, width_px, height_px, &quads_);
    // The -1 of a failed shader build is counted as 0 draw calls.
    last_draw_calls_ = std::max(0, batch_.Draw(quads_, art_.Atlas(), width_px, height_px));
}

} // namespace mv
