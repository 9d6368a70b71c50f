/*
 * Checks the process's shared test context: one test reads its version and profile and that a
 * context is current, the other binds a texture on unit 3, makes unit 1 active and checks that
 * capture_gl_state reports both without changing the active unit.
 */
#include "tests/support/gl_test.h"

namespace {

using ContextTest = tv_test::GLTest;

TEST_F(ContextTest, IsCore41OrLaterAndCurrent) {
  GLint major = 0, minor = 0, profile = 0;
  glGetIntegerv(GL_MAJOR_VERSION, &major);
  glGetIntegerv(GL_MINOR_VERSION, &minor);
  glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
  // The version is folded into one number as major * 10 + minor, so 4.1 gives 41 and passes while
  // 3.3 gives 33 and fails.
  EXPECT_GE(major * 10 + minor, 41);
  EXPECT_TRUE(profile & GL_CONTEXT_CORE_PROFILE_BIT);
  EXPECT_NE(gl::current_context_key(), nullptr);
}

TEST_F(ContextTest, StateSnapshotSeesATextureBindingAndLeavesTheActiveUnit) {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glActiveTexture(GL_TEXTURE3);
  glBindTexture(GL_TEXTURE_2D, texture);
  glActiveTexture(GL_TEXTURE1);
  const tv_test::GLState state = tv_test::capture_gl_state();
  EXPECT_EQ(state.texture2d[3], static_cast<GLint>(texture));
  EXPECT_EQ(state.activeTexture, GL_TEXTURE1);
  GLint active = 0;
  glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
  EXPECT_EQ(active, GL_TEXTURE1);
  // The binding is cleared on unit 3 and unit 0 made active again, because the context stays
  // current for every later test in the process.
  glActiveTexture(GL_TEXTURE3);
  glBindTexture(GL_TEXTURE_2D, 0);
  glActiveTexture(GL_TEXTURE0);
  glDeleteTextures(1, &texture);
}

}  // namespace
