// Installed font files are untrusted input: anyone can drop a file into a font folder, and the
// whole file reaches the loader and, once chosen, the glyph rasteriser. This target loads the
// input as face 0 and, when it passes the loader's checks, decodes and rasterises its glyphs and
// draws a line of text with it (letters it lacks from the embedded fallback font).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "text/embedded_fonts.h"
#include "text/glyph_cache.h"
#include "text/glyph_outline.h"
#include "text/loaded_font.h"
#include "text/truetype_line.h"

namespace {

// Glyphs decoded and rasterised per input; enough to reach every kind of glyph in small inputs.
constexpr int kGlyphsPerInput = 64;
constexpr int kPixelHeight = 39;

// Kerned pairs, digits, accented letters the fallback has and code points few fonts map.
const char* const kText = "AV To ID 42 0.97 \xC3\x89t\xC3\xA9 Nguy\xE1\xBB\x85n \xE2\x82\xAC \xF0\x9F\x98\x80";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  text::LoadedFont font;
  font.data = data;
  font.size = size;
  text::parse_font(font, 0);
  if (!font.loaded) return 0;

  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&font.info, &ascent, &descent, &gap);
  const float scale = ascent > descent ? static_cast<float>(kPixelHeight) / (ascent - descent) : 0.05f;
  const int glyphs = std::min<int>(font.tables.glyphCount, kGlyphsPerInput);
  for (int g = 0; g < glyphs; ++g) {
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&font.info, g, &advance, &bearing);
    stbtt_GetGlyphKernAdvance(&font.info, g, (g + 1) % glyphs);
    if (text::check_outline(font, static_cast<uint32_t>(g))) {
      stbtt_vertex* vertices = nullptr;
      const int count = stbtt_GetGlyphShape(&font.info, g, &vertices);
      stbtt_FreeShape(&font.info, vertices);
      if (count < 0 || static_cast<uint64_t>(count) > text::kMaxGlyphVertices) std::abort();
    }
    const text::GlyphImage image = text::rasterise_glyph(font, scale, g, 0.375f);
    if (image.pixels.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height)) std::abort();
  }

  const auto line = text::draw_truetype_line(font, text::load_font(text::fallback_font()), kText, kPixelHeight);
  if (line) {
    if (line->width < 8 || line->width > text::kMaxLineWidth || line->height < 8) std::abort();
    if (line->pixels.size() != static_cast<size_t>(line->width) * static_cast<size_t>(line->height)) std::abort();
  }
  return 0;
}
