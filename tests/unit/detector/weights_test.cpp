/*
 * Builds a weights file in the exported layout from the network's own layer table and checks
 * bind_weights against it. The file holds magic, version and layer count, then six u32 header
 * fields per layer, then each layer's weights followed by its biases as floats. A valid file binds
 * each layer to consecutive values. A single corrupted field, a wrong size or missing data must
 * print one message and leave the table unbound.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "detector/weights.h"

namespace detector {
namespace {

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

void put_u32(std::vector<unsigned char>& out, uint32_t v) {
  // Writes the lowest byte first, which is little-endian.
  for (int i = 0; i < 4; ++i) out.push_back((unsigned char)(v >> (8 * i)));
}

// A file in the exported format whose value i is float(i).
std::vector<unsigned char> make_file() {
  std::vector<unsigned char> f = {'T', 'V', 'F', 'W'};
  put_u32(f, 1);
  put_u32(f, kLayerCount);
  for (const LayerSpec& s : detector_layers) {
    put_u32(f, uint32_t(s.inChannels));
    put_u32(f, uint32_t(s.outChannels));
    put_u32(f, s.pointwise ? 1 : 2);
    put_u32(f, s.applyRelu ? 1 : 0);
    // Pointwise layers hold in x out weights; the others hold nine per input channel.
    put_u32(f, uint32_t(s.pointwise ? s.inChannels * s.outChannels : 9 * s.inChannels));
    put_u32(f, uint32_t(s.outChannels));
  }
  // 51,600 weights and 1,584 biases, each value equal to its index, so a bound pointer reveals its
  // offset.
  for (uint32_t i = 0; i < 51600 + 1584; ++i) {
    const float v = float(i);
    unsigned char b[4];
    std::memcpy(b, &v, 4);
    f.insert(f.end(), b, b + 4);
  }
  return f;
}

TEST(Weights, ValidFileBindsEveryLayerInOrder) {
  const std::vector<unsigned char> file = make_file();
  // 12 header bytes + 53 layers x 24 + 53,184 floats x 4 = 214,020.
  ASSERT_EQ(file.size(), 214020u);
  LayerSpec table[kLayerCount];
  std::memcpy(table, detector_layers, sizeof(table));
  std::vector<float> storage;
  ASSERT_TRUE(bind_weights(file.data(), file.size(), table, kLayerCount, storage));
  EXPECT_EQ(table[0].weights[0], 0.f);
  EXPECT_EQ(table[0].biases[0], 512.f);  // after layer 0's 32 x 16 weights
  // Layer 0's 16 biases end at 528, where layer 1's weights begin.
  EXPECT_EQ(table[1].weights[0], 528.f);
  // The last value in the file is layer 52's tenth bias.
  EXPECT_EQ(table[52].biases[9], float(51600 + 1584 - 1));
}

TEST(Weights, MismatchesAreReportedOnceAndBindNothing) {
  struct Case {
    const char* what;
    size_t offset;  // byte to change; SIZE_MAX: cut the last byte; SIZE_MAX - 1: append one
    const char* message;
  } cases[] = {
      {"magic", 0, "face detector weights: bad magic; detection disabled.\n"},
      {"version", 4, "face detector weights: unsupported version; detection disabled.\n"},
      {"count", 8, "face detector weights: wrong layer count; detection disabled.\n"},
      {"in channels of 5", 12 + 5 * 24,
       "face detector weights: layer 5: channel counts differ from the network's; detection disabled.\n"},
      {"kind of 30", 12 + 30 * 24 + 8,
       "face detector weights: layer 30: layer kind differs from the network's; detection disabled.\n"},
      {"relu of 0", 12 + 0 * 24 + 12,
       "face detector weights: layer 0: ReLU flag differs from the network's; detection disabled.\n"},
      {"weights of 52", 12 + 52 * 24 + 16,
       "face detector weights: layer 52: weight count differs from the network's; detection disabled.\n"},
      {"biases of 9", 12 + 9 * 24 + 20,
       "face detector weights: layer 9: bias count differs from the network's; detection disabled.\n"},
      {"truncated", SIZE_MAX, "face detector weights: file size does not match its headers; detection disabled.\n"},
      {"extra", SIZE_MAX - 1, "face detector weights: file size does not match its headers; detection disabled.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<unsigned char> file = make_file();
    if (c.offset == SIZE_MAX)
      file.pop_back();
    else if (c.offset == SIZE_MAX - 1)
      file.push_back(0);
    else
      file[c.offset] ^= 1;
    LayerSpec table[kLayerCount];
    std::memcpy(table, detector_layers, sizeof(table));
    std::vector<float> storage;
    CaptureStderr();
    EXPECT_FALSE(bind_weights(file.data(), file.size(), table, kLayerCount, storage));
    EXPECT_EQ(GetCapturedStderr(), c.message);
    // table[0] stays unbound even when the broken field belongs to layer 52, so a failure leaves
    // no layer bound.
    EXPECT_EQ(table[0].weights, nullptr);
  }
  LayerSpec table[kLayerCount];
  std::vector<float> storage;
  CaptureStderr();
  EXPECT_FALSE(bind_weights(nullptr, 0, table, kLayerCount, storage));
  // 100 bytes cannot hold the 12 + 53 x 24 = 1,284 header bytes.
  EXPECT_FALSE(bind_weights(make_file().data(), 100, table, kLayerCount, storage));
  EXPECT_EQ(GetCapturedStderr(),
            "face detector weights: none were built in; detection disabled.\n"
            "face detector weights: file too short; detection disabled.\n");
}

TEST(Weights, EmbeddedFileIsAbsentOrComplete) {
  if (embedded_weights_size() == 0) GTEST_SKIP() << "built without detector/weights/face_detector.bin";
  // A built-in file, when present, must be exactly the expected size and must bind.
  EXPECT_EQ(embedded_weights_size(), 214020u);
  LayerSpec table[kLayerCount];
  std::memcpy(table, detector_layers, sizeof(table));
  std::vector<float> storage;
  EXPECT_TRUE(bind_weights(embedded_weights(), embedded_weights_size(), table, kLayerCount, storage));
}

}  // namespace
}  // namespace detector
