/*
 * Each uniform setter looks up its location by name on every call and writes through
 * glProgramUniform, so the program need not be current. A name the program lacks gives location
 * -1, and GL ignores writes to it. BoundUnits and draw_into rest on the ffgl scoped bindings to
 * put GL state back.
 */
#include "framework/pipeline/pass_draw.h"

namespace framework::pipeline {

void set_uniform(GLuint program, const char* name, float x) {
  glProgramUniform1f(program, glGetUniformLocation(program, name), x);
}

void set_uniform(GLuint program, const char* name, float x, float y) {
  glProgramUniform2f(program, glGetUniformLocation(program, name), x, y);
}

void set_uniform(GLuint program, const char* name, float x, float y, float z, float w) {
  glProgramUniform4f(program, glGetUniformLocation(program, name), x, y, z, w);
}

void set_int_uniform(GLuint program, const char* name, int x) {
  glProgramUniform1i(program, glGetUniformLocation(program, name), x);
}

BoundUnits::~BoundUnits() {
  while (!bindings_.empty()) bindings_.pop_back();
}

void BoundUnits::bind(GLuint program, const char* sampler, GLuint unit, GLuint texture) {
  bindings_.push_back(std::make_unique<ffgl::ScopedTextureBinding>(unit, texture));
  // The sampler gets the unit number, not the GL_TEXTURE0-based enum.
  set_int_uniform(program, sampler, static_cast<int>(unit));
}

void draw_into(const RenderTarget& target, GLuint program, const ffgl::FFGLScreenQuad& quad) {
  // The three scoped objects restore in reverse order when the draw returns.
  ffgl::ScopedFBOBinding framebuffer(target.framebuffer);
  ffgl::ScopedViewport viewport(0, 0, target.width, target.height);
  ffgl::ScopedShaderProgramActivation active(program);
  quad.draw();
}

}  // namespace framework::pipeline
