#include "hosting/frame.h"

#include <algorithm>

namespace hosting {

void premultiply(Frame& frame) {
  for (size_t i = 0; i < frame.rgba.size(); i += 4) {
    const unsigned a = frame.rgba[i + 3];
    if (a == 255) continue;
    for (size_t c = 0; c < 3; ++c) frame.rgba[i + c] = static_cast<uint8_t>((frame.rgba[i + c] * a + 127) / 255);
  }
}

void unpremultiply(Frame& frame) {
  for (size_t i = 0; i < frame.rgba.size(); i += 4) {
    const unsigned a = frame.rgba[i + 3];
    if (a == 255) continue;
    for (size_t c = 0; c < 3; ++c) {
      const unsigned value = a == 0 ? 0 : (frame.rgba[i + c] * 255 + a / 2) / a;
      frame.rgba[i + c] = static_cast<uint8_t>(std::min(value, 255u));
    }
  }
}

}  // namespace hosting
