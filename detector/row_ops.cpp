#include "detector/row_ops.h"

#include <climits>
#include <cstddef>
#include <cstdio>

#include <emmintrin.h>

namespace detector {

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

namespace {

// Floats per image row: one float of alignment and one pixel of zeros on the left, then pixels 0
// to 2 * cols of which those beyond the image are zeros, then room for the three floats a gather
// reads past its last tap.
size_t image_row_floats(int cols) { return 1 + size_t(3) * (size_t(2) * size_t(cols) + 2) + 3; }

}  // namespace

ImageConversion::ImageConversion(const unsigned char* image, int width, int height, int row_step, int cols)
    : image_(image),
      width_(width),
      height_(height),
      rowStep_(row_step),
      rows_(image_row_floats(cols) <= size_t(INT_MAX / 4) ? Blob(4, 1, int(image_row_floats(cols))) : Blob()) {}

// Image row y (or zeros outside the image) with pixel x at float 3 * (x + 1) of the row returned;
// the image's pixels begin on a 16-byte boundary, so they are written with aligned stores. Only
// they are ever written: the zeros around them stay from the Blob's creation.
const float* ImageConversion::image_row(int y) {
  if (y < 0 || y >= height_) return rows_.at(0, 3) + 1;
  float* out = rows_.at(0, y % 3) + 1;
  if (held_[y % 3] == y) return out;
  held_[y % 3] = y;
  const unsigned char* in = image_ + int64_t(y) * rowStep_;
  float* f = out + 3;
  const size_t n = size_t(3) * size_t(width_);
  size_t i = 0;
  const __m128i zero = _mm_setzero_si128();
  for (; i + 16 <= n; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
    const __m128i lo = _mm_unpacklo_epi8(v, zero);
    const __m128i hi = _mm_unpackhi_epi8(v, zero);
    _mm_store_ps(f + i, _mm_cvtepi32_ps(_mm_unpacklo_epi16(lo, zero)));
    _mm_store_ps(f + i + 4, _mm_cvtepi32_ps(_mm_unpackhi_epi16(lo, zero)));
    _mm_store_ps(f + i + 8, _mm_cvtepi32_ps(_mm_unpacklo_epi16(hi, zero)));
    _mm_store_ps(f + i + 12, _mm_cvtepi32_ps(_mm_unpackhi_epi16(hi, zero)));
  }
  for (; i < n; ++i) f[i] = float(in[i]);
  return out;
}

void ImageConversion::rows(int j, const float* rows[3]) {
  rows[0] = image_row(2 * j - 1);
  rows[1] = image_row(2 * j);
  rows[2] = image_row(2 * j + 1);
}

void ImageConversion::convert(int j, int first, int count, float* out) {
  const float* rows[3];
  this->rows(j, rows);
  for (int l = first; l < first + count; ++l) {
    // Taps kx = 0-2 of row ky are the nine floats of that row from pixel 2l - 1 on. Channels 0-27
    // go out as seven aligned stores (split and unaligned ones cost twice as much), assembled
    // from the three runs; reading the float before a run is safe, every row starts with a pixel
    // of zeros.
    const float* a = rows[0] + size_t(6) * size_t(l);
    const float* b = rows[1] + size_t(6) * size_t(l);
    const float* c = rows[2] + size_t(6) * size_t(l);
    float* dst = out + size_t(l - first) * 32;
    _mm_store_ps(dst, _mm_loadu_ps(a));
    _mm_store_ps(dst + 4, _mm_loadu_ps(a + 4));
    _mm_store_ps(dst + 8, _mm_move_ss(_mm_loadu_ps(b - 1), _mm_load_ss(a + 8)));
    _mm_store_ps(dst + 12, _mm_loadu_ps(b + 3));
    const __m128 b78 = _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(b + 7)));
    const __m128 c01 = _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(c)));
    _mm_store_ps(dst + 16, _mm_movelh_ps(b78, c01));
    _mm_store_ps(dst + 20, _mm_loadu_ps(c + 2));
    _mm_store_ps(dst + 24, _mm_castsi128_ps(_mm_srli_si128(_mm_castps_si128(_mm_loadu_ps(c + 5)), 4)));
  }
}

void upsample_add_row(const float* coarse, const float* fine, int cols, int step, float* out) {
  for (int c = 0; c < cols; ++c) {
    const float* a = coarse + size_t(c / 2) * step;
    const float* b = fine + size_t(c) * step;
    float* y = out + size_t(c) * step;
    for (int k = 0; k < step; k += 4) _mm_store_ps(y + k, _mm_add_ps(_mm_load_ps(a + k), _mm_load_ps(b + k)));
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

}  // namespace detector
