#include "text/truetype_line.h"

#include <algorithm>
#include <vector>

#include "text/embedded_fonts.h"
#include "text/glyph_cache.h"
#include "text/loaded_font.h"
#include "text/utf8.h"

namespace text {
namespace {

constexpr int kMargin = 4;
constexpr float kFallbackSize = 0.92f;
// Far above any row height; bounds the line's height and every glyph scale.
constexpr int32_t kMaxPixelHeight = 1024;
// Pens may run this far left of the line (negative advances) before glyphs are no longer drawn.
constexpr float kMaxPenLead = static_cast<float>(kMaxLineWidth);

struct Face {
  const LoadedFont* font = nullptr;
  float scale = 0.0f;
  int ascent = 0;
  int descent = 0;
};

// The font scaled so that ascent - descent spans pixel_height; nothing for a face without
// vertical extent, which no scale could fit.
std::optional<Face> scaled_face(const LoadedFont* font, float pixel_height) {
  Face face{font};
  int gap = 0;
  stbtt_GetFontVMetrics(&font->info, &face.ascent, &face.descent, &gap);
  if (face.ascent - face.descent <= 0) return std::nullopt;
  face.scale = pixel_height / static_cast<float>(face.ascent - face.descent);
  return face;
}

// Puts the glyph with its pen at (x, baseline), keeping the larger coverage where glyphs overlap;
// pixels outside the line are dropped.
void draw_glyph(LineBitmap& line, const GlyphImage& glyph, int x, int baseline) {
  for (int r = 0; r < glyph.height; ++r) {
    const int y = baseline + glyph.y0 + r;
    if (y < 0 || y >= line.height) continue;
    unsigned char* out = line.pixels.data() + static_cast<size_t>(y) * line.width;
    const unsigned char* in = glyph.pixels.data() + static_cast<size_t>(r) * glyph.width;
    for (int c = 0; c < glyph.width; ++c) {
      const int column = x + glyph.x0 + c;
      if (column >= 0 && column < line.width) out[column] = std::max(out[column], in[c]);
    }
  }
}

}  // namespace

std::optional<LineBitmap> render_truetype_line(const FontEntry& entry, const std::string& text, int32_t pixel_height) {
  const LoadedFont* font = load_font(entry);
  if (!font) return std::nullopt;
  return draw_truetype_line(*font, load_font(fallback_font()), text, pixel_height);
}

std::optional<LineBitmap> draw_truetype_line(const LoadedFont& font, const LoadedFont* fallback_font,
                                             const std::string& text, int32_t pixel_height) {
  if (pixel_height < 0 || pixel_height > kMaxPixelHeight || !font.loaded) return std::nullopt;
  const auto scaled = scaled_face(&font, static_cast<float>(pixel_height));
  if (!scaled) return std::nullopt;
  const Face main = *scaled;

  Face fallback;
  if (fallback_font && fallback_font->loaded) {
    if (auto face = scaled_face(fallback_font, kFallbackSize * pixel_height)) fallback = *face;
  }

  const int baseline = static_cast<int>(main.ascent * main.scale) + kMargin;
  LineBitmap line;
  line.height = static_cast<int>((main.ascent - main.descent) * main.scale) + 2 * kMargin;

  const std::vector<uint32_t> code_points = decode_utf8(text);
  if (code_points.empty()) {
    line.width = 12;
    line.pixels.assign(static_cast<size_t>(line.width) * line.height, 0);
    return line;
  }

  const size_t n = code_points.size();
  std::vector<const Face*> faces(n, &main);
  std::vector<int> glyphs(n);
  for (size_t i = 0; i < n; ++i) {
    glyphs[i] = glyph_index(*main.font, code_points[i]);
    if (code_points[i] > 127 && fallback.font && glyphs[i] == 0) {
      if (int g = glyph_index(*fallback.font, code_points[i]); g != 0) {
        faces[i] = &fallback;
        glyphs[i] = g;
      }
    }
  }

  std::vector<float> advances(n);
  float total = 0.0f;
  for (size_t i = 0; i < n; ++i) {
    const Face& face = *faces[i];
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&face.font->info, glyphs[i], &advance, &bearing);
    advances[i] = advance * face.scale;
    // Kerning pairs belong to one font; across a font change there is none.
    if (i + 1 < n && faces[i + 1] == faces[i]) {
      advances[i] += stbtt_GetGlyphKernAdvance(&face.font->info, glyphs[i], glyphs[i + 1]) * face.scale;
    }
    total += advances[i];
  }
  // Negative advances can make the sum negative; the comparisons also catch a sum that is not finite.
  const float ink_end = kMargin + total;
  const float capped_end = ink_end > 0.0f ? std::min(ink_end, static_cast<float>(kMaxLineWidth - 2 * kMargin)) : 0.0f;
  line.width = std::max(8, static_cast<int>(capped_end) + 2 * kMargin);
  line.pixels.assign(static_cast<size_t>(line.width) * line.height, 0);

  float pen = kMargin;
  for (size_t i = 0; i < n; ++i) {
    // Pens far outside the line (past its cap, or pushed back by negative advances) draw nothing.
    if (pen > -kMaxPenLead && pen < static_cast<float>(line.width)) {
      const int x = static_cast<int>(pen);
      draw_glyph(line, glyph_bitmap(*faces[i]->font, faces[i]->scale, code_points[i], pen - x), x, baseline);
    }
    pen += advances[i];
  }
  return line;
}

}  // namespace text
