// Label and brand text comes from host parameters and may be any bytes. The first byte picks an
// embedded font and one of the two atlas row sizes, the rest is the text; the row must always come
// out well-formed and no wider than the atlas.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "text/embedded_fonts.h"
#include "text/row_image.h"

namespace {

struct RowSize {
  int32_t width, height;
};
// The label atlas and the brand atlas.
constexpr RowSize kRows[] = {{1024, 48}, {2048, 64}};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const text::FontEntry& font = text::embedded_fonts()[data[0] % text::kEmbeddedFontCount];
  const RowSize row = kRows[(data[0] / text::kEmbeddedFontCount) % 2];
  const std::string label(reinterpret_cast<const char*>(data + 1), size - 1);

  const text::RowImage image = text::render_row(font, label, row.width, row.height);
  if (image.pixels.size() != static_cast<size_t>(row.width) * row.height) std::abort();
  if (image.usedWidth < 0.0f || image.usedWidth > row.width) std::abort();
  if (label.empty() && image.usedWidth != 0.0f) std::abort();
  return 0;
}
