#include <gtest/gtest.h>

#include <vector>

#include "detector_eval/evaluate.h"
#include "detector_eval/image.h"

namespace detector_eval {
namespace {

BgrImage image_of(int w, int h, std::vector<unsigned char> px) {
  BgrImage img;
  img.width = w;
  img.height = h;
  img.pixels = std::move(px);
  return img;
}

TEST(Resize, AveragesAreasWhenShrinkingAndKeepsFlatColours) {
  // 4 x 2 to 2 x 1: each output pixel is the mean of a 2 x 2 block.
  std::vector<unsigned char> px;
  const unsigned char blue[8] = {0, 10, 20, 30, 100, 110, 120, 131};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) px.insert(px.end(), {blue[y * 4 + x], 50, 200});
  const BgrImage small = resize_bgr(image_of(4, 2, px), 2, 1);
  ASSERT_EQ(small.pixels.size(), 6u);
  EXPECT_EQ(small.pixels[0], 55);  // (0 + 10 + 100 + 110) / 4
  EXPECT_EQ(small.pixels[3], 75);  // (20 + 30 + 120 + 131) / 4 = 75.25
  EXPECT_EQ(small.pixels[1], 50);
  EXPECT_EQ(small.pixels[5], 200);

  const BgrImage flat = image_of(5, 3, std::vector<unsigned char>(45, 77));
  for (const auto& size : {std::pair<int, int>{3, 2}, {11, 7}, {5, 3}}) {
    const BgrImage r = resize_bgr(flat, size.first, size.second);
    ASSERT_EQ(r.pixels.size(), size_t(size.first * size.second * 3));
    for (unsigned char v : r.pixels) ASSERT_EQ(v, 77);
  }
}

TEST(Evaluation, AveragePrecisionIsTheAreaUnderTheInterpolatedCurve) {
  // Ranks: TP, FP, TP with 4 positives: recall 0.25 at precision 1, 0.5 at precision 2/3.
  EXPECT_DOUBLE_EQ(average_precision({{0.9f, true}, {0.8f, false}, {0.7f, true}}, 4), 0.25 * 1 + 0.25 * (2.0 / 3));
  // A later higher precision lifts the earlier points (interpolation).
  EXPECT_DOUBLE_EQ(average_precision({{0.9f, false}, {0.8f, true}, {0.7f, true}}, 2),
                   0.5 * (2.0 / 3) + 0.5 * (2.0 / 3));
  EXPECT_DOUBLE_EQ(average_precision({}, 3), 0.0);
  EXPECT_DOUBLE_EQ(average_precision({{0.5f, true}}, 0), 0.0);
}

ScoredBox box(float score, float x, float y, float w, float h) { return {score, x, y, w, h, {}, false}; }

TEST(Evaluation, DontCareFacesAndRangesCountNeitherWay) {
  LabelImage img;
  img.faces = {
      {100, 100, 70, 70, {}, -1.f},  // counts, >= 64
      {300, 100, 20, 20, {}, -1.f},  // counts, 16-32
      {500, 100, 10, 12, {}, -1.f},  // below 16 px: don't-care
      {0, 300, 400, 100, {}, 0.f},   // ignore region
  };
  Evaluator eval(0.45f);
  eval.add(img, {
                    box(0.9f, 102, 100, 70, 70),  // matches the big face
                    box(0.8f, 100, 100, 70, 70),  // duplicate: false positive
                    box(0.7f, 500, 100, 10, 12),  // on the tiny face: ignored
                    box(0.6f, 10, 310, 40, 40),   // inside the ignore region: ignored
                    box(0.3f, 300, 101, 20, 20),  // small face, below the recall threshold
                    box(0.5f, 700, 100, 40, 40),  // nothing there, 32-64 tall
                });
  const Evaluation e = eval.result();
  EXPECT_EQ(e.ranges[0].faces, 2);
  EXPECT_EQ(e.ranges[0].found, 1);  // the small face was found only at 0.3
  // All: TP 0.9, FP 0.8, FP 0.5, TP 0.3 -> recall 0.5 at precision 1, 1.0 at precision 0.5.
  EXPECT_DOUBLE_EQ(e.ranges[0].ap, 0.5 * 1 + 0.5 * 0.5);
  // >= 64: the big face at 0.9, the duplicate; the rest is another size or don't-care.
  EXPECT_EQ(e.ranges[1].faces, 1);
  EXPECT_DOUBLE_EQ(e.ranges[1].ap, 1.0);
  // 32-64: no faces of that size; 16-32: only the small face at 0.3 counts.
  EXPECT_EQ(e.ranges[2].faces, 0);
  EXPECT_EQ(e.ranges[3].faces, 1);
  EXPECT_DOUBLE_EQ(e.ranges[3].ap, 1.0);
}

TEST(Evaluation, LandmarkErrorIsRelativeToTheEyeDistance) {
  LabelImage img;
  LabelFace f = {0, 0, 40, 40, {10, 10, 30, 10, 20, 20, 12, 30, 28, 30}, 1.f};
  img.faces = {f};
  ScoredBox d = box(0.9f, 0, 0, 40, 40);
  d.hasLandmarks = true;
  for (int i = 0; i < 10; ++i) d.landmarks[i] = f.landmarks[i] + (i == 0 ? 4.f : 0.f);  // one point off by 4 px
  Evaluator eval(0.45f);
  eval.add(img, {d});
  const Evaluation e = eval.result();
  EXPECT_EQ(e.landmarkFaces, 1);
  EXPECT_DOUBLE_EQ(e.landmarkError, 4.0 / 5 / 20);
}

}  // namespace
}  // namespace detector_eval
