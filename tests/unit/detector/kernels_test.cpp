#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "detector/kernels.h"
#include "detector/network.h"
#include "layer_fixtures.h"

namespace detector {

// Test names and failure messages show the set by name.
void PrintTo(const KernelSet* set, std::ostream* os) { *os << set->name; }

namespace {

struct Layer {
  std::vector<float> weights, biases;
  ConvLayer conv;
};

Layer make_layer(bool pointwise, int in, int out, std::vector<float> weights, std::vector<float> biases) {
  Layer l{std::move(weights), std::move(biases), {}};
  const LayerSpec layer_spec = {in, out, !pointwise, pointwise, false, l.weights.data(), l.biases.data()};
  prepare_layers(&layer_spec, 1, &l.conv);
  return l;
}

Layer random_layer(bool pointwise, int in, int out, std::mt19937& rng) {
  std::vector<float> w(size_t(pointwise ? in * out : 9 * in));
  std::vector<float> b(static_cast<size_t>(out));
  std::uniform_real_distribution<float> d(-1.f, 1.f);
  for (float& v : w) v = d(rng);
  for (float& v : b) v = d(rng);
  return make_layer(pointwise, in, out, std::move(w), std::move(b));
}

// The same layer with every value replaced by its magnitude.
Layer absolute(const Layer& l) {
  std::vector<float> w = l.weights, b = l.biases;
  for (float& v : w) v = std::fabs(v);
  for (float& v : b) v = std::fabs(v);
  return make_layer(l.conv.pointwise, l.conv.inChannels, l.conv.outChannels, std::move(w), std::move(b));
}

Blob absolute(const Blob& b) {
  Blob out(b.rows, b.cols, b.channels);
  for (size_t i = 0; i < b.elements() * size_t(b.step()); ++i) out.data[i] = std::fabs(b.data[i]);
  return out;
}

// Runs one kernel of `set` and of the reference on the same random input and compares every stored
// value, padding included. The 128-bit set must match bit for bit; the fused multiply-add sets
// round once per step instead of twice, so they may differ by 1e-5 of the sum of the magnitudes
// of the terms.
void expect_matches_reference(const KernelSet& set, bool pointwise, int rows, int cols, int in, int out, bool relu) {
  SCOPED_TRACE(std::string(set.name) + (pointwise ? " pointwise " : " depthwise ") + std::to_string(rows) + "x" +
               std::to_string(cols) + " " + std::to_string(in) + "->" + std::to_string(out) + (relu ? " relu" : ""));
  std::mt19937 rng(unsigned(rows * 7919 + cols * 104729 + in * 31 + out));
  Blob x(rows, cols, in);
  test::fill_random(x, rng, -2.f, 2.f);
  // Zeros of both signs as a ReLU leaves them: scattered, and whole channels of every pixel.
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c)
      for (int k = 0; k < in; ++k)
        if ((r + c + k) % 3 == 0 || k % 5 == 1) x.at(r, c)[k] = (c + k) % 2 ? -0.f : 0.f;
  const Layer layer = random_layer(pointwise, in, out, rng);

  auto run = [&](const KernelSet& k, const Blob& input, const ConvLayer& conv, bool with_relu) {
    // Stale values in the output must all be overwritten, padding included (the paired
    // convolution reuses its row buffer).
    Blob y(rows, cols, out);
    for (size_t i = 0; i < y.elements() * size_t(y.step()); ++i) y.data[i] = 7.f;
    if (pointwise)
      run_pointwise(k, input, conv, with_relu, y);
    else
      run_depthwise(k, input, conv, with_relu, y);
    return y;
  };
  const Blob expected = run(scalar_kernels, x, layer.conv, relu);
  const Blob got = run(set, x, layer.conv, relu);

  const Blob scale = run(scalar_kernels, absolute(x), absolute(layer).conv, false);

  const bool exact = &set == &sse_kernels;
  for (size_t i = 0; i < expected.elements() * size_t(expected.step()); ++i) {
    if (exact) {
      ASSERT_EQ(got.data[i], expected.data[i]) << "at " << i;
      ASSERT_EQ(std::signbit(got.data[i]), std::signbit(expected.data[i])) << "at " << i;
    } else {
      ASSERT_NEAR(got.data[i], expected.data[i], 1e-5f * scale.data[i] + 1e-30f) << "at " << i;
    }
  }
}

// Once per SIMD set; a set this processor cannot run is reported as skipped.
class SimdKernels : public testing::TestWithParam<const KernelSet*> {};

TEST_P(SimdKernels, MatchTheReferenceOnAwkwardShapes) {
  const KernelSet& set = *GetParam();
  if (!kernels_supported(set)) GTEST_SKIP() << "this processor cannot run the " << set.name << " kernels";
  // Rows of 1 to 65 pixels end in every kind of partial tile and run; 40 channels are a step no
  // kernel is specialised for.
  const int sizes[][2] = {{1, 1}, {3, 2}, {2, 7}, {1, 33}, {2, 65}, {5, 33}, {3, 3}};
  const int channels[] = {1, 4, 10, 16, 40, 64};
  for (const auto& size : sizes)
    for (int relu = 0; relu < 2; ++relu) {
      for (int in : channels) {
        expect_matches_reference(set, false, size[0], size[1], in, in, relu);
        for (int out : channels) expect_matches_reference(set, true, size[0], size[1], in, out, relu);
      }
      expect_matches_reference(set, true, size[0], size[1], 32, 16, relu);
      expect_matches_reference(set, false, size[0], size[1], 32, 32, relu);
    }
}

INSTANTIATE_TEST_SUITE_P(Sets, SimdKernels, testing::Values(&sse_kernels, &avx2_kernels, &avx512_kernels),
                         [](const testing::TestParamInfo<const KernelSet*>& info) {
                           return std::string(info.param->name);
                         });

// A ReLU keeps positive values, infinities and NaNs and sends negative values to zero, in every
// set: one that turned a NaN into a zero would hide a broken detection.
TEST(Kernels, ReluKeepsNanAndClearsNegatives) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  const float in[] = {-2.f, 3.f, nan, -nan, inf, 0.5f, -1e-30f, 0.f};
  const float out[] = {0.f, 3.f, nan, nan, inf, 0.5f, 0.f, 0.f};
  const int n = int(std::size(in));
  // One pixel (no neighbours to mix in) through a depthwise layer that passes its centre tap on;
  // each channel holds one case.
  std::vector<float> w(size_t(9 * 16), 0.f);
  for (int k = 0; k < 16; ++k) w[size_t(4 * 16 + k)] = 1.f;
  const Layer identity = make_layer(false, 16, 16, w, std::vector<float>(16, 0.f));
  Blob x(1, 1, 16);
  for (int k = 0; k < 16; ++k) x.data[k] = in[k % n];
  for (const KernelSet* set : kernel_sets) {
    if (!kernels_supported(*set)) continue;
    Blob y(1, 1, 16);
    run_depthwise(*set, x, identity.conv, true, y);
    for (int k = 0; k < 16; ++k) {
      if (std::isnan(out[k % n]))
        EXPECT_TRUE(std::isnan(y.data[k])) << set->name << " channel " << k;
      else
        EXPECT_EQ(y.data[k], out[k % n]) << set->name << " channel " << k;
    }
  }
}

// Zero inputs are left out of pointwise sums, but a NaN or an infinity among them is not.
TEST(Kernels, PointwiseKeepsNanAndInfinityAmongZeroInputs) {
  std::mt19937 rng(9);
  const Layer layer = random_layer(true, 64, 64, rng);
  Blob x(1, 3, 64);
  x.at(0, 0)[5] = std::numeric_limits<float>::quiet_NaN();
  x.at(0, 1)[63] = std::numeric_limits<float>::infinity();
  x.at(0, 2)[0] = -0.f;
  for (const KernelSet* set : kernel_sets) {
    if (!kernels_supported(*set)) continue;
    Blob y(1, 3, 64);
    run_pointwise(*set, x, layer.conv, false, y);
    for (int f = 0; f < 64; ++f) {
      EXPECT_TRUE(std::isnan(y.at(0, 0)[f])) << set->name << " filter " << f;
      EXPECT_TRUE(std::isinf(y.at(0, 1)[f])) << set->name << " filter " << f;
      EXPECT_EQ(y.at(0, 2)[f], layer.biases[size_t(f)]) << set->name << " filter " << f;
    }
  }
}

TEST(Kernels, ChoosingBySetNameFallsBackToTheWidestSupported) {
  const KernelSet& widest = choose_kernels(nullptr);
  EXPECT_TRUE(kernels_supported(widest));
  for (const KernelSet* set : kernel_sets)
    EXPECT_EQ(&choose_kernels(set->name), kernels_supported(*set) ? set : &widest) << set->name;
  EXPECT_EQ(&choose_kernels("avx1024"), &widest);
  EXPECT_EQ(&choose_kernels(""), &widest);
}

// Inputs whose weights are zero in every filter (the first layer's padding channels) are left out;
// the sums are those of the full layer, whatever those inputs hold.
TEST(Kernels, InputsWithOnlyZeroWeightsChangeNothing) {
  std::mt19937 rng(21);
  Layer full = random_layer(true, 32, 16, rng);
  std::vector<float> w = full.weights;
  for (int f = 0; f < 16; ++f)
    for (int c = 27; c < 32; ++c) w[size_t(f) * 32 + size_t(c)] = 0.f;
  const Layer padded = make_layer(true, 32, 16, w, full.biases);
  EXPECT_EQ(padded.conv.usedInputs, 27);
  Blob x(2, 7, 32);
  test::fill_random(x, rng, 0.f, 255.f);
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 7; ++c)
      for (int k = 27; k < 32; ++k) x.at(r, c)[k] = 1e30f;
  Blob got(2, 7, 16);
  run_pointwise(scalar_kernels, x, padded.conv, false, got);
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 7; ++c)
      for (int f = 0; f < 16; ++f) {
        float sum = 0.f;
        for (int k = 0; k < 27; ++k) sum += x.at(r, c)[k] * w[size_t(f) * 32 + size_t(k)];
        ASSERT_EQ(got.at(r, c)[f], sum + full.biases[size_t(f)]);
      }
}

TEST(Kernels, BestSetIsSupported) { EXPECT_TRUE(kernels_supported(best_kernels())); }

TEST(Kernels, FusedReluMatchesSeparateRelu) {
  std::mt19937 rng(5);
  Blob x(4, 9, 16);
  test::fill_random(x, rng, -2.f, 2.f);
  for (bool pointwise : {true, false}) {
    const Layer layer = random_layer(pointwise, 16, 16, rng);
    Blob fused(4, 9, 16), separate(4, 9, 16);
    const auto run = pointwise ? run_pointwise : run_depthwise;
    run(scalar_kernels, x, layer.conv, true, fused);
    run(scalar_kernels, x, layer.conv, false, separate);
    ASSERT_TRUE(relu(separate));
    for (size_t i = 0; i < fused.elements() * 16; ++i) {
      EXPECT_EQ(fused.data[i], separate.data[i]);
      EXPECT_EQ(std::signbit(fused.data[i]), std::signbit(separate.data[i]));
    }
  }
}

}  // namespace
}  // namespace detector
