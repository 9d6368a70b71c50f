// One line of text drawn with a TrueType/OpenType font.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "text/font_entry.h"
#include "text/line_bitmap.h"
#include "text/loaded_font.h"

namespace text {

// Letters the font lacks come from the fallback font at 92 % size. The image has 4 pixels of air
// around the ascent, descent and both ends, and is at most kMaxLineWidth pixels wide: text beyond
// that is left out. Nothing when the font cannot be loaded or the height is negative or above 1024.
std::optional<LineBitmap> render_truetype_line(const FontEntry& font, const std::string& text, int32_t pixel_height);

// The same with the fonts given: font draws the line, fallback (may be null) the letters it lacks.
std::optional<LineBitmap> draw_truetype_line(const LoadedFont& font, const LoadedFont* fallback,
                                             const std::string& text, int32_t pixel_height);

}  // namespace text
