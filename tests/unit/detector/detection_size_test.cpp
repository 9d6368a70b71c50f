/*
 * Checks detection_size against a table of source sizes and pixel budgets, expecting a size that
 * keeps the aspect with an area near the budget, the source size when the budget already covers
 * it, and at least 64 on a side.
 */
#include "detector/detection_size.h"

#include <gtest/gtest.h>

namespace detector {
namespace {

TEST(DetectionSize, FollowsTheWorkersRule) {
  // For example, 1920 x 1080 with a budget of 76800 gives 368 x 207, an area of 76176.
  struct Case {
    int w, h;
    double budget;
    int ew, eh;
  } cases[] = {
      {1920, 1080, 76800, 368, 207},   {1920, 1080, 230400, 640, 360},    {1920, 1080, 518400, 960, 540},
      {1920, 1080, 921600, 1280, 720}, {1920, 1080, 2073600, 1920, 1080}, {640, 480, 76800, 320, 240},
      {640, 480, 230400, 552, 415},    {640, 480, 518400, 640, 480},      {100, 50, 76800, 100, 64},
      {0, 0, 230400, 64, 64},          {1922, 3, 230400, 1920, 64},
  };
  for (const Case& c : cases) {
    const DetectionSize s = detection_size(c.w, c.h, c.budget);
    EXPECT_EQ(s.width, c.ew) << c.w << "x" << c.h << " budget " << c.budget;
    EXPECT_EQ(s.height, c.eh) << c.w << "x" << c.h << " budget " << c.budget;
  }
}

}  // namespace
}  // namespace detector
