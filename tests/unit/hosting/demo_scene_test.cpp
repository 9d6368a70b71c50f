#include "hosting/demo_scene.h"

#include <gtest/gtest.h>

#include <cmath>

namespace hosting {
namespace {

// A grey photograph, deliberately not square, with one red rectangle where the face would be.
constexpr int kPhotoW = 200, kPhotoH = 160;
constexpr PixelBox kMark = {60, 40, 140, 100};

Frame marked_photo() {
  Frame photo;
  photo.width = kPhotoW;
  photo.height = kPhotoH;
  photo.rgba.resize(static_cast<size_t>(kPhotoW) * kPhotoH * 4);
  for (int y = 0; y < kPhotoH; ++y) {
    for (int x = 0; x < kPhotoW; ++x) {
      const bool mark = x >= kMark.x0 && x < kMark.x1 && y >= kMark.y0 && y < kMark.y1;
      uint8_t* p = &photo.rgba[(static_cast<size_t>(y) * kPhotoW + x) * 4];
      p[0] = mark ? 255 : 128;
      p[1] = p[2] = mark ? 0 : 128;
      p[3] = 255;
    }
  }
  return photo;
}

bool red(const Frame& frame, int x, int y) {
  const uint8_t* p = &frame.rgba[(static_cast<size_t>(y) * frame.width + x) * 4];
  return p[0] > 200 && p[1] < 60 && p[2] < 60;
}

bool inside(const PixelBox& b, double x, double y, double margin) {
  return x > b.x0 + margin && x < b.x1 - margin && y > b.y0 + margin && y < b.y1 - margin;
}

// The scene draws the mark of every placement exactly where demo_frame_box says, in every frame:
// the mark is red throughout its mapped box and red appears nowhere else. Two pixels of margin
// leave room for the blur of the two resamplings.
TEST(DemoScene, FrameBoxesLandOnTheDrawnPictures) {
  constexpr int kW = 480, kH = 270, kFrames = 300;
  constexpr double kFps = 30.0, kMargin = 2.0;
  const std::unique_ptr<FrameSource> scene = open_demo_scene(marked_photo(), kW, kH, kFrames, kFps);
  Frame frame;
  int checked_inside = 0;
  for (int index = 0; scene->next(frame); ++index) {
    if (index % 37 != 0 && index != kFrames - 1) continue;
    ASSERT_EQ(frame.width, kW);
    ASSERT_EQ(frame.height, kH);
    const DemoView view = demo_view(kW, kH, kFps, index);
    PixelBox marks[kDemoPlacements];
    for (int p = 0; p < kDemoPlacements; ++p) marks[p] = demo_frame_box(view, p, kPhotoW, kPhotoH, kMark);
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) {
        bool near_mark = false, in_mark = false;
        for (const PixelBox& m : marks) {
          near_mark |= inside(m, x + 0.5, y + 0.5, -kMargin);
          in_mark |= inside(m, x + 0.5, y + 0.5, kMargin);
        }
        if (in_mark) {
          ++checked_inside;
          ASSERT_TRUE(red(frame, x, y)) << "frame " << index << " pixel " << x << "," << y << " should show the mark";
        } else if (!near_mark) {
          ASSERT_FALSE(red(frame, x, y)) << "frame " << index << " pixel " << x << "," << y << " is off every mark";
        }
      }
    }
  }
  EXPECT_GT(checked_inside, 1000);
}

}  // namespace
}  // namespace hosting
