/*
 * Runs detect_faces and facedetect_cnn on networks of the real architecture whose weights the
 * tests set. The tests check one hand-traced detection down to its packed record, the number of
 * detections from a one-pixel image, and that concurrent threads reproduce the single-threaded
 * results exactly.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

#include "detector/blob.h"
#include "detector/facedetect.h"
#include "detector/result_buffer.h"
#include "layer_fixtures.h"

namespace detector {
namespace {

// All weights zero, so every map is uniform; only the head layers' values matter. The stride-16
// cls head's depthwise layer subtracts its right, lower and lower-right neighbours, which only
// the bottom-right cell lacks, so that cell alone reaches a useful score.
struct OneCellNetwork : test::TestNetwork {
  const float box[4] = {0.5f, 0.25f, 0.f, 0.5f};
  const float points[10] = {-0.25f, 0.1f, 0.75f, 0.1f, 0.25f, 0.5f, -0.1f, 0.9f, 0.6f, 0.9f};

  OneCellNetwork() {
    biases[30][0] = biases[34][0] = -30.f;  // cls at strides 8 and 32: never
    // Every cell of layer 31 holds 20, and layer 32 subtracts three neighbours of it: inner cells
    // get -60, and the bottom-right cell, whose neighbours are padding, gets 0.
    biases[31][0] = 20.f;
    for (int t : {5, 7, 8}) weights[32][size_t(t)] = -1.f;
    for (int dw : {42, 44, 46}) biases[size_t(dw)][0] = 30.f;  // objectness saturates to 1
    for (int k = 0; k < 4; ++k) {
      biases[37][size_t(k)] = box[k];
      // Index 4 * 4 + k is the centre of the 3 x 3 taps for channel k.
      weights[38][size_t(4 * 4 + k)] = 1.f;  // centre tap passes the value through
    }
    for (int k = 0; k < 10; ++k) {
      biases[49][size_t(k)] = points[k];
      weights[50][size_t(4 * 10 + k)] = 1.f;
    }
  }
};

TEST(FaceDetect, KnownCellGivesTheDecodedBoxAndLandmarks) {
  OneCellNetwork net;
  const ConvLayer* layers = net.prepare();
  const int w = 100, h = 70;  // padded to 128 x 96: the stride-16 map is 8 x 6
  const std::vector<unsigned char> px(size_t(w) * h * 3, 128);
  const std::vector<FaceDetection> faces = detect_faces(layers, px.data(), w, h, 3 * w);
  ASSERT_EQ(faces.size(), 1u);

  // The useful cell is the last of the 8 x 6 map, column 7 and row 5, so its origin is (112, 80).
  const float s = 16.f, px0 = 7 * 16.f, py0 = 5 * 16.f;
  const float cx = net.box[0] * s + px0, cy = net.box[1] * s + py0;
  const float hw = std::exp(net.box[2]) * s * 0.5f, hh = std::exp(net.box[3]) * s * 0.5f;
  const FaceDetection& f = faces[0];
  // The cls value 0 scores 0.5 and objectness scores 1, so the expected score is their geometric
  // mean.
  EXPECT_EQ(f.score, std::sqrt(0.5f * 1.f));
  EXPECT_EQ(f.box.x, int(cx - hw));
  EXPECT_EQ(f.box.y, int(cy - hh));
  EXPECT_EQ(f.box.w, int((cx + hw) - (cx - hw)));
  EXPECT_EQ(f.box.h, int((cy + hh) - (cy - hh)));
  // Traced: cx = 0.5 * 16 + 112 = 120 with half width 8 gives x 112 and w 16; cy = 84 with half
  // height 8 * e^0.5 ≈ 13.19 gives y 70 and h 26.
  EXPECT_EQ(f.box.x, 112);
  EXPECT_EQ(f.box.y, 70);
  EXPECT_EQ(f.box.w, 16);
  EXPECT_EQ(f.box.h, 26);
  const std::array<PixelPoint, 5> points = landmarks(f);
  for (int p = 0; p < 5; ++p) {
    EXPECT_EQ(points[size_t(p)].x, int(net.points[2 * p] * s + px0)) << "point " << p;
    EXPECT_EQ(points[size_t(p)].y, int(net.points[2 * p + 1] * s + py0)) << "point " << p;
  }

  std::vector<unsigned char> buf(kDetectionBufferBytes, 0);
  EXPECT_EQ(*write_detections(buf.data(), faces), 1);
  int16_t record[16];
  // Records follow a 4-byte count; each holds y before x, and the height at index 4.
  std::memcpy(record, buf.data() + 4, sizeof(record));
  EXPECT_EQ(record[0], 70);
  EXPECT_EQ(record[1], 112);
  EXPECT_EQ(record[4], 26);
}

TEST(FaceDetect, EveryCellFiresOnAOneByOneImage) {
  test::TestNetwork net;
  // The cls and objectness biases at all three strides saturate every score; 21 is the 4 x 4, 2 x
  // 2 and 1 x 1 maps of strides 8, 16 and 32.
  for (int dw : {30, 32, 34, 42, 44, 46}) net.biases[size_t(dw)][0] = 30.f;
  const ConvLayer* layers = net.prepare();
  const unsigned char px[3] = {1, 2, 3};
  // Stride-sized boxes on the cell corners overlap each other by at most 0.25: all 21 survive.
  EXPECT_EQ(detect_faces(layers, px, 1, 1, 3).size(), 21u);
}

std::vector<unsigned char> test_image(int w, int h) {
  std::vector<unsigned char> px(size_t(w) * h * 3);
  // The pattern is deterministic. The x * y term keeps rows from being shifts of each other, and
  // the values wrap modulo 256.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < 3; ++c)
        px[(size_t(y) * w + x) * 3 + c] = (unsigned char)((x * 5 + y * 3 + c * 40 + x * y) % 256);
  return px;
}

bool same_faces(const std::vector<FaceDetection>& a, const std::vector<FaceDetection>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::memcmp(&a[i], &b[i], sizeof(FaceDetection)) != 0) return false;
  return true;
}

TEST(FaceDetect, ConcurrentCallsEqualOneThread) {
  test::TestNetwork net;
  net.randomise(7, 1.4f);
  // Moderate biases with random weights give a non-empty, varied set of detections to compare.
  for (int dw : {30, 32, 34, 42, 44, 46}) net.biases[size_t(dw)][0] = 1.f;
  const ConvLayer* layers = net.prepare();
  const int w = 150, h = 90;
  const std::vector<unsigned char> px = test_image(w, h);
  const std::vector<FaceDetection> expected = detect_faces(layers, px.data(), w, h, 3 * w);
  ASSERT_FALSE(expected.empty());

  std::vector<unsigned char> reference(kDetectionBufferBytes, 0);
  facedetect_cnn(reference.data(), px.data(), w, h, 3 * w);

  constexpr int kThreads = 4;
  std::vector<int> mismatches(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      // The second pass in the same thread runs after the first has left its per-thread state
      // behind.
      for (int i = 0; i < 2; ++i) {
        if (!same_faces(detect_faces(layers, px.data(), w, h, 3 * w), expected)) ++mismatches[size_t(t)];
        std::vector<unsigned char> buf(kDetectionBufferBytes, 0);
        if (facedetect_cnn(buf.data(), px.data(), w, h, 3 * w) == nullptr || buf != reference) ++mismatches[size_t(t)];
      }
      detector::release_thread_blocks();
    });
  for (std::thread& t : threads) t.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(mismatches[size_t(t)], 0) << "thread " << t;
}

}  // namespace
}  // namespace detector
