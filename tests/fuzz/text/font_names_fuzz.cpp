// Installed font files are untrusted input: the catalogue reads their headers, table directories,
// name tables and character maps. This target feeds arbitrary bytes through the same path as a
// scanned file and checks every name that would reach a host, a label or a log.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "text/clean_name.h"
#include "text/font_names.h"
#include "text/latin_letters.h"

namespace {

// Strict UTF-8 (no overlong forms, surrogates or values past U+10FFFF), without control or format
// characters clean_name drops, without runs of spaces or spaces at the ends, and within the cap.
bool is_clean(const std::string& name) {
  size_t code_points = 0;
  uint32_t previous = 0;
  for (size_t i = 0; i < name.size(); ++code_points) {
    const unsigned char lead = static_cast<unsigned char>(name[i]);
    size_t length;
    uint32_t c;
    if (lead < 0x80) {
      length = 1, c = lead;
    } else if (lead >= 0xC2 && lead < 0xE0) {
      length = 2, c = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead < 0xF0) {
      length = 3, c = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead < 0xF5) {
      length = 4, c = lead & 0x07u;
    } else {
      return false;
    }
    if (length > name.size() - i) return false;
    for (size_t k = 1; k < length; ++k) {
      const unsigned char next = static_cast<unsigned char>(name[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      c = c << 6 | (next & 0x3Fu);
    }
    const uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < smallest[length] || (c >= 0xD800 && c < 0xE000) || c > 0x10FFFF) return false;
    if (c < 0x20 || (c >= 0x7F && c < 0xA0) || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) ||
        c == 0x200E || c == 0x200F || c == 0x061C || c == 0xFEFF || c == 0x2028 || c == 0x2029) {
      return false;
    }
    if (c == ' ' && (previous == ' ' || i == 0 || i + 1 == name.size())) return false;
    previous = c;
    i += length;
  }
  return code_points <= text::kMaxNameCodePoints;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const text::ReadAt read = text::read_from_memory(data, size);
  const std::vector<uint32_t> offsets = text::font_face_offsets(read);
  if (offsets.size() > text::kMaxCollectionFaces) std::abort();
  for (uint32_t offset : offsets) {
    if (auto name = text::face_name(read, offset)) {
      if (name->shown.empty() || name->shown[0] == '.' || !is_clean(name->shown)) std::abort();
    }
    text::face_has_latin_letters(read, offset);
  }
  // The input as a bare name table and as a bare character map, too.
  const text::FaceNames names = text::read_face_names(data, size);
  for (const std::string& raw : {names.family, names.style, text::display_name(names)}) {
    if (!is_clean(text::clean_name(raw))) std::abort();
  }
  text::cmap_has_latin_letters(data, size);
  return 0;
}
