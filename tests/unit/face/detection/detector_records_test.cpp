#include "face/detection/detector_records.h"

#include <gtest/gtest.h>

#include <functional>

#include "tests/unit/face/detection/record_fixtures.h"

namespace face {
namespace {

using face_test::upright_face;
using face_test::write_result;

enum Field { kScore, kX, kY, kW, kH, kP1x, kP1y, kP2x, kP2y, kNoseX, kNoseY, kP4x, kP4y, kP5x, kP5y };

struct PlausibilityCase {
  const char* what;
  std::function<void(int16_t*)> change;
  bool plausible;
};

TEST(Plausibility, EachConditionRejectsOnItsOwn) {
  const PlausibilityCase cases[] = {
      {"upright face", [](int16_t*) {}, true},
      {"eyes in the other order", [](int16_t* v) { std::swap(v[kP1x], v[kP2x]); }, true},
      {"box ratio exactly 0.7", [](int16_t* v) { v[kH] = 70; }, true},
      {"box ratio exactly 2.1", [](int16_t* v) { v[kH] = 210; }, true},
      {"box too wide", [](int16_t* v) { v[kH] = 60; }, false},
      {"box too tall", [](int16_t* v) { v[kH] = 220; }, false},
      {"eyes too close", [](int16_t* v) { v[kP2x] = 140; }, false},
      {"eyes too far apart", [](int16_t* v) { v[kP1x] = 105, v[kP2x] = 195; }, false},
      {"nose level with the eyes", [](int16_t* v) { v[kNoseY] = 140; }, false},
      {"mouth level with the nose", [](int16_t* v) { v[kP4y] = v[kP5y] = 165; }, false},
      {"mouth too close to the eyes", [](int16_t* v) { v[kNoseY] = 145, v[kP4y] = v[kP5y] = 158; }, false},
      {"nose left of the eyes", [](int16_t* v) { v[kNoseX] = 111; }, false},
      {"nose at the left limit", [](int16_t* v) { v[kNoseX] = 112; }, true},
      {"nose right of the eyes", [](int16_t* v) { v[kNoseX] = 189; }, false},
      {"eyes not level", [](int16_t* v) { v[kP1y] = 120, v[kP2y] = 176; }, false},
      {"zero-sized box", [](int16_t* v) { v[kW] = v[kH] = 0; }, false},
  };
  for (const PlausibilityCase& c : cases) {
    DetectorRecord r = upright_face();
    c.change(r.v);
    EXPECT_EQ(plausible_face(r), c.plausible) << c.what;
  }
}

TEST(Observations, ConvertPixelsWithYDownToUvWithYUp) {
  DetectorRecord r;
  const int16_t v[16] = {87, 20, 10, 40, 50, 30, 20, 50, 22, 40, 35, 31, 50, 48, 51, 0};
  std::memcpy(r.v, v, sizeof v);
  std::vector<unsigned char> buffer(4 + 32);
  const auto obs = observations_from_result(write_result(buffer.data(), {r}), 200, 100, false);
  ASSERT_EQ(obs.size(), 1u);
  const FaceObservation& o = obs[0];
  EXPECT_FLOAT_EQ(o.x0, 0.1f);
  EXPECT_FLOAT_EQ(o.y0, 0.4f);
  EXPECT_FLOAT_EQ(o.x1, 0.3f);
  EXPECT_FLOAT_EQ(o.y1, 0.9f);
  EXPECT_FLOAT_EQ(o.confidence, 0.87f);
  EXPECT_FLOAT_EQ(o.eye1X, 0.15f);
  EXPECT_FLOAT_EQ(o.eye1Y, 0.8f);
  EXPECT_FLOAT_EQ(o.eye2X, 0.25f);
  EXPECT_FLOAT_EQ(o.eye2Y, 0.78f);
  EXPECT_FLOAT_EQ(o.noseX, 0.2f);
  EXPECT_FLOAT_EQ(o.noseY, 0.65f);
  EXPECT_FLOAT_EQ(o.mouthX, 0.1975f);
  EXPECT_FLOAT_EQ(o.mouthY, 0.495f);
}

TEST(Observations, BoxesPastTheEdgeAreKept) {
  DetectorRecord r = upright_face();
  r.v[kX] = -20;
  std::vector<unsigned char> buffer(64);
  const auto obs = observations_from_result(write_result(buffer.data(), {r}), 200, 200, true);
  ASSERT_EQ(obs.size(), 1u);
  EXPECT_FLOAT_EQ(obs[0].x0, -0.1f);
}

TEST(Observations, StrictSkipsImplausibleRecordsAndOffKeepsThem) {
  DetectorRecord wide = upright_face(80);
  wide.v[kH] = 50;  // twice as wide as tall
  std::vector<unsigned char> buffer(4 + 32 * 3);
  const int* result = write_result(buffer.data(), {upright_face(95), wide, upright_face(70)});
  const auto strict = observations_from_result(result, 400, 400, true);
  ASSERT_EQ(strict.size(), 2u);
  EXPECT_FLOAT_EQ(strict[0].confidence, 0.95f);
  EXPECT_FLOAT_EQ(strict[1].confidence, 0.70f);
  EXPECT_EQ(observations_from_result(result, 400, 400, false).size(), 3u);
}

TEST(Observations, AtMostSixtyFourAndNothingFromNullOrNegativeCounts) {
  std::vector<unsigned char> buffer(36864);
  std::vector<DetectorRecord> many(100, upright_face());
  const auto obs = observations_from_result(write_result(buffer.data(), many), 400, 400, false);
  EXPECT_EQ(obs.size(), 64u);
  EXPECT_TRUE(observations_from_result(nullptr, 400, 400, false).empty());
  const int negative = -3;
  std::memcpy(buffer.data(), &negative, 4);
  EXPECT_TRUE(observations_from_result(reinterpret_cast<int*>(buffer.data()), 400, 400, false).empty());
}

}  // namespace
}  // namespace face
