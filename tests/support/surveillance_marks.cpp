/*
 * Tests rendered pixels for the accent red and measures how much of a box edge carries it.
 */
#include "tests/support/surveillance_marks.h"

namespace e2e {

bool surveillance_accent(const Image& image, int x, int y) {
  const uint8_t* p = &image.rgba[(size_t(y) * image.width + x) * 4];
  // Strongly red, both other channels low, and red at least 111 above green.
  return p[0] > 170 && p[1] < 100 && p[2] < 100 && p[0] - p[1] > 110;
}

// The margin drops a fifth of the span at each end; each step along the edge counts once if any
// in-bounds pixel across it, within line ± reach, is an accent. An empty span gives 0.
float edge_coverage(const Image& image, bool vertical, float line, float from, float to, float reach) {
  int hit = 0, total = 0;
  const float margin = (to - from) * 0.2f;
  for (int t = int(from + margin); t <= int(to - margin); ++t) {
    ++total;
    for (int d = int(line - reach); d <= int(line + reach); ++d) {
      const int x = vertical ? d : t, y = vertical ? t : d;
      if (x < 0 || y < 0 || x >= image.width || y >= image.height) continue;
      if (surveillance_accent(image, x, y)) {
        ++hit;
        break;
      }
    }
  }
  return total ? float(hit) / float(total) : 0.0f;
}

}  // namespace e2e
