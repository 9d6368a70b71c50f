/*
 * Checks the detector's Blob operations against their fused and streamed forms, byte for byte. An
 * image goes through setDataFrom3x3S2P1to1x1S1P0FromImage into a Blob, then through convolutions,
 * pairs, units, pooling and upsample_add, and ends as per-stride head outputs. The fused paths
 * (conv_pair, stride8_features, stride8_heads and the merged heads) must give exactly what the
 * plain operations give. Error cases capture stderr so that both the exact message and the empty
 * result are fixed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <thread>
#include <utility>
#include <vector>

#include "detector/facedetect.h"
#include "detector/kernels.h"
#include "detector/network.h"
#include "detector/row_pipeline.h"
#include "layer_fixtures.h"

namespace detector {
namespace {

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

// Each byte is 1 + (i * 7) % 250, so every value lies in 1..250 and none is zero. A zero in a
// converted blob can then only come from padding.
std::vector<unsigned char> pattern_image(int w, int h) {
  std::vector<unsigned char> px(size_t(w) * h * 3);
  for (size_t i = 0; i < px.size(); ++i) px[i] = (unsigned char)(1 + i * 7 % 250);
  return px;
}

// The value the conversion should place in (j, l, channel), straight from the gathering rule.
float expected_channel(const std::vector<unsigned char>& px, int w, int h, int j, int l, int ch) {
  // Channels 27 to 31 lie beyond the 3 x 3 x 3 = 27 taps and are padding.
  if (ch >= 27) return 0.f;
  // Channel ch is tap row ch / 9, tap column (ch % 9) / 3 and colour ch % 3 of a stride-2 window
  // that starts one pixel up and to the left. For example, j = 0, l = 0, ch = 12 gives y = 0, x =
  // 0, c = 0.
  const int y = 2 * j - 1 + ch / 9, x = 2 * l - 1 + ch % 9 / 3, c = ch % 3;
  if (y < 0 || y >= h || x < 0 || x >= w) return 0.f;
  return float(px[size_t(y) * w * 3 + size_t(x) * 3 + size_t(c)]);
}

TEST(ImageConversion, GathersNeighbourhoodsAndPadsWithZeros) {
  // Output sides are the image side rounded up to a multiple of 32 pixels, then halved. Width 33
  // gives 64 / 2 = 32 columns, width 100 gives 128 / 2 = 64, and width 1 still gives 16.
  const int sizes[][3] = {{1, 1, 16}, {33, 2, 32}, {64, 33, 32}, {100, 7, 64}};  // width, height, expected columns
  for (const auto& s : sizes) {
    SCOPED_TRACE(std::to_string(s[0]) + "x" + std::to_string(s[1]));
    const int w = s[0], h = s[1];
    const std::vector<unsigned char> px = pattern_image(w, h);
    const Blob b = setDataFrom3x3S2P1to1x1S1P0FromImage(px.data(), w, h, 3, 3 * w, 32);
    ASSERT_FALSE(b.empty());
    EXPECT_EQ(b.cols, s[2]);
    EXPECT_EQ(b.rows, ((h - 1) / 32 + 1) * 16);
    EXPECT_EQ(b.channels, 32);
    EXPECT_EQ(b.channelStep, 128);
    // Every cell is compared, including cells past the image, so the zero padding is checked along
    // with the gathered pixels.
    for (int j = 0; j < b.rows; ++j)
      for (int l = 0; l < b.cols; ++l)
        for (int ch = 0; ch < 32; ++ch)
          ASSERT_EQ(b.at(j, l)[ch], expected_channel(px, w, h, j, l, ch)) << j << "," << l << "," << ch;
  }
}

TEST(ImageConversion, OneByOneImageFillsOnlyTheCentreTap) {
  const unsigned char px[3] = {10, 20, 30};
  const Blob b = setDataFrom3x3S2P1to1x1S1P0FromImage(px, 1, 1, 3, 3, 32);
  ASSERT_EQ(b.rows, 16);
  ASSERT_EQ(b.cols, 16);
  // Only the centre tap (tap row 1, tap column 1, channels 12 to 14) lands on the single pixel.
  // Every other tap falls at -1 or beyond the image.
  for (int ch = 0; ch < 32; ++ch) EXPECT_EQ(b.at(0, 0)[ch], ch >= 12 && ch < 15 ? float(px[ch - 12]) : 0.f);
  // Column 1 gathers pixel columns 1 to 3, which all lie outside a one-pixel-wide image, so every
  // channel is zero.
  for (int ch = 0; ch < 32; ++ch) EXPECT_EQ(b.at(0, 1)[ch], 0.f);
}

TEST(ImageConversion, RejectsWhatTheNetworkCannotTake) {
  const unsigned char px[12] = {};
  struct Case {
    const unsigned char* image;
    int w, h, channels, pad;
    const char* message;
  } cases[] = {
      {px, 2, 2, 4, 32, "setDataFrom3x3S2P1to1x1S1P0FromImage: The input image must be a 3-channel RGB image.\n"},
      {px, 2, 2, 3, 16, "setDataFrom3x3S2P1to1x1S1P0FromImage: This version need pad of 32\n"},
      {nullptr, 2, 2, 3, 32, "setDataFrom3x3S2P1to1x1S1P0FromImage: The input image is empty.\n"},
      {px, 0, 2, 3, 32, "setDataFrom3x3S2P1to1x1S1P0FromImage: The input image is empty.\n"},
  };
  for (const Case& c : cases) {
    CaptureStderr();
    // Each case breaks exactly one requirement, so the output must be that one message and an
    // empty result. A zero width counts as empty, just as a null image does.
    EXPECT_TRUE(setDataFrom3x3S2P1to1x1S1P0FromImage(c.image, c.w, c.h, c.channels, 6, c.pad).empty());
    EXPECT_EQ(GetCapturedStderr(), c.message);
  }
}

// 2^30 rows x 2^30 columns x 64 channels x 4 bytes is 2^68 bytes, more than size_t holds. The Blob
// must report this and stay empty rather than allocate a wrapped size.
TEST(Blob, HugeSizesFailAsAllocationInsteadOfOverflowing) {
  CaptureStderr();
  const Blob b(1 << 30, 1 << 30, 64);
  EXPECT_TRUE(b.empty());
  EXPECT_EQ(GetCapturedStderr(), "Failed to alloc memeory for uint8 data blob: 1073741824*1073741824*64\n");
}

TEST(Blob, IsAlignedZeroedAndPadded) {
  const Blob b(3, 5, 10);
  // Data starts on a 128-byte boundary, and 10 channels are padded to 12 floats, which gives a
  // 48-byte channelStep.
  EXPECT_EQ(reinterpret_cast<uintptr_t>(b.data) % 128, 0u);
  EXPECT_EQ(b.channelStep, 48);
  for (size_t i = 0; i < 3 * 5 * 12; ++i) ASSERT_EQ(b.data[i], 0.f);
  // Move-assigning over a live Blob takes the new shape. Four channels need no padding, so the
  // step is 16 bytes.
  Blob moved = Blob(1, 1, 1);
  moved = Blob(2, 2, 4);
  EXPECT_EQ(moved.channelStep, 16);
}

TEST(Network, OneByOneImageShapesOfEveryStep) {
  test::TestNetwork net;
  net.randomise(1, 1.f);
  const ConvLayer* layers = net.prepare();
  const unsigned char px[3] = {200, 100, 50};
  std::vector<Shape> steps;
  // When given a Shape vector, run_network records the output shape of each step in order, 27
  // shapes for this network.
  const HeadOutputs heads = run_network(layers, px, 1, 1, 3, &steps);
  // Conversion, first conv, pair, pool, two units, pool, F8, pool, F16, pool, F32, N32, four
  // stride-32 heads, N16, four heads, N8, four heads.
  const std::vector<std::vector<int>> expected = {
      {16, 16, 32}, {16, 16, 16}, {16, 16, 16}, {8, 8, 16}, {8, 8, 32}, {8, 8, 64}, {4, 4, 64}, {4, 4, 64}, {2, 2, 64},
      {2, 2, 64},   {1, 1, 64},   {1, 1, 64},   {1, 1, 64}, {1, 1, 1},  {1, 1, 4},  {1, 1, 10}, {1, 1, 1},  {2, 2, 64},
      {2, 2, 1},    {2, 2, 4},    {2, 2, 10},   {2, 2, 1},  {4, 4, 64}, {4, 4, 1},  {4, 4, 4},  {4, 4, 10}, {4, 4, 1}};
  ASSERT_EQ(steps.size(), expected.size());
  for (size_t i = 0; i < steps.size(); ++i)
    EXPECT_EQ((std::vector<int>{steps[i].rows, steps[i].cols, steps[i].channels}), expected[i]) << "step " << i;

  int cells = 0;
  for (int s = 0; s < 3; ++s) {
    // Head indices 0, 1 and 2 are strides 8, 16 and 32. A 1 x 1 image is padded to 32 x 32, so the
    // sides are 4, 2 and 1.
    const int side = 4 >> s;
    for (const Blob* b : {&heads.cls[s], &heads.obj[s], &heads.bbox[s], &heads.kps[s]}) {
      ASSERT_EQ(b->rows, side);
      ASSERT_EQ(b->cols, side);
      // Padding beyond the meaningful channels stays zero even after real arithmetic.
      for (int r = 0; r < side; ++r)
        for (int c = 0; c < side; ++c)
          for (int k = b->channels; k < b->step(); ++k) ASSERT_EQ(b->at(r, c)[k], 0.f);
    }
    cells += side * side;
  }
  EXPECT_EQ(cells, 21);
}

TEST(Network, ThirtyThreeWideImageHasTwoColumnsAtStrideThirtyTwo) {
  test::TestNetwork net;
  const ConvLayer* layers = net.prepare();
  const std::vector<unsigned char> px = pattern_image(33, 5);
  // 33 pixels round up to 64, which gives 8, 4 and 2 columns at strides 8, 16 and 32. Five rows
  // round up to 32, which leaves one row at stride 32.
  const HeadOutputs heads = run_network(layers, px.data(), 33, 5, 99);
  EXPECT_EQ(heads.kps[0].cols, 8);
  EXPECT_EQ(heads.kps[1].cols, 4);
  EXPECT_EQ(heads.kps[2].cols, 2);
  EXPECT_EQ(heads.kps[2].rows, 1);
}

TEST(Preparation, EntriesOfBothOrNeitherKindAreReportedAndSkipped) {
  // w holds 1 followed by zeros, and b holds 0.5 followed by zeros. 36 floats cover a 3 x 3 filter
  // over 4 channels.
  const float w[9 * 4] = {1.f}, b[4] = {0.5f};
  const LayerSpec table[] = {
      {4, 4, true, true, false, w, b},    // both
      {4, 4, false, false, false, w, b},  // neither
      {4, 4, true, false, true, w, b},    // a good one after them is still prepared
  };
  ConvLayer layers[3];
  CaptureStderr();
  // prepare_layers reports each bad entry once and moves on, leaving that ConvLayer without weight
  // storage.
  prepare_layers(table, 3, layers);
  const std::string unsupported = "Unsupported filter type. Only 1x1 point-wise and 3x3 depth-wise are supported.\n";
  EXPECT_EQ(GetCapturedStderr(), unsupported + unsupported);
  EXPECT_TRUE(layers[0].weights.empty());
  EXPECT_TRUE(layers[1].weights.empty());
  EXPECT_FALSE(layers[2].weights.empty());
  EXPECT_EQ(layers[2].biases.data[0], 0.5f);

  Blob x(2, 2, 4);
  CaptureStderr();
  EXPECT_TRUE(convolution(x, layers[0], false).empty());
  EXPECT_EQ(GetCapturedStderr(), "convolution: The input data or filter data is empty\n");

  // A layer that holds storage but claims neither kind is still refused.
  layers[2].depthwise = false;
  CaptureStderr();
  EXPECT_TRUE(convolution(x, layers[2], false).empty());
  EXPECT_EQ(GetCapturedStderr(), "convolution: Unsupported filter type.\n");

  layers[2].depthwise = true;
  // Five input channels against a layer built for four is refused, and the message names both
  // counts.
  Blob wrong(2, 2, 5);
  CaptureStderr();
  EXPECT_TRUE(convolution(wrong, layers[2], false).empty());
  EXPECT_EQ(GetCapturedStderr(), "convolution: The input data dimension cannot meet filters: 5 vs 4\n");
}

TEST(Operations, MaxPoolTakesStrictMaximumOfEachWindow) {
  // Rows 0-1 and 2-3, columns 0-1 and 2-3; the fifth column is beyond every window.
  const float v[4][5] = {{1, 5, 2, -1, 99}, {3, 9, 7, 4, 99}, {-0.f, 0.f, -2, -3, 99}, {-1, -0.f, -4, -2, 99}};
  Blob x(4, 5, 1);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 5; ++c) x.at(r, c)[0] = v[r][c];
  const Blob y = maxpooling2x2S2(x);
  ASSERT_EQ(y.rows, 2);
  ASSERT_EQ(y.cols, 2);
  EXPECT_EQ(y.at(0, 0)[0], 9.f);
  EXPECT_EQ(y.at(0, 1)[0], 7.f);
  EXPECT_EQ(y.at(1, 1)[0], -2.f);
  EXPECT_TRUE(std::signbit(y.at(1, 0)[0]));  // +0 is not greater than the first -0
  // One channel is padded to four lanes, and lanes 1 to 3 stay zero through pooling.
  for (int k = 1; k < 4; ++k) EXPECT_EQ(y.at(1, 1)[k], 0.f);

  CaptureStderr();
  EXPECT_TRUE(maxpooling2x2S2(Blob()).empty());
  // A single row halves to zero rows, which the output-size check rejects. The message gives rows,
  // then columns.
  EXPECT_TRUE(maxpooling2x2S2(Blob(1, 4, 1)).empty());
  EXPECT_EQ(GetCapturedStderr(),
            "maxpooling2x2S2: The input data is empty.\n"
            "maxpooling2x2S2: The size of the output is not correct. (0, 2).\n");
}

TEST(Operations, UpsampleAddAndRelu) {
  Blob x(1, 2, 2);
  x.at(0, 0)[0] = 1, x.at(0, 0)[1] = -2, x.at(0, 1)[0] = 3, x.at(0, 1)[1] = 4;
  // Nearest-neighbour doubling: each input value fills a 2 x 2 block, so columns 0-1 hold 1 and
  // columns 2-3 hold 3.
  const Blob up = upsampleX2(x);
  ASSERT_EQ(up.rows, 2);
  ASSERT_EQ(up.cols, 4);
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_EQ(up.at(r, c)[0], c < 2 ? 1.f : 3.f);
  Blob sum = elementAdd(up, up);
  EXPECT_EQ(sum.at(1, 3)[1], 8.f);
  // The fused form must equal upsampleX2 followed by elementAdd. The memcmp spans whole
  // channelSteps, so padding bytes are compared too.
  const Blob fused = upsample_add(x, up);
  ASSERT_EQ(fused.rows, 2);
  ASSERT_EQ(fused.cols, 4);
  EXPECT_EQ(std::memcmp(fused.data, sum.data, sum.elements() * size_t(sum.channelStep)), 0);
  // The -2 channel, doubled to -4, becomes negative zero under relu.
  ASSERT_TRUE(relu(sum));
  EXPECT_EQ(sum.at(0, 0)[1], 0.f);
  EXPECT_TRUE(std::signbit(sum.at(0, 0)[1]));  // multiplied by 0, not replaced

  CaptureStderr();
  EXPECT_TRUE(elementAdd(up, x).empty());
  EXPECT_TRUE(upsample_add(x, x).empty());  // reported as the two operations would
  Blob none;
  EXPECT_FALSE(relu(none));
  EXPECT_TRUE(upsampleX2(none).empty());
  EXPECT_EQ(GetCapturedStderr(),
            "elementAdd: The two input datas must be in the same shape.\n"
            "elementAdd: The two input datas must be in the same shape.\nrelu: The input data is empty.\n"
            "upsampleX2: The input data is empty.\n");
}

}  // namespace
}  // namespace detector

namespace detector {
namespace {

TEST(Operations, PairEqualsTwoConvolutions) {
  test::TestNetwork net;
  net.randomise(11, 1.f);
  const ConvLayer* L = net.prepare();
  std::mt19937 rng(3);
  for (const auto& size : {std::pair<int, int>{1, 1}, {2, 7}, {5, 33}}) {
    Blob x(size.first, size.second, 16);
    test::fill_random(x, rng, -3.f, 3.f);
    for (bool with_relu : {false, true}) {
      const Blob expected = convolution(convolution(x, L[5], false), L[6], with_relu);  // 16 -> 32 channels
      const Blob got = conv_pair(x, L[5], L[6], with_relu);
      ASSERT_EQ(got.channels, 32);
      // The fused pair must match the two separate convolutions bit for bit, with and without
      // ReLU.
      ASSERT_EQ(std::memcmp(got.data, expected.data, expected.elements() * size_t(expected.channelStep)), 0);
    }
  }
  // A mismatched pair goes through the checked path and reports like the two convolutions.
  Blob x(2, 2, 16);
  CaptureStderr();
  // L[5] turns 16 channels into 32, which L[2], built for 16 inputs, cannot take.
  EXPECT_TRUE(conv_pair(x, L[5], L[2], true).empty());
  EXPECT_EQ(GetCapturedStderr(), "convolution: The input data dimension cannot meet filters: 32 vs 16\n");
}

}  // namespace
}  // namespace detector

namespace detector {
namespace {}  // namespace
}  // namespace detector

namespace detector {
namespace {

// Steps 1-8 streamed row by row give exactly what the Blob operations give.
TEST(Network, StreamedStepsEqualTheBlobOperations) {
  test::TestNetwork net;
  net.randomise(13, 1.f);
  const ConvLayer* L = net.prepare();
  ASSERT_TRUE(streamable(L));
  for (const auto& size : {std::pair<int, int>{1, 1}, {33, 5}, {100, 70}, {64, 64}}) {
    SCOPED_TRACE(std::to_string(size.first) + "x" + std::to_string(size.second));
    const std::vector<unsigned char> px = pattern_image(size.first, size.second);
    const int step = 3 * size.first + 5;  // rows need not be packed
    std::vector<unsigned char> padded(size_t(step) * size_t(size.second));
    for (int y = 0; y < size.second; ++y)
      std::memcpy(&padded[size_t(y) * step], &px[size_t(y) * 3 * size.first], size_t(3 * size.first));
    Blob x = setDataFrom3x3S2P1to1x1S1P0FromImage(padded.data(), size.first, size.second, 3, step, 32);
    // Conversion, first convolution, pair and pool, then two units and a pool, then a third unit:
    // the chain that stride8_features streams.
    x = maxpooling2x2S2(conv_pair(convolution(x, L[0], true), L[1], L[2], true));
    x = maxpooling2x2S2(conv_unit(conv_unit(x, L[3], L[4], L[5], L[6], true), L[7], L[8], L[9], L[10], true));
    const Blob expected = conv_unit(x, L[11], L[12], L[13], L[14], true);
    // stride8_features reads the raw rows through their step and must match the chained result bit
    // for bit.
    const Blob got = stride8_features(L, padded.data(), size.first, size.second, step, nullptr);
    ASSERT_EQ(got.rows, expected.rows);
    ASSERT_EQ(got.cols, expected.cols);
    ASSERT_EQ(got.channels, 64);
    ASSERT_EQ(std::memcmp(got.data, expected.data, expected.elements() * size_t(expected.channelStep)), 0);
  }
}

// The stride-8 neck streamed into the merged heads gives exactly what the Blob operations give.
TEST(Network, StreamedStrideEightHeadsEqualTheBlobOperations) {
  test::TestNetwork net;
  net.randomise(29, 1.f);
  const ConvLayer* L = net.prepare();
  MergedHeads heads;
  ASSERT_TRUE(merge_heads(L, heads));
  std::mt19937 rng(4);
  for (const auto& size : {std::pair<int, int>{1, 1}, {3, 5}, {4, 9}}) {
    Blob n16(size.first, size.second, 64), f8(2 * size.first, 2 * size.second, 64);
    test::fill_random(n16, rng, -2.f, 2.f);
    test::fill_random(f8, rng, -2.f, 2.f);
    // The reference chain: upsample and add, the L[23]/L[24] pair with ReLU, then the merged
    // stride-8 head pair without ReLU.
    const Blob n8 = conv_pair(upsample_add(n16, f8), L[23], L[24], true);
    const Blob expected = conv_pair(n8, heads.pointwise[0], heads.depthwise[0], false);
    Shape shape{};
    // stride8_heads also writes the shape of the intermediate n8 into shape. Its 16 output
    // channels are the four heads merged.
    const Blob got = stride8_heads(n16, f8, L[23], L[24], heads.pointwise[0], heads.depthwise[0], &shape);
    ASSERT_EQ(got.rows, expected.rows);
    ASSERT_EQ(got.cols, expected.cols);
    ASSERT_EQ(got.channels, 16);
    EXPECT_EQ(std::memcmp(got.data, expected.data, expected.elements() * size_t(expected.channelStep)), 0);
    EXPECT_EQ(shape.rows, n8.rows);
    EXPECT_EQ(shape.cols, n8.cols);
    EXPECT_EQ(shape.channels, 64);
    // With f8 no larger than n16, the upsampled sum cannot be formed, so the result is empty.
    EXPECT_TRUE(stride8_heads(n16, n16, L[23], L[24], heads.pointwise[0], heads.depthwise[0], nullptr).empty());
  }
}

// The merged heads give every head's channels exactly as its own pair does (reference kernels),
// and the network's head outputs keep their zero padding.
TEST(Network, MergedHeadsEqualTheSeparateHeads) {
  test::TestNetwork net;
  net.randomise(17, 1.f);
  const ConvLayer* L = net.prepare();
  MergedHeads merged;
  ASSERT_TRUE(merge_heads(L, merged));
  std::mt19937 rng(9);
  Blob neck(3, 5, 64);
  test::fill_random(neck, rng, -2.f, 2.f);
  for (int s = 0; s < 3; ++s) {
    Blob mid(3, 5, 16), all(3, 5, 16);
    run_pointwise(scalar_kernels, neck, merged.pointwise[s], false, mid);
    run_depthwise(scalar_kernels, mid, merged.depthwise[s], false, all);
    int channel = 0;
    for (int h = 0; h < 4; ++h) {
      const int n = kHeadChannels[h];
      // Head h at stride index s uses layers 29 + 6h + 2s (pointwise) and 30 + 6h + 2s
      // (depthwise). Its channels follow those of earlier heads in the merged result.
      const ConvLayer& pw = L[29 + 6 * h + 2 * s];
      Blob head_mid(3, 5, n), head(3, 5, n);
      run_pointwise(scalar_kernels, neck, pw, false, head_mid);
      run_depthwise(scalar_kernels, head_mid, L[30 + 6 * h + 2 * s], false, head);
      for (size_t i = 0; i < head.elements(); ++i)
        for (int k = 0; k < n; ++k)
          ASSERT_EQ(all.data[i * 16 + size_t(channel + k)], head.data[i * size_t(head.step()) + size_t(k)])
              << "stride " << (8 << s) << " head " << h << " channel " << k;
      channel += n;
    }
  }
  const std::vector<unsigned char> px = pattern_image(40, 40);
  const HeadOutputs heads = run_network(L, px.data(), 40, 40, 120);
  ASSERT_FALSE(heads.empty());
  // Every head's padding lanes are zero.
  for (int s = 0; s < 3; ++s)
    for (const Blob* b : {&heads.cls[s], &heads.obj[s], &heads.bbox[s], &heads.kps[s]})
      for (size_t i = 0; i < b->elements(); ++i)
        for (int k = b->channels; k < b->step(); ++k) ASSERT_EQ(b->data[i * size_t(b->step()) + size_t(k)], 0.f);

  // A head entry of the wrong shape cannot be merged.
  ConvLayer* broken = const_cast<ConvLayer*>(L);
  // Layer 47 = 29 + 6 x 3 is head 3's stride-8 pointwise layer. Nine outputs no longer fit the
  // merged layout, so merging is refused.
  broken[47].outChannels = 9;
  EXPECT_FALSE(merge_heads(broken, merged));
}

// A thread keeps released blocks only for its detections, and only those its last detection used:
// a smaller size after a larger one gives back the difference.
TEST(Network, ReleasedBlocksFollowTheLastDetectionSize) {
  test::TestNetwork net;
  net.randomise(19, 1.f);
  const ConvLayer* L = net.prepare();
  // A fresh thread starts with no cached blocks, so the counts below come from this test alone.
  std::thread([L] {
    const std::vector<unsigned char> large = pattern_image(640, 360), small = pattern_image(96, 64);
    { Blob outside(64, 64, 64); }
    EXPECT_EQ(cached_block_bytes(), 0u);
    detect_faces(L, large.data(), 640, 360, 3 * 640);
    const size_t after_large = cached_block_bytes();
    EXPECT_GT(after_large, 0u);
    detect_faces(L, small.data(), 96, 64, 3 * 96);
    // The pixel count falls from 230,400 to 6,144, so a quarter of the large cache is a loose
    // bound, yet it still fails if the large blocks were kept.
    EXPECT_LT(cached_block_bytes(), after_large / 4);
    // Once the blocks left from the larger size are gone, the same size reuses exactly what it kept.
    detect_faces(L, small.data(), 96, 64, 3 * 96);
    const size_t after_small = cached_block_bytes();
    detect_faces(L, small.data(), 96, 64, 3 * 96);
    EXPECT_EQ(cached_block_bytes(), after_small);
    release_thread_blocks();
    EXPECT_EQ(cached_block_bytes(), 0u);
  }).join();
}

// A layer of both kinds cannot be streamed; the checked operations reject it and nothing comes out.
TEST(Network, IrregularLayerIsRejectedByTheCheckedPath) {
  test::TestNetwork net;
  ConvLayer* L = const_cast<ConvLayer*>(net.prepare());
  // L[3] now claims both kinds, so streamable refuses the layers and run_network falls back to the
  // checked operations.
  L[3].depthwise = true;
  EXPECT_FALSE(streamable(L));
  const unsigned char px[3] = {1, 2, 3};
  CaptureStderr();
  const HeadOutputs heads = run_network(L, px, 1, 1, 3);
  const std::string log = GetCapturedStderr();
  EXPECT_TRUE(heads.empty());
  // rfind at position 0 checks that the log starts with this message; more lines may follow it.
  EXPECT_EQ(log.rfind("convolution: Unsupported filter type.\n", 0), 0u) << log;
}

}  // namespace
}  // namespace detector
