#include "detector/kernels.h"

namespace tv {

namespace {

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
    for (int f = layer.outChannels; f < out_step; ++f) y[f] = 0.f;
  }
}

void depthwise_scalar(const float* const rows[3], int cols, int step, const ConvLayer& layer, bool relu, float* out) {
  const float* bias = layer.biases.data;
  for (int c = 0; c < cols; ++c) {
    float* y = out + size_t(c) * step;
    for (int k = 0; k < layer.inChannels; ++k) {
      float sum = 0.f;
      for (int dy = 0; dy < 3; ++dy) {
        if (rows[dy] == nullptr) continue;
        for (int dx = -1; dx <= 1; ++dx) {
          if (c + dx < 0 || c + dx >= cols) continue;
          sum += rows[dy][size_t(c + dx) * step + k] * layer.weights.at(0, 3 * dy + dx + 1)[k];
        }
      }
      sum += bias[k];
      y[k] = relu ? relu1(sum) : sum;
    }
    for (int k = layer.inChannels; k < step; ++k) y[k] = 0.f;
  }
}

}  // namespace

const KernelSet scalar_kernels = {"scalar", pointwise_scalar, depthwise_scalar};

}  // namespace tv
