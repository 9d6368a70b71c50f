/*
 * Gives the GPU a small, fixed load to time: a 256 x 256 RGBA8 texture attached as the colour of
 * its own framebuffer, cleared four times per run, and both objects deleted on destruction. Every
 * call needs the same current GL context.
 */
#include "tests/gl/framework/perf/gpu_work.h"

namespace perf_test {

GpuWork::GpuWork() {
  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 256, 256, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glBindTexture(GL_TEXTURE_2D, 0);
  glGenFramebuffers(1, &framebuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

GpuWork::~GpuWork() {
  glDeleteFramebuffers(1, &framebuffer_);
  glDeleteTextures(1, &texture_);
}

void GpuWork::run() const {
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glViewport(0, 0, 256, 256);
  for (int i = 0; i < 4; ++i) {
    glClearColor(0.1f * i, 0.2f, 0.3f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  // Leaves framebuffer 0 bound, not whatever the caller had bound before.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace perf_test
