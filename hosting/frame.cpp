/*
 * Checks picture sizes against the host's limits and converts frames between straight and
 * premultiplied alpha in place, leaving fully opaque pixels untouched.
 */
#include "hosting/frame.h"

#include <algorithm>
#include <stdexcept>

namespace hosting {

void check_frame_size(const std::string& input, int width, int height) {
  // The product is taken in 64 bits so that sides up to the limit cannot overflow int; 16384 x
  // 16384 passes the side test but is refused by the pixel count.
  if (width <= kMaxFrameSide && height <= kMaxFrameSide && int64_t{width} * height <= kMaxFramePixels) return;
  throw std::runtime_error("input '" + input + "' is " + std::to_string(width) + "x" + std::to_string(height) +
                           " pixels: pictures and videos up to 16384 pixels on a side and 8192x8192 in all are read");
}

void premultiply(Frame& frame) {
  for (size_t i = 0; i < frame.rgba.size(); i += 4) {
    const unsigned a = frame.rgba[i + 3];
    if (a == 255) continue;
    // Rounds to nearest: colour 200 at alpha 128 gives (25600 + 127) / 255 = 100.
    for (size_t c = 0; c < 3; ++c) frame.rgba[i + c] = static_cast<uint8_t>((frame.rgba[i + c] * a + 127) / 255);
  }
}

void unpremultiply(Frame& frame) {
  for (size_t i = 0; i < frame.rgba.size(); i += 4) {
    const unsigned a = frame.rgba[i + 3];
    if (a == 255) continue;
    for (size_t c = 0; c < 3; ++c) {
      // Zero alpha has no colour to recover, so it becomes black; the min clamps colours that
      // exceeded their alpha.
      const unsigned value = a == 0 ? 0 : (frame.rgba[i + c] * 255 + a / 2) / a;
      frame.rgba[i + c] = static_cast<uint8_t>(std::min(value, 255u));
    }
  }
}

}  // namespace hosting
