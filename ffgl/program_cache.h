// Linked programs shared by every instance on one GL context that asks for the same source text.
#pragma once

#include <string>

#include "gl/gl.h"

namespace ffgl {

// A program for these texts on the current context, compiled on first use; 0 when it fails to
// build (failures are not remembered). Each successful call is one use.
GLuint acquire_program(const std::string& vertexText, const std::string& fragmentText);
// Ends one use of a program from acquire_program on the current context; the last use frees it.
void release_program(GLuint program);
// Uses of a program on the current context (0 when it is not cached).
int program_use_count(GLuint program);

}  // namespace ffgl
