// Parsed font data shared by every user of a font in the process.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <stb/stb_truetype.h>

#include "text/cff_tables.h"
#include "text/font_entry.h"
#include "text/font_tables.h"
#include "text/glyph_outline.h"

namespace text {

struct LoadedFont {
  // Installed fonts: a private copy of the file. Embedded fonts leave it empty.
  std::vector<unsigned char> fileCopy;
  const unsigned char* data = nullptr;
  size_t size = 0;
  stbtt_fontinfo info{};
  // The checked tables of the face; glyph outlines are checked against them when first drawn.
  FaceTables tables;
  // Faces with CFF outlines: the checked structure their charstrings are read through.
  std::optional<CffOutlines> cff;
  // False for a font that could not be read or parsed; it then draws nothing.
  bool loaded = false;
};

// The cached font of an entry, loading it on first use; null for the pixel font. The object lives
// until the process ends.
const LoadedFont* load_font(const FontEntry& entry);

// Parses face face_index of font.data into the font's tables and parse state; loaded tells whether
// the face passed every check and parsed.
void parse_font(LoadedFont& font, int32_t face_index);

// The outline of glyph (an index) as stb_truetype would decode it from the face's glyf or CFF
// outlines, or nothing when it is damaged or beyond the limits of glyph_outline.h and cff_glyph.h.
// Nothing for a font that is not loaded.
std::optional<GlyphOutline> check_outline(const LoadedFont& font, uint32_t glyph);

// The glyph stb_truetype maps code_point to, or 0 (the missing glyph) when the mapping names a
// glyph the font does not have.
int glyph_index(const LoadedFont& font, uint32_t code_point);

// Cache key: the display name of an embedded font, path + "#" + face index of an installed one.
std::string font_cache_key(const FontEntry& entry);

}  // namespace text
