#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "detector/detection_size.h"
#include "detector_eval/evaluate.h"
#include "detector_eval/image.h"
#include "detector_eval/label_file.h"

namespace tv {
namespace {

TEST(DetectionSize, FollowsTheWorkersRule) {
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
    const Size s = detection_size(c.w, c.h, c.budget);
    EXPECT_EQ(s.width, c.ew) << c.w << "x" << c.h << " budget " << c.budget;
    EXPECT_EQ(s.height, c.eh) << c.w << "x" << c.h << " budget " << c.budget;
  }
}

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

TEST(Labels, ReadsFacesPerPictureAndRejectsBrokenLines) {
  const std::string dir = testing::TempDir();
  const std::string file = dir + "labels.txt";
  {
    std::ofstream out(file);
    out << "# images/a.jpg\n"
           "1 2 30 40 5 6 0.0 7 8 0.0 9 10 0.0 11 12 0.0 13 14 0.0 1.0\n"
           "100 2 3 4 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 0.0\n"
           "# images/b.jpg\n";
  }
  std::vector<LabelImage> labels;
  std::string error;
  ASSERT_TRUE(read_labels(file, labels, error)) << error;
  ASSERT_EQ(labels.size(), 2u);
  EXPECT_EQ(labels[0].path, dir + "images/a.jpg");
  ASSERT_EQ(labels[0].faces.size(), 2u);
  EXPECT_EQ(labels[0].faces[0].h, 40.f);
  EXPECT_EQ(labels[0].faces[0].landmarks[2], 7.f);  // second point's x, skipping the visibility flag
  EXPECT_EQ(labels[0].faces[0].landmarks[9], 14.f);
  EXPECT_TRUE(labels[0].faces[0].has_landmarks());
  EXPECT_TRUE(labels[0].faces[1].ignore_region());
  EXPECT_TRUE(labels[1].faces.empty());

  for (const char* broken : {"1 2 3 4\n", "# a.jpg\n1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19\n",
                             "# a.jpg\n1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21\n"}) {
    std::ofstream(file) << broken;
    std::vector<LabelImage> ignored;
    EXPECT_FALSE(read_labels(file, ignored, error)) << broken;
  }
  std::remove(file.c_str());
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
}  // namespace tv
