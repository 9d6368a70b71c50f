#include "text/kerning_tables.h"

#include <algorithm>
#include <optional>

namespace text {
namespace {

constexpr uint16_t kPairAdjustment = 2;
// The only value formats stb_truetype applies: an x advance on the first glyph, nothing on the second.
constexpr uint16_t kXAdvanceOnly = 4;

// One past the largest index a coverage table can give (0 for none); nothing when it is damaged.
// Formats other than 1 and 2 give no index, as in stb_truetype.
std::optional<uint32_t> coverage_indices(ByteRange coverage) {
  if (!coverage.has(0, 2)) return std::nullopt;
  const uint64_t count = coverage.u16(2);
  switch (coverage.u16(0)) {
    case 1:
      if (!coverage.has(0, 4 + 2 * count)) return std::nullopt;
      return static_cast<uint32_t>(count);
    case 2: {
      if (!coverage.has(0, 4 + 6 * count)) return std::nullopt;
      uint32_t limit = 0;
      for (uint64_t i = 0; i < count; ++i) {
        const uint32_t start = coverage.u16(4 + 6 * i), end = coverage.u16(6 + 6 * i);
        if (start <= end) limit = std::max(limit, coverage.u16(8 + 6 * i) + (end - start) + 1);
      }
      return limit;
    }
    default: return 0;
  }
}

bool class_definition_usable(ByteRange classes) {
  if (!classes.has(0, 2)) return false;
  switch (classes.u16(0)) {
    case 1: return classes.has(0, 6 + 2 * uint64_t{classes.u16(4)});
    case 2: return classes.has(0, 4 + 6 * uint64_t{classes.u16(2)});
    default: return true;
  }
}

bool pair_subtable_usable(ByteRange table) {
  if (!table.has(0, 4)) return false;
  const auto indices = coverage_indices(table.from(table.u16(2)));
  if (!indices) return false;
  const uint16_t format = table.u16(0);
  if (format != 1 && format != 2) return true;
  if (!table.has(0, 8)) return false;
  if (table.u16(4) != kXAdvanceOnly || table.u16(6) != 0) return true;
  if (format == 1) {
    const uint64_t sets = table.u16(8);
    // stb_truetype reads the pair set offset of a covered glyph before comparing with the count.
    if (*indices > sets || !table.has(0, 10 + 2 * sets)) return false;
    for (uint64_t i = 0; i < sets; ++i) {
      const ByteRange set = table.from(table.u16(10 + 2 * i));
      if (!set.has(0, 2 + 4 * uint64_t{set.u16(0)})) return false;
    }
    return true;
  }
  if (!table.has(0, 16)) return false;
  const uint64_t class1 = table.u16(12), class2 = table.u16(14);
  return class_definition_usable(table.from(table.u16(8))) && class_definition_usable(table.from(table.u16(10))) &&
         table.has(0, 16 + 2 * class1 * class2);
}

}  // namespace

bool kern_usable(ByteRange kern) {
  if (kern.empty()) return true;
  // stb_truetype stops reading at each of these tests, so each guards only what follows it.
  if (!kern.has(0, 4)) return false;
  if (kern.u16(2) < 1) return true;
  if (!kern.has(0, 10)) return false;
  if (kern.u16(8) != 1) return true;
  return kern.has(0, 18 + 6 * uint64_t{kern.u16(10)});
}

bool gpos_usable(ByteRange gpos) {
  if (gpos.empty()) return true;
  if (!gpos.has(0, 4)) return false;
  if (gpos.u16(0) != 1 || gpos.u16(2) != 0) return true;
  if (!gpos.has(0, 10)) return false;
  const ByteRange lookups = gpos.from(gpos.u16(8));
  const uint64_t lookup_count = lookups.u16(0);
  if (!lookups.has(0, 2 + 2 * lookup_count)) return false;
  for (uint64_t i = 0; i < lookup_count; ++i) {
    const ByteRange lookup = lookups.from(lookups.u16(2 + 2 * i));
    if (!lookup.has(0, 6)) return false;
    if (lookup.u16(0) != kPairAdjustment) continue;
    const uint64_t subtables = lookup.u16(4);
    if (!lookup.has(0, 6 + 2 * subtables)) return false;
    for (uint64_t s = 0; s < subtables; ++s) {
      if (!pair_subtable_usable(lookup.from(lookup.u16(6 + 2 * s)))) return false;
    }
  }
  return true;
}

}  // namespace text
