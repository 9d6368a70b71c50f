#pragma once
#include <cstddef>
#include <cstdint>

#include "detector/blob.h"
#include "detector/layer_table.h"

namespace detector {

struct ConvLayer {
  int32_t inChannels = 0;
  int32_t outChannels = 0;
  bool depthwise = false;
  bool pointwise = false;
  bool applyRelu = false;
  Blob weights;  // pointwise: 1 x out x in (element f = filter f); depthwise: 1 x 9 x in (element t = tap t)
  Blob biases;   // 1 x 1 x out
  // Pointwise only: the weights transposed to 1 x in x out (element c holds input channel c's
  // weight for every filter), so kernels can vectorise over filters and keep each filter's sum
  // in input-channel order.
  Blob byInput;
  // Pointwise only: input channels from here on have a zero weight in every filter (the first
  // layer's padding channels) and are left out of the sums; adding their zero products changes no
  // finite sum.
  int32_t usedInputs = 0;
};

// Builds one ConvLayer per table entry. An entry that is not exactly one of pointwise or depthwise
// is reported and left unprepared (empty Blobs).
void prepare_layers(const LayerSpec* table, int count, ConvLayer* out);

// The four heads of one stride as one layer pair: a 64 -> 16 pointwise layer whose filters are
// those of cls (1), bbox (4), obj (1) and kps (10) in that order, and a 16-channel depthwise layer
// likewise. Every output channel is summed exactly as in its own head, while the neck is read once
// and the kernels work on whole vectors.
struct MergedHeads {
  ConvLayer pointwise[3];  // index 0, 1, 2 = strides 8, 16, 32
  ConvLayer depthwise[3];
};
constexpr int kHeadChannels[4] = {1, 4, 1, 10};     // cls, bbox, obj, kps
constexpr int kHeadFirstChannel[4] = {0, 1, 5, 6};  // where each head's channels begin in the merged output
// False when a head entry of `layers` is not a prepared layer of its expected shape.
bool merge_heads(const ConvLayer* layers, MergedHeads& out);

// The process-wide prepared network, built once on first use from the embedded weights. Null when
// the weights are missing or do not match the table (reported once on stderr).
const ConvLayer* network_layers();
// The merged heads of the process-wide network; null when it has none.
const MergedHeads* network_heads();

}  // namespace detector
