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

}  // namespace tv
