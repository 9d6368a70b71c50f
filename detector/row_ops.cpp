#include "detector/row_ops.h"

#include <cstddef>
#include <cstdio>

#include <emmintrin.h>

namespace tv {

bool image_ok(const unsigned char* image, int width, int height, int channels, int pad) {
  static const char* const name = "setDataFrom3x3S2P1to1x1S1P0FromImage";
  if (image == nullptr || width < 1 || height < 1) {
    std::fprintf(stderr, "%s: The input image is empty.\n", name);
    return false;
  }
  if (channels != 3) {
    std::fprintf(stderr, "%s: The input image must be a 3-channel RGB image.\n", name);
    return false;
  }
  if (pad != 32) {
    std::fprintf(stderr, "%s: This version need pad of 32\n", name);
    return false;
  }
  return true;
}

void convert_row(const unsigned char* image, int width, int height, int row_step, int j, float* out, int cols) {
  const unsigned char* rows[3];
  for (int ky = 0; ky < 3; ++ky) {
    const int y = 2 * j - 1 + ky;
    rows[ky] = (y >= 0 && y < height) ? image + int64_t(y) * row_step : nullptr;
  }
  const __m128i zero = _mm_setzero_si128();
  for (int l = 0; l < cols; ++l) {
    float* dst = out + size_t(l) * 32;
    const int x0 = 2 * l - 1;
    // Whole neighbourhood inside the row with 16 bytes readable from its first pixel: convert
    // 12 bytes per tap row at once; the 3 extra floats are overwritten by the next tap row and,
    // after the last, by the zero channels.
    if (x0 >= 0 && 3 * int64_t(x0) + 16 <= 3 * int64_t(width)) {
      for (int ky = 0; ky < 3; ++ky) {
        float* d = dst + 9 * ky;
        if (rows[ky] == nullptr) {
          for (int i = 0; i < 9; ++i) d[i] = 0.f;
          continue;
        }
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[ky] + 3 * x0));
        const __m128i lo = _mm_unpacklo_epi8(v, zero);
        const __m128i hi = _mm_unpackhi_epi8(v, zero);
        _mm_storeu_ps(d, _mm_cvtepi32_ps(_mm_unpacklo_epi16(lo, zero)));
        _mm_storeu_ps(d + 4, _mm_cvtepi32_ps(_mm_unpackhi_epi16(lo, zero)));
        _mm_storeu_ps(d + 8, _mm_cvtepi32_ps(_mm_unpacklo_epi16(hi, zero)));
      }
      for (int i = 27; i < 32; ++i) dst[i] = 0.f;
      continue;
    }
    for (int i = 0; i < 32; ++i) dst[i] = 0.f;
    for (int ky = 0; ky < 3; ++ky) {
      if (rows[ky] == nullptr) continue;
      for (int kx = 0; kx < 3; ++kx) {
        const int x = x0 + kx;
        if (x < 0 || x >= width) continue;
        for (int c = 0; c < 3; ++c) dst[ky * 9 + kx * 3 + c] = float(rows[ky][3 * x + c]);
      }
    }
  }
}

// Within the window a later value replaces the current one only when strictly
// greater: exactly what maxps(later, current) does, NaNs and signed zeros included, so duplicates
// from clamping change nothing.
void pool_row(const float* top, const float* bottom, int in_cols, int step, float* out, int out_cols) {
  for (int c = 0; c < out_cols; ++c) {
    const size_t c0 = size_t(2 * c) * step;
    const size_t c1 = size_t(2 * c + 1 < in_cols ? 2 * c + 1 : in_cols - 1) * step;
    float* y = out + size_t(c) * step;
    for (int k = 0; k < step; k += 4) {
      __m128 m = _mm_load_ps(top + c0 + k);
      m = _mm_max_ps(_mm_load_ps(top + c1 + k), m);
      m = _mm_max_ps(_mm_load_ps(bottom + c0 + k), m);
      m = _mm_max_ps(_mm_load_ps(bottom + c1 + k), m);
      _mm_store_ps(y + k, m);
    }
  }
}

}  // namespace tv
