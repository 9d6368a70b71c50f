#pragma once
#include <cstdint>

#include "detector/blob.h"

namespace detector {

// Checks the image conversion's arguments, reporting under its name; false after reporting.
bool image_ok(const unsigned char* image, int width, int height, int channels, int pad);

// Half the image size padded to a multiple of 32: the converted map's rows or columns. In 64 bits
// so absurd sizes fail as an allocation rather than overflow.
inline int padded_half(int size) { return int(((int64_t(size) - 1) / 32 * 32 + 32) / 2); }

// The image conversion a row at a time. Converted row j: element l gathers the 3x3 neighbourhood
// of pixel (2l, 2j), channel ky * 9 + kx * 3 + byte; channels 0-27 of every element are written,
// taps outside the image and channel 27 with 0, and channels 28-31 left as they are (zero in a
// zero-filled row, where they never change). Each image row is turned into floats once and
// kept while the converted rows that use it are made (consecutive ones share a row), so gathering
// an element is copying three runs of nine floats.
class ImageConversion {
 public:
  // `cols`: elements per converted row.
  ImageConversion(const unsigned char* image, int width, int height, int row_step, int cols);
  bool ok() const { return !rows_.empty(); }  // false when the row storage could not be allocated
  // Elements first to first + count - 1 of converted row j. Asked for row by row in increasing
  // order, every image row is converted once.
  void convert(int j, int first, int count, float* out);
  // The image rows converted row j gathers from, as floats: element l's taps of row ky are the
  // nine floats from rows[ky][6 * l] on (the first layer's kernels read them from there).
  void rows(int j, const float* rows[3]);

 private:
  const float* image_row(int y);

  const unsigned char* image_;
  int width_, height_, rowStep_;
  Blob rows_;                   // image rows 3k, 3k + 1 and 3k + 2 as floats in elements 0-2, zeros in 3
  int held_[3] = {-1, -1, -1};  // the image row each of elements 0-2 holds
};

// One row of elementAdd(upsampleX2(coarse), fine): element c is coarse element c / 2 plus fine
// element c, for `cols` elements of `step` floats.
void upsample_add_row(const float* coarse, const float* fine, int cols, int step, float* out);

// One output row of 2x2 max pooling from input rows `top` and `bottom` (the same row when the
// window is clamped at the bottom).
void pool_row(const float* top, const float* bottom, int in_cols, int step, float* out, int out_cols);

}  // namespace detector
