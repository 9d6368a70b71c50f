// The one include for OpenGL in this project: GL 4.1 core through the run-time loader.
#pragma once

#include <glad/gl.h>

namespace gl {

// Loads the entry points from the context current on this thread. Runs the load once per process;
// later calls answer the first result.
bool load_entry_points();

// Identifies the GL context current on this thread (null when none), to key per-context caches.
const void* current_context_key();

}  // namespace gl
