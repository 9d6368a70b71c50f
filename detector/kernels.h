#pragma once
#include "detector/blob.h"
#include "detector/layers.h"

namespace detector {

// The two convolution kernels with bias and (optionally) ReLU fused in; a ReLU multiplies every
// value that is not greater than 0 by 0, as `relu` does. Element steps are in floats; outputs are
// written for every channel of the step (the padding lanes come out as 0).
//
// Pointwise: `n` consecutive elements; `out` does not overlap `in`.
using PointwiseKernel = void (*)(const float* in, size_t n, int in_step, const ConvLayer& layer, bool relu, float* out,
                                 int out_step);
// Depthwise: one row of `cols` elements from the rows above, at and below it; a null row lies
// outside the map and contributes nothing.
using DepthwiseKernel = void (*)(const float* const rows[3], int cols, int step, const ConvLayer& layer, bool relu,
                                 float* out);

// The first layer, pointwise on the converted image, read straight from the three image rows the
// converted row gathers (see ImageConversion::rows): element i's channel 9 * ky + k, k < 9, is
// rows[ky][6 * i + k]. Channels from 27 on are zero in the converted image and left out.
using FirstLayerKernel = void (*)(const float* const rows[3], size_t n, const ConvLayer& layer, bool relu, float* out,
                                  int out_step);

// Depthwise with 2x2 max pooling fused into its output: computes the depthwise row from `rows`
// and writes, instead of it, the pooled row of cols / 2 elements. Element c is the maximum of
// elements 2c and 2c + 1 of `top` (the depthwise row above, as the depthwise kernel wrote it) and
// then of the new row, a later value replacing the current one only when strictly greater.
// `cols` is even.
using DepthwisePoolKernel = void (*)(const float* const rows[3], int cols, int step, const ConvLayer& layer, bool relu,
                                     const float* top, float* out);

// Pointwise on elementAdd(upsampleX2(coarse), fine) of one row, the sums made as the kernel reads
// them and never stored: element i of the input is coarse element i / 2 plus fine element i, both
// of `in_step` floats. The SIMD sets make the sums of a tile on the stack, up to 64 floats an
// element; wider inputs go to the reference.
using UpsampleAddPointwiseKernel = void (*)(const float* coarse, const float* fine, size_t n, int in_step,
                                            const ConvLayer& layer, bool relu, float* out, int out_step);

struct KernelSet {
  const char* name;
  // A variant may handle only some element steps; it hands the others to a narrower one.
  PointwiseKernel pointwise;
  DepthwiseKernel depthwise;
  FirstLayerKernel firstLayer;
  DepthwisePoolKernel depthwisePool;
  UpsampleAddPointwiseKernel upsampleAddPointwise;
};

// Plain reference: the exact summation order, one value at a time.
extern const KernelSet scalar_kernels;
// 128-bit, multiply then add: bit-identical to the reference.
extern const KernelSet sse_kernels;
// 256- and 512-bit with fused multiply-add: one rounding per step fewer, products in the same
// order; a depthwise sum starts from its bias instead of adding it last. The 256-bit ReLU takes
// the larger of a value and its sign alone, which differs only in sending -inf to -0 where the
// reference makes NaN.
extern const KernelSet avx2_kernels;
extern const KernelSet avx512_kernels;

// Every set, narrowest first.
extern const KernelSet* const kernel_sets[4];

// Whether this processor can run a set.
bool kernels_supported(const KernelSet& set);
// The set detection uses, chosen once: the one TV_DETECTOR_KERNELS names (scalar, sse, avx2 or
// avx512) when the processor supports it, else the widest one it supports.
const KernelSet& best_kernels();
// The set `name` asks for when the processor supports it, else the widest one (a name that is not
// a set, or a set the processor lacks, is reported on stderr).
const KernelSet& choose_kernels(const char* name);

// Whole-Blob runs; `out` has the input's rows and columns and the layer's out_channels.
void run_pointwise(const KernelSet& set, const Blob& in, const ConvLayer& layer, bool relu, Blob& out);
void run_depthwise(const KernelSet& set, const Blob& in, const ConvLayer& layer, bool relu, Blob& out);

}  // namespace detector
