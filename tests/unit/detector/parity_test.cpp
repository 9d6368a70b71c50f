/*
 * Reads a binary fixture of head outputs and rebuilds each image from its stored size with
 * generated_image. It runs the network with its built-in weights and compares every cls, obj, bbox
 * and kps value within a small tolerance. The test skips when the fixture or usable weights are
 * missing. Reader consumes the fixture strictly in order, so the loops must walk images, strides,
 * head kinds, rows, columns and channels in the file's order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "detector/network.h"

namespace detector {
namespace {

// Head outputs of the training code's export for three generated images; the C++ network with
// the embedded weights must reproduce them.
const char* const kFixture = TV_FIXTURES_DIR "/detector_parity.bin";

struct Reader {
  std::vector<unsigned char> bytes;
  size_t at = 0;
  bool ok = true;
  uint32_t u32() {
    // Values are read little-endian regardless of host. Reading past the end clears ok and returns
    // 0 without advancing, so callers check ok after a batch of reads.
    if (at + 4 > bytes.size()) return ok = false, 0;
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= uint32_t(bytes[at + size_t(i)]) << (8 * i);
    at += 4;
    return v;
  }
  float f32() {
    const uint32_t u = u32();
    float v;
    std::memcpy(&v, &u, 4);
    return v;
  }
};

// Pixels depend only on k, position and colour, so the width and height in the fixture fully
// determine each image. The % 256 keeps values within a byte.
std::vector<unsigned char> generated_image(int k, int w, int h) {
  std::vector<unsigned char> px(size_t(w) * h * 3);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < 3; ++c)
        px[size_t(y) * 3 * w + 3 * size_t(x) + size_t(c)] =
            (unsigned char)((x * (7 + 2 * k) + y * (13 + k) + c * 29 + ((x * y) % (17 + k)) * 5) % 256);
  return px;
}

TEST(Parity, NetworkReproducesTheTrainingExport) {
  std::ifstream in(kFixture, std::ios::binary);
  if (!in) GTEST_SKIP() << kFixture << " does not exist yet (written by the training export)";
  if (network_layers() == nullptr) GTEST_SKIP() << "the build has no usable trained weights";
  Reader r{std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {})};
  // 12 bytes cover the magic, the version and the image count.
  ASSERT_GE(r.bytes.size(), 12u);
  ASSERT_EQ(std::memcmp(r.bytes.data(), "TVPF", 4), 0);
  r.at = 4;
  ASSERT_EQ(r.u32(), 1u);
  const uint32_t images = r.u32();
  ASSERT_EQ(images, 3u);
  const char* const names[4] = {"cls", "obj", "bbox", "kps"};
  for (uint32_t k = 0; k < images; ++k) {
    const int w = int(r.u32()), h = int(r.u32());
    ASSERT_TRUE(r.ok);
    const std::vector<unsigned char> px = generated_image(int(k), w, h);
    const HeadOutputs heads = run_network(px.data(), w, h, 3 * w);
    ASSERT_FALSE(heads.empty());
    for (int s = 0; s < 3; ++s) {
      const Blob* blobs[4] = {&heads.cls[s], &heads.obj[s], &heads.bbox[s], &heads.kps[s]};
      for (int kind = 0; kind < 4; ++kind) {
        SCOPED_TRACE("image " + std::to_string(k) + " stride " + std::to_string(8 << s) + " " + names[kind]);
        const Blob& b = *blobs[kind];
        const int rows = int(r.u32()), cols = int(r.u32()), channels = int(r.u32());
        ASSERT_TRUE(r.ok);
        ASSERT_EQ(rows, b.rows);
        ASSERT_EQ(cols, b.cols);
        ASSERT_EQ(channels, b.channels);
        int failures = 0;
        for (int y = 0; y < rows; ++y)
          for (int x = 0; x < cols; ++x)
            for (int c = 0; c < channels; ++c) {
              const float want = r.f32(), got = b.at(y, x)[c];
              // The tolerance is relative plus absolute: for want = 2, a difference of up to 3e-4
              // passes. Only the first five failures are printed, but all are counted.
              if (std::fabs(got - want) > 1e-4f * std::fabs(want) + 1e-4f && failures++ < 5)
                ADD_FAILURE() << "at " << y << "," << x << "," << c << ": " << got << " vs " << want;
            }
        ASSERT_TRUE(r.ok) << "fixture ends early";
        EXPECT_EQ(failures, 0);
      }
    }
  }
  // Every fixture byte must be consumed, so trailing data fails the test.
  EXPECT_EQ(r.at, r.bytes.size());
}

}  // namespace
}  // namespace detector
