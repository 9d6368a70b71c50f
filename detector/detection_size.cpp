/*
 * Derives the analysed picture size from one uniform scale factor and truncates the scaled sides.
 */
#include "detector/detection_size.h"

#include <algorithm>
#include <cmath>

namespace detector {

DetectionSize detection_size(int width, int height, double budget) {
  int w = std::max(width, 1), h = std::max(height, 1);
  // For example, 1280 x 720 with a budget of 230400 gives s = 0.5 and a size of 640 x 360.
  const double s = std::sqrt(budget / (double(w) * double(h)));
  if (s < 1) {
    w = int(w * s);
    h = int(h * s);
  }
  w = std::max(w, 64) / 4 * 4;
  h = std::max(h, 64);
  return {w, h};
}

}  // namespace detector
