// The fused kernels (first layer from image rows, depthwise with pooling, pointwise on an
// upsample-and-add) against the unfused operations they replace, on small random shapes. Every set
// must give bit for bit what its own unfused kernels give (that keeps detections unchanged); the
// 128-bit set, like the reference, must also match the unfused scalar reference bit for bit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "detector/kernels.h"
#include "detector/network.h"
#include "detector/row_ops.h"
#include "layer_fixtures.h"

namespace detector {
namespace {

struct Layer {
  std::vector<float> weights, biases;
  ConvLayer conv;
};

Layer random_layer(bool pointwise, int in, int out, std::mt19937& rng, int zero_from = 1 << 30) {
  Layer l;
  l.weights.resize(size_t(pointwise ? in * out : 9 * in));
  l.biases.resize(size_t(out));
  std::uniform_real_distribution<float> d(-1.f, 1.f);
  for (size_t i = 0; i < l.weights.size(); ++i)
    l.weights[i] = pointwise && int(i % size_t(in)) >= zero_from ? 0.f : d(rng);
  for (float& v : l.biases) v = d(rng);
  const LayerSpec shape = {in, out, !pointwise, pointwise, false, l.weights.data(), l.biases.data()};
  prepare_layers(&shape, 1, &l.conv);
  return l;
}

// How the inputs are filled: random with zeros of both signs scattered and in whole channels (as
// a ReLU leaves them), all zero, or with no zero at all.
enum class Fill { kReluLike, kAllZero, kNoZero };
const Fill kFills[] = {Fill::kReluLike, Fill::kAllZero, Fill::kNoZero};

void fill(Blob& b, Fill how, std::mt19937& rng) {
  std::uniform_real_distribution<float> d(-2.f, 2.f);
  for (int r = 0; r < b.rows; ++r)
    for (int c = 0; c < b.cols; ++c)
      for (int k = 0; k < b.channels; ++k) {
        float& v = b.at(r, c)[k];
        if (how == Fill::kAllZero)
          v = (r + c + k) % 2 ? -0.f : 0.f;
        else if (how == Fill::kNoZero)
          v = 0.5f + std::fabs(d(rng));
        else
          v = (r * 3 + c + k) % 3 == 0 || k % 5 == 1 ? ((c + k) % 2 ? -0.f : 0.f) : d(rng);
      }
}

// Every stored value, padding included, bit for bit.
void expect_same_bits(const float* got, const float* want, size_t n, const std::string& what) {
  for (size_t i = 0; i < n; ++i)
    if (std::memcmp(&got[i], &want[i], 4) != 0) {
      ADD_FAILURE() << what << ": value " << i << " is " << got[i] << ", want " << want[i];
      return;
    }
}

std::vector<const KernelSet*> supported_sets() {
  std::vector<const KernelSet*> sets;
  for (const KernelSet* set : kernel_sets)
    if (kernels_supported(*set)) sets.push_back(set);
  return sets;
}

bool exact_to_reference(const KernelSet& set) { return &set == &scalar_kernels || &set == &sse_kernels; }

TEST(FusedKernels, FirstLayerFromImageRowsEqualsPointwiseOnTheConvertedImage) {
  std::mt19937 rng(41);
  // The network's layer (padding channels with zero weights), one whose padding weights are not
  // zero (the converted image's zeros there must still add nothing), and outputs that take a
  // narrower set or several blocks.
  struct Case {
    int out, zero_from;
  };
  const Case layers[] = {{16, 27}, {16, 32}, {10, 27}, {64, 27}};
  // Odd widths end in every kind of partial tile; 1 x 1 is all padding but one pixel.
  const int sizes[][2] = {{1, 1}, {5, 3}, {33, 2}, {47, 5}, {70, 4}};
  for (const Case& lc : layers) {
    const Layer layer = random_layer(true, 32, lc.out, rng, lc.zero_from);
    for (const auto& size : sizes)
      for (int image_kind = 0; image_kind < 3; ++image_kind) {
        const int w = size[0], h = size[1];
        std::vector<unsigned char> px(size_t(3 * w * h));
        for (unsigned char& b : px)
          b = image_kind == 0 ? 0 : image_kind == 1 ? (unsigned char)(1 + rng() % 255) : (unsigned char)(rng() % 256);
        const Blob converted = setDataFrom3x3S2P1to1x1S1P0FromImage(px.data(), w, h, 3, 3 * w, 32);
        ASSERT_FALSE(converted.empty());
        Blob reference(converted.rows, converted.cols, lc.out);
        run_pointwise(scalar_kernels, converted, layer.conv, true, reference);
        for (const KernelSet* set : supported_sets()) {
          const std::string what = std::string(set->name) + " " + std::to_string(w) + "x" + std::to_string(h) + " ->" +
                                   std::to_string(lc.out) + " image kind " + std::to_string(image_kind);
          Blob unfused(converted.rows, converted.cols, lc.out), fused(converted.rows, converted.cols, lc.out);
          run_pointwise(*set, converted, layer.conv, true, unfused);
          ImageConversion conversion(px.data(), w, h, 3 * w, converted.cols);
          ASSERT_TRUE(conversion.ok());
          for (int j = 0; j < converted.rows; ++j) {
            const float* rows[3];
            conversion.rows(j, rows);
            set->firstLayer(rows, size_t(converted.cols), layer.conv, true, fused.at(j, 0), fused.step());
          }
          const size_t n = fused.elements() * size_t(fused.step());
          expect_same_bits(fused.data, unfused.data, n, what);
          if (exact_to_reference(*set)) expect_same_bits(fused.data, reference.data, n, what + " vs the reference");
        }
      }
  }
}

TEST(FusedKernels, DepthwiseWithPoolingEqualsDepthwiseThenMaxPool) {
  std::mt19937 rng(43);
  // Even widths from one pair to several runs with every remainder; 40 channels are a step no
  // kernel is specialised for.
  const int widths[] = {2, 4, 6, 10, 12, 18, 34, 66};
  const int channels[] = {4, 16, 40, 64};
  for (int ch : channels) {
    const Layer layer = random_layer(false, ch, ch, rng);
    for (int cols : widths)
      for (Fill how : kFills)
        for (int relu = 0; relu < 2; ++relu) {
          // Rows 0-3 of a four-row map: the pooled pairs (0, 1) and (2, 3) see the top and
          // bottom edges.
          Blob in(4, cols, ch);
          fill(in, how, rng);
          auto taps = [&](int d, const float* rows[3]) {
            rows[0] = d > 0 ? in.at(d - 1, 0) : nullptr;
            rows[1] = in.at(d, 0);
            rows[2] = d < 3 ? in.at(d + 1, 0) : nullptr;
          };
          auto unfused = [&](const KernelSet& set, int pair, Blob& out) {
            Blob both(2, cols, ch);
            const float* rows[3];
            for (int i = 0; i < 2; ++i) {
              taps(2 * pair + i, rows);
              set.depthwise(rows, cols, both.step(), layer.conv, relu, both.at(i, 0));
            }
            pool_row(both.at(0, 0), both.at(1, 0), cols, both.step(), out.at(pair, 0), cols / 2);
          };
          Blob reference(2, cols / 2, ch);
          for (int pair = 0; pair < 2; ++pair) unfused(scalar_kernels, pair, reference);
          for (const KernelSet* set : supported_sets()) {
            const std::string what = std::string(set->name) + " " + std::to_string(cols) + " x " + std::to_string(ch) +
                                     " fill " + std::to_string(int(how)) + (relu ? " relu" : "");
            Blob want(2, cols / 2, ch), got(2, cols / 2, ch);
            for (size_t i = 0; i < got.elements() * size_t(got.step()); ++i) got.data[i] = 7.f;
            for (int pair = 0; pair < 2; ++pair) {
              unfused(*set, pair, want);
              Blob top(1, cols, ch);
              const float* rows[3];
              taps(2 * pair, rows);
              set->depthwise(rows, cols, top.step(), layer.conv, relu, top.data);
              taps(2 * pair + 1, rows);
              set->depthwisePool(rows, cols, top.step(), layer.conv, relu, top.data, got.at(pair, 0));
            }
            const size_t n = got.elements() * size_t(got.step());
            expect_same_bits(got.data, want.data, n, what);
            if (exact_to_reference(*set)) expect_same_bits(got.data, reference.data, n, what + " vs the reference");
          }
        }
  }
}

TEST(FusedKernels, PointwiseOnUpsampleAddEqualsPointwiseOnTheSum) {
  std::mt19937 rng(47);
  // Odd widths (the last coarse element serves one fine one), tile remainders, and an 80-channel
  // input wider than a tile's buffer, which every set hands down to the reference.
  const int widths[] = {1, 2, 3, 7, 13, 33, 65};
  const int inputs[] = {4, 16, 40, 64, 80};
  const int outputs[] = {1, 10, 16, 64};
  for (int in : inputs)
    for (int out : outputs) {
      const Layer layer = random_layer(true, in, out, rng);
      for (int n : widths)
        for (Fill how : kFills) {
          Blob coarse(1, (n + 1) / 2, in), fine(1, n, in), sum(1, n, in);
          fill(coarse, how, rng);
          fill(fine, how, rng);
          upsample_add_row(coarse.data, fine.data, n, fine.step(), sum.data);
          Blob reference(1, n, out);
          run_pointwise(scalar_kernels, sum, layer.conv, false, reference);
          for (const KernelSet* set : supported_sets()) {
            const std::string what = std::string(set->name) + " " + std::to_string(n) + " x " + std::to_string(in) +
                                     "->" + std::to_string(out) + " fill " + std::to_string(int(how));
            Blob want(1, n, out), got(1, n, out);
            for (size_t i = 0; i < got.elements() * size_t(got.step()); ++i) got.data[i] = 7.f;
            run_pointwise(*set, sum, layer.conv, false, want);
            set->upsampleAddPointwise(coarse.data, fine.data, size_t(n), fine.step(), layer.conv, false, got.data,
                                      got.step());
            const size_t values = got.elements() * size_t(got.step());
            if (in <= 64) expect_same_bits(got.data, want.data, values, what);
            if (in > 64 || exact_to_reference(*set))
              expect_same_bits(got.data, reference.data, values, what + " vs the reference");
          }
        }
    }
}

// One fused multiply-add step in float, whatever the C library's fma does (MinGW's is not fused):
// the product of two floats is exact in double, so only the sum is rounded, then rounded to float.
float fma_step(float a, float b, float c) { return static_cast<float>(static_cast<double>(a) * b + c); }

// The fused multiply-add sets sum each output as one chain of fused steps over the input channels
// in increasing order, whatever tiles they use and whichever zero inputs they skip: the same value
// a scalar fma chain gives. Tiles of pixels sharing one list of live inputs must not change it,
// also when only one pixel of a tile is live in a channel.
TEST(FusedKernels, WidePointwiseEqualsOneFusedChainPerOutput) {
  std::mt19937 rng(53);
  const int widths[] = {1, 2, 3, 5, 17, 40};
  for (const KernelSet* set : {&avx2_kernels, &avx512_kernels}) {
    if (!kernels_supported(*set)) continue;
    for (int in : {16, 32, 64})
      for (int out : {32, 64, 128}) {
        const Layer layer = random_layer(true, in, out, rng);
        for (int n : widths)
          for (int pattern = 0; pattern < 4; ++pattern) {
            Blob x(1, n, in);
            fill(x, pattern == 0 ? Fill::kReluLike : pattern == 1 ? Fill::kAllZero : Fill::kNoZero, rng);
            if (pattern == 3)  // each channel live in one pixel only
              for (int c = 0; c < n; ++c)
                for (int k = 0; k < in; ++k) x.at(0, c)[k] = k % n == c ? 1.f + float(k) : 0.f;
            Blob got(1, n, out);
            run_pointwise(*set, x, layer.conv, true, got);
            for (int c = 0; c < n; ++c)
              for (int f = 0; f < out; ++f) {
                float sum = 0.f;
                for (int k = 0; k < in; ++k) sum = fma_step(x.at(0, c)[k], layer.weights[size_t(f * in + k)], sum);
                sum += layer.biases[size_t(f)];
                const float want = sum > 0.f ? sum : 0.f;
                ASSERT_EQ(got.at(0, c)[f], want) << set->name << " " << n << " x " << in << "->" << out << " pattern "
                                                 << pattern << " pixel " << c << " filter " << f;
              }
          }
      }
  }
}

}  // namespace
}  // namespace detector
