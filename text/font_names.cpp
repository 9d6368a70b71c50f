#include "text/font_names.h"

#include <cstring>

namespace text {
namespace {

constexpr uint16_t kMaxTables = 80;
constexpr uint32_t kMaxNameTableBytes = 1048576;

uint16_t be16(const unsigned char* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }

uint32_t be32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 |
         p[3];
}

void append_utf8(std::string& out, uint32_t unit) {
  if (unit < 0x80) {
    out += static_cast<char>(unit);
  } else if (unit < 0x800) {
    out += static_cast<char>(0xC0 | unit >> 6);
    out += static_cast<char>(0x80 | (unit & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | unit >> 12);
    out += static_cast<char>(0x80 | (unit >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (unit & 0x3F));
  }
}

struct NameSlot {
  std::string text;
  int priority = 0;
};

}  // namespace

std::vector<uint32_t> font_face_offsets(const ReadAt& read) {
  unsigned char header[12];
  if (!read(0, sizeof header, header)) return {};
  if (std::memcmp(header, "ttcf", 4) != 0) return {0};
  uint32_t count = be32(header + 8);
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
    const size_t start = string_offset + offset;
    if (start + length > size) continue;
    const unsigned char* bytes = table + start;
    std::string decoded;
    int priority;
    if (platform == 0 || platform == 3) {
      // Each UTF-16 unit on its own: names are short, and an unpaired surrogate must not stop the scan.
      for (size_t i = 0; i + 1 < length; i += 2) append_utf8(decoded, be16(bytes + i));
      priority = platform == 3 && language == 0x0409 ? 3 : 2;
    } else if (platform == 1 && encoding == 0 && length > 0) {
      for (size_t i = 0; i < length; ++i) decoded += bytes[i] < 0x80 ? static_cast<char>(bytes[i]) : '?';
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
  names.family = typographic_family.text.empty() ? family.text : typographic_family.text;
  names.style = typographic_style.text.empty() ? style.text : typographic_style.text;
  return names;
}

std::string display_name(const FaceNames& names) {
  if (names.style.empty() || names.style == "Regular" || names.style == "Book") return names.family;
  return names.family + " " + names.style;
}

std::optional<std::string> face_display_name(const ReadAt& read, uint32_t offset) {
  unsigned char offset_table[12];
  if (!read(offset, sizeof offset_table, offset_table)) return std::nullopt;
  const uint16_t table_count = be16(offset_table + 4);
  if (table_count == 0 || table_count > kMaxTables) return std::nullopt;
  std::vector<unsigned char> records(static_cast<size_t>(table_count) * 16);
  if (!read(uint64_t{offset} + 12, records.size(), records.data())) return std::nullopt;
  uint32_t name_offset = 0, name_length = 0;
  for (uint16_t i = 0; i < table_count; ++i) {
    const unsigned char* record = records.data() + 16 * i;
    if (std::memcmp(record, "name", 4) == 0) {
      name_offset = be32(record + 8);
      name_length = be32(record + 12);
    }
  }
  if (name_length == 0 || name_length > kMaxNameTableBytes) return std::nullopt;
  std::vector<unsigned char> table(name_length);
  if (!read(name_offset, table.size(), table.data())) return std::nullopt;
  const FaceNames names = read_face_names(table.data(), table.size());
  if (names.family.empty() || names.family[0] == '.') return std::nullopt;
  return display_name(names);
}

ReadAt read_from_memory(const unsigned char* data, size_t size) {
  return [data, size](uint64_t offset, size_t count, unsigned char* out) {
    if (offset > size || count > size - offset) return false;
    if (count > 0) std::memcpy(out, data + offset, count);
    return true;
  };
}

}  // namespace text
