// Something for the GPU to do between two timestamps: clears of a small offscreen target.
#pragma once

#include "gl/gl.h"

namespace perf_test {

class GpuWork {
 public:
  GpuWork();
  ~GpuWork();
  GpuWork(const GpuWork&) = delete;
  GpuWork& operator=(const GpuWork&) = delete;

  void run() const;

 private:
  GLuint texture_ = 0, framebuffer_ = 0;
};

}  // namespace perf_test
