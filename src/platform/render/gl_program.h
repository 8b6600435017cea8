// Shader programs for the GL drawers (the scene, the particles, the panels):
// two source texts compiled and linked in one call. Call it with the drawer's
// GL context current; the caller owns the program (glDeleteProgram).
#pragma once

#include <epoxy/gl.h>

#include <string>
#include <vector>

namespace mv::gl {

// Compiles the vertex and fragment texts (each with its version line already
// in front) and links them. attributes: names bound to locations 0, 1, 2...
// in this order before linking; empty when the shaders place their own.
// Returns the program, or 0 with *error set to the driver's log of the stage
// that failed ("vertex: ...", "fragment: ...", "link: ..."); nothing is left
// behind on failure.
GLuint BuildProgram(const std::string& vertex, const std::string& fragment,
                    const std::vector<const char*>& attributes, std::string* error);

} // namespace mv::gl
