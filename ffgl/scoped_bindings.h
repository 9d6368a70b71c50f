// Bindings that put back what was bound when they go out of scope, so a plugin leaves the host's
// GL state as it found it.
#pragma once

#include "gl/gl.h"

namespace ffgl {

class ScopedShaderProgramActivation {
 public:
  explicit ScopedShaderProgramActivation(GLuint program) {
    glGetIntegerv(GL_CURRENT_PROGRAM, &previous_);
    glUseProgram(program);
  }
  ~ScopedShaderProgramActivation() { glUseProgram(static_cast<GLuint>(previous_)); }
  ScopedShaderProgramActivation(const ScopedShaderProgramActivation&) = delete;
  ScopedShaderProgramActivation& operator=(const ScopedShaderProgramActivation&) = delete;

 private:
  GLint previous_ = 0;
};

class ScopedVAOBinding {
 public:
  explicit ScopedVAOBinding(GLuint vertexArray) {
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &previous_);
    glBindVertexArray(vertexArray);
  }
  ~ScopedVAOBinding() { glBindVertexArray(static_cast<GLuint>(previous_)); }
  ScopedVAOBinding(const ScopedVAOBinding&) = delete;
  ScopedVAOBinding& operator=(const ScopedVAOBinding&) = delete;

 private:
  GLint previous_ = 0;
};

// GL_ARRAY_BUFFER, GL_PIXEL_PACK_BUFFER or GL_PIXEL_UNPACK_BUFFER.
class ScopedBufferBinding {
 public:
  ScopedBufferBinding(GLenum target, GLuint buffer) : target_(target) {
    glGetIntegerv(target == GL_PIXEL_PACK_BUFFER     ? GL_PIXEL_PACK_BUFFER_BINDING
                  : target == GL_PIXEL_UNPACK_BUFFER ? GL_PIXEL_UNPACK_BUFFER_BINDING
                                                     : GL_ARRAY_BUFFER_BINDING,
                  &previous_);
    glBindBuffer(target, buffer);
  }
  ~ScopedBufferBinding() { glBindBuffer(target_, static_cast<GLuint>(previous_)); }
  ScopedBufferBinding(const ScopedBufferBinding&) = delete;
  ScopedBufferBinding& operator=(const ScopedBufferBinding&) = delete;

 private:
  GLenum target_;
  GLint previous_ = 0;
};

// Binds one framebuffer for drawing and reading; restores both bindings.
class ScopedFBOBinding {
 public:
  explicit ScopedFBOBinding(GLuint framebuffer) {
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previousDraw_);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previousRead_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  }
  ~ScopedFBOBinding() {
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(previousDraw_));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previousRead_));
  }
  ScopedFBOBinding(const ScopedFBOBinding&) = delete;
  ScopedFBOBinding& operator=(const ScopedFBOBinding&) = delete;

 private:
  GLint previousDraw_ = 0, previousRead_ = 0;
};

// Binds a 2D texture on a unit; restores that unit's texture and the active unit.
class ScopedTextureBinding {
 public:
  ScopedTextureBinding(GLuint unit, GLuint texture) : unit_(unit) {
    glGetIntegerv(GL_ACTIVE_TEXTURE, &previousUnit_);
    glActiveTexture(GL_TEXTURE0 + unit);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previousTexture_);
    glBindTexture(GL_TEXTURE_2D, texture);
    glActiveTexture(static_cast<GLenum>(previousUnit_));
  }
  ~ScopedTextureBinding() {
    glActiveTexture(GL_TEXTURE0 + unit_);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previousTexture_));
    glActiveTexture(static_cast<GLenum>(previousUnit_));
  }
  ScopedTextureBinding(const ScopedTextureBinding&) = delete;
  ScopedTextureBinding& operator=(const ScopedTextureBinding&) = delete;

 private:
  GLuint unit_;
  GLint previousUnit_ = GL_TEXTURE0, previousTexture_ = 0;
};

class ScopedViewport {
 public:
  ScopedViewport(GLint x, GLint y, GLsizei width, GLsizei height) {
    glGetIntegerv(GL_VIEWPORT, previous_);
    glViewport(x, y, width, height);
  }
  ~ScopedViewport() { glViewport(previous_[0], previous_[1], previous_[2], previous_[3]); }
  ScopedViewport(const ScopedViewport&) = delete;
  ScopedViewport& operator=(const ScopedViewport&) = delete;

 private:
  GLint previous_[4] = {0, 0, 0, 0};
};

// Tightly packed pixel transfers in one direction: alignment 1, row length and skips 0, whatever
// the host left set (a host's row length would make a transfer run past our pixels). Restores the
// host's four settings.
class ScopedPixelStore {
 public:
  enum Direction { kPack, kUnpack };
  explicit ScopedPixelStore(Direction direction) : names_(direction == kPack ? kPackNames : kUnpackNames) {
    for (int i = 0; i < 4; ++i) {
      glGetIntegerv(names_[i], &previous_[i]);
      glPixelStorei(names_[i], i == 0 ? 1 : 0);
    }
  }
  ~ScopedPixelStore() {
    for (int i = 0; i < 4; ++i) glPixelStorei(names_[i], previous_[i]);
  }
  ScopedPixelStore(const ScopedPixelStore&) = delete;
  ScopedPixelStore& operator=(const ScopedPixelStore&) = delete;

 private:
  static constexpr GLenum kPackNames[4] = {GL_PACK_ALIGNMENT, GL_PACK_ROW_LENGTH, GL_PACK_SKIP_ROWS,
                                           GL_PACK_SKIP_PIXELS};
  static constexpr GLenum kUnpackNames[4] = {GL_UNPACK_ALIGNMENT, GL_UNPACK_ROW_LENGTH, GL_UNPACK_SKIP_ROWS,
                                             GL_UNPACK_SKIP_PIXELS};
  const GLenum* names_;
  GLint previous_[4] = {4, 0, 0, 0};
};

}  // namespace ffgl
