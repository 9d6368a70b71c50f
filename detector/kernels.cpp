/*
 * Chooses the convolution kernel set for this processor and wraps two of its kernels for whole
 * Blobs. choose_kernels looks a name up in kernel_sets and otherwise falls back to the widest set
 * that kernels_supported allows; best_kernels makes that choice once from the platform switch.
 */
#include "detector/kernels.h"

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "platform/env_switches.h"

namespace detector {

const KernelSet* const kernel_sets[4] = {&scalar_kernels, &sse_kernels, &avx2_kernels, &avx512_kernels};

bool kernels_supported(const KernelSet& set) {
  // The 512-bit set hands narrow element steps to the 256-bit set, so it needs AVX2 and FMA as
  // well.
  if (&set == &avx512_kernels) return __builtin_cpu_supports("avx512f") && kernels_supported(avx2_kernels);
  if (&set == &avx2_kernels) return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
  return true;
}

const KernelSet& choose_kernels(const char* name) {
  const KernelSet& widest = kernels_supported(avx512_kernels) ? avx512_kernels
                            : kernels_supported(avx2_kernels) ? avx2_kernels
                                                              : sse_kernels;
  if (name == nullptr) return widest;
  for (const KernelSet* set : kernel_sets) {
    if (std::strcmp(set->name, name) != 0) continue;
    if (kernels_supported(*set)) return *set;
    std::fprintf(stderr, "TV_DETECTOR_KERNELS: this processor cannot run the %s kernels; using %s\n", name,
                 widest.name);
    return widest;
  }
  std::fprintf(stderr, "TV_DETECTOR_KERNELS: no kernel set is called \"%s\" (scalar, sse, avx2, avx512); using %s\n",
               name, widest.name);
  return widest;
}

const KernelSet& best_kernels() {
  // This is a function-local static, so the switch is read and any message printed only on the
  // first call.
  static const KernelSet& chosen = []() -> const KernelSet& {
    const std::optional<std::string>& name = platform::detector_kernels();
    return choose_kernels(name ? name->c_str() : nullptr);
  }();
  return chosen;
}

void run_pointwise(const KernelSet& set, const Blob& in, const ConvLayer& layer, bool relu, Blob& out) {
  set.pointwise(in.data, in.elements(), in.step(), layer, relu, out.data, out.step());
}

void run_depthwise(const KernelSet& set, const Blob& in, const ConvLayer& layer, bool relu, Blob& out) {
  for (int r = 0; r < in.rows; ++r) {
    // The first and last rows get a null neighbour, which the kernel treats as outside the map.
    const float* rows[3] = {r > 0 ? in.at(r - 1, 0) : nullptr, in.at(r, 0),
                            r + 1 < in.rows ? in.at(r + 1, 0) : nullptr};
    set.depthwise(rows, in.cols, in.step(), layer, relu, out.at(r, 0));
  }
}

}  // namespace detector
