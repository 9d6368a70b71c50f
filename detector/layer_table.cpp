/*
 * Defines the architecture table. Each entry gives channel counts, one of the two layer kinds and
 * whether ReLU follows, with the weight and bias pointers left null until the weights are bound.
 * Pointwise/depthwise pairs make up the stages, the neck and the heads. Each head's three
 * per-stride pairs are contiguous, and the same stride's pair sits six entries later in the next
 * head.
 */
#include "detector/layer_table.h"

namespace detector {

namespace {
// A pointwise entry is a 1x1 layer from `in` to `out` channels with no depthwise part.
constexpr LayerSpec pw(int in, int out, bool relu) { return {in, out, false, true, relu, nullptr, nullptr}; }
// A depthwise entry keeps its channel count, so its input and output are both `ch`.
constexpr LayerSpec dw(int ch, bool relu) { return {ch, ch, true, false, relu, nullptr, nullptr}; }
}  // namespace

// Layer 0 takes 32 inputs, matching the 32-channel Blob that network.cpp builds from the image and
// feeds to it.
const LayerSpec detector_layers[kLayerCount] = {
    pw(32, 16, true),                                                   // 0: first 3x3 stride-2 convolution
    pw(16, 16, false), dw(16, true),                                    // 1-2: stage 0
    pw(16, 16, false), dw(16, true),  pw(16, 32, false), dw(32, true),  // 3-6: stage 1, unit 1
    pw(32, 32, false), dw(32, true),  pw(32, 64, false), dw(64, true),  // 7-10: stage 1, unit 2
    pw(64, 64, false), dw(64, true),  pw(64, 64, false), dw(64, true),  // 11-14: stage 2
    pw(64, 64, false), dw(64, true),  pw(64, 64, false), dw(64, true),  // 15-18: stage 3
    pw(64, 64, false), dw(64, true),  pw(64, 64, false), dw(64, true),  // 19-22: stage 4
    pw(64, 64, false), dw(64, true),                                    // 23-24: neck, stride 8
    pw(64, 64, false), dw(64, true),                                    // 25-26: neck, stride 16
    pw(64, 64, false), dw(64, true),                                    // 27-28: neck, stride 32
    pw(64, 1, false),  dw(1, false),  pw(64, 1, false),  dw(1, false),  pw(64, 1, false),  dw(1, false),   // cls
    pw(64, 4, false),  dw(4, false),  pw(64, 4, false),  dw(4, false),  pw(64, 4, false),  dw(4, false),   // bbox
    pw(64, 1, false),  dw(1, false),  pw(64, 1, false),  dw(1, false),  pw(64, 1, false),  dw(1, false),   // obj
    pw(64, 10, false), dw(10, false), pw(64, 10, false), dw(10, false), pw(64, 10, false), dw(10, false),  // kps
};

}  // namespace detector
