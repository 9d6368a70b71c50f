// A tiny FFGL host for GL tests: a float framebuffer standing in for the host's, input textures,
// and the calls a host makes around a frame.
#pragma once

#include <array>
#include <vector>

#include "ffgl/dispatcher.h"
#include "ffgl/mixed.h"
#include "gl/gl.h"

namespace tv_test {

// A w x h RGBA32F framebuffer.
struct FloatTarget {
  GLuint texture = 0, framebuffer = 0;
  int width = 0, height = 0;

  FloatTarget(int w, int h) : width(w), height(h) {
    GLint previous_texture = 0, previous_framebuffer = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous_texture);
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous_framebuffer);
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, w, h, 0, GL_RGBA, GL_FLOAT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous_texture));
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous_framebuffer));
  }
  ~FloatTarget() {
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteTextures(1, &texture);
  }
  FloatTarget(const FloatTarget&) = delete;
  FloatTarget& operator=(const FloatTarget&) = delete;

  // Binds the target as the host's framebuffer with a viewport covering it.
  void bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, width, height);
  }
  void clear(float value) const {
    bind();
    glClearColor(value, value, value, value);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  std::array<float, 4> pixel(int x, int y = 0) const {
    std::array<float, 4> out{};
    GLint previous = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_FLOAT, out.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previous));
    return out;
  }
};

// An RGBA8 input texture of hardware size hw x hh, texel i holding pixels[i] (row 0 at the bottom).
inline GLuint make_input_texture(int hw, int hh, const std::vector<std::array<unsigned char, 4>>& pixels) {
  GLint previous = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, hw, hh, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
  return texture;
}

// One host: a dispatcher, the viewport it instantiates with, and one input texture per frame.
struct TestHost {
  ffgl::Dispatcher& dispatcher;
  ffgl::FFGLTextureStruct input{};

  ffgl::FFInstanceID instantiate(ffgl::FFUInt32 width, ffgl::FFUInt32 height) {
    ffgl::FFGLViewportStruct viewport{0, 0, width, height};
    ffgl::FFMixed answer = dispatcher.call(ffgl::FF_INSTANTIATE_GL, ffgl::mixed_pointer(&viewport), nullptr);
    return reinterpret_cast<uintptr_t>(answer.PointerValue) == ffgl::FF_FAIL ? nullptr : answer.PointerValue;
  }
  ffgl::FFUInt32 deinstantiate(ffgl::FFInstanceID id) {
    return dispatcher.call(ffgl::FF_DEINSTANTIATE_GL, ffgl::mixed_uint(0), id).UIntValue;
  }
  ffgl::FFUInt32 process(ffgl::FFInstanceID id, const FloatTarget& target) {
    ffgl::FFGLTextureStruct* inputs[1] = {&input};
    ffgl::ProcessOpenGLStruct frame{1, inputs, target.framebuffer};
    target.bind();
    return dispatcher.call(ffgl::FF_PROCESS_OPENGL, ffgl::mixed_pointer(&frame), id).UIntValue;
  }
  void set_time(ffgl::FFInstanceID id, double seconds) {
    dispatcher.call(ffgl::FF_SET_TIME, ffgl::mixed_pointer(&seconds), id);
  }
};

}  // namespace tv_test
