// Rasterised glyphs, cached process-wide across rows, frames and instances.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "text/loaded_font.h"

namespace text {

// Coverage image of one glyph, placed relative to the pen on the baseline (y0 < 0 above it).
struct GlyphImage {
  int32_t x0 = 0;
  int32_t y0 = 0;
  int32_t width = 0;
  int32_t height = 0;
  std::vector<unsigned char> pixels;
};

// Past this many accounted bytes the whole cache is dropped before the next glyph is stored.
constexpr size_t kGlyphCacheBudget = 50331648;
// Bookkeeping charged per stored glyph on top of its pixels.
constexpr size_t kGlyphOverheadBytes = 104;

// The glyph of code_point at scale, shifted right by shift pixels (quantised to eighths).
// Empty for spaces and glyphs without outline.
GlyphImage glyph_bitmap(const LoadedFont& font, float scale, uint32_t code_point, float shift);

// The uncached image of glyph (an index) at scale, shifted right by shift pixels. Empty when the
// glyph's outline fails its checks, reaches or runs too far in pixels, or its box is not 1..4095
// pixels on each side.
GlyphImage rasterise_glyph(const LoadedFont& font, float scale, int glyph, float shift);

// Bytes the cache accounts for now.
size_t glyph_cache_accounted_bytes();

}  // namespace text
