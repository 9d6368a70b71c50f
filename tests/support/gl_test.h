// GL tests derive their fixtures from tv_test::GLTest: the first one creates a headless OpenGL 4.1+
// core context for the whole process and every test finds it current. A machine without one fails
// each GL test with the reason instead of crashing.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "gl/gl.h"

namespace tv_test {

// Makes the process's context current; empty on success, otherwise why there is none.
std::string ensure_gl_context();

class GLTest : public ::testing::Test {
 protected:
  void SetUp() override;
};

// The GL state a plugin must leave as it found it.
struct GLState {
  GLint drawFramebuffer = 0, readFramebuffer = 0;
  GLint program = 0, vertexArray = 0, arrayBuffer = 0;
  GLint activeTexture = 0;
  std::array<GLint, 16> texture2d{};
  std::array<GLint, 4> viewport{};

  bool operator==(const GLState& other) const;
  bool operator!=(const GLState& other) const { return !(*this == other); }
};
GLState capture_gl_state();
std::ostream& operator<<(std::ostream& out, const GLState& state);

}  // namespace tv_test
