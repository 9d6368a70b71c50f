// Checks of the optional kerning tables stb_truetype reads for pair advances. A damaged kern or
// GPOS table costs the font its kerning, not the font itself.
#pragma once

#include "text/font_bytes.h"

namespace text {

// The first kern subtable, when stb_truetype would use it, holds every pair it announces.
bool kern_usable(ByteRange kern);

// Every pair-adjustment lookup of a GPOS 1.0 table: its subtables, coverage tables, pair sets,
// class definitions and class records lie inside the table, and no coverage index reaches past
// the pair sets it selects from.
bool gpos_usable(ByteRange gpos);

}  // namespace text
