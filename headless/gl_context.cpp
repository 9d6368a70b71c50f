/*
 * The shared final step of headless context creation, plus the version query.
 */
#include "headless/gl_context.h"

#include "gl/gl.h"

namespace headless {

std::unique_ptr<GLContext> GLContext::with_entry_points(std::unique_ptr<GLContext> context, std::string* error) {
  if (!gl::load_entry_points()) {
    *error = "cannot load the OpenGL entry points";
    // The context passed in is destroyed here, through its destructor.
    return nullptr;
  }
  return context;
}

std::string GLContext::version() const {
  GLint major = 0, minor = 0;
  glGetIntegerv(GL_MAJOR_VERSION, &major);
  glGetIntegerv(GL_MINOR_VERSION, &minor);
  return std::to_string(major) + "." + std::to_string(minor);
}

}  // namespace headless
