// Compiling and linking GLSL programs, with the build messages hosts' users see.
#pragma once

#include <string>

#include "gl/gl.h"

namespace ffgl {

// Compiles both stages and links them; attribute 0 is vPosition, attribute 1 vUV. Answers the
// program, or 0 after reporting "Vertex Shader error: " / "Fragment Shader error: " and the GL log
// once: to the host's log, or to the debugger output and standard output when the host set none.
GLuint compile_program(const std::string& vertexText, const std::string& fragmentText);

// The same without reporting: the program, or 0 with the message compile_program would report in
// `error`. Tests compile through it so they build programs exactly as the product does.
GLuint build_program(const std::string& vertexText, const std::string& fragmentText, std::string* error);

}  // namespace ffgl
