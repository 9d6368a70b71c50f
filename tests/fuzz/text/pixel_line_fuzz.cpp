// Label text comes from host parameters and may be any bytes. The first byte picks the row height
// (0..79, so every dot size up to 7 and the small-row rule are reached), the rest is the text; the
// line must always come out well-formed.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "text/pixel_font.h"
#include "text/utf8.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const int row_height = data[0] % 80;
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

  const std::vector<uint32_t> code_points = text::decode_utf8(text);
  if (code_points.size() > text.size() || (text.empty() != code_points.empty())) std::abort();
  for (uint32_t cp : code_points) {
    if (cp >= (1u << 21)) std::abort();
  }

  const text::LineBitmap line = text::render_pixel_line(text, row_height);
  const int64_t d = row_height >= 20 ? row_height / 10 : 1;
  const int64_t expected_width =
      std::clamp<int64_t>(d * (6 * static_cast<int64_t>(code_points.size()) + 1), 8, text::kMaxLineWidth);
  if (line.height != 10 * d || line.width != expected_width) std::abort();
  if (line.pixels.size() != static_cast<size_t>(line.width) * static_cast<size_t>(line.height)) std::abort();
  for (unsigned char p : line.pixels) {
    if (p != 0 && p != 255) std::abort();
  }
  return 0;
}
