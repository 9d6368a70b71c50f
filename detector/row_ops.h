#pragma once
#include <cstdint>

namespace tv {

// Checks the image conversion's arguments, reporting under its name; false after reporting.
bool image_ok(const unsigned char* image, int width, int height, int channels, int pad);

// Half the image size padded to a multiple of 32: the converted map's rows or columns. In 64 bits
// so absurd sizes fail as an allocation rather than overflow.
inline int padded_half(int size) { return int(((int64_t(size) - 1) / 32 * 32 + 32) / 2); }

// Converted row j: element l gathers the 3x3 neighbourhood of pixel (2l, 2j), channel
// ky * 9 + kx * 3 + byte. Every channel of every element is written; taps outside the image and
// channels 27-31 get 0.
void convert_row(const unsigned char* image, int width, int height, int row_step, int j, float* out, int cols);

// One output row of 2x2 max pooling from input rows `top` and `bottom` (the same row when the
// window is clamped at the bottom).
void pool_row(const float* top, const float* bottom, int in_cols, int step, float* out, int out_cols);

}  // namespace tv
