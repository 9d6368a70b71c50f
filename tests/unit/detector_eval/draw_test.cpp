/*
 * Tests the drawing of detections and labels by painting onto an all-black BGR canvas and probing
 * single pixels. Helpers build a zeroed picture, compare one pixel against a colour in
 * blue-green-red byte order, and build a scored box with five landmark points at fixed fractions
 * of the box. Each test then checks which pixels took a colour and which stayed zero, so a black
 * pixel counts as untouched.
 */
#include "detector_eval/draw.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace detector_eval {
namespace {

BgrImage black(int width, int height) {
  BgrImage picture;
  picture.width = width;
  picture.height = height;
  // Three bytes per pixel, all zero, so every pixel starts black and untouched() can treat any
  // remaining zero pixel as not drawn.
  picture.pixels.assign(static_cast<size_t>(width) * height * 3, 0);
  return picture;
}

bool has(const BgrImage& picture, int x, int y, Colour colour) {
  // Row-major index (y * width + x) * 3: in a 100-wide picture, pixel (40, 60) starts at byte (60
  // * 100 + 40) * 3 = 18120, and its bytes are compared as b, g, r.
  const unsigned char* p = &picture.pixels[(static_cast<size_t>(y) * picture.width + x) * 3];
  return p[0] == colour.b && p[1] == colour.g && p[2] == colour.r;
}

bool untouched(const BgrImage& picture, int x, int y) { return has(picture, x, y, Colour{0, 0, 0}); }

ScoredBox face_at(float x, float y, float w, float h) {
  // Score 0.87, the box, landmarks filled in below, and a final true that marks the landmarks as
  // present.
  ScoredBox face{0.87f, x, y, w, h, {}, true};
  // Five x, y pairs: eyes at 30% and 70% across and 40% down, nose at the centre and 60% down,
  // mouth corners at 35% and 65% across and 80% down. For face_at(20, 40, 40, 50) these are (32,
  // 60), (48, 60), (40, 70), (34, 80) and (46, 80), the points the first test probes.
  const float points[10] = {x + 0.3f * w, y + 0.4f * h,  x + 0.7f * w, y + 0.4f * h,  x + 0.5f * w,
                            y + 0.6f * h, x + 0.35f * w, y + 0.8f * h, x + 0.65f * w, y + 0.8f * h};
  std::copy(points, points + 10, face.landmarks);
  return face;
}

TEST(Draw, ADetectionGetsItsBoxLandmarksAndScoreAndNothingElse) {
  BgrImage picture = black(100, 100);
  draw_detection(picture, face_at(20, 40, 40, 50), kDetectionColour);
  // The box edges include their last pixel: left x = 20, right x = 20 + 40 - 1 = 59, top y = 40,
  // bottom y = 40 + 50 - 1 = 89.
  for (const auto& edge : {std::pair{20, 60}, {59, 60}, {40, 40}, {40, 89}}) {
    EXPECT_TRUE(has(picture, edge.first, edge.second, kDetectionColour)) << edge.first << "," << edge.second;
  }
  for (const auto& point : {std::pair{32, 60}, {48, 60}, {40, 70}, {34, 80}, {46, 80}}) {
    EXPECT_TRUE(has(picture, point.first, point.second, kDetectionColour)) << point.first << "," << point.second;
  }
  // Pixels inside the box away from the landmarks, and pixels outside the box, must stay black.
  for (const auto& clear : {std::pair{40, 50}, {25, 75}, {10, 60}, {70, 60}, {40, 95}, {80, 20}}) {
    EXPECT_TRUE(untouched(picture, clear.first, clear.second)) << clear.first << "," << clear.second;
  }
  // The score tag sits above the box: the box's colour with dark digits between its ends.
  int tag = 0, ink = 0;
  // Only rows above the box top at y = 40 are scanned, where the score tag must be.
  for (int y = 0; y < 40; ++y) {
    int first = -1, last = -1;
    for (int x = 0; x < 100; ++x)
      if (has(picture, x, y, kDetectionColour)) last = x, first = first < 0 ? x : first;
    // Between the first and last box-coloured pixel of a row, black pixels count as digit ink and
    // coloured ones as tag background. A row with no coloured pixel leaves first at -1, so the
    // loop does not run.
    for (int x = first; first >= 0 && x <= last; ++x) (untouched(picture, x, y) ? ink : tag)++;
  }
  // Loose thresholds: a sizeable tag with some digits in it, without pinning the glyph shapes.
  EXPECT_GT(tag, 100);
  EXPECT_GT(ink, 20);
}

TEST(Draw, LabelsTakeTheirOwnColourAndIgnoreRegionsAnother) {
  BgrImage picture = black(100, 100);
  LabelFace face{10, 10, 30, 30, {}, 1.0f};
  // A final value of 0 marks an ignore region, drawn in kIgnoreColour; the face above has 1 and
  // gets kLabelColour.
  LabelFace ignore{60, 60, 30, 30, {}, 0.0f};
  for (int p = 0; p < 10; ++p) face.landmarks[p] = 25, ignore.landmarks[p] = -1;
  draw_label(picture, face);
  draw_label(picture, ignore);
  EXPECT_TRUE(has(picture, 10, 20, kLabelColour));
  EXPECT_TRUE(has(picture, 25, 25, kLabelColour));  // its landmarks
  // The ignore region's left edge at x = 60, while its centre at (75, 75) must stay black.
  EXPECT_TRUE(has(picture, 60, 70, kIgnoreColour));
  EXPECT_TRUE(untouched(picture, 75, 75));
  EXPECT_TRUE(untouched(picture, 25, 5)) << "labels carry no score";
}

TEST(Draw, ShapesOutsideThePictureAreClippedAndNonFiniteOnesSkipped) {
  const float inf = std::numeric_limits<float>::infinity(), nan = std::nanf("");
  // Expected pixels: the first box covers -10..19, so its right edge shows at (19, 10); the second
  // starts at x = 30, so its left edge shows at (30, 39) while the rest runs past the canvas.
  struct Case {
    const char* what;
    ScoredBox face;
    int drawnX, drawnY;  // a pixel that must show the box; -1: nothing shows
  } cases[] = {
      {"over the top-left corner", face_at(-10, -10, 30, 30), 19, 10},
      {"over the bottom-right corner", face_at(30, 30, 100, 100), 30, 39},
      {"far outside", face_at(1e30f, -1e30f, 1e30f, 1e30f), -1, -1},
      {"huge", face_at(-1e30f, -1e30f, 2e30f, 2e30f), -1, -1},
      {"not a number", face_at(nan, 5, 10, 10), -1, -1},
      {"infinite size", face_at(5, 5, inf, 10), -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BgrImage picture = black(40, 40);
    draw_detection(picture, c.face, kDetectionColour);
    // Drawing may only clip; the pixel buffer must keep its 40 x 40 x 3 size.
    ASSERT_EQ(picture.pixels.size(), 40u * 40u * 3u);
    if (c.drawnX >= 0) {
      EXPECT_TRUE(has(picture, c.drawnX, c.drawnY, kDetectionColour));
    } else {
      // Boxes fully off the canvas, or with huge, NaN or infinite values, must leave every byte
      // zero, landmarks and score tag included.
      EXPECT_EQ(picture.pixels, black(40, 40).pixels);
    }
  }
}

}  // namespace
}  // namespace detector_eval
