#include <immintrin.h>

#include "detector/kernels.h"

namespace detector {

namespace {

// 128-bit SSE is part of every x86-64 processor: no target attribute needed.
#define TV_SIMD

struct T {
  using Vec = __m128;
  static constexpr int kLanes = 4;
  // Bit-identical to the reference, so the bias comes last as there.
  static constexpr bool kBiasFirst = false;
  static constexpr int kRun = 4;
  static constexpr int kTile[5] = {0, 8, 4, 3, 2};
  // Thirty-two and sixty-four filters in two-pixel tiles that skip the inputs zero in both pixels.
  static constexpr int kSharedTile = 2;
  static Vec zero() { return _mm_setzero_ps(); }
  static Vec load(const float* p) { return _mm_load_ps(p); }
  static void store(float* p, Vec v) { _mm_store_ps(p, v); }
  static Vec splat(float x) { return _mm_set1_ps(x); }
  // Multiply, then add: two roundings, exactly as the reference.
  static Vec madd(Vec acc, Vec a, Vec b) { return _mm_add_ps(acc, _mm_mul_ps(a, b)); }
  static Vec add(Vec a, Vec b) { return _mm_add_ps(a, b); }
  static Vec max(Vec a, Vec b) { return _mm_max_ps(a, b); }
  static Vec relu(Vec v) {
    const Vec keep = _mm_cmpgt_ps(v, _mm_setzero_ps());
    return _mm_or_ps(_mm_and_ps(keep, v), _mm_andnot_ps(keep, _mm_mul_ps(v, _mm_setzero_ps())));
  }
  static Vec any_bits(Vec a, Vec b) { return _mm_or_ps(a, b); }
  // Lanes holding neither +0 nor -0, one bit each.
  static unsigned nonzero_lanes(Vec v) {
    const Vec magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
    return unsigned(_mm_movemask_ps(_mm_cmpneq_ps(_mm_and_ps(v, magnitude), _mm_setzero_ps())));
  }
};

#include "detector/kernels_simd.inc"

// Input steps beyond the stack buffer of a tile go to the narrower set.
TV_SIMD void upsample_add_pointwise_sse(const float* coarse, const float* fine, size_t n, int in_step,
                                        const ConvLayer& layer, bool relu, float* out, int out_step) {
  if (in_step > 64) return scalar_kernels.upsampleAddPointwise(coarse, fine, n, in_step, layer, relu, out, out_step);
  upsample_add_pointwise_simd(coarse, fine, n, in_step, layer, relu, out, out_step);
}

#undef TV_SIMD

}  // namespace

const KernelSet sse_kernels = {
    "sse", pointwise_simd, depthwise_simd, first_layer_simd, depthwise_pool_simd, upsample_add_pointwise_sse};

}  // namespace detector
