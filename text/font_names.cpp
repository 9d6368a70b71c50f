/*
 * Reads family and style names from font files through a ReadAt callback. font_face_offsets finds
 * each face's start (one face for a plain font, several for a collection), read_face_table finds a
 * table in a face's directory and loads it, read_face_names picks the best record for each name,
 * and face_name cleans the result for display. read_from_memory gives the same callback over a
 * buffer, so bytes already in memory take the same path. The callback checks each read against its
 * source, and lengths inside the loaded name table are checked here.
 */
#include "text/font_names.h"

#include <cstring>

#include "text/clean_name.h"
#include "text/utf8.h"

namespace text {
namespace {

// A directory with no records or with more than this many yields no table.
constexpr uint16_t kMaxTables = 80;

uint16_t be16(const unsigned char* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }

uint32_t be32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 |
         p[3];
}

// Mac OS Roman bytes 0x80..0xFF.
constexpr uint16_t kMacRoman[128] = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1, 0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5,
    0x00E7, 0x00E9, 0x00E8, 0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3, 0x00F2, 0x00F4,
    0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC, 0x2020, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6,
    0x00DF, 0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8, 0x221E, 0x00B1, 0x2264, 0x2265,
    0x00A5, 0x00B5, 0x2202, 0x2211, 0x220F, 0x03C0, 0x222B, 0x00AA, 0x00BA, 0x03A9, 0x00E6, 0x00F8, 0x00BF,
    0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB, 0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5,
    0x0152, 0x0153, 0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7, 0x25CA, 0x00FF, 0x0178, 0x2044,
    0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02, 0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1,
    0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC, 0x00D3, 0x00D4, 0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9,
    0x0131, 0x02C6, 0x02DC, 0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7,
};

// Big-endian UTF-16: a surrogate pair is one code point, an unpaired surrogate U+FFFD.
std::string decode_utf16(const unsigned char* bytes, size_t length) {
  std::string out;
  // Bytes are taken two at a time, and a trailing odd byte is ignored.
  for (size_t i = 0; i + 1 < length; i += 2) {
    const uint32_t unit = be16(bytes + i);
    if (unit >= 0xD800 && unit < 0xDC00 && i + 3 < length) {
      const uint32_t low = be16(bytes + i + 2);
      if (low >= 0xDC00 && low < 0xE000) {
        // For example, D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        append_utf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
        i += 2;
        continue;
      }
    }
    append_utf8(out, unit);
  }
  return out;
}

std::string decode_mac_roman(const unsigned char* bytes, size_t length) {
  std::string out;
  // Bytes below 0x80 are ASCII as they stand, and the rest index the table from 0x80.
  for (size_t i = 0; i < length; ++i) append_utf8(out, bytes[i] < 0x80 ? bytes[i] : kMacRoman[bytes[i] - 0x80]);
  return out;
}

// Unicode records, and the Windows ones in UTF-16 (Symbol, BMP, full repertoire); the other Windows
// encodings are legacy multi-byte sets.
bool is_utf16(uint16_t platform, uint16_t encoding) {
  return platform == 0 || (platform == 3 && (encoding == 0 || encoding == 1 || encoding == 10));
}

// The best text found so far for one name ID and the rank of its record, where 0 means nothing
// yet.
struct NameSlot {
  std::string text;
  int priority = 0;
};

}  // namespace

std::vector<uint32_t> font_face_offsets(const ReadAt& read) {
  unsigned char header[12];
  // A source too short for the 12-byte header has no faces.
  if (!read(0, sizeof header, header)) return {};
  // Without the collection tag, the file is one face starting at offset 0.
  if (std::memcmp(header, "ttcf", 4) != 0) return {0};
  uint32_t count = be32(header + 8);
  // The face count is capped before allocating, so a huge stated count costs at most
  // kMaxCollectionFaces offsets.
  if (count > kMaxCollectionFaces) count = kMaxCollectionFaces;
  std::vector<unsigned char> raw(count * 4);
  if (count > 0 && !read(12, raw.size(), raw.data())) return {};
  std::vector<uint32_t> offsets(count);
  for (uint32_t k = 0; k < count; ++k) offsets[k] = be32(raw.data() + 4 * k);
  return offsets;
}

FaceNames read_face_names(const unsigned char* table, size_t size) {
  NameSlot family, style, typographic_family, typographic_style;
  if (size < 6) return {};
  const uint16_t count = be16(table + 2);
  const size_t string_offset = be16(table + 4);
  size_t next = 6;
  // Records are 12 bytes each after the 6-byte header, and the loop stops at the stated count or
  // at the first record that would run past the table.
  for (uint16_t read = 0; read < count && next + 12 <= size; ++read, next += 12) {
    const unsigned char* record = table + next;
    const uint16_t platform = be16(record), encoding = be16(record + 2), language = be16(record + 4);
    const uint16_t name_id = be16(record + 6), length = be16(record + 8), offset = be16(record + 10);
    NameSlot* slot = name_id == 1    ? &family
                     : name_id == 2  ? &style
                     : name_id == 16 ? &typographic_family
                     : name_id == 17 ? &typographic_style
                                     : nullptr;
    if (!slot) continue;
    // Both terms are 16-bit, so the sum stays small, and a string running past the table is
    // skipped.
    const size_t start = string_offset + offset;
    if (start + length > size) continue;
    const unsigned char* bytes = table + start;
    std::string decoded;
    int priority;
    if (is_utf16(platform, encoding)) {
      decoded = decode_utf16(bytes, length);
      // US-English Windows records rank 3, other UTF-16 records rank 2 and Mac Roman ranks 1. Only
      // nonempty text of a higher rank replaces a slot, so on a tie the first record stays.
      priority = platform == 3 && language == 0x0409 ? 3 : 2;
    } else if (platform == 1 && encoding == 0) {
      decoded = decode_mac_roman(bytes, length);
      priority = 1;
    } else {
      continue;
    }
    if (!decoded.empty() && priority > slot->priority) {
      slot->text = std::move(decoded);
      slot->priority = priority;
    }
  }
  FaceNames names;
  // Typographic names, IDs 16 and 17, win over the legacy IDs 1 and 2 whenever they hold text.
  names.family = typographic_family.text.empty() ? family.text : typographic_family.text;
  names.style = typographic_style.text.empty() ? style.text : typographic_style.text;
  return names;
}

std::string display_name(const FaceNames& names) {
  // Default styles add nothing, so family Foo with style Regular shows as Foo, and with Bold as
  // Foo Bold.
  if (names.style.empty() || names.style == "Regular" || names.style == "Book") return names.family;
  return names.family + " " + names.style;
}

std::vector<unsigned char> read_face_table(const ReadAt& read, uint32_t offset, const char* tag, uint32_t max_bytes) {
  unsigned char offset_table[12];
  if (!read(offset, sizeof offset_table, offset_table)) return {};
  const uint16_t table_count = be16(offset_table + 4);
  if (table_count == 0 || table_count > kMaxTables) return {};
  std::vector<unsigned char> records(static_cast<size_t>(table_count) * 16);
  if (!read(uint64_t{offset} + 12, records.size(), records.data())) return {};
  uint32_t table_offset = 0, table_length = 0;
  // There is no early exit, so when a tag repeats, the last record's offset and length are used.
  for (uint16_t i = 0; i < table_count; ++i) {
    const unsigned char* record = records.data() + 16 * i;
    if (std::memcmp(record, tag, 4) == 0) {
      table_offset = be32(record + 8);
      table_length = be32(record + 12);
    }
  }
  // A missing tag leaves the length at 0, so it and an oversized table both return empty, which
  // face_name treats as no table.
  if (table_length == 0 || table_length > max_bytes) return {};
  std::vector<unsigned char> table(table_length);
  if (!read(table_offset, table.size(), table.data())) return {};
  return table;
}

std::optional<FaceName> face_name(const ReadAt& read, uint32_t offset) {
  const std::vector<unsigned char> table = read_face_table(read, offset, "name", kMaxNameTableBytes);
  if (table.empty()) return std::nullopt;
  const FaceNames names = read_face_names(table.data(), table.size());
  const std::string family = clean_name(names.family);
  // Faces whose cleaned family is empty or starts with a dot are not listed.
  if (family.empty() || family[0] == '.') return std::nullopt;
  FaceName name;
  // raw keeps the uncleaned display name for exact comparison, while shown is its cleaned form.
  name.raw = display_name(names);
  name.shown = clean_name(name.raw);
  return name;
}

ReadAt read_from_memory(const unsigned char* data, size_t size) {
  return [data, size](uint64_t offset, size_t count, unsigned char* out) {
    // The test is written as a subtraction so that offset plus count cannot overflow.
    if (offset > size || count > size - offset) return false;
    if (count > 0) std::memcpy(out, data + offset, count);
    return true;
  };
}

}  // namespace text
