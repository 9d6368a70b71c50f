// Checks a CFF glyph's Type 2 charstring before stb_truetype interprets it. The check follows the
// charstring exactly as stb_truetype's interpreter does (its operators, argument counts, stack,
// subroutine bias and nesting, hint-mask lengths, flex forms, and its float arithmetic on the
// pen), so it sees every point stb_truetype would make. stb_truetype converts those points to
// integers and stores them in 16 bits, counts on every mask byte being there, and would follow
// subroutine calls that multiply without end; a glyph that would reach any of that is refused.
// Glyphs are checked one at a time when first drawn, like TrueType outlines.
#pragma once

#include <cstdint>
#include <optional>

#include "text/cff_tables.h"
#include "text/glyph_outline.h"

namespace text {

// Subroutine calls nest at most this deep, stb_truetype's own limit.
constexpr int kMaxSubrDepth = 10;
// Operators and operands interpreted for one glyph, subroutines included. Subroutines that call
// others many times over would otherwise make the work grow exponentially with their nesting.
constexpr uint64_t kMaxCharstringSteps = 65536;

// The outline stb_truetype would make of glyph's charstring, or nothing when stb_truetype would
// fail on it (it then draws nothing), when it reads outside its data, or when it exceeds the limits
// above, kMaxGlyphVertices or kMaxOutlineCoordinate. Glyphs past the CharStrings INDEX are refused.
std::optional<GlyphOutline> check_cff_glyph(const CffOutlines& cff, uint32_t glyph);

}  // namespace text
