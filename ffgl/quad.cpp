/*
 * Builds the full-screen quad's vertex array and buffer from the six vertices, draws them as two
 * triangles, and deletes both objects. initialise starts with release, so it can run again on the
 * same object without leaking, and a draw before a successful initialise does nothing.
 */
#include "ffgl/quad.h"

#include <cstddef>

#include "ffgl/scoped_bindings.h"

namespace ffgl {
namespace {

struct Vertex {
  float u, v;
  float x, y, z;
};
// Both attribute pointers use this as their stride: five floats, with the position at byte 8 after
// u and v, and the uv at byte 0.
static_assert(sizeof(Vertex) == 20, "quad vertex stride");

constexpr Vertex kVertices[6] = {
    {0, 0, -1, -1, 0}, {1, 0, 1, -1, 0}, {1, 1, 1, 1, 0}, {0, 0, -1, -1, 0}, {1, 1, 1, 1, 0}, {0, 1, -1, 1, 0},
};

}  // namespace

bool FFGLScreenQuad::initialise() {
  release();
  glGenVertexArrays(1, &vertexArray_);
  glGenBuffers(1, &buffer_);
  // If either name comes back 0, both are released, so vertexArray_ stays 0 and draw() returns at
  // once.
  if (vertexArray_ == 0 || buffer_ == 0) {
    release();
    return false;
  }
  // The scoped bindings put the host's vertex array and array buffer back; the attribute setup
  // below is recorded in our vertex array.
  ScopedVAOBinding vao(vertexArray_);
  ScopedBufferBinding vbo(GL_ARRAY_BUFFER, buffer_);
  glBufferData(GL_ARRAY_BUFFER, sizeof kVertices, kVertices, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<const void*>(offsetof(Vertex, x)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<const void*>(offsetof(Vertex, u)));
  return true;
}

void FFGLScreenQuad::draw() const {
  if (vertexArray_ == 0) return;
  ScopedVAOBinding vao(vertexArray_);
  glDrawArrays(GL_TRIANGLES, 0, 6);
}

void FFGLScreenQuad::release() {
  if (buffer_ != 0) glDeleteBuffers(1, &buffer_);
  if (vertexArray_ != 0) glDeleteVertexArrays(1, &vertexArray_);
  // Zeroing both names after deleting them lets release run any number of times.
  buffer_ = vertexArray_ = 0;
}

}  // namespace ffgl
