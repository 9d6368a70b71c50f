// Parsed font data shared by every user of a font in the process.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include <stb/stb_truetype.h>

#include "text/font_entry.h"
#include "text/font_tables.h"

namespace text {

struct LoadedFont {
  // Installed fonts: a private copy of the file. Embedded fonts leave it empty.
  std::vector<unsigned char> file_copy;
  const unsigned char* data = nullptr;
  size_t size = 0;
  stbtt_fontinfo info{};
  // The checked tables of the face; glyph outlines are checked against them when first drawn.
  FaceTables tables;
  // False for a font that could not be read or parsed; it then draws nothing.
  bool loaded = false;
};

// The cached font of an entry, loading it on first use; null for the pixel font. The object lives
// until the process ends.
const LoadedFont* load_font(const FontEntry& entry);

// Parses face face_index of font.data into the font's tables and parse state; loaded tells whether
// the face passed every check and parsed.
void parse_font(LoadedFont& font, int32_t face_index);

// The glyph stb_truetype maps code_point to, or 0 (the missing glyph) when the mapping names a
// glyph the font does not have.
int glyph_index(const LoadedFont& font, uint32_t code_point);

// Cache key: the display name of an embedded font, path + "#" + face index of an installed one.
std::string font_cache_key(const FontEntry& entry);

}  // namespace text
