#include "text/glyph_cache.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <optional>
#include <tuple>
#include <utility>

namespace text {
namespace {

constexpr int kSubpixelSteps = 8;
constexpr int kMaxGlyphSide = 4095;
// Pixels from the pen an outline may reach: twice the largest glyph image. Flattening and
// rasterising cost grows with an outline's size in pixels, wherever its box says it ends.
constexpr double kMaxOutlineReach = 2.0 * kMaxGlyphSide;
// Pixels of outline (GlyphOutline::length at the scale drawn). The densest real glyphs run to about
// 40 line heights, 40,000 pixels at the largest; past this bound one hostile glyph's first draw
// would hold up the frame for a noticeable time.
constexpr double kMaxOutlineLength = 524288.0;

// Pixels per font unit; far beyond any text size, small enough that every box fits an int.
constexpr float kMaxScale = 1024.0f;

using GlyphKey = std::tuple<const LoadedFont*, float, uint32_t, int>;

struct GlyphCache {
  std::mutex mutex;
  std::map<GlyphKey, GlyphImage> glyphs;
  size_t accountedBytes = 0;
};

GlyphCache& cache() {
  static GlyphCache instance;
  return instance;
}

}  // namespace

GlyphImage rasterise_glyph(const LoadedFont& font, float scale, int glyph, float shift) {
  GlyphImage image;
  if (!font.loaded || glyph < 0 || glyph >= font.tables.glyphCount) return image;
  if (!(scale > 0.0f && scale <= kMaxScale) || !(shift >= 0.0f && shift <= 1.0f)) return image;
  // A damaged outline, or one reaching far beyond any image we would make or too long to
  // rasterise quickly, draws nothing.
  const std::optional<GlyphOutline> outline = check_outline(font, static_cast<uint32_t>(glyph));
  if (!outline || !(outline->extent * scale <= kMaxOutlineReach) || !(outline->length * scale <= kMaxOutlineLength)) {
    return image;
  }
  int x0, y0, x1, y1;
  stbtt_GetGlyphBitmapBoxSubpixel(&font.info, glyph, scale, scale, shift, 0.0f, &x0, &y0, &x1, &y1);
  const int width = x1 - x0, height = y1 - y0;
  if (width < 1 || width > kMaxGlyphSide || height < 1 || height > kMaxGlyphSide) return image;
  image.x0 = x0;
  image.y0 = y0;
  image.width = width;
  image.height = height;
  image.pixels.assign(static_cast<size_t>(width) * height, 0);
  stbtt_MakeGlyphBitmapSubpixel(&font.info, image.pixels.data(), width, height, width, scale, scale, shift, 0.0f,
                                glyph);
  return image;
}

GlyphImage glyph_bitmap(const LoadedFont& font, float scale, uint32_t code_point, float shift) {
  // A scale that is not a finite positive number has no image, and would break the cache's order.
  if (!font.loaded || !(scale > 0.0f && scale <= kMaxScale)) return {};
  const float bounded_shift = shift > 0.0f ? std::min(shift, 1.0f) : 0.0f;
  const int step = std::min(static_cast<int>(kSubpixelSteps * bounded_shift + 0.5f), kSubpixelSteps - 1);
  GlyphCache& c = cache();
  std::lock_guard<std::mutex> lock(c.mutex);
  const GlyphKey key{&font, scale, code_point, step};
  if (auto hit = c.glyphs.find(key); hit != c.glyphs.end()) return hit->second;
  // Dropping everything at once is cheaper than tracking use, and a busy show refills in a frame.
  if (c.accountedBytes > kGlyphCacheBudget) {
    c.glyphs.clear();
    c.accountedBytes = 0;
  }
  GlyphImage image =
      rasterise_glyph(font, scale, glyph_index(font, code_point), static_cast<float>(step) / kSubpixelSteps);
  const GlyphImage& stored = c.glyphs.emplace(key, std::move(image)).first->second;
  c.accountedBytes += stored.pixels.size() + kGlyphOverheadBytes;
  return stored;
}

size_t glyph_cache_accounted_bytes() {
  GlyphCache& c = cache();
  std::lock_guard<std::mutex> lock(c.mutex);
  return c.accountedBytes;
}

}  // namespace text
