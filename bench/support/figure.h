// The render-cost benchmarks' stand-in for a person: an opaque figure with a textured inside on a
// transparent background, so the pipeline's person fields and debris have a body to work on.
#pragma once

#include <cmath>
#include <cstddef>
#include <vector>

namespace bench {

// width x height RGBA bytes, bottom row first, with the figure centred at column cx.
inline std::vector<unsigned char> figure_picture(int width, int height, float cx) {
  std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 4, 0);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const float dx = (x - cx) / (height * 0.25f), dy = (y - height * 0.45f) / (height * 0.4f);
      if (dx * dx + dy * dy > 1) continue;
      unsigned char* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
      p[0] = static_cast<unsigned char>(128 + 100 * std::sin(x * 0.05f));
      p[1] = static_cast<unsigned char>(128 + 100 * std::cos(y * 0.04f));
      p[2] = 90;
      p[3] = 255;
    }
  }
  return pixels;
}

}  // namespace bench
