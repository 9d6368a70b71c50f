// Whether a face can write labels: fonts of symbols, dingbats or mathematical signs map no Latin
// letters and would draw every label as empty boxes.
#pragma once

#include <cstdint>

#include "text/font_names.h"

namespace text {

// Larger character maps are not read; the face then counts as having no letters.
constexpr uint32_t kMaxCmapBytes = 4194304;

// True when a Unicode character map (format 4, 6 or 12) of the face maps every letter A-Z or every
// letter a-z to a glyph; caps-only fonts count.
bool face_has_latin_letters(const ReadAt& read, uint32_t offset);

// The same over a cmap table's bytes.
bool cmap_has_latin_letters(const unsigned char* cmap, size_t size);

}  // namespace text
