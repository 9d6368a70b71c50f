/*
 * Turns the host's viewport and Detection setting into the detector's input size, and its
 * read-back pixels into the layout the detector takes.
 */
#include "face/detection/detection_input.h"

#include <algorithm>

#include "detector/detection_size.h"
#include "platform/rounding.h"

namespace face {

detector::DetectionSize detection_size(int32_t viewport_width, int32_t viewport_height, float detection) {
  // Out-of-range settings are clamped, so 7 picks the last budget.
  const int32_t index = std::clamp(platform::rnd(detection), 0, 4);
  return detector::detection_size(viewport_width, viewport_height, kDetectionBudgets[index]);
}

void rgba_bottom_up_to_bgr(const uint8_t* rgba, int32_t width, int32_t height, std::vector<uint8_t>& bgr) {
  bgr.resize(size_t(width) * size_t(height) * 3);
  for (int32_t r = 0; r < height; ++r) {
    // Output row r reads input row height - 1 - r, which flips the picture; in[3], the alpha byte,
    // is skipped.
    const uint8_t* in = rgba + size_t(height - 1 - r) * size_t(width) * 4;
    uint8_t* out = bgr.data() + size_t(r) * size_t(width) * 3;
    for (int32_t x = 0; x < width; ++x, in += 4, out += 3) {
      out[0] = in[2];
      out[1] = in[1];
      out[2] = in[0];
    }
  }
}

}  // namespace face
