#pragma once

#include <cstdint>
#include <vector>

namespace text {

// Lines are drawn at most this many pixels wide before they are shrunk into a row. Text past it
// would end up under two pixels high even in the widest row, so it is left out rather than drawn;
// this also bounds a line's memory however long the text or however wide a font's advances.
constexpr int32_t kMaxLineWidth = 32768;

// One rendered line: 8-bit coverage, row-major, top row first.
struct LineBitmap {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<unsigned char> pixels;
};

}  // namespace text
