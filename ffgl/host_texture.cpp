#include "ffgl/host_texture.h"

namespace ffgl {
namespace {

void drain_gl_errors() {
  // A lost context reports an error forever, so the loop is bounded.
  for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
  }
}

}  // namespace

bool is_live_2d_texture(GLuint name) {
  // glIsTexture raises no error, and answers false for 0, deleted names and names never bound.
  if (name == 0 || !glIsTexture(name)) return false;
  GLint active = GL_TEXTURE0, previous = 0, bound = 0;
  glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
  glActiveTexture(GL_TEXTURE0);
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
  // Binding a texture made for another target is refused and leaves the binding as it was.
  glBindTexture(GL_TEXTURE_2D, name);
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  GLint width = 0, height = 0;
  if (static_cast<GLuint>(bound) == name) {
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
  } else {
    drain_gl_errors();
  }
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
  glActiveTexture(static_cast<GLenum>(active));
  return width > 0 && height > 0;
}

}  // namespace ffgl
