// The built-in 5 x 7 dot font.
#pragma once

#include <cstdint>
#include <string>

#include "text/line_bitmap.h"

namespace text {

// One line in dots of trunc(R / 10) pixels (1 below R = 20) on an image 10 dots high. Characters
// without a glyph fold to their base letter or draw as "?". Cells past kMaxLineWidth are left out.
LineBitmap render_pixel_line(const std::string& text, int32_t row_height);

}  // namespace text
