/*
 * Builds a GL program from two source texts: each stage is compiled, then both are attached, given
 * their attribute locations and linked. A failed step deletes the objects made so far and returns
 * 0 with the driver's log in *error, which must therefore not be null.
 */
#include "platform/render/gl_program.h"

namespace mv::gl {
namespace {

// A compiled stage, or 0 with the driver's log in *error.
GLuint CompileStage(GLenum kind, const char* stage, const std::string& source, std::string* error) {
    const GLuint s = glCreateShader(kind);
    const char* text = source.c_str();
    // The null length array makes GL read up to the terminating zero; GL copies the text, so
    // source need not outlive the call.
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (ok == 0) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        *error = std::string(stage) + ": " + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

} // namespace

GLuint BuildProgram(const std::string& vertex, const std::string& fragment,
                    const std::vector<const char*>& attributes, std::string* error) {
    const GLuint v = CompileStage(GL_VERTEX_SHADER, "vertex", vertex, error);
    if (v == 0) {
        return 0;
    }
    const GLuint f = CompileStage(GL_FRAGMENT_SHADER, "fragment", fragment, error);
    if (f == 0) {
        glDeleteShader(v);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    for (size_t i = 0; i < attributes.size(); ++i) {
        // Locations take effect at the next link, so this has to come before glLinkProgram.
        glBindAttribLocation(p, static_cast<GLuint>(i), attributes[i]);
    }
    glLinkProgram(p);
    // the program keeps what it needs of its stages
    glDeleteShader(v);
    // Still attached, the stages are only marked here and go away with the program, so the failure
    // path below need not delete them.
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (ok == 0) {
        char log[2048] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        *error = std::string("link: ") + log;
        glDeleteProgram(p);
        p = 0;
    }
    return p;
}

} // namespace mv::gl
