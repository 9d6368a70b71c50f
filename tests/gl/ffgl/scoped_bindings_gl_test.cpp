// Each scoped binding binds what it is given and puts back exactly what was bound before, also when
// scopes nest.
#include "ffgl/scoped_bindings.h"

#include <gtest/gtest.h>

#include "tests/support/gl_test.h"

namespace {

using tv_test::capture_gl_state;

// Reads a single integer query; the value stays 0 if the query fails.
GLint integer(GLenum name) {
  GLint value = 0;
  glGetIntegerv(name, &value);
  return value;
}

using ScopedBindings = tv_test::GLTest;

TEST_F(ScopedBindings, RestoreThePreviousStateWhenTheyNest) {
  GLuint framebuffers[2], textures[3], buffers[2], vertex_arrays[2];
  glGenFramebuffers(2, framebuffers);
  glGenTextures(3, textures);
  glGenBuffers(2, buffers);
  glGenVertexArrays(2, vertex_arrays);
  // Draw and read are bound to different framebuffers, so the restore has to save each of the two
  // bindings on its own.
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffers[0]);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffers[1]);
  glBindVertexArray(vertex_arrays[0]);
  glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
  // A texture is bound on unit 4 while unit 2 is active, so the texture scope must work on a unit
  // other than the active one and leave the active one as it was.
  glActiveTexture(GL_TEXTURE4);
  glBindTexture(GL_TEXTURE_2D, textures[0]);
  glActiveTexture(GL_TEXTURE2);
  glViewport(3, 4, 50, 60);
  // Taken after all the setup, so the final comparison covers the framebuffers, vertex array,
  // buffer, texture units and viewport together.
  const tv_test::GLState before = capture_gl_state();
  {
    // A single framebuffer scope sets both draw and read, as the two checks below show.
    ffgl::ScopedFBOBinding fbo(framebuffers[1]);
    ffgl::ScopedVAOBinding vao(vertex_arrays[1]);
    ffgl::ScopedBufferBinding buffer(GL_ARRAY_BUFFER, buffers[1]);
    ffgl::ScopedTextureBinding unit4(4, textures[1]);
    ffgl::ScopedViewport viewport(0, 0, 8, 8);
    EXPECT_EQ(integer(GL_DRAW_FRAMEBUFFER_BINDING), static_cast<GLint>(framebuffers[1]));
    EXPECT_EQ(integer(GL_READ_FRAMEBUFFER_BINDING), static_cast<GLint>(framebuffers[1]));
    EXPECT_EQ(integer(GL_VERTEX_ARRAY_BINDING), static_cast<GLint>(vertex_arrays[1]));
    EXPECT_EQ(integer(GL_ARRAY_BUFFER_BINDING), static_cast<GLint>(buffers[1]));
    EXPECT_EQ(integer(GL_ACTIVE_TEXTURE), GL_TEXTURE2);  // binding on another unit keeps the active one
    EXPECT_EQ(capture_gl_state().texture2d[4], static_cast<GLint>(textures[1]));
    {
      // The inner scopes rebind the same unit and bind framebuffer 0; on leaving them, the outer
      // scope's bindings must come back, not the original ones.
      ffgl::ScopedTextureBinding again(4, textures[2]);
      ffgl::ScopedFBOBinding screen(0);
      EXPECT_EQ(capture_gl_state().texture2d[4], static_cast<GLint>(textures[2]));
      EXPECT_EQ(integer(GL_DRAW_FRAMEBUFFER_BINDING), 0);
    }
    EXPECT_EQ(capture_gl_state().texture2d[4], static_cast<GLint>(textures[1]));
    EXPECT_EQ(integer(GL_DRAW_FRAMEBUFFER_BINDING), static_cast<GLint>(framebuffers[1]));
  }
  // Destructors run in reverse order of construction at the closing brace, and together they must
  // rebuild the exact state that was captured.
  EXPECT_EQ(capture_gl_state(), before);

  // Bindings are cleared before the objects are deleted.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glActiveTexture(GL_TEXTURE4);
  glBindTexture(GL_TEXTURE_2D, 0);
  glActiveTexture(GL_TEXTURE0);
  glDeleteVertexArrays(2, vertex_arrays);
  glDeleteBuffers(2, buffers);
  glDeleteTextures(3, textures);
  glDeleteFramebuffers(2, framebuffers);
}

}  // namespace
