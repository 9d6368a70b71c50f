// The full-screen quad every pass draws: two triangles, each vertex uv then position (20 bytes),
// attribute 0 the position, attribute 1 the uv, uv (0,0) at clip (-1,-1).
#pragma once

#include "gl/gl.h"

namespace ffgl {

class FFGLScreenQuad {
 public:
  FFGLScreenQuad() = default;
  ~FFGLScreenQuad() = default;  // GL objects need the context: call release() on the GL thread
  FFGLScreenQuad(const FFGLScreenQuad&) = delete;
  FFGLScreenQuad& operator=(const FFGLScreenQuad&) = delete;

  bool initialise();
  // Draws with the current program, framebuffer and viewport; restores the vertex array binding.
  void draw() const;
  void release();

 private:
  GLuint vertexArray_ = 0, buffer_ = 0;
};

}  // namespace ffgl
