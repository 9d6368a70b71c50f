/*
 * Scalar versions of the convolution kernels, published as one KernelSet in scalar_kernels. Every
 * kernel walks elements laid out with a fixed float step. It sums each output in input order, adds
 * the bias last and applies the optional ReLU. It then writes zeros to the lanes between the real
 * channel count and the output step. The depthwise kernels take three row pointers, where a null
 * pointer stands for a row outside the map.
 */
#include "detector/kernels.h"

namespace detector {

namespace {

// Non-positive values become v * 0, so a negative input gives -0 and NaN stays NaN, because NaN >
// 0 is false.
inline float relu1(float v) { return v > 0.f ? v : v * 0.f; }

void pointwise_scalar(const float* in, size_t n, int in_step, const ConvLayer& layer, bool relu, float* out,
                      int out_step) {
  const int cin = layer.usedInputs;
  const float* bias = layer.biases.data;
  for (size_t i = 0; i < n; ++i) {
    const float* x = in + i * size_t(in_step);
    float* y = out + i * size_t(out_step);
    for (int f = 0; f < layer.outChannels; ++f) {
      const float* w = layer.weights.at(0, f);
      float sum = 0.f;
      for (int c = 0; c < cin; ++c) sum += x[c] * w[c];
      sum += bias[f];
      y[f] = relu ? relu1(sum) : sum;
    }
    // Lanes past the last filter, up to out_step, are zeroed so each element's padded tail holds
    // defined values.
    for (int f = layer.outChannels; f < out_step; ++f) y[f] = 0.f;
  }
}

// Output channel k of element c of the depthwise row over `rows`.
float depthwise_value(const float* const rows[3], int cols, int step, const ConvLayer& layer, bool relu, int c, int k) {
  // The tap index is 3 * dy + dx + 1: the top-left neighbour (dy 0, dx -1) uses tap 0, the centre
  // uses tap 4 and the bottom-right uses tap 8. Missing rows and out-of-range columns add nothing,
  // which acts as zero padding.
  float sum = 0.f;
  for (int dy = 0; dy < 3; ++dy) {
    if (rows[dy] == nullptr) continue;
    for (int dx = -1; dx <= 1; ++dx) {
      if (c + dx < 0 || c + dx >= cols) continue;
      sum += rows[dy][size_t(c + dx) * step + k] * layer.weights.at(0, 3 * dy + dx + 1)[k];
    }
  }
  sum += layer.biases.data[k];
  return relu ? relu1(sum) : sum;
}

void depthwise_scalar(const float* const rows[3], int cols, int step, const ConvLayer& layer, bool relu, float* out) {
  for (int c = 0; c < cols; ++c) {
    float* y = out + size_t(c) * step;
    for (int k = 0; k < layer.inChannels; ++k) y[k] = depthwise_value(rows, cols, step, layer, relu, c, k);
    for (int k = layer.inChannels; k < step; ++k) y[k] = 0.f;
  }
}

// Output column c is the maximum of a 2x2 window: columns 2c and 2c+1 of the already computed row
// `top`, and the same columns of the depthwise row over `rows`. An odd last column is dropped, so
// cols 5 gives two outputs.
void depthwise_pool_scalar(const float* const rows[3], int cols, int step, const ConvLayer& layer, bool relu,
                           const float* top, float* out) {
  for (int c = 0; c < cols / 2; ++c) {
    float* y = out + size_t(c) * step;
    for (int k = 0; k < layer.inChannels; ++k) {
      const float window[4] = {top[size_t(2 * c) * step + k], top[size_t(2 * c + 1) * step + k],
                               depthwise_value(rows, cols, step, layer, relu, 2 * c, k),
                               depthwise_value(rows, cols, step, layer, relu, 2 * c + 1, k)};
      float m = window[0];
      for (int i = 1; i < 4; ++i) m = window[i] > m ? window[i] : m;
      y[k] = m;
    }
    for (int k = layer.inChannels; k < step; ++k) y[k] = 0.f;
  }
}

void first_layer_scalar(const float* const rows[3], size_t n, const ConvLayer& layer, bool relu, float* out,
                        int out_step) {
  // Consecutive elements start 6 values apart, and each reads one 9-value window per row against
  // weights 9 * ky + k. The input count is capped at 27. With usedInputs 20, rows 0 and 1 use all
  // nine values and row 2 uses only its first two (weights 18 and 19).
  const int cin = layer.usedInputs < 27 ? layer.usedInputs : 27;
  const float* bias = layer.biases.data;
  for (size_t i = 0; i < n; ++i) {
    float* y = out + i * size_t(out_step);
    for (int f = 0; f < layer.outChannels; ++f) {
      const float* w = layer.weights.at(0, f);
      float sum = 0.f;
      for (int ky = 0; ky < 3; ++ky)
        for (int k = 0; k < 9 && 9 * ky + k < cin; ++k) sum += rows[ky][6 * i + size_t(k)] * w[9 * ky + k];
      sum += bias[f];
      y[f] = relu ? relu1(sum) : sum;
    }
    for (int f = layer.outChannels; f < out_step; ++f) y[f] = 0.f;
  }
}

// An element's sums are made once for all filters when they fit the buffer, else again for each.
void upsample_add_pointwise_scalar(const float* coarse, const float* fine, size_t n, int in_step,
                                   const ConvLayer& layer, bool relu, float* out, int out_step) {
  const int cin = layer.usedInputs;
  const float* bias = layer.biases.data;
  // Sums are cached only when they fit the 64-float buffer. Otherwise each filter recomputes a[c]
  // + b[c], which gives the same values.
  const bool buffered = cin <= 64;
  float sums[64];
  for (size_t i = 0; i < n; ++i) {
    // For even i, elements i and i + 1 read the same coarse element i / 2, so element 5 pairs fine
    // element 5 with coarse element 2.
    const float* a = coarse + i / 2 * size_t(in_step);
    const float* b = fine + i * size_t(in_step);
    float* y = out + i * size_t(out_step);
    if (buffered)
      for (int c = 0; c < cin; ++c) sums[c] = a[c] + b[c];
    for (int f = 0; f < layer.outChannels; ++f) {
      const float* w = layer.weights.at(0, f);
      float sum = 0.f;
      for (int c = 0; c < cin; ++c) {
        const float x = buffered ? sums[c] : a[c] + b[c];
        sum += x * w[c];
      }
      sum += bias[f];
      y[f] = relu ? relu1(sum) : sum;
    }
    for (int f = layer.outChannels; f < out_step; ++f) y[f] = 0.f;
  }
}

}  // namespace

// The function pointers follow KernelSet's order: name, pointwise, depthwise, first layer, pooled
// depthwise, upsample-add pointwise.
const KernelSet scalar_kernels = {"scalar",           pointwise_scalar,      depthwise_scalar,
                                  first_layer_scalar, depthwise_pool_scalar, upsample_add_pointwise_scalar};

}  // namespace detector
