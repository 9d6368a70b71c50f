/*
 * Decides whether a face's character map gives a glyph to every letter A to Z or every letter a to
 * z. face_has_latin_letters fetches the cmap through read_face_table; cmap_has_latin_letters tries
 * each Unicode encoding record, and maps_all bounds its subtable by the declared length and looks
 * up the 26 letters with the lookup for format 4, 6 or 12.
 */
#include "text/latin_letters.h"

#include <vector>

#include "text/font_bytes.h"

namespace text {
namespace {

// Stops at the first segment whose end code is not below c; c under that segment's start is
// unmapped. With range 0, 'A' (65) and delta 65507 give (65 + 65507) mod 65536 = 36.
uint32_t format4_glyph(ByteRange t, uint32_t c) {
  const uint32_t seg_x2 = t.u16(6);
  const uint64_t ends = 14, starts = 16 + seg_x2, deltas = starts + seg_x2, ranges = deltas + seg_x2;
  for (uint32_t s = 0; s + 1 < seg_x2; s += 2) {
    if (c > t.u16(ends + s)) continue;
    const uint32_t start = t.u16(starts + s);
    if (c < start) return 0;
    const uint32_t range = t.u16(ranges + s);
    if (range == 0) return (c + t.u16(deltas + s)) & 0xFFFF;
    // A non-zero range offset counts in bytes from its own entry at ranges + s into the glyph
    // array; a 0 found there stays unmapped.
    const uint32_t glyph = t.u16(ranges + s + range + 2 * (c - start));
    return glyph == 0 ? 0 : (glyph + t.u16(deltas + s)) & 0xFFFF;
  }
  return 0;
}

uint32_t format6_glyph(ByteRange t, uint32_t c) {
  const uint32_t first = t.u16(6), count = t.u16(8);
  // With first 32, 'A' (65) reads the entry at byte 10 + 2 × 33 = 76.
  return c >= first && c - first < count ? t.u16(10 + 2 * (c - first)) : 0;
}

uint32_t format12_glyph(ByteRange t, uint32_t c) {
  const uint32_t groups = t.u32(12);
  for (uint64_t g = 0; g < groups && t.has(16 + 12 * g, 12); ++g) {
    const uint64_t at = 16 + 12 * g;
    // Group 65..90 starting at glyph 36 maps 'C' (67) to 38.
    if (c >= t.u32(at) && c <= t.u32(at + 4)) return t.u32(at + 8) + (c - t.u32(at));
  }
  return 0;
}

bool maps_all(ByteRange table, char first) {
  const uint16_t format = table.u16(0);
  // A subtable longer than what is there is damaged: its missing parts must not read as zeros.
  const ByteRange subtable = table.sub(0, format == 12 ? table.u32(4) : table.u16(2));
  if (subtable.empty()) return false;
  // Each of the 26 letters must map to a non-zero glyph; other formats give 0 and fail at once.
  for (char letter = first; letter < first + 26; ++letter) {
    const uint32_t c = static_cast<uint32_t>(letter);
    const uint32_t glyph = format == 4    ? format4_glyph(subtable, c)
                           : format == 6  ? format6_glyph(subtable, c)
                           : format == 12 ? format12_glyph(subtable, c)
                                          : 0;
    if (glyph == 0) return false;
  }
  return true;
}

}  // namespace

bool cmap_has_latin_letters(const unsigned char* cmap, size_t size) {
  const ByteRange table{cmap, size};
  const uint32_t records = table.u16(2);
  // Any qualifying record may match, not only the last one; the walk stops at the first record not
  // fully present.
  for (uint32_t r = 0; r < records && table.has(4 + 8 * r, 8); ++r) {
    const uint64_t record = 4 + 8 * r;
    const uint16_t platform = table.u16(record), encoding = table.u16(record + 2);
    if (platform != 0 && !(platform == 3 && (encoding == 1 || encoding == 10))) continue;
    const ByteRange subtable = table.from(table.u32(record + 4));
    if (maps_all(subtable, 'A') || maps_all(subtable, 'a')) return true;
  }
  return false;
}

bool face_has_latin_letters(const ReadAt& read, uint32_t offset) {
  const std::vector<unsigned char> cmap = read_face_table(read, offset, "cmap", kMaxCmapBytes);
  return cmap_has_latin_letters(cmap.data(), cmap.size());
}

}  // namespace text
