#include "detector/kernels.h"

namespace tv {

namespace {

inline float relu1(float v) { return v > 0.f ? v : v * 0.f; }

void pointwise_scalar(const Blob& in, const ConvLayer& layer, bool relu, Blob& out) {
  const int cin = layer.in_channels;
  const float* bias = layer.biases.data;
  const size_t n = in.elements();
  for (size_t i = 0; i < n; ++i) {
    const float* x = in.data + i * size_t(in.step());
    float* y = out.data + i * size_t(out.step());
    for (int f = 0; f < layer.out_channels; ++f) {
      const float* w = layer.weights.at(0, f);
      float sum = 0.f;
      for (int c = 0; c < cin; ++c) sum += x[c] * w[c];
      sum += bias[f];
      y[f] = relu ? relu1(sum) : sum;
    }
  }
}

void depthwise_scalar(const Blob& in, const ConvLayer& layer, bool relu, Blob& out) {
  const float* bias = layer.biases.data;
  for (int r = 0; r < in.rows; ++r) {
    for (int c = 0; c < in.cols; ++c) {
      float* y = out.at(r, c);
      for (int k = 0; k < in.channels; ++k) {
        float sum = 0.f;
        for (int dy = -1; dy <= 1; ++dy) {
          if (r + dy < 0 || r + dy >= in.rows) continue;
          for (int dx = -1; dx <= 1; ++dx) {
            if (c + dx < 0 || c + dx >= in.cols) continue;
            sum += in.at(r + dy, c + dx)[k] * layer.weights.at(0, 3 * (dy + 1) + (dx + 1))[k];
          }
        }
        sum += bias[k];
        y[k] = relu ? relu1(sum) : sum;
      }
    }
  }
}

}  // namespace

const KernelSet scalar_kernels = {"scalar", pointwise_scalar, depthwise_scalar};

}  // namespace tv
