#pragma once
#include <cstddef>
#include <cstdint>

#include "detector/blob.h"

namespace tv {

struct LayerSpec {
  int32_t in_channels;
  int32_t out_channels;
  bool depthwise;  // 3x3 depthwise convolution
  bool pointwise;  // 1x1 pointwise convolution
  bool apply_relu;
  const float* weights;
  const float* biases;
};

constexpr int kLayerCount = 53;

// The network's architecture; the weight and bias pointers are filled from the embedded
// weights file when the layers are prepared.
extern const LayerSpec detector_layers[kLayerCount];

struct ConvLayer {
  int32_t in_channels = 0;
  int32_t out_channels = 0;
  bool depthwise = false;
  bool pointwise = false;
  bool apply_relu = false;
  Blob weights;  // pointwise: 1 x out x in (element f = filter f); depthwise: 1 x 9 x in (element t = tap t)
  Blob biases;   // 1 x 1 x out
  // Pointwise only: the weights transposed to 1 x in x out (element c holds input channel c's
  // weight for every filter), so kernels can vectorise over filters and keep each filter's sum
  // in input-channel order.
  Blob by_input;
};

// Builds one ConvLayer per table entry. An entry that is not exactly one of pointwise or depthwise
// is reported and left unprepared (empty Blobs).
void prepare_layers(const LayerSpec* table, int count, ConvLayer* out);

// The process-wide prepared network, built once on first use from the embedded weights. Null when
// the weights are missing or do not match the table (reported once on stderr).
const ConvLayer* network_layers();

}  // namespace tv
