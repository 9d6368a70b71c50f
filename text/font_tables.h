// The tables of one face that stb_truetype reads, located and checked before it sees them.
// stb_truetype follows every offset and count in a font without looking at lengths; installed
// fonts are files anyone can drop into a font folder, so each structure it will read is checked
// here against its table and the file first.
#pragma once

#include <cstdint>
#include <optional>

#include "text/font_bytes.h"

namespace text {

struct FaceTables {
  // Offset of the face inside the file (non-zero in collections).
  uint32_t faceOffset = 0;
  ByteRange cmap, head, hhea, hmtx, maxp, loca, glyf, cff, kern, gpos;
  uint16_t glyphCount = 0;
};

// The face's tables when its collection header and table directory lie inside the file and every
// table it lists does too. Like stb_truetype, the first record of a tag wins. Tables the face lacks
// stay empty.
std::optional<FaceTables> find_face_tables(ByteRange file, int32_t face_index);

// True when the tables stb_truetype needs are present and long enough for every read it makes of
// them: head, hhea, maxp, hmtx for every glyph and a character map (see cmap_usable), and for
// TrueType outlines (a face with glyf) a known loca format and loca for every glyph. A face
// without glyf needs a 'CFF ' table, whose contents check_cff_table (cff_tables.h) checks.
bool required_tables_usable(const FaceTables& tables);

// The character map stb_truetype picks (the last Unicode or Windows-Unicode encoding record) and
// its subtable, in formats 0, 4, 6, 12 or 13, within the cmap table and the subtable's length.
bool cmap_usable(ByteRange cmap);

}  // namespace text
