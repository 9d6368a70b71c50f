// Checks a TrueType glyph's outline data before stb_truetype decodes it. stb_truetype trusts the
// point counts, flag runs, coordinates and component references of a glyph; a damaged or hostile
// font could make it read past the glyph, recurse without end through composite glyphs, build
// enormous vertex lists or convert out-of-range coordinates. Glyphs are checked one at a time
// when first drawn, so loading a font stays cheap however many glyphs it has.
#pragma once

#include <cstdint>
#include <optional>

#include "text/font_tables.h"

namespace text {

// Composite glyphs may nest this deep (real fonts use two or three levels).
constexpr int kMaxCompositeDepth = 8;
// Components of one composite glyph.
constexpr int kMaxGlyphComponents = 64;
// Vertices of a whole glyph with its components expanded.
constexpr uint64_t kMaxGlyphVertices = 32768;
// Largest absolute coordinate of any point, in font units. stb_truetype converts computed
// coordinates to 16-bit integers; staying clearly inside that range keeps float rounding from
// tipping a value over.
constexpr double kMaxOutlineCoordinate = 32000.0;

struct GlyphOutline {
  // Largest absolute coordinate of any point, in font units (0 for an empty glyph).
  double extent = 0.0;
  uint64_t vertices = 0;
  // Levels of composite nesting below this glyph (0 for a simple or empty glyph).
  int height = 0;
  // CFF outlines: the length of all segments, curves measured along their control points, in
  // font units. Subroutines let a short charstring repeat long curves thousands of times, and
  // flattening and rasterising cost grows with this length in pixels. glyf outlines, which store
  // every point, leave it 0.
  double length = 0.0;
};

// The outline of glyph as stb_truetype would decode it, or nothing when its data is damaged or
// exceeds the limits above. A glyph index past the font's glyph count, or one with no data, is an
// empty outline.
std::optional<GlyphOutline> check_glyph_outline(const FaceTables& tables, uint32_t glyph);

}  // namespace text
