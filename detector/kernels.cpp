#include "detector/kernels.h"

namespace tv {

bool kernels_supported(const KernelSet& set) {
  if (&set == &avx512_kernels) return __builtin_cpu_supports("avx512f") && kernels_supported(avx2_kernels);
  if (&set == &avx2_kernels) return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
  return true;
}

const KernelSet& best_kernels() {
  static const KernelSet& best = kernels_supported(avx512_kernels) ? avx512_kernels
                                 : kernels_supported(avx2_kernels) ? avx2_kernels
                                                                   : sse_kernels;
  return best;
}

void run_pointwise(const KernelSet& set, const Blob& in, const ConvLayer& layer, bool relu, Blob& out) {
  set.pointwise(in.data, in.elements(), in.step(), layer, relu, out.data, out.step());
}

void run_depthwise(const KernelSet& set, const Blob& in, const ConvLayer& layer, bool relu, Blob& out) {
  for (int r = 0; r < in.rows; ++r) {
    const float* rows[3] = {r > 0 ? in.at(r - 1, 0) : nullptr, in.at(r, 0), r + 1 < in.rows ? in.at(r + 1, 0) : nullptr};
    set.depthwise(rows, in.cols, in.step(), layer, relu, out.at(r, 0));
  }
}

}  // namespace tv
