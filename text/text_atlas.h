// Rows of text in one single-channel texture, re-rendered and re-uploaded only when they change.
// Every call runs on the thread whose GL context owns the texture.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gl/gl.h"
#include "text/font_entry.h"

namespace text {

struct TextAtlas {
  int32_t width = 0;
  int32_t rowHeight = 0;
  int32_t rows = 0;
  // R8, width x (row_height * rows); row k covers texel rows k * row_height onwards, top line first.
  GLuint texture = 0;
  // Font display name, U+001F, text: what each row shows now; empty for a row never set.
  std::vector<std::string> rowKeys;
  std::vector<float> rowWidths;
};

// Creates the texture (cleared) unless it already exists with exactly these dimensions.
void ensure_atlas(TextAtlas& atlas, int32_t width, int32_t row_height, int32_t rows);

// Shows text in font on row k and answers the pixels of the row it uses (0 for empty text, an
// unloadable font or a row outside the atlas). Setting what a row already shows costs nothing.
float set_row(TextAtlas& atlas, int32_t row, const FontEntry& font, const std::string& text);

// Deletes the texture and forgets the rows, for when the owner's GL resources go away.
void release_atlas(TextAtlas& atlas);

}  // namespace text
