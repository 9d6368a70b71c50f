#pragma once
#include "detector/blob.h"
#include "detector/layers.h"

namespace tv {

// The two convolution kernels with bias and (optionally) ReLU fused in. `out` is already created
// with the input's rows and columns and the layer's out_channels; its padding stays zero.
// A ReLU multiplies every value that is not greater than 0 by 0, as `relu` does.
using PointwiseKernel = void (*)(const Blob& in, const ConvLayer& layer, bool relu, Blob& out);
using DepthwiseKernel = void (*)(const Blob& in, const ConvLayer& layer, bool relu, Blob& out);

struct KernelSet {
  const char* name;
  // A variant may handle only some channel steps; it falls back to a narrower one for the rest.
  PointwiseKernel pointwise;
  DepthwiseKernel depthwise;
};

// Plain reference: the exact summation order, one value at a time.
extern const KernelSet scalar_kernels;
// 128-bit, multiply then add: bit-identical to the reference.
extern const KernelSet sse_kernels;
// 256- and 512-bit with fused multiply-add: same order, one rounding per step fewer.
extern const KernelSet avx2_kernels;
extern const KernelSet avx512_kernels;

// Whether this processor can run a set.
bool kernels_supported(const KernelSet& set);
// The widest set this processor supports, chosen once.
const KernelSet& best_kernels();

}  // namespace tv
