// Checks of a face's 'CFF ' table (the outlines of .otf fonts) before stb_truetype reads it.
// stb_truetype reads the CFF table as if it were 512 MiB long and follows every INDEX, DICT
// offset and font-DICT selector in it without a bound, so each structure it will read is checked
// here against the table first: the INDEXes in the order stb_truetype walks them, the Top DICT's
// CharStrings, Private and Subrs, and for CID-keyed fonts the FDArray and FDSelect.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "text/font_bytes.h"

namespace text {

// One INDEX of the table: count items whose offsets were found in range and in order.
struct CffIndex {
  // From the count to the end of the last item.
  ByteRange bytes;
  uint32_t count = 0;

  // The bytes of item i, as stb_truetype cuts them; empty when i is not below count.
  ByteRange item(uint32_t i) const;
};

// What the charstring check needs of a table that passed.
struct CffOutlines {
  CffIndex charstrings;
  CffIndex globalSubrs;
  // The local subroutines of each font DICT: the Top DICT's alone for name-keyed fonts, one per
  // FDArray entry FDSelect can name for CID-keyed ones. Empty indexes where a font DICT has no
  // Private or no Subrs, or FDSelect never names it.
  std::vector<CffIndex> localSubrs;
  // CID-keyed fonts: the font DICT of every glyph, from FDSelect. Empty for name-keyed fonts.
  std::vector<uint8_t> glyphFontDict;

  // The local subroutines glyph's charstring calls.
  const CffIndex& local_subrs_of(uint32_t glyph) const;
};

// The table's outlines when every structure stb_truetype reads lies inside it and is well formed:
// the header, the Name, Top DICT, String and Global Subr INDEXes in turn, the first Top DICT,
// Type 2 charstrings, a CharStrings INDEX with one item per glyph of maxp, and each Private DICT
// with its Subrs. For CID-keyed fonts (an FDArray in the Top DICT) also the FDArray, an FDSelect
// (format 0 or 3) that gives every glyph one of its font DICTs, and those font DICTs. Nothing
// otherwise.
std::optional<CffOutlines> check_cff_table(ByteRange cff, uint16_t glyph_count);

}  // namespace text
