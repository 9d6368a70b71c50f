// What each system's loader source provides to gl/context.cpp.
#pragma once

#include <glad/gl.h>

namespace gl {

// Address of a GL entry point from the system's GL library, or null.
GLADapiproc lookup_entry_point(const char* name);

}  // namespace gl
