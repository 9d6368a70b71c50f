/*
 * Lays one line of text into a fixed W x R coverage image for an atlas row. render_row draws the
 * line with the pixel font or a TrueType font, narrows it with shrink_line when it is wider than
 * the row, then copies it to the top-left corner, dropping rows past R. shrink_line uses a single
 * factor for both axes, so letters keep their shape.
 */
#include "text/row_image.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "text/pixel_font.h"
#include "text/truetype_line.h"

namespace text {
namespace {

// With R = 40 the TrueType line is drawn at 32 pixels; its margins then add to the line's height.
constexpr float kTrueTypeRowFill = 0.82f;

// Source span [first, end) of output index i at factor f, at least one wide, cut at limit.
void source_span(int i, float f, int limit, int* first, int* end) {
  *first = static_cast<int>(i / f);
  *end = std::min(std::max(static_cast<int>((i + 1) / f), *first + 1), limit);
}

}  // namespace

LineBitmap shrink_line(const LineBitmap& line, int32_t width) {
  const float f = static_cast<float>(width) / static_cast<float>(line.width);
  const int ink = std::max(1, static_cast<int>(line.height * f));
  LineBitmap out;
  out.width = width;
  out.height = line.height;
  out.pixels.assign(static_cast<size_t>(width) * line.height, 0);
  const int top = (line.height - ink) / 2;
  for (int r = 0; r < ink; ++r) {
    int y0, y1;
    source_span(r, f, line.height, &y0, &y1);
    for (int c = 0; c < width; ++c) {
      int x0, x1;
      source_span(c, f, line.width, &x0, &x1);
      // A span can be empty when its start already lies at the limit; that pixel stays 0.
      if (y0 >= y1 || x0 >= x1) continue;
      uint64_t sum = 0;
      for (int y = y0; y < y1; ++y) {
        const unsigned char* in = line.pixels.data() + static_cast<size_t>(y) * line.width;
        for (int x = x0; x < x1; ++x) sum += in[x];
      }
      const uint64_t count = static_cast<uint64_t>(y1 - y0) * (x1 - x0);
      out.pixels[static_cast<size_t>(top + r) * width + c] = static_cast<unsigned char>(sum / count);
    }
  }
  return out;
}

RowImage render_row(const FontEntry& font, const std::string& text, int32_t width, int32_t row_height) {
  RowImage row;
  // Sized before any early return, so callers always get width x row_height bytes, even for empty
  // text.
  row.pixels.assign(static_cast<size_t>(std::max(width, 0)) * std::max(row_height, 0), 0);
  if (text.empty() || width <= 0 || row_height <= 0) return row;
  std::optional<LineBitmap> line;
  if (is_pixel_font(font)) {
    line = render_pixel_line(text, row_height);
  } else {
    line = render_truetype_line(font, text, static_cast<int32_t>(row_height * kTrueTypeRowFill));
  }
  if (!line) return row;
  if (line->width > width) line = shrink_line(*line, width);
  const int copy_width = std::min(width, line->width);
  const int copy_rows = std::min(row_height, line->height);
  for (int r = 0; r < copy_rows; ++r) {
    std::memcpy(row.pixels.data() + static_cast<size_t>(r) * width,
                line->pixels.data() + static_cast<size_t>(r) * line->width, copy_width);
  }
  // Includes the line's margins and counts at most width.
  row.usedWidth = static_cast<float>(copy_width);
  return row;
}

}  // namespace text
