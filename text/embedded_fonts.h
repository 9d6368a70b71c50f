// The eight open fonts carried inside the plugin.
#pragma once

#include <array>

#include "text/font_entry.h"

namespace text {

constexpr size_t kEmbeddedFontCount = 8;

// Catalogue entries 1..8, in catalogue order.
const std::array<FontEntry, kEmbeddedFontCount>& embedded_fonts();

// Be Vietnam Pro Black: draws the accented letters other fonts lack.
const FontEntry& fallback_font();

}  // namespace text
