// The network's architecture: one entry per layer, and where each part of the network begins.
#pragma once
#include <cstdint>

namespace detector {

struct LayerSpec {
  int32_t inChannels;
  int32_t outChannels;
  bool depthwise;  // 3x3 depthwise convolution
  bool pointwise;  // 1x1 pointwise convolution
  bool applyRelu;
  const float* weights;
  const float* biases;
};

constexpr int kLayerCount = 53;

// Where each part of the network begins in the layer table. A pair is a pointwise layer and the
// depthwise layer after it; a unit is two pairs.
namespace layer {
constexpr int kFirst = 0;    // the first 3x3 stride-2 convolution
constexpr int kStage0 = 1;   // a pair
constexpr int kStage1 = 3;   // two units
constexpr int kStage2 = 11;  // a unit, giving the stride-8 features
constexpr int kStage3 = 15;  // a unit, stride 16
constexpr int kStage4 = 19;  // a unit, stride 32
constexpr int kNeck8 = 23;   // a pair per stride
constexpr int kNeck16 = 25;
constexpr int kNeck32 = 27;
// The pair of head h (cls, bbox, obj, kps) at stride index s (strides 8, 16, 32).
constexpr int head(int h, int s) { return 29 + 6 * h + 2 * s; }
}  // namespace layer

// The network's architecture; the weight and bias pointers are filled from the embedded
// weights file when the layers are prepared.
extern const LayerSpec detector_layers[kLayerCount];

}  // namespace detector
