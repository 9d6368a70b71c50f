/*
 * Provides one headless OpenGL context for the whole test process, checks that it is at least 4.1
 * core, and makes it current for each GL test. A failure to create or qualify the context is
 * stored once and returned to every later caller, so SetUp can fail each test with the reason.
 * GLState snapshots the bindings tests compare before and after a call, and can be printed when
 * they differ.
 */
#include "tests/support/gl_test.h"

#include <memory>
#include <ostream>

#include "headless/gl_context.h"

namespace tv_test {
namespace {

struct ProcessContext {
  std::unique_ptr<headless::GLContext> context;
  std::string error;
};

// A context that exists but reports less than 4.1 or a compatibility profile is dropped with a
// message naming what was found.
ProcessContext make_process_context() {
  ProcessContext out;
  out.context = headless::GLContext::create(&out.error);
  if (!out.context) {
    if (out.error.empty()) out.error = "no OpenGL context";
    return out;
  }
  GLint major = 0, minor = 0, profile = 0;
  glGetIntegerv(GL_MAJOR_VERSION, &major);
  glGetIntegerv(GL_MINOR_VERSION, &minor);
  glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
  // Versions compare as major * 10 + minor: 4.6 gives 46 and passes, 3.3 gives 33 and fails.
  if (major * 10 + minor < 41 || !(profile & GL_CONTEXT_CORE_PROFILE_BIT)) {
    out.error = "the headless context is OpenGL " + std::to_string(major) + "." + std::to_string(minor) +
                ((profile & GL_CONTEXT_CORE_PROFILE_BIT) ? " core" : " compatibility") +
                ", the tests need 4.1 core or later";
    out.context.reset();
  }
  return out;
}

}  // namespace

std::string ensure_gl_context() {
  // Created once and kept until exit: contexts are expensive and several suites share one.
  static ProcessContext* process = new ProcessContext(make_process_context());
  if (!process->context) return process->error;
  // Made current on every call, so each test gets the shared context whatever happened before.
  process->context->make_current();
  return {};
}

void GLTest::SetUp() {
  const std::string error = ensure_gl_context();
  // ASSERT in SetUp stops the test before its body runs.
  ASSERT_TRUE(error.empty()) << "GL tests need a headless OpenGL 4.1 core context: " << error;
}

bool GLState::operator==(const GLState& o) const {
  return drawFramebuffer == o.drawFramebuffer && readFramebuffer == o.readFramebuffer && program == o.program &&
         vertexArray == o.vertexArray && arrayBuffer == o.arrayBuffer && activeTexture == o.activeTexture &&
         texture2d == o.texture2d && viewport == o.viewport;
}

GLState capture_gl_state() {
  GLState s;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &s.drawFramebuffer);
  glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &s.readFramebuffer);
  glGetIntegerv(GL_CURRENT_PROGRAM, &s.program);
  glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &s.vertexArray);
  glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &s.arrayBuffer);
  glGetIntegerv(GL_ACTIVE_TEXTURE, &s.activeTexture);
  // Walks each tracked unit to read its 2D binding, then restores the active unit so capturing
  // does not itself change the state it compares.
  for (size_t unit = 0; unit < s.texture2d.size(); ++unit) {
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &s.texture2d[unit]);
  }
  glActiveTexture(static_cast<GLenum>(s.activeTexture));
  glGetIntegerv(GL_VIEWPORT, s.viewport.data());
  return s;
}

std::ostream& operator<<(std::ostream& out, const GLState& s) {
  out << "{draw fb " << s.drawFramebuffer << ", read fb " << s.readFramebuffer << ", program " << s.program << ", vao "
      << s.vertexArray << ", array buffer " << s.arrayBuffer << ", active unit " << (s.activeTexture - GL_TEXTURE0)
      << ", 2D textures";
  for (GLint t : s.texture2d) out << ' ' << t;
  out << ", viewport " << s.viewport[0] << ' ' << s.viewport[1] << ' ' << s.viewport[2] << ' ' << s.viewport[3] << '}';
  return out;
}

}  // namespace tv_test
