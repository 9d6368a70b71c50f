// Small helpers every pass uses: uniforms set by name on a program that need not be current,
// texture units that are put back afterwards, and one quad drawn into a target.
#pragma once

#include <memory>
#include <vector>

#include "ffgl/quad.h"
#include "ffgl/scoped_bindings.h"
#include "framework/pipeline/render_target.h"

namespace framework::pipeline {

void set_uniform(GLuint program, const char* name, float x);
void set_uniform(GLuint program, const char* name, float x, float y);
void set_uniform(GLuint program, const char* name, float x, float y, float z, float w);
void set_int_uniform(GLuint program, const char* name, int x);

// Textures bound on units for one draw; every unit gets back its previous texture, and the
// active unit its previous value, when this goes out of scope.
class BoundUnits {
 public:
  BoundUnits() = default;
  ~BoundUnits();
  BoundUnits(const BoundUnits&) = delete;
  BoundUnits& operator=(const BoundUnits&) = delete;

  // Binds texture on unit and points the program's sampler there.
  void bind(GLuint program, const char* sampler, GLuint unit, GLuint texture);

 private:
  std::vector<std::unique_ptr<ffgl::ScopedTextureBinding>> bindings_;
};

// One full-screen quad into target, viewport at its size, with program current; framebuffer,
// viewport and program are put back afterwards.
void draw_into(const RenderTarget& target, GLuint program, const ffgl::FFGLScreenQuad& quad);

}  // namespace framework::pipeline
