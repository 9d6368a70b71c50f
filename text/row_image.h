// The CPU half of an atlas row: one line of text laid into a W x R coverage image.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "text/font_entry.h"
#include "text/line_bitmap.h"

namespace text {

struct RowImage {
  // width x row_height bytes, top row first.
  std::vector<unsigned char> pixels;
  float usedWidth = 0.0f;
};

// TrueType fonts are drawn at trunc(0.82 R) pixels, the pixel font in dots of R / 10. A line wider
// than the row is shrunk to fit, a taller one loses its bottom rows; empty text or an unloadable
// font gives an empty row.
RowImage render_row(const FontEntry& font, const std::string& text, int32_t width, int32_t row_height);

// Scales a line narrower than it is, to exactly width columns, by box averaging; the ink keeps its
// aspect and sits centred vertically in an image of the original height.
LineBitmap shrink_line(const LineBitmap& line, int32_t width);

}  // namespace text
