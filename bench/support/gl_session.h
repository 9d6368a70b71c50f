// The render-cost benchmarks' GL: a headless context made current, with the entry points loaded.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "gl/gl.h"
#include "headless/gl_context.h"

namespace bench {

// The context, or null after telling standard error why there is none (program names the benchmark).
inline std::unique_ptr<headless::GLContext> open_gl(const char* program) {
  std::string error;
  auto context = headless::GLContext::create(&error);
  if (!context) {
    std::fprintf(stderr, "%s: no GL context: %s\n", program, error.c_str());
    return nullptr;
  }
  gl::load_entry_points();
  return context;
}

}  // namespace bench
