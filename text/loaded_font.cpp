/*
 * Loads each font entry's bytes once per process, checks the face's tables before stb_truetype
 * ever reads them, and answers glyph questions from that checked state. load_font looks up or
 * creates a cache slot under one mutex, points data at embedded bytes or a private copy of the
 * file, then runs parse_font, which sets loaded only after every check and stbtt_InitFont pass. A
 * font that fails stays cached with loaded false, so later calls get the same blank font instead
 * of parsing again; glyph_index and check_outline answer 0 or nothing for it.
 */
#include "text/loaded_font.h"

#include <map>
#include <memory>
#include <mutex>

#include "platform/log.h"
#include "platform/platform.h"
#include "text/cff_glyph.h"
#include "text/font_catalogue.h"
#include "text/kerning_tables.h"

namespace text {
namespace {

// The highest Unicode code point; anything above maps to the missing glyph before reaching
// stb_truetype's int parameter.
constexpr uint32_t kMaxCodePoint = 0x10FFFF;

}  // namespace

// Installed fonts are untrusted files: stb_truetype only sees a face whose tables passed the checks
// of font_tables.h, and for CFF outlines of cff_tables.h. Damaged kerning tables are dropped; the
// font draws without kerning.
void parse_font(LoadedFont& font, int32_t face_index) {
  const std::optional<FaceTables> tables = find_face_tables({font.data, font.size}, face_index);
  if (!tables || !required_tables_usable(*tables)) return;
  std::optional<CffOutlines> cff;
  // An empty glyf table means the outlines are CFF, which must pass their own check against the
  // glyph count or the face is rejected.
  if (tables->glyf.empty()) {
    cff = check_cff_table(tables->cff, tables->glyphCount);
    if (!cff) return;
  }
  const int offset = stbtt_GetFontOffsetForIndex(font.data, face_index);
  // stb_truetype must pick exactly the face the checks examined; a negative offset or a different
  // one rejects the face.
  if (offset < 0 || static_cast<uint32_t>(offset) != tables->faceOffset) return;
  if (!stbtt_InitFont(&font.info, font.data, offset)) return;
  // A zero table offset makes stb_truetype skip that table, so a damaged kern or GPOS table only
  // costs kerning.
  if (!kern_usable(tables->kern)) font.info.kern = 0;
  if (!gpos_usable(tables->gpos)) font.info.gpos = 0;
  font.tables = *tables;
  font.cff = std::move(cff);
  // Set last, after every other member is filled in.
  font.loaded = true;
}

std::optional<GlyphOutline> check_outline(const LoadedFont& font, uint32_t glyph) {
  if (!font.loaded) return std::nullopt;
  return font.cff ? check_cff_glyph(*font.cff, glyph) : check_glyph_outline(font.tables, glyph);
}

std::string font_cache_key(const FontEntry& entry) {
  // Faces of one collection file get separate entries, for example "a.ttc#0" and "a.ttc#1".
  if (entry.embeddedSize > 0) return entry.displayName;
  return entry.filePath + "#" + std::to_string(entry.faceIndex);
}

int glyph_index(const LoadedFont& font, uint32_t code_point) {
  if (!font.loaded || code_point > kMaxCodePoint) return 0;
  const int glyph = stbtt_FindGlyphIndex(&font.info, static_cast<int>(code_point));
  // A mapping that names a glyph past glyphCount would reach outside the checked tables, so it
  // falls back to 0.
  return glyph > 0 && glyph < font.tables.glyphCount ? glyph : 0;
}

const LoadedFont* load_font(const FontEntry& entry) {
  if (is_pixel_font(entry)) return nullptr;
  static std::mutex mutex;
  static std::map<std::string, std::unique_ptr<LoadedFont>> cache;
  // Held across loading so that two threads never parse the same font twice.
  std::lock_guard<std::mutex> lock(mutex);
  // operator[] creates an empty slot on first use; a non-null slot means an earlier attempt,
  // successful or not.
  std::unique_ptr<LoadedFont>& slot = cache[font_cache_key(entry)];
  if (slot) return slot.get();
  slot = std::make_unique<LoadedFont>();
  LoadedFont& font = *slot;
  if (entry.embeddedSize > 0) {
    font.data = entry.embeddedData;
    font.size = entry.embeddedSize;
  } else if (auto bytes = platform::read_file(entry.filePath, kMaxFontFileBytes - 1)) {
    font.fileCopy = std::move(*bytes);
    font.data = font.fileCopy.data();
    font.size = font.fileCopy.size();
  }
  parse_font(font, entry.faceIndex);
  // Only the first caller for a key reaches this point, because later calls return at the cache
  // check.
  if (!font.loaded) {
    const std::string file = entry.filePath.empty() ? "built in" : entry.filePath;
    platform::log_once("Tarn Vistara: font \"" + entry.displayName + "\" (" + file +
                       ") cannot be used: the file is unreadable or damaged; text in it is left blank");
  }
  return slot.get();
}

}  // namespace text
