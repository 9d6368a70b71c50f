/*
 * Creates and frees single-texture framebuffer targets and their ping-pong pairs. create_target
 * frees first, so calling it on a made target reallocates it. On any failure the target is left
 * zeroed. A PingPong alternates index between its two targets and counts warmup down from 2 on
 * each advance.
 */
#include "framework/pipeline/render_target.h"

#include "ffgl/scoped_bindings.h"

namespace framework::pipeline {

bool create_target(RenderTarget& target, int width, int height, GLenum format) {
  free_target(target);
  // Sizes the implementation cannot hold are refused before GL sees them: some drivers do not
  // fail such an allocation cleanly.
  GLint largest = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
  if (width <= 0 || height <= 0 || width > largest || height > largest) return false;
  // kPicture gets byte texels, and every other format gets float texels.
  const GLenum type = format == kPicture ? GL_UNSIGNED_BYTE : GL_FLOAT;

  glGenTextures(1, &target.texture);
  {
    ffgl::ScopedTextureBinding bound(0, target.texture);
    // A host's pixel-unpack buffer would turn the null data into an offset into that buffer.
    ffgl::ScopedBufferBinding unpackBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    GLint previousUnit = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &previousUnit);
    // The scoped binding put the texture on unit 0. Unit 0 is made active for the image and
    // parameter calls, then the host's unit is restored.
    glActiveTexture(GL_TEXTURE0);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), width, height, 0, GL_RGBA, type, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Only level 0 is ever allocated, so the texture is complete without mipmaps.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glActiveTexture(static_cast<GLenum>(previousUnit));
  }

  glGenFramebuffers(1, &target.framebuffer);
  GLenum status = 0;
  {
    ffgl::ScopedFBOBinding bound(target.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target.texture, 0);
    status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  }
  // A failed allocation (a size beyond the implementation's limit) leaves an empty texture and
  // so an incomplete framebuffer.
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    free_target(target);
    return false;
  }
  target.width = width;
  target.height = height;
  return true;
}

void free_target(RenderTarget& target) {
  if (target.framebuffer != 0) glDeleteFramebuffers(1, &target.framebuffer);
  if (target.texture != 0) glDeleteTextures(1, &target.texture);
  // The target goes back to zero handles and 0 x 0, so a repeated free does nothing.
  target = RenderTarget{};
}

void clear_target(const RenderTarget& target) {
  GLfloat previous[4] = {0, 0, 0, 0};
  // The host's clear colour is saved and restored after the clear, and the scoped binding restores
  // the framebuffer.
  glGetFloatv(GL_COLOR_CLEAR_VALUE, previous);
  ffgl::ScopedFBOBinding bound(target.framebuffer);
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT);
  glClearColor(previous[0], previous[1], previous[2], previous[3]);
}

void PingPong::advance() {
  // The index flips between 0 and 1.
  index = 1 - index;
  // warmup stops at 0. Starting from 2, two advances bring it there.
  if (warmup > 0) --warmup;
}

bool create_pair(PingPong& pair, int width, int height, GLenum format, bool clear) {
  free_pair(pair);
  if (!create_target(pair.targets[0], width, height, format) ||
      !create_target(pair.targets[1], width, height, format)) {
    // Both halves are freed on failure, so no half-made pair is left.
    free_pair(pair);
    return false;
  }
  if (clear) {
    clear_target(pair.targets[0]);
    clear_target(pair.targets[1]);
  }
  return true;
}

void free_pair(PingPong& pair) {
  free_target(pair.targets[0]);
  free_target(pair.targets[1]);
  pair.index = 0;
  // Every freed or newly created pair starts with warmup 2, because create_pair frees first.
  pair.warmup = 2;
}

}  // namespace framework::pipeline
