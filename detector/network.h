#pragma once
#include <vector>

#include "detector/blob.h"
#include "detector/layers.h"

namespace detector {

// Gathers the 3x3 stride-2 neighbourhoods of a 3-byte-per-pixel image (padded with zeros to a
// multiple of 32 each way) into a Hp/2 x Wp/2 x 32 Blob, so the first convolution is a 1x1 one.
Blob setDataFrom3x3S2P1to1x1S1P0FromImage(const unsigned char* image, int width, int height, int channels, int row_step,
                                          int pad);

Blob convolution(const Blob& in, const ConvLayer& layer, bool do_relu);
bool relu(Blob& blob);
Blob maxpooling2x2S2(const Blob& in);
Blob upsampleX2(const Blob& in);
Blob elementAdd(const Blob& a, const Blob& b);
// elementAdd(upsampleX2(coarse), fine) in one pass, without the upsampled map.
Blob upsample_add(const Blob& coarse, const Blob& fine);
Blob conv_pair(const Blob& in, const ConvLayer& pointwise, const ConvLayer& depthwise, bool do_relu);
Blob conv_unit(const Blob& in, const ConvLayer& l1, const ConvLayer& l2, const ConvLayer& l3, const ConvLayer& l4,
               bool do_relu);

// Index 0, 1, 2 = strides 8, 16, 32.
struct HeadOutputs {
  Blob cls[3];
  Blob obj[3];
  Blob bbox[3];
  Blob kps[3];
  bool empty() const;
};

// The forward pass with the process-wide layers; empty outputs when the weights are unusable.
// `steps`, when given, receives the shape of every intermediate result in order.
HeadOutputs run_network(const unsigned char* image, int width, int height, int row_step,
                        std::vector<Shape>* steps = nullptr);
// The same pass with any 53 prepared layers.
HeadOutputs run_network(const ConvLayer* layers, const unsigned char* image, int width, int height, int row_step,
                        std::vector<Shape>* steps = nullptr);

// Each stride's four heads as the merged head layers leave them: one 16-channel map with the
// channels of cls, bbox, obj and kps in that order (from kHeadFirstChannel on).
struct HeadMaps {
  Blob all[3];  // index 0, 1, 2 = strides 8, 16, 32
  bool empty() const;
};

// The same pass without splitting the heads apart. False, with `out` untouched, when the layers'
// heads do not merge; empty maps when a step failed.
bool run_network_maps(const ConvLayer* layers, const unsigned char* image, int width, int height, int row_step,
                      HeadMaps& out);

}  // namespace detector
