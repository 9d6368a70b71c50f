#include <immintrin.h>

#include "detector/kernels.h"

namespace detector {

namespace {

#define TV_SIMD __attribute__((target("avx512f,avx2,fma")))

struct T {
  using Vec = __m512;
  static constexpr int kLanes = 16;
  static constexpr bool kBiasFirst = true;
  static constexpr int kRun = 8;
  static constexpr int kTile[5] = {0, 24, 12, 8, 6};
  // Not timed on a processor with these instructions yet: the wide layers keep the plain tiles.
  static constexpr int kSharedTile = 0;
  TV_SIMD static Vec zero() { return _mm512_setzero_ps(); }
  TV_SIMD static Vec load(const float* p) { return _mm512_load_ps(p); }
  TV_SIMD static void store(float* p, Vec v) { _mm512_store_ps(p, v); }
  TV_SIMD static Vec splat(float x) { return _mm512_set1_ps(x); }
  TV_SIMD static Vec madd(Vec acc, Vec a, Vec b) { return _mm512_fmadd_ps(a, b, acc); }
  TV_SIMD static Vec add(Vec a, Vec b) { return _mm512_add_ps(a, b); }
  // As maxps, written as a blend: GCC 12 warns about the undefined source of _mm512_max_ps.
  TV_SIMD static Vec max(Vec a, Vec b) { return _mm512_mask_blend_ps(_mm512_cmp_ps_mask(a, b, _CMP_GT_OQ), b, a); }
  TV_SIMD static Vec relu(Vec v) {
    const Vec zero = _mm512_setzero_ps();
    return _mm512_mask_blend_ps(_mm512_cmp_ps_mask(v, zero, _CMP_GT_OQ), _mm512_mul_ps(v, zero), v);
  }
  TV_SIMD static Vec any_bits(Vec a, Vec b) {
    return _mm512_castsi512_ps(_mm512_or_si512(_mm512_castps_si512(a), _mm512_castps_si512(b)));
  }
  // Lanes holding neither +0 nor -0, one bit each.
  TV_SIMD static unsigned nonzero_lanes(Vec v) {
    return unsigned(_mm512_test_epi32_mask(_mm512_castps_si512(v), _mm512_set1_epi32(0x7fffffff)));
  }
};

#include "detector/kernels_simd.inc"

// Element steps that are not a multiple of sixteen floats go to the 256-bit set.
TV_SIMD void pointwise_avx512(const float* in, size_t n, int in_step, const ConvLayer& layer, bool relu, float* out,
                              int out_step) {
  if (out_step % T::kLanes != 0) return avx2_kernels.pointwise(in, n, in_step, layer, relu, out, out_step);
  pointwise_simd(in, n, in_step, layer, relu, out, out_step);
}

TV_SIMD void depthwise_avx512(const float* const rows[3], int cols, int step, const ConvLayer& layer, bool relu,
                              float* out) {
  if (step % T::kLanes != 0) return avx2_kernels.depthwise(rows, cols, step, layer, relu, out);
  depthwise_simd(rows, cols, step, layer, relu, out);
}

TV_SIMD void first_layer_avx512(const float* const rows[3], size_t n, const ConvLayer& layer, bool relu, float* out,
                                int out_step) {
  if (out_step % T::kLanes != 0) return avx2_kernels.firstLayer(rows, n, layer, relu, out, out_step);
  first_layer_simd(rows, n, layer, relu, out, out_step);
}

TV_SIMD void depthwise_pool_avx512(const float* const rows[3], int cols, int step, const ConvLayer& layer, bool relu,
                                   const float* top, float* out) {
  if (step % T::kLanes != 0) return avx2_kernels.depthwisePool(rows, cols, step, layer, relu, top, out);
  depthwise_pool_simd(rows, cols, step, layer, relu, top, out);
}

// Input steps beyond the stack buffer of a tile go to the narrower set.
TV_SIMD void upsample_add_pointwise_avx512(const float* coarse, const float* fine, size_t n, int in_step,
                                           const ConvLayer& layer, bool relu, float* out, int out_step) {
  if (in_step > 64 || out_step % T::kLanes != 0)
    return avx2_kernels.upsampleAddPointwise(coarse, fine, n, in_step, layer, relu, out, out_step);
  upsample_add_pointwise_simd(coarse, fine, n, in_step, layer, relu, out, out_step);
}

#undef TV_SIMD

}  // namespace

const KernelSet avx512_kernels = {"avx512",           pointwise_avx512,      depthwise_avx512,
                                  first_layer_avx512, depthwise_pool_avx512, upsample_add_pointwise_avx512};

}  // namespace detector
