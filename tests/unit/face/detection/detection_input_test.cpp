/*
 * Tests choosing the size a viewport is scaled to for detection, and converting a bottom-up RGBA
 * readback into top-down BGR. detection_size takes the viewport and a detection setting that
 * selects an entry of kDetectionBudgets. The first test pins exact sizes; the second checks the
 * pixel budget and that the width never grows, over odd viewports.
 */
#include "face/detection/detection_input.h"

#include <gtest/gtest.h>

namespace face {
namespace {

struct SizeCase {
  int32_t viewportW, viewportH;
  float detection;
  int32_t w, h;
};

TEST(DetectionSize, FollowsTheBudgetNeverEnlargesAndKeepsTheMinimumSides) {
  // 1920 x 1080 at setting 0 gives 368 x 207, keeping 16:9 with a width divisible by 4. A setting
  // of 0.5 behaves as 1 and 0.49 as 0; -3 and 9 act as the ends 0 and 4. Empty or negative
  // viewports fall back to 64 x 64, and 3840 x 2160 at setting 4 comes out at 1920 x 1080.
  const SizeCase cases[] = {
      {1920, 1080, 0, 368, 207},  {1920, 1080, 1, 640, 360},    {1920, 1080, 2, 960, 540},
      {1920, 1080, 3, 1280, 720}, {1920, 1080, 4, 1920, 1080},  {640, 480, 0, 320, 240},
      {640, 480, 1, 552, 415},    {640, 480, 2, 640, 480},      {640, 480, 4, 640, 480},
      {100, 50, 0, 100, 64},      {100, 50, 4, 100, 64},        {0, 0, 1, 64, 64},
      {-5, 30, 1, 64, 64},        {1920, 1080, 0.5f, 640, 360}, {1920, 1080, 0.49f, 368, 207},
      {1920, 1080, -3, 368, 207}, {1920, 1080, 9, 1920, 1080},  {3840, 2160, 4, 1920, 1080},
  };
  for (const SizeCase& c : cases) {
    const detector::DetectionSize s = detection_size(c.viewportW, c.viewportH, c.detection);
    EXPECT_EQ(s.width, c.w) << c.viewportW << "x" << c.viewportH << " detection " << c.detection;
    EXPECT_EQ(s.height, c.h) << c.viewportW << "x" << c.viewportH << " detection " << c.detection;
    EXPECT_EQ(s.width % 4, 0);
  }
}

TEST(DetectionSize, NeverExceedsTheBudgetForOddViewports) {
  for (int32_t w : {333, 1001, 2561, 4097}) {
    for (int32_t h : {199, 777, 1439, 2161}) {
      for (int index = 0; index < 5; ++index) {
        const detector::DetectionSize s = detection_size(w, h, float(index));
        // With a side held at its 64-pixel minimum, the area can exceed the budget, so only larger
        // results are checked.
        if (s.width > 64 && s.height > 64) {  // the minimum sides may exceed the budget
          EXPECT_LE(int64_t(s.width) * s.height, kDetectionBudgets[index]) << w << "x" << h << " index " << index;
        }
        // The width never exceeds the viewport width, or 64 when the viewport is narrower.
        EXPECT_LE(s.width, std::max(w, 64));
      }
    }
  }
}

TEST(RgbaToBgr, FlipsRowsAndSwapsChannelsDroppingAlpha) {
  // 3 x 2, bottom row first as GL reads it: pixel (x, row) has R = 10 * row + x, G = 100 + R, B = 200 - R.
  std::vector<uint8_t> rgba;
  for (int row = 0; row < 2; ++row) {
    for (int x = 0; x < 3; ++x) {
      const uint8_t r = uint8_t(10 * row + x);
      rgba.insert(rgba.end(), {r, uint8_t(100 + r), uint8_t(200 - r), 255});
    }
  }
  // Five stale bytes of 7: the conversion must size the buffer to 3 * 2 * 3 = 18 bytes and
  // overwrite all of them.
  std::vector<uint8_t> bgr(5, 7);  // stale contents of a reused buffer
  rgba_bottom_up_to_bgr(rgba.data(), 3, 2, bgr);
  // The first output row is the second input row: its pixel x = 0 has R = 10, so B = 190 and G =
  // 110.
  const std::vector<uint8_t> expected = {
      200 - 10, 110, 10, 200 - 11, 111, 11, 200 - 12, 112, 12,  // top row = the last row read
      200,      100, 0,  199,      101, 1,  198,      102, 2,
  };
  EXPECT_EQ(bgr, expected);
}

}  // namespace
}  // namespace face
