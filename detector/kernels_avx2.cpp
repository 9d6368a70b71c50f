#include <immintrin.h>

#include "detector/kernels.h"

namespace detector {

namespace {

#define TV_SIMD __attribute__((target("avx2,fma")))

struct T {
  using Vec = __m256;
  static constexpr int kLanes = 8;
  // Starting a depthwise sum from its bias spares the multiply-add ports, a run's bottleneck,
  // one addition per output; fused steps differ from the reference in rounding anyway.
  static constexpr bool kBiasFirst = true;
  static constexpr int kRun = 8;
  static constexpr int kTile[5] = {0, 12, 6, 4, 3};
  // Sixty-four filters in tiles of two pixels by four vectors, twice over one list of live inputs:
  // eight sums leave registers for the weights (three pixels would not), and neighbouring pixels
  // are often zero in the same channels, so a tile skips nearly as many inputs as one pixel alone
  // while each weight loaded serves two pixels.
  static constexpr int kSharedTile = 2;
  TV_SIMD static Vec zero() { return _mm256_setzero_ps(); }
  TV_SIMD static Vec load(const float* p) { return _mm256_load_ps(p); }
  TV_SIMD static void store(float* p, Vec v) { _mm256_store_ps(p, v); }
  TV_SIMD static Vec splat(float x) { return _mm256_set1_ps(x); }
  TV_SIMD static Vec madd(Vec acc, Vec a, Vec b) { return _mm256_fmadd_ps(a, b, acc); }
  TV_SIMD static Vec add(Vec a, Vec b) { return _mm256_add_ps(a, b); }
  TV_SIMD static Vec max(Vec a, Vec b) { return _mm256_max_ps(a, b); }
  // The larger of v and its sign alone: two instructions that leave the multiply-add ports free
  // where compare, multiply and blend took three.
  TV_SIMD static Vec relu(Vec v) { return _mm256_max_ps(_mm256_and_ps(v, _mm256_set1_ps(-0.f)), v); }
  TV_SIMD static Vec any_bits(Vec a, Vec b) { return _mm256_or_ps(a, b); }
  // Lanes holding neither +0 nor -0, one bit each.
  TV_SIMD static unsigned nonzero_lanes(Vec v) {
    const Vec magnitude = _mm256_castsi256_ps(_mm256_set1_epi32(0x7fffffff));
    return unsigned(_mm256_movemask_ps(_mm256_cmp_ps(_mm256_and_ps(v, magnitude), _mm256_setzero_ps(), _CMP_NEQ_UQ)));
  }
};

#include "detector/kernels_simd.inc"

// Element steps that are not a multiple of eight floats (the narrow heads) go to the 128-bit set.
TV_SIMD void pointwise_avx2(const float* in, size_t n, int in_step, const ConvLayer& layer, bool relu, float* out,
                            int out_step) {
  if (out_step % T::kLanes != 0) return sse_kernels.pointwise(in, n, in_step, layer, relu, out, out_step);
  pointwise_simd(in, n, in_step, layer, relu, out, out_step);
}

TV_SIMD void depthwise_avx2(const float* const rows[3], int cols, int step, const ConvLayer& layer, bool relu,
                            float* out) {
  if (step % T::kLanes != 0) return sse_kernels.depthwise(rows, cols, step, layer, relu, out);
  depthwise_simd(rows, cols, step, layer, relu, out);
}

TV_SIMD void first_layer_avx2(const float* const rows[3], size_t n, const ConvLayer& layer, bool relu, float* out,
                              int out_step) {
  if (out_step % T::kLanes != 0) return sse_kernels.firstLayer(rows, n, layer, relu, out, out_step);
  first_layer_simd(rows, n, layer, relu, out, out_step);
}

TV_SIMD void depthwise_pool_avx2(const float* const rows[3], int cols, int step, const ConvLayer& layer, bool relu,
                                 const float* top, float* out) {
  if (step % T::kLanes != 0) return sse_kernels.depthwisePool(rows, cols, step, layer, relu, top, out);
  depthwise_pool_simd(rows, cols, step, layer, relu, top, out);
}

// Input steps beyond the stack buffer of a tile go to the narrower set.
TV_SIMD void upsample_add_pointwise_avx2(const float* coarse, const float* fine, size_t n, int in_step,
                                         const ConvLayer& layer, bool relu, float* out, int out_step) {
  if (in_step > 64 || out_step % T::kLanes != 0)
    return sse_kernels.upsampleAddPointwise(coarse, fine, n, in_step, layer, relu, out, out_step);
  upsample_add_pointwise_simd(coarse, fine, n, in_step, layer, relu, out, out_step);
}

#undef TV_SIMD

}  // namespace

const KernelSet avx2_kernels = {"avx2",           pointwise_avx2,      depthwise_avx2,
                                first_layer_avx2, depthwise_pool_avx2, upsample_add_pointwise_avx2};

}  // namespace detector
