/*
 * Compares two grids texel by texel for test assertions. A size mismatch fails before any texel is
 * read; otherwise rows are scanned top to bottom and the first channel outside the tolerance is
 * reported.
 */
#include "tests/gl/framework/pipeline/pass_fixture.h"

#include <cmath>

namespace pipeline_test {

::testing::AssertionResult grids_near(const Grid& got, const Grid& want, float tolerance) {
  if (got.width != want.width || got.height != want.height) {
    return ::testing::AssertionFailure() << "size " << got.width << "x" << got.height << " vs " << want.width << "x"
                                         << want.height;
  }
  for (int y = 0; y < got.height; ++y) {
    for (int x = 0; x < got.width; ++x) {
      for (int c = 0; c < 4; ++c) {
        const float g = got.at(x, y)[c], w = want.at(x, y)[c];
        // Written as a negated <= so that a NaN in either grid counts as a miss instead of
        // passing.
        if (!(std::fabs(g - w) <= tolerance)) {
          return ::testing::AssertionFailure()
                 << "texel (" << x << ", " << y << ") channel " << c << ": " << g << " vs " << w;
        }
      }
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace pipeline_test
