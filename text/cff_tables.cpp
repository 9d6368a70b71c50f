#include "text/cff_tables.h"

#include <algorithm>

namespace text {
namespace {

// DICT operators stb_truetype reads; two-byte (12 x) operators carry 0x100.
constexpr int kCharStrings = 17, kPrivate = 18, kSubrs = 19;
constexpr int kEscape = 12;
constexpr int kCharstringType = 0x100 | 6, kFDArray = 0x100 | 36, kFDSelect = 0x100 | 37;
// Real DICTs hold a few dozen entries. stb_truetype scans a CID-keyed glyph's font DICT and
// Private DICT again each time it draws the glyph, so megabytes of DICT would stall every glyph.
constexpr uint64_t kMaxDictBytes = 65536;

uint32_t read_offset(ByteRange bytes, uint64_t at, unsigned size) {
  uint32_t value = 0;
  for (unsigned k = 0; k < size; ++k) value = value << 8 | bytes.u8(at + k);
  return value;
}

// The INDEX at `at`. stb_truetype finds an INDEX's end from its last offset alone and cuts items
// by the offsets around them, so all of them must be in order and inside the table.
std::optional<CffIndex> read_index(ByteRange table, uint64_t at) {
  if (!table.has(at, 2)) return std::nullopt;
  CffIndex index;
  index.count = table.u16(at);
  if (index.count == 0) {
    index.bytes = table.sub(at, 2);
    return index;
  }
  const unsigned size = table.u8(at + 2);
  // stb_truetype asserts on any other offset size.
  if (size < 1 || size > 4) return std::nullopt;
  const uint64_t offsets = at + 3, data = offsets + (uint64_t{index.count} + 1) * size;
  if (!table.has(offsets, data - offsets)) return std::nullopt;
  uint32_t previous = 1;
  for (uint64_t i = 0; i <= index.count; ++i) {
    const uint32_t offset = read_offset(table, offsets + i * size, size);
    // Offsets count from the byte before the data, so the first is 1.
    if (i == 0 ? offset != 1 : offset < previous) return std::nullopt;
    previous = offset;
  }
  if (!table.has(data, previous - 1)) return std::nullopt;
  index.bytes = table.sub(at, data - at + previous - 1);
  return index;
}

uint64_t index_end(const CffIndex& index, ByteRange table) {
  return static_cast<uint64_t>(index.bytes.data - table.data) + index.bytes.size;
}

struct DictOperand {
  // The value as stb_truetype reads it: an unsigned 32-bit integer (so 28 gives 0..65535).
  uint32_t value = 0;
  bool integer = true;
};

struct DictEntry {
  int op = 0;
  std::vector<DictOperand> operands;
};

using Dict = std::vector<DictEntry>;

// Every operand of the DICT complete and of a defined kind, every operator complete. stb_truetype
// asserts on the reserved operand bytes 31 and 255; truncated operands are damage.
std::optional<Dict> parse_dict(ByteRange bytes) {
  if (bytes.size > kMaxDictBytes) return std::nullopt;
  Dict dict;
  DictEntry entry;
  uint64_t at = 0;
  while (at < bytes.size) {
    const uint8_t b0 = bytes.u8(at);
    if (b0 < 28) {
      entry.op = b0;
      ++at;
      if (b0 == kEscape) {
        if (!bytes.has(at, 1)) return std::nullopt;
        entry.op = 0x100 | bytes.u8(at++);
      }
      dict.push_back(std::move(entry));
      entry = DictEntry{};
      continue;
    }
    DictOperand operand;
    if (b0 == 28) {
      if (!bytes.has(at, 3)) return std::nullopt;
      operand.value = bytes.u16(at + 1);
      at += 3;
    } else if (b0 == 29) {
      if (!bytes.has(at, 5)) return std::nullopt;
      operand.value = bytes.u32(at + 1);
      at += 5;
    } else if (b0 == 30) {
      // A real number: packed decimal digits up to the nibble 0xF that ends it.
      operand.integer = false;
      for (++at;; ++at) {
        if (!bytes.has(at, 1)) return std::nullopt;
        const uint8_t nibbles = bytes.u8(at);
        if ((nibbles & 0xF) == 0xF || (nibbles >> 4) == 0xF) break;
      }
      ++at;
    } else if (b0 == 31 || b0 == 255) {
      return std::nullopt;
    } else if (b0 <= 246) {
      operand.value = static_cast<uint32_t>(b0 - 139);
      ++at;
    } else {
      if (!bytes.has(at, 2)) return std::nullopt;
      const int32_t high = (b0 <= 250 ? b0 - 247 : b0 - 251) * 256 + bytes.u8(at + 1) + 108;
      operand.value = static_cast<uint32_t>(b0 <= 250 ? high : -high);
      at += 2;
    }
    entry.operands.push_back(operand);
  }
  // Operands after the last operator belong to no entry.
  if (!entry.operands.empty()) return std::nullopt;
  return dict;
}

enum class Lookup { absent, found, malformed };

// The integers of op's first entry (stb_truetype reads the first) into out, which must take
// exactly count integer operands.
Lookup dict_ints(const Dict& dict, int op, size_t count, uint32_t* out) {
  for (const DictEntry& entry : dict) {
    if (entry.op != op) continue;
    if (entry.operands.size() != count) return Lookup::malformed;
    for (size_t k = 0; k < count; ++k) {
      if (!entry.operands[k].integer) return Lookup::malformed;
      out[k] = entry.operands[k].value;
    }
    return Lookup::found;
  }
  return Lookup::absent;
}

// The local subroutines of a font DICT: an empty INDEX when it has no Private DICT or its
// Private has no Subrs (stb_truetype then finds no local subroutine, so charstrings that call
// one fail their check); nothing when either lies outside the table or is malformed.
std::optional<CffIndex> private_subrs(ByteRange table, const Dict& font_dict) {
  uint32_t place[2] = {0, 0};  // size, offset
  const Lookup found = dict_ints(font_dict, kPrivate, 2, place);
  if (found == Lookup::malformed) return std::nullopt;
  // stb_truetype takes a Private of size or offset 0 as none.
  if (found == Lookup::absent || place[0] == 0 || place[1] == 0) return CffIndex{};
  const ByteRange bytes = table.sub(place[1], place[0]);
  if (bytes.empty()) return std::nullopt;
  const std::optional<Dict> private_dict = parse_dict(bytes);
  if (!private_dict) return std::nullopt;
  uint32_t subrs = 0;
  if (dict_ints(*private_dict, kSubrs, 1, &subrs) == Lookup::malformed) return std::nullopt;
  if (subrs == 0) return CffIndex{};
  // The Subrs offset counts from the start of the Private DICT.
  return read_index(table, uint64_t{place[1]} + subrs);
}

// The font DICT of every glyph. stb_truetype reads FDSelect formats 0 and 3; for any other, or a
// glyph no range covers, it would read a font DICT from before the FDArray's items.
std::optional<std::vector<uint8_t>> read_fdselect(ByteRange fdselect, uint16_t glyph_count, uint32_t font_dicts) {
  std::vector<uint8_t> chosen(glyph_count);
  switch (fdselect.u8(0)) {
    case 0:
      if (!fdselect.has(1, glyph_count)) return std::nullopt;
      for (uint32_t g = 0; g < glyph_count; ++g) chosen[g] = fdselect.u8(1 + g);
      break;
    case 3: {
      const uint64_t ranges = fdselect.u16(1);
      if (!fdselect.has(0, 5 + 3 * ranges)) return std::nullopt;
      // Ranges start at glyph 0 and rise; the sentinel after the last ends it.
      uint32_t start = fdselect.u16(3);
      if (start != 0) return std::nullopt;
      for (uint64_t r = 0; r < ranges; ++r) {
        const uint8_t font_dict = fdselect.u8(5 + 3 * r);
        const uint32_t end = fdselect.u16(6 + 3 * r);
        if (end <= start) return std::nullopt;
        for (uint32_t g = start; g < end && g < glyph_count; ++g) chosen[g] = font_dict;
        start = end;
      }
      if (start < glyph_count) return std::nullopt;
      break;
    }
    default: return std::nullopt;
  }
  for (uint8_t font_dict : chosen) {
    if (font_dict >= font_dicts) return std::nullopt;
  }
  return chosen;
}

}  // namespace

ByteRange CffIndex::item(uint32_t i) const {
  if (i >= count) return {};
  const unsigned size = bytes.u8(2);
  const uint32_t start = read_offset(bytes, 3 + uint64_t{i} * size, size);
  const uint32_t end = read_offset(bytes, 3 + (uint64_t{i} + 1) * size, size);
  const uint64_t data = 3 + (uint64_t{count} + 1) * size;
  return bytes.sub(data + start - 1, end - start);
}

const CffIndex& CffOutlines::local_subrs_of(uint32_t glyph) const {
  static const CffIndex none;
  size_t font_dict = 0;
  if (!glyphFontDict.empty()) {
    if (glyph >= glyphFontDict.size()) return none;
    font_dict = glyphFontDict[glyph];
  }
  return font_dict < localSubrs.size() ? localSubrs[font_dict] : none;
}

std::optional<CffOutlines> check_cff_table(ByteRange cff, uint16_t glyph_count) {
  if (!cff.has(0, 4) || glyph_count == 0) return std::nullopt;
  // The four INDEXes follow each other from the header's stated size, as stb_truetype reads them.
  CffIndex indexes[4];
  uint64_t at = cff.u8(2);
  for (CffIndex& index : indexes) {
    const std::optional<CffIndex> next = read_index(cff, at);
    if (!next) return std::nullopt;
    index = *next;
    at = index_end(index, cff);
  }
  const CffIndex& top_dicts = indexes[1];
  if (top_dicts.count == 0) return std::nullopt;
  const std::optional<Dict> top = parse_dict(top_dicts.item(0));
  if (!top) return std::nullopt;

  uint32_t charstrings = 0, charstring_type = 2, fdarray = 0, fdselect = 0;
  for (const auto& [op, out] : {std::pair{kCharStrings, &charstrings}, std::pair{kCharstringType, &charstring_type},
                                std::pair{kFDArray, &fdarray}, std::pair{kFDSelect, &fdselect}}) {
    if (dict_ints(*top, op, 1, out) == Lookup::malformed) return std::nullopt;
  }
  // stb_truetype interprets Type 2 charstrings only, and refuses a font without them.
  if (charstring_type != 2 || charstrings == 0) return std::nullopt;

  CffOutlines outlines;
  outlines.globalSubrs = indexes[3];
  // stb_truetype reads the Top DICT's Private even in CID-keyed fonts, which then ignore it.
  const std::optional<CffIndex> top_subrs = private_subrs(cff, *top);
  if (!top_subrs) return std::nullopt;
  const std::optional<CffIndex> glyphs = read_index(cff, charstrings);
  // Glyph ids are limited by maxp's count; each needs its charstring.
  if (!glyphs || glyphs->count != glyph_count) return std::nullopt;
  outlines.charstrings = *glyphs;
  if (fdarray == 0) {
    outlines.localSubrs.push_back(*top_subrs);
    return outlines;
  }

  // CID-keyed: each glyph's local subroutines come from the font DICT FDSelect gives it.
  if (fdselect == 0) return std::nullopt;
  const std::optional<CffIndex> font_dicts = read_index(cff, fdarray);
  if (!font_dicts || font_dicts->count == 0) return std::nullopt;
  std::optional<std::vector<uint8_t>> chosen = read_fdselect(cff.from(fdselect), glyph_count, font_dicts->count);
  if (!chosen) return std::nullopt;
  // stb_truetype reads only the font DICTs FDSelect names (at most 256 of any number listed).
  std::vector<bool> named(std::min<uint32_t>(font_dicts->count, 256), false);
  for (uint8_t k : *chosen) named[k] = true;
  outlines.localSubrs.resize(named.size());
  for (uint32_t k = 0; k < named.size(); ++k) {
    if (!named[k]) continue;
    const std::optional<Dict> font_dict = parse_dict(font_dicts->item(k));
    if (!font_dict) return std::nullopt;
    const std::optional<CffIndex> subrs = private_subrs(cff, *font_dict);
    if (!subrs) return std::nullopt;
    outlines.localSubrs[k] = *subrs;
  }
  outlines.glyphFontDict = std::move(*chosen);
  return outlines;
}

}  // namespace text
