#include "text/font_tables.h"

#include <algorithm>
#include <cstring>

namespace text {
namespace {

constexpr uint64_t kTableRecordBytes = 16;

// The face's offset in the file: from a collection's offset list, else 0 for face 0 of a single font.
std::optional<uint32_t> face_offset(ByteRange file, int32_t face_index) {
  if (face_index < 0) return std::nullopt;
  if (std::memcmp(file.data, "ttcf", 4) != 0) {
    if (face_index != 0) return std::nullopt;
    return 0;
  }
  if (static_cast<uint64_t>(face_index) >= file.u32(8)) return std::nullopt;
  const uint64_t slot = 12 + 4 * static_cast<uint64_t>(face_index);
  if (!file.has(slot, 4)) return std::nullopt;
  return file.u32(slot);
}

bool format4_usable(ByteRange table) {
  // The 16-bit length of large format-4 subtables wraps in real fonts, so this format is held to
  // the end of the cmap table instead.
  const uint32_t segments = table.u16(6) >> 1;
  const uint32_t search_range = table.u16(8) >> 1;
  const uint32_t entry_selector = table.u16(10);
  const uint32_t range_shift = table.u16(12) >> 1;
  if (segments == 0 || !table.has(0, 16 + 8 * static_cast<uint64_t>(segments))) return false;
  // The furthest segment stb_truetype's binary search can reach with these header values.
  uint32_t furthest = range_shift, step = search_range;
  for (uint32_t k = 0; k < entry_selector && step > 0; ++k) {
    step >>= 1;
    furthest += step;
  }
  if (range_shift >= segments || furthest >= segments) return false;
  const uint64_t end_codes = 14, start_codes = 16 + 2 * uint64_t{segments};
  const uint64_t range_offsets = 16 + 6 * uint64_t{segments};
  for (uint32_t i = 0; i < segments; ++i) {
    const uint32_t start = table.u16(start_codes + 2 * i), last = table.u16(end_codes + 2 * i);
    const uint32_t offset = table.u16(range_offsets + 2 * i);
    if (offset == 0 || start > last) continue;
    // Glyph ids of the segment are read relative to its own idRangeOffset entry.
    const uint64_t last_id = range_offsets + 2 * uint64_t{i} + offset + 2 * uint64_t{last - start};
    if (!table.has(last_id, 2)) return false;
  }
  return true;
}

}  // namespace

std::optional<FaceTables> find_face_tables(ByteRange file, int32_t face_index) {
  if (!file.has(0, 12)) return std::nullopt;
  const auto offset = face_offset(file, face_index);
  if (!offset) return std::nullopt;
  FaceTables face;
  face.faceOffset = *offset;
  const ByteRange header = file.sub(face.faceOffset, 12);
  if (header.empty()) return std::nullopt;
  const uint64_t count = header.u16(4);
  const ByteRange directory = file.sub(face.faceOffset + 12ull, kTableRecordBytes * count);
  if (directory.empty()) return std::nullopt;
  struct Slot {
    const char* tag;
    ByteRange* range;
    bool seen;
  };
  Slot slots[] = {{"cmap", &face.cmap, false}, {"head", &face.head, false}, {"hhea", &face.hhea, false},
                  {"hmtx", &face.hmtx, false}, {"maxp", &face.maxp, false}, {"loca", &face.loca, false},
                  {"glyf", &face.glyf, false}, {"CFF ", &face.cff, false},  {"kern", &face.kern, false},
                  {"GPOS", &face.gpos, false}};
  for (uint64_t i = 0; i < count; ++i) {
    const uint64_t record = kTableRecordBytes * i;
    const uint32_t start = directory.u32(record + 8);
    const ByteRange table = file.sub(start, directory.u32(record + 12));
    if (table.empty()) return std::nullopt;
    for (Slot& slot : slots) {
      if (slot.seen || std::memcmp(directory.data + record, slot.tag, 4) != 0) continue;
      slot.seen = true;
      // stb_truetype reads a table offset of 0 as a missing table.
      if (start != 0) *slot.range = table;
    }
  }
  face.glyphCount = face.maxp.u16(4);
  return face;
}

bool required_tables_usable(const FaceTables& t) {
  // stb_truetype reads CFF outlines only from a face without glyf.
  if ((t.glyf.empty() && t.cff.empty()) || t.cmap.empty()) return false;
  // head: indexToLocFormat at 50; hhea: numberOfHMetrics at 34; maxp: numGlyphs at 4.
  if (!t.head.has(0, 54) || !t.hhea.has(0, 36) || !t.maxp.has(0, 6)) return false;
  if (t.glyphCount == 0) return false;
  const uint64_t glyphs = t.glyphCount;
  if (!t.glyf.empty()) {
    const uint16_t loca_format = t.head.u16(50);
    if (loca_format > 1 || !t.loca.has(0, (glyphs + 1) * (loca_format == 0 ? 2 : 4))) return false;
  }
  const uint64_t long_metrics = t.hhea.u16(34);
  if (long_metrics == 0) return false;
  // Glyphs past the long metrics share the last advance and have a 2-byte side bearing each.
  const uint64_t hmtx_bytes =
      4 * std::min(long_metrics, glyphs) + (glyphs > long_metrics ? 2 * (glyphs - long_metrics) : 0);
  if (!t.hmtx.has(0, hmtx_bytes)) return false;
  return cmap_usable(t.cmap);
}

bool cmap_usable(ByteRange cmap) {
  const uint64_t records = cmap.u16(2);
  if (!cmap.has(0, 4 + 8 * records)) return false;
  uint64_t chosen = 0;
  bool found = false;
  for (uint64_t i = 0; i < records; ++i) {
    const uint64_t record = 4 + 8 * i;
    const uint16_t platform = cmap.u16(record), encoding = cmap.u16(record + 2);
    if (platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10))) {
      chosen = cmap.u32(record + 4);
      found = true;
    }
  }
  const ByteRange table = cmap.from(chosen);
  if (!found || !table.has(0, 4)) return false;
  switch (table.u16(0)) {
    case 0: return table.has(0, table.u16(2));
    case 4: return format4_usable(table);
    case 6: {
      const ByteRange own = table.sub(0, table.u16(2));
      return own.has(0, 10 + 2 * uint64_t{own.u16(8)});
    }
    case 12:
    case 13: {
      const ByteRange own = table.sub(0, table.u32(4));
      return own.has(0, 16 + 12 * uint64_t{own.u32(12)});
    }
    default: return false;
  }
}

}  // namespace text
