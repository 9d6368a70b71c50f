// The Windows suite runs on a real OpenGL context: WGL on a hidden window, 4.1 core or later.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>

#include "gl/gl.h"
#include "tests/support/gl_test.h"

namespace {

TEST(WindowsGL, CoreContextOf41OrLater) {
  ASSERT_EQ(tv_test::ensure_gl_context(), "");
  const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  ASSERT_NE(version, nullptr);
  std::printf("GL_VERSION %s\n", version);
  GLint major = 0, minor = 0, profile = 0;
  glGetIntegerv(GL_MAJOR_VERSION, &major);
  glGetIntegerv(GL_MINOR_VERSION, &minor);
  glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
  EXPECT_TRUE(major > 4 || (major == 4 && minor >= 1)) << major << "." << minor;
  EXPECT_TRUE(profile & GL_CONTEXT_CORE_PROFILE_BIT) << profile;
}

TEST(WindowsGL, EntryPointsFromBothSources) {
  ASSERT_EQ(tv_test::ensure_gl_context(), "");
  // GL 1.1 functions come from opengl32's own exports, later ones from wglGetProcAddress.
  EXPECT_NE(glad_glGetString, nullptr);
  EXPECT_NE(glad_glBindTexture, nullptr);
  EXPECT_NE(glad_glCreateShader, nullptr);
  EXPECT_NE(glad_glFenceSync, nullptr);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(WindowsGL, ContextKeyIsTheCurrentWglContext) {
  ASSERT_EQ(tv_test::ensure_gl_context(), "");
  ASSERT_NE(wglGetCurrentContext(), nullptr);
  EXPECT_EQ(gl::current_context_key(), static_cast<const void*>(wglGetCurrentContext()));
}

}  // namespace
