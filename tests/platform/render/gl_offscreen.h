// An offscreen GL context for image tests and the panel screenshots: a
// hidden SDL window under the offscreen video driver (EGL on Mesa's
// llvmpipe), drawing into a framebuffer object of exactly the asked size.
// Test-only; the game's own window replaces it once it exists.
#pragma once

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace mv::test {

// Call Open once and first; the other GL calls need the context it makes current. After that a
// test clears, draws and reads back. Each handle is stored as soon as it exists, so the destructor
// can undo an Open that stopped halfway. Copying and moving are off because two owners would
// delete the same handles.
class GlOffscreen {
public:
    GlOffscreen() = default;
    GlOffscreen(const GlOffscreen&) = delete;
    GlOffscreen& operator=(const GlOffscreen&) = delete;
    GlOffscreen(GlOffscreen&&) = delete;
    GlOffscreen& operator=(GlOffscreen&&) = delete;
    ~GlOffscreen() {
        // Runs in reverse order of creation: the GL objects need the context to be deleted, and
        // the context goes before its window.
        if (context_ != nullptr) {
            glDeleteFramebuffers(1, &fbo_);
            glDeleteRenderbuffers(1, &color_);
            SDL_GL_DeleteContext(context_);
        }
        if (window_ != nullptr) {
            SDL_DestroyWindow(window_);
        }
        // SDL counts subsystem starts, so this gives back only the one Open took.
        if (started_) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        }
    }

    // Empty on success, else why not.
    std::string Open(int width, int height) {
        // The final 0 keeps a driver already chosen in the environment. It must come before SDL
        // starts video, which reads the variable.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            return std::string("SDL video: ") + SDL_GetError();
        }
        started_ = true;
        // SDL applies these when it creates the window and context, so they have to be set first.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        // The 64 by 64 size has no bearing on the image, since drawing goes to the framebuffer
        // object.
        window_ = SDL_CreateWindow("test", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (window_ == nullptr) {
            return std::string("SDL window: ") + SDL_GetError();
        }
        context_ = SDL_GL_CreateContext(window_);
        if (context_ == nullptr) {
            return std::string("GL context: ") + SDL_GetError();
        }
        width_ = width;
        height_ = height;
        glGenRenderbuffers(1, &color_);
        glBindRenderbuffer(GL_RENDERBUFFER, color_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        glGenFramebuffers(1, &fbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        // Colour is the only attachment. Without a depth buffer, depth tests have no effect here
        // and later draws cover earlier ones.
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            return "the offscreen framebuffer is incomplete";
        }
        // A new context's viewport is the window's size, so without this a larger image would be
        // drawn only in a 64 by 64 corner.
        glViewport(0, 0, width, height);
        return "";
    }

    void Clear(float r, float g, float b) {
        // Bound again in case drawing code left another framebuffer bound.
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        glClearColor(r, g, b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    // RGBA rows from the top of the image down.
    std::vector<uint8_t> Read() const {
        std::vector<uint8_t> bottom_up(static_cast<size_t>(width_) * static_cast<size_t>(height_) *
                                       4U);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        // RGBA rows are multiples of 4 bytes, so no padding is added. A leftover alignment of 8
        // would stretch a 3-pixel row from 12 to 16 bytes and overrun the buffer.
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, bottom_up.data());
        std::vector<uint8_t> out(bottom_up.size());
        const size_t row = static_cast<size_t>(width_) * 4U;
        // GL returns the bottom row first. With height 3, output row 0 comes from source row 2,
        // row 1 from 1 and row 2 from 0.
        for (size_t y = 0; y < static_cast<size_t>(height_); ++y) {
            std::copy_n(&bottom_up[(static_cast<size_t>(height_) - 1 - y) * row], row,
                        &out[y * row]);
        }
        return out;
    }

    int Width() const { return width_; }
    int Height() const { return height_; }

private:
    bool started_ = false;
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    GLuint fbo_ = 0;
    GLuint color_ = 0;
    int width_ = 0;
    int height_ = 0;
};

} // namespace mv::test
