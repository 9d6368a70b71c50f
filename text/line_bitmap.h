#pragma once

#include <cstdint>
#include <vector>

namespace text {

// One rendered line: 8-bit coverage, row-major, top row first.
struct LineBitmap {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<unsigned char> pixels;
};

}  // namespace text
