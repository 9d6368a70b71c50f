/*
 * Tests plausible_face, which judges a detection's box shape and landmark layout, and
 * observations_from_detections, which turns pixel detections into FaceObservation values relative
 * to the image size and, when strict, drops the implausible ones. Each plausibility case changes
 * the upright_face fixture in one way, so each rejection comes from a single condition.
 */
#include "face/detection/detector_records.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "tests/unit/face/detection/record_fixtures.h"

namespace face {
namespace {

using face_test::upright_face;

struct PlausibilityCase {
  const char* what;
  std::function<void(detector::FaceDetection&)> change;
  bool plausible;
};

TEST(Plausibility, EachConditionRejectsOnItsOwn) {
  using F = detector::FaceDetection;
  // Limits are inclusive: on the fixture's box 100 wide, heights 70 and 210 pass while 60 and 220
  // fail, and a nose x of 112 passes while 111 fails.
  const PlausibilityCase cases[] = {
      {"upright face", [](F&) {}, true},
      {"eyes in the other order", [](F& f) { std::swap(f.eye1.x, f.eye2.x); }, true},
      {"box ratio exactly 0.7", [](F& f) { f.box.h = 70; }, true},
      {"box ratio exactly 2.1", [](F& f) { f.box.h = 210; }, true},
      {"box too wide", [](F& f) { f.box.h = 60; }, false},
      {"box too tall", [](F& f) { f.box.h = 220; }, false},
      {"eyes too close", [](F& f) { f.eye2.x = 140; }, false},
      {"eyes too far apart", [](F& f) { f.eye1.x = 105, f.eye2.x = 195; }, false},
      {"nose level with the eyes", [](F& f) { f.nose.y = 140; }, false},
      {"mouth level with the nose", [](F& f) { f.mouth1.y = f.mouth2.y = 165; }, false},
      {"mouth too close to the eyes", [](F& f) { f.nose.y = 145, f.mouth1.y = f.mouth2.y = 158; }, false},
      {"nose left of the eyes", [](F& f) { f.nose.x = 111; }, false},
      {"nose at the left limit", [](F& f) { f.nose.x = 112; }, true},
      {"nose right of the eyes", [](F& f) { f.nose.x = 189; }, false},
      {"eyes not level", [](F& f) { f.eye1.y = 120, f.eye2.y = 176; }, false},
      {"zero-sized box", [](F& f) { f.box.w = f.box.h = 0; }, false},
  };
  for (const PlausibilityCase& c : cases) {
    detector::FaceDetection f = upright_face();
    c.change(f);
    EXPECT_EQ(plausible_face(f), c.plausible) << c.what;
  }
}

TEST(Observations, ConvertPixelsWithYDownToUvWithYUpAndScoresToWholeHundredths) {
  // Score, box as x y w h, then eye1, eye2, nose and the two mouth corners.
  const detector::FaceDetection f = {0.8765f, {20, 10, 40, 50}, {30, 20}, {50, 22}, {40, 35}, {31, 50}, {48, 51}};
  const auto obs = observations_from_detections({f}, 200, 100, false);
  ASSERT_EQ(obs.size(), 1u);
  const FaceObservation& o = obs[0];
  // x0 = 20 / 200 = 0.1; y is flipped, so y0 = 1 - (10 + 50) / 100 = 0.4 and y1 = 1 - 10 / 100 =
  // 0.9.
  EXPECT_FLOAT_EQ(o.x0, 0.1f);
  EXPECT_FLOAT_EQ(o.y0, 0.4f);
  EXPECT_FLOAT_EQ(o.x1, 0.3f);
  EXPECT_FLOAT_EQ(o.y1, 0.9f);
  // 0.8765 is cut to whole hundredths, 0.87, not rounded up to 0.88.
  EXPECT_FLOAT_EQ(o.confidence, 0.87f);
  EXPECT_FLOAT_EQ(o.eye1X, 0.15f);
  EXPECT_FLOAT_EQ(o.eye1Y, 0.8f);
  EXPECT_FLOAT_EQ(o.eye2X, 0.25f);
  EXPECT_FLOAT_EQ(o.eye2Y, 0.78f);
  EXPECT_FLOAT_EQ(o.noseX, 0.2f);
  EXPECT_FLOAT_EQ(o.noseY, 0.65f);
  // The mouth is the midpoint of its corners: x = (31 + 48) / 2 / 200 = 0.1975, y = 1 - (50 + 51)
  // / 2 / 100 = 0.495.
  EXPECT_FLOAT_EQ(o.mouthX, 0.1975f);
  EXPECT_FLOAT_EQ(o.mouthY, 0.495f);
}

TEST(Observations, BoxesPastTheEdgeAreKept) {
  detector::FaceDetection f = upright_face();
  f.box.x = -20;
  const auto obs = observations_from_detections({f}, 200, 200, true);
  ASSERT_EQ(obs.size(), 1u);
  // No clamping: -20 / 200 gives -0.1.
  EXPECT_FLOAT_EQ(obs[0].x0, -0.1f);
}

TEST(Observations, StrictSkipsImplausibleFacesAndOffKeepsThem) {
  detector::FaceDetection wide = upright_face(0.8f);
  wide.box.h = 50;  // twice as wide as tall
  const std::vector<detector::FaceDetection> faces = {upright_face(0.95f), wide, upright_face(0.7f)};
  const auto strict = observations_from_detections(faces, 400, 400, true);
  // Strict filtering drops only the wide face and keeps the others in their order.
  ASSERT_EQ(strict.size(), 2u);
  EXPECT_FLOAT_EQ(strict[0].confidence, 0.95f);
  EXPECT_FLOAT_EQ(strict[1].confidence, 0.70f);
  EXPECT_EQ(observations_from_detections(faces, 400, 400, false).size(), 3u);
}

TEST(Observations, AtMostSixtyFourAndNothingForAnEmptyImage) {
  const std::vector<detector::FaceDetection> many(100, upright_face());
  // The list is capped at 64, and a zero or negative image size gives no observations at all.
  EXPECT_EQ(observations_from_detections(many, 400, 400, false).size(), 64u);
  EXPECT_TRUE(observations_from_detections(many, 0, 400, false).empty());
  EXPECT_TRUE(observations_from_detections(many, 400, -1, false).empty());
}

}  // namespace
}  // namespace face
