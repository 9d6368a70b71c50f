/*
 * Builds catalogue entries for the fonts linked into the plugin: each declared symbol pair gives
 * one font's bytes and their length, and embedded_fonts wraps them once in a static array that
 * fallback_font indexes.
 */
#include "text/embedded_fonts.h"

// Declares one font's byte array and its size as extern, so their definitions come from another
// translation unit of the build.
#define TV_EMBEDDED_FONT(symbol)       \
  extern const unsigned char symbol[]; \
  extern const unsigned long long symbol##_size;

TV_EMBEDDED_FONT(tv_font_anton)
TV_EMBEDDED_FONT(tv_font_oswald)
TV_EMBEDDED_FONT(tv_font_bebas_neue)
TV_EMBEDDED_FONT(tv_font_be_vietnam_pro_black)
TV_EMBEDDED_FONT(tv_font_archivo_black)
TV_EMBEDDED_FONT(tv_font_share_tech_mono)
TV_EMBEDDED_FONT(tv_font_vt323)
TV_EMBEDDED_FONT(tv_font_press_start_2p)

namespace text {
namespace {

FontEntry embedded(const char* family, const unsigned char* data, unsigned long long size) {
  FontEntry entry;
  // The suffix keeps these names apart from an installed face whose name is just the family.
  entry.displayName = std::string(family) + " (Tarn)";
  entry.embeddedData = data;
  entry.embeddedSize = static_cast<size_t>(size);
  return entry;
}

}  // namespace

const std::array<FontEntry, kEmbeddedFontCount>& embedded_fonts() {
  // A function-local static is initialised once, on the first call, thread-safely, and then
  // returned by reference.
  static const std::array<FontEntry, kEmbeddedFontCount> fonts = {
      embedded("Anton", tv_font_anton, tv_font_anton_size),
      embedded("Oswald", tv_font_oswald, tv_font_oswald_size),
      embedded("Bebas Neue", tv_font_bebas_neue, tv_font_bebas_neue_size),
      embedded("Be Vietnam Pro Black", tv_font_be_vietnam_pro_black, tv_font_be_vietnam_pro_black_size),
      embedded("Archivo Black", tv_font_archivo_black, tv_font_archivo_black_size),
      embedded("Share Tech Mono", tv_font_share_tech_mono, tv_font_share_tech_mono_size),
      embedded("VT323", tv_font_vt323, tv_font_vt323_size),
      embedded("Press Start 2P", tv_font_press_start_2p, tv_font_press_start_2p_size),
  };
  return fonts;
}

// Array index 3 is Be Vietnam Pro Black, catalogue entry 4, because the pixel font comes first.
const FontEntry& fallback_font() { return embedded_fonts()[3]; }

}  // namespace text
