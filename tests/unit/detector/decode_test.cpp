/*
 * Tests the face detector's decoding: detection_output's score threshold, overlap suppression,
 * truncation to whole pixels, limits and refusal of malformed inputs, then priors, box and
 * landmark decoding, flattening, joining and sigmoid. The last test fills merged head maps of 16
 * channels per cell, decodes them once by splitting them into four heads and chaining each step,
 * and once through decode_maps, and requires byte-identical faces. Malformed inputs are judged by
 * the exact message captured from stderr around each call.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "detector/decode.h"
#include "detector/layers.h"

namespace detector {
namespace {

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

// Wraps a flat list as a 1 x 1 blob with one channel per value, the vector shape that
// detection_output and concat3 take.
Blob vec(const std::vector<float>& v) {
  Blob b(1, 1, int(v.size()));
  std::memcpy(b.data, v.data(), v.size() * sizeof(float));
  return b;
}

// One candidate's raw values: class and objectness scores, box corners and five landmark x, y
// pairs.
struct Box {
  float cls, obj, x1, y1, x2, y2;
  float kps[10];
};

// Splits the boxes into four parallel vectors and runs detection_output with an IoU threshold of
// 0.45 and a score threshold of 0.2.
std::vector<FaceDetection> run(const std::vector<Box>& boxes, int candidate_limit = 1000, int result_limit = 512) {
  std::vector<float> cls, obj, bbox, kps;
  for (const Box& b : boxes) {
    cls.push_back(b.cls);
    obj.push_back(b.obj);
    bbox.insert(bbox.end(), {b.x1, b.y1, b.x2, b.y2});
    kps.insert(kps.end(), b.kps, b.kps + 10);
  }
  return detection_output(vec(cls), vec(bbox), vec(kps), vec(obj), 0.45f, 0.2f, candidate_limit, result_limit);
}

// Score 0.2 exactly: the square root of the product must come back to 0.2f.
TEST(DetectionOutput, ScoreExactlyAtThresholdIsKeptAndJustBelowIsNot) {
  const float cls = 0.2f, obj = 0.2f;
  // The score is the square root of class times objectness; this precondition is asserted so the
  // kept face's score is exactly the threshold.
  ASSERT_EQ(std::sqrt(cls * obj), 0.2f);
  // The next float below 0.2 gives a score under the threshold; the two boxes lie far apart, so
  // suppression plays no part.
  const float below = std::nextafter(0.2f, 0.f);
  ASSERT_LT(std::sqrt(below * below), 0.2f);
  const auto faces = run({{cls, obj, 0, 0, 10, 10, {}}, {below, below, 50, 50, 60, 60, {}}});
  ASSERT_EQ(faces.size(), 1u);
  EXPECT_EQ(faces[0].score, 0.2f);
  EXPECT_EQ(faces[0].box.x, 0);
}

TEST(DetectionOutput, OverlapExactlyAtThresholdKeepsBoth) {
  // Intersection 90, union 100 + 190 - 90 = 200: IoU 0.45 exactly in single precision.
  const Candidate a = {1.f, 0, 0, 10, 10, {}};
  const Candidate b = {1.f, 1, 0, 20, 10, {}};
  // The pair's own IoU is checked first, so keeping both shows that an overlap equal to the
  // threshold does not suppress.
  ASSERT_EQ(iou(a, b), 0.45f);
  EXPECT_EQ(run({{0.9f, 0.9f, 0, 0, 10, 10, {}}, {0.8f, 0.8f, 1, 0, 20, 10, {}}}).size(), 2u);
  // Slightly more overlap: the weaker one goes.
  const auto faces = run({{0.8f, 0.8f, 0.9f, 0, 20, 10, {}}, {0.9f, 0.9f, 0, 0, 10, 10, {}}});
  // Moving the second box to start at 0.9 gives intersection 91 and union 200, IoU 0.455; the
  // weaker 0.8 box goes even though it is listed first, leaving the width-10 box.
  ASSERT_EQ(faces.size(), 1u);
  EXPECT_EQ(faces[0].box.w, 10);
}

TEST(DetectionOutput, IouCases) {
  const Candidate unit = {1.f, 0, 0, 10, 10, {}};
  struct Case {
    Candidate other;
    float expected;
  } cases[] = {
      {{1.f, 0, 0, 10, 10, {}}, 1.f},                                                 // identical
      {{1.f, 10, 0, 20, 10, {}}, 0.f},                                                // touching edges: zero width
      {{1.f, 11, 0, 20, 10, {}}, 0.f},                                                // apart
      {{1.f, 5, 5, 15, 15, {}}, 25.f / 175.f}, {{1.f, 2, 2, 4, 4, {}}, 4.f / 100.f},  // contained
  };
  // Each case is checked both ways round, so iou must be symmetric; boxes that only touch share
  // zero width and give zero.
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(iou(unit, c.other), c.expected);
    EXPECT_FLOAT_EQ(iou(c.other, unit), c.expected);
  }
}

TEST(DetectionOutput, TruncatesTowardZeroAndTakesSizesFromFloatDifferences) {
  // Corners truncate toward zero, so -3.7 becomes -3 and not -4.
  Box b = {1.f, 1.f, -3.7f, 0.6f, 6.2f, 10.5f, {-0.5f, 7.9f, -12.99f, 3.f, 1000.2f, -1000.2f, 0, 0, 0, 0}};
  const auto faces = run({b});
  ASSERT_EQ(faces.size(), 1u);
  EXPECT_EQ(faces[0].box.x, -3);
  EXPECT_EQ(faces[0].box.y, 0);
  EXPECT_EQ(faces[0].box.w, 9);  // 6.2 - -3.7 = 9.9
  EXPECT_EQ(faces[0].box.h, 9);  // 10.5 - 0.6 = 9.9, not 10 - 0
  // Landmarks truncate the same way: -0.5 to 0, -12.99 to -12, 1000.2 to 1000.
  const int kps[10] = {0, 7, -12, 3, 1000, -1000, 0, 0, 0, 0};
  const std::array<PixelPoint, 5> points = landmarks(faces[0]);
  for (int p = 0; p < 5; ++p) {
    EXPECT_EQ(points[size_t(p)].x, kps[2 * p]) << "point " << p;
    EXPECT_EQ(points[size_t(p)].y, kps[2 * p + 1]) << "point " << p;
  }
}

TEST(DetectionOutput, LimitsAndOrder) {
  std::vector<Box> boxes;
  // 1200 boxes, 10 pixels wide on a 40-column grid 20 pixels apart, so none overlap; the score
  // equals s and rises with i.
  for (int i = 0; i < 1200; ++i) {
    const float s = 0.3f + 0.0005f * float(i);
    const float x = float(i % 40) * 20, y = float(i / 40) * 20;
    boxes.push_back({s, s, x, y, x + 10, y + 10, {}});
  }
  const auto best = run(boxes);
  // All 1200 pass the threshold, so the result limit of 512 alone sets the count.
  ASSERT_EQ(best.size(), 512u);
  for (size_t i = 1; i < best.size(); ++i) EXPECT_GE(best[i - 1].score, best[i].score);
  // Box 1199 scores highest; it sits at column 1199 % 40 = 39 and row 29, that is x 780 and y 580.
  EXPECT_EQ(best[0].box.x, float(1199 % 40) * 20);
  EXPECT_EQ(best[0].box.y, float(1199 / 40) * 20);
  // The candidate limit cuts before suppression.
  EXPECT_EQ(run(boxes, 1000, 5000).size(), 1000u);
}

// Each case breaks one rule and must give no faces and exactly its own message.
TEST(DetectionOutput, RejectsMalformedVectors) {
  const Blob one = vec({0.5f}), four = vec({0, 0, 1, 1}), ten = vec(std::vector<float>(10, 0.f));
  const Blob nine = vec(std::vector<float>(9, 0.f)), empty;
  // Two rows by one column is a grid, not a vector, however few channels it has.
  Blob grid(2, 1, 1);
  struct Case {
    const Blob *cls, *bbox, *kps, *obj;
    const char* message;
  } cases[] = {
      {&empty, &four, &ten, &one, "detection_output: The input data is null.\n"},
      {&one, &four, &ten, &grid, "detection_output: Only support vector format.\n"},
      {&one, &four, &nine, &one, "detection_output: Only support 5 keypoints. (9)\n"},
      {&one, &one, &ten, &one, "detection_output: The input vectors differ in length.\n"},
  };
  for (const Case& c : cases) {
    CaptureStderr();
    EXPECT_TRUE(detection_output(*c.cls, *c.bbox, *c.kps, *c.obj, 0.45f, 0.2f, 1000, 512).empty());
    EXPECT_EQ(GetCapturedStderr(), c.message);
  }
}

TEST(Decoding, PriorsBoxesAndLandmarks) {
  // The blob has 2 rows and 3 columns, so the first argument is the column count; cell (1, 2) has
  // x = 2 x 16 = 32 and y = 1 x 16 = 16.
  const Blob priors = make_priors(3, 2, 16, 0);
  ASSERT_EQ(priors.rows, 2);
  ASSERT_EQ(priors.cols, 3);
  EXPECT_EQ(priors.at(1, 2)[0], 32.f);
  EXPECT_EQ(priors.at(1, 2)[1], 16.f);

  Blob bbox(2, 3, 4);
  const float raw[4] = {0.5f, -0.25f, 0.f, std::log(2.f)};
  std::memcpy(bbox.at(1, 2), raw, sizeof(raw));
  // Cell (1, 2): centre x 32 + 0.5 x 16 = 40, centre y 16 - 0.25 x 16 = 12, half width exp(0) x 16
  // / 2 = 8, half height exp(log 2) x 8.
  bbox_decode(bbox, priors, 16);
  const float hh = std::exp(std::log(2.f)) * 16.f * 0.5f;
  EXPECT_EQ(bbox.at(1, 2)[0], 40.f - 8.f);
  EXPECT_EQ(bbox.at(1, 2)[1], 12.f - hh);
  EXPECT_EQ(bbox.at(1, 2)[2], 40.f + 8.f);
  EXPECT_EQ(bbox.at(1, 2)[3], 12.f + hh);
  EXPECT_EQ(bbox.at(0, 0)[0], -8.f);  // raw zeros: a stride-sized box centred on the corner

  Blob kps(2, 3, 10);
  for (int k = 0; k < 10; ++k) kps.at(1, 2)[k] = 0.25f * float(k);
  // Each landmark value becomes raw x stride plus the prior: even indices add the prior x of 32,
  // odd ones the prior y of 16.
  kps_decode(kps, priors, 16);
  for (int k = 0; k < 10; ++k) EXPECT_EQ(kps.at(1, 2)[k], 0.25f * float(k) * 16.f + (k % 2 ? 16.f : 32.f));

  // Four bad inputs, refused in turn: three box channels, a map smaller than the priors, an odd
  // landmark count, and a small landmark map.
  CaptureStderr();
  Blob three(2, 3, 3), odd(2, 3, 9), small(1, 3, 4);
  bbox_decode(three, priors, 16);
  bbox_decode(small, priors, 16);
  kps_decode(odd, priors, 16);
  kps_decode(small, priors, 16);
  EXPECT_EQ(GetCapturedStderr(),
            "bbox_decode: The bbox dim must be 4.\n"
            "bbox_decode: Mismatch between feature map and anchor size. (1, 3) vs (2, 3).\n"
            "kps_decode: The kps dim must be even.\n"
            "kps_decode: Mismatch between feature map and anchor size.\n");
}

TEST(Decoding, FlattenDropsPaddingAndConcatAppends) {
  Blob b(2, 2, 1);
  for (int i = 0; i < 4; ++i) b.at(i / 2, i % 2)[0] = float(i + 1);
  // The 2 x 2 blob's values 1 to 4 go row by row into one row of four channels.
  const Blob v = blob2vector(b);
  ASSERT_EQ(v.channels, 4);
  const Blob joined = concat3(v, blob2vector(b), vec({9.f}));
  ASSERT_EQ(joined.channels, 9);
  const float expected[9] = {1, 2, 3, 4, 1, 2, 3, 4, 9};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(joined.data[i], expected[i]);
  // The joined blob holds room for 12 floats for its 9 channels, and the three past the end read
  // as zero.
  for (int i = 9; i < 12; ++i) EXPECT_EQ(joined.data[i], 0.f);

  CaptureStderr();
  EXPECT_TRUE(blob2vector(Blob()).empty());
  EXPECT_TRUE(concat3(v, Blob(), v).empty());
  // A 2 x 2 grid joined with two 1 x 1 vectors is refused as differing in size.
  EXPECT_TRUE(concat3(b, v, v).empty());
  EXPECT_EQ(GetCapturedStderr(),
            "blob2vector: The input data is empty.\nconcat3: The input data is empty.\n"
            "concat3: The three inputs must have the same size.\n");
}

TEST(Decoding, SigmoidClampsAndComputesInDouble) {
  Blob v = vec({0.f, 1000.f, -1000.f, 2.f});
  sigmoid(v);
  EXPECT_EQ(v.data[0], 0.5f);
  EXPECT_EQ(v.data[1], 1.f);
  // Input -1000 is clamped, so the result stays just above zero instead of reaching it.
  EXPECT_EQ(v.data[2], float(1.0 / (1.0 + std::exp(double(88.37625885009766f)))));
  EXPECT_GT(v.data[2], 0.f);
  // Computed in double and rounded once to float, matching sigmoid's result bit for bit.
  EXPECT_EQ(v.data[3], float(1.0 / (1.0 + std::exp(-2.0))));
}

// The merged head maps decoded the long way: split into the four heads, then priors, box and
// landmark decoding, flattening, joining, sigmoid and detection_output.
std::vector<FaceDetection> decode_long_way(const Blob maps[3], const int strides[3]) {
  // kHeadChannels and kHeadFirstChannel give each head's width and first channel within a
  // 16-channel cell; each cell's slice is copied into the head's own blob.
  Blob heads[4][3];  // cls, bbox, obj, kps
  for (int s = 0; s < 3; ++s) {
    for (int h = 0; h < 4; ++h) {
      heads[h][s] = Blob(maps[s].rows, maps[s].cols, kHeadChannels[h]);
      for (size_t i = 0; i < maps[s].elements(); ++i)
        std::memcpy(heads[h][s].data + i * size_t(heads[h][s].step()),
                    maps[s].data + i * size_t(maps[s].step()) + kHeadFirstChannel[h], sizeof(float) * kHeadChannels[h]);
    }
    // Columns before rows, the argument order shown in the priors test above.
    const Blob priors = make_priors(maps[s].cols, maps[s].rows, strides[s], 0);
    bbox_decode(heads[1][s], priors, strides[s]);
    kps_decode(heads[3][s], priors, strides[s]);
  }
  // Flattens each stride's map and joins the three strides in the order 8, 16, 32.
  auto join = [](const Blob* b) { return concat3(blob2vector(b[0]), blob2vector(b[1]), blob2vector(b[2])); };
  Blob cls = join(heads[0]), obj = join(heads[2]);
  // Only class and objectness pass through sigmoid; boxes and landmarks are already decoded into
  // pixels.
  sigmoid(cls);
  sigmoid(obj);
  return detection_output(cls, join(heads[1]), join(heads[3]), obj, 0.45f, 0.2f, 1000, 512);
}

// Random maps, plus cells whose scores straddle the threshold by the smallest steps and cells
// holding NaN and infinities: straight decoding must give exactly the same faces.
TEST(Decoding, MergedMapsDecodeAsTheLongWay) {
  const int strides[3] = {8, 16, 32};
  Blob maps[3] = {Blob(8, 10, 16), Blob(4, 5, 16), Blob(2, 3, 16)};
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> logit(-6.f, 3.f), offset(-1.f, 1.f);
  for (Blob& m : maps)
    for (size_t i = 0; i < m.elements(); ++i) {
      float* v = m.data + i * size_t(m.step());
      // Channels 0 and 5 hold class and objectness logits from -6 to 3; the others hold offsets
      // from -1 to 1.
      for (int k = 0; k < 16; ++k) v[k] = k == 0 || k == 5 ? logit(rng) : offset(rng);
    }
  // Scores from just under to just over 0.2 (an objectness of 1 leaves the score the square
  // root of the class probability), spread over cells far enough apart not to suppress each other.
  auto score = [](float logit) { return std::sqrt(float(1.0 / (1.0 + std::exp(-double(logit))))); };
  float cls = -3.178054f;  // log(0.04 / 0.96)
  // Stepped ten floats down, then one float up per cell over 20 cells, so the scores cross 0.2 in
  // the smallest possible steps.
  for (int i = 0; i < 10; ++i) cls = std::nextafter(cls, -10.f);
  ASSERT_LT(score(cls), 0.2f);
  for (int i = 0; i < 20; ++i, cls = std::nextafter(cls, 0.f)) {
    // Every other row and column of the stride-8 map: the centres lie 16 pixels apart and zero
    // offsets give 8-pixel boxes, so none overlap.
    float* v = maps[0].at(2 * (i / 5), 2 * (i % 5));
    v[0] = cls;
    // An objectness logit of 40 gives a sigmoid of 1 in float, leaving the score as the square
    // root of the class probability.
    v[5] = 40.f;
    for (int k : {1, 2, 3, 4}) v[k] = 0.f;
  }
  ASSERT_GE(score(cls), 0.2f);
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  // NaN and infinite logits in either score channel, placed in five cells of the stride-16 map,
  // must come out the same way by both paths.
  const float odd[][2] = {{nan, 2.f}, {2.f, nan}, {inf, inf}, {-inf, 2.f}, {2.f, -inf}};
  for (int i = 0; i < 5; ++i) {
    maps[1].at(i % 4, i)[0] = odd[i][0];
    maps[1].at(i % 4, i)[5] = odd[i][1];
  }
  const std::vector<FaceDetection> expected = decode_long_way(maps, strides);
  const std::vector<FaceDetection> got = decode_maps(maps, strides, 0.45f, 0.2f, 1000, 512);
  // At most 20 faces can come from the threshold cells, so more than 20 shows the random cells
  // take part in the comparison too.
  ASSERT_GT(expected.size(), 20u);
  ASSERT_EQ(got.size(), expected.size());
  // Compared byte for byte, so scores and boxes must match exactly, not within a tolerance.
  for (size_t i = 0; i < got.size(); ++i)
    EXPECT_EQ(std::memcmp(&got[i], &expected[i], sizeof(FaceDetection)), 0) << "face " << i;

  CaptureStderr();
  // A single map with 15 channels is enough for decode_maps to give no faces at all.
  Blob narrow[3] = {Blob(1, 1, 16), Blob(1, 1, 15), Blob(1, 1, 16)};
  EXPECT_TRUE(decode_maps(narrow, strides, 0.45f, 0.2f, 1000, 512).empty());
  EXPECT_EQ(GetCapturedStderr(), "decode_maps: The head maps must have 16 channels.\n");
}

}  // namespace
}  // namespace detector
