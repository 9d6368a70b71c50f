/*
 * Checks that cmap_has_latin_letters reports letters only in the accepted cases these tests give.
 * Those are a Unicode record (platform 0, or platform 3 with encoding 1 or 10) that maps every one
 * of A–Z or every one of a–z. Symbol, non-Unicode, truncated and out-of-range tables report none.
 * A local builder writes one-record cmap tables in formats 4, 6 and 12 from code-point ranges,
 * numbering glyphs from 1 in range order. The last test passes a whole font file through
 * read_from_memory and face_has_latin_letters, to show that the face's own cmap table decides the
 * answer.
 */
#include <gtest/gtest.h>

#include <vector>

#include "tests/support/font_fixtures.h"
#include "text/latin_letters.h"

namespace {

using text_test::Bytes;
using text_test::put16;
using text_test::put32;

// Inclusive on both ends, so {'A', 'Z'} covers all 26 capitals.
struct Range {
  uint32_t first, last;
};

// A cmap with one record (platform, encoding) whose subtable maps each range to glyphs 1, 2, ...
Bytes cmap(uint16_t format, const std::vector<Range>& ranges, uint16_t platform = 3, uint16_t encoding = 1) {
  // The subtable is built first so that its size is known. The table header then points to offset
  // 12, just past the 4-byte header and the single 8-byte encoding record.
  Bytes sub;
  uint32_t glyph = 1;
  if (format == 4) {
    std::vector<Range> segments = ranges;
    // Format 4 must end with a segment for 0xFFFF. It is appended here and kept out of glyph
    // numbering by the delta chosen for it below.
    segments.push_back({0xFFFF, 0xFFFF});
    const uint32_t count = static_cast<uint32_t>(segments.size());
    put16(sub, 4);
    // Sixteen fixed bytes (seven header fields and the reserved pad) plus 8 per segment for its
    // four arrays; one range plus the terminator gives 16 + 16 = 32.
    put16(sub, 16 + 8 * count);
    put16(sub, 0);
    put16(sub, 2 * count);
    put16(sub, 0);
    put16(sub, 0);
    put16(sub, 0);
    for (const Range& r : segments) put16(sub, r.last);
    put16(sub, 0);
    for (const Range& r : segments) put16(sub, r.first);
    for (const Range& r : segments) {
      // The delta is taken modulo 65536 so that the range's first code lands on the current glyph.
      // For 0x20..0x7E from glyph 1, (1 - 0x20) & 0xFFFF = 0xFFE1, and 0x20 + 0xFFE1 wraps to 1.
      // The terminator's delta of 1 wraps 0xFFFF to glyph 0.
      put16(sub, r.first == 0xFFFF ? 1 : (glyph - r.first) & 0xFFFF);
      glyph += r.last - r.first + 1;
    }
    // Zero range offsets make every lookup use the delta alone.
    for (size_t i = 0; i < segments.size(); ++i) put16(sub, 0);
  } else if (format == 6) {
    put16(sub, 6);
    // Format 6 holds one contiguous run, so only the first range is written: 10 header bytes plus
    // 2 per code, e.g. 'A'..'Z' gives 10 + 52 = 62.
    put16(sub, 10 + 2 * (ranges[0].last - ranges[0].first + 1));
    put16(sub, 0);
    put16(sub, ranges[0].first);
    put16(sub, ranges[0].last - ranges[0].first + 1);
    for (uint32_t c = ranges[0].first; c <= ranges[0].last; ++c) put16(sub, glyph++);
  } else {
    put16(sub, 12);
    put16(sub, 0);
    // Sixteen header bytes plus 12 per group (start, end, first glyph).
    put32(sub, 16 + 12 * static_cast<uint32_t>(ranges.size()));
    put32(sub, 0);
    put32(sub, static_cast<uint32_t>(ranges.size()));
    for (const Range& r : ranges) {
      put32(sub, r.first);
      put32(sub, r.last);
      put32(sub, glyph);
      glyph += r.last - r.first + 1;
    }
  }
  Bytes table;
  put16(table, 0);
  put16(table, 1);
  put16(table, platform);
  put16(table, encoding);
  put32(table, 12);
  table.insert(table.end(), sub.begin(), sub.end());
  return table;
}

bool has_letters(const Bytes& table) { return text::cmap_has_latin_letters(table.data(), table.size()); }

TEST(LatinLetters, NeedsEveryCapitalOrEverySmallLetterInAUnicodeMap) {
  for (uint16_t format : {4, 6, 12}) {
    // 0x20..0x7E holds both alphabets, so this passes either way.
    EXPECT_TRUE(has_letters(cmap(format, {{0x20, 0x7E}}))) << format;
    EXPECT_TRUE(has_letters(cmap(format, {{'A', 'Z'}}))) << format;
    EXPECT_TRUE(has_letters(cmap(format, {{'a', 'z'}}))) << format;
    // One letter short of each alphabet.
    EXPECT_FALSE(has_letters(cmap(format, {{'A', 'Y'}}))) << format;
    EXPECT_FALSE(has_letters(cmap(format, {{'b', 'z'}}))) << format;
    EXPECT_FALSE(has_letters(cmap(format, {{'0', '9'}}))) << format;
  }
  // Symbol fonts: the private-use copy of ASCII, mathematical operators, arrows.
  EXPECT_FALSE(has_letters(cmap(4, {{0xF020, 0xF0FF}}, 3, 0)));
  // Under a Unicode record the same range still maps no code in 'A'..'Z' or 'a'..'z'.
  EXPECT_FALSE(has_letters(cmap(4, {{0xF020, 0xF0FF}})));
  EXPECT_FALSE(has_letters(cmap(12, {{0x2190, 0x22FF}, {0x1D400, 0x1D7FF}})));
  // Letters in a map that is not Unicode do not count; the Unicode platform does.
  EXPECT_FALSE(has_letters(cmap(4, {{0x20, 0x7E}}, 1, 0)));
  EXPECT_TRUE(has_letters(cmap(4, {{0x20, 0x7E}}, 0, 3)));
  EXPECT_TRUE(has_letters(cmap(12, {{0x20, 0x7E}}, 3, 10)));
}

TEST(LatinLetters, DamagedMapsCountAsNoLetters) {
  const Bytes good = cmap(4, {{0x20, 0x7E}});
  EXPECT_FALSE(has_letters({}));
  // Every proper prefix, from zero bytes up to one byte short, must report no letters.
  for (size_t size = 0; size < good.size(); ++size) {
    EXPECT_FALSE(has_letters(Bytes(good.begin(), good.begin() + size))) << size;
  }
  Bytes far = good;
  // Byte 11 is the low byte of the big-endian offset at bytes 8..11. This turns 12 into 255,
  // beyond the 44-byte table.
  far[11] = 0xFF;  // subtable offset past the table
  EXPECT_FALSE(has_letters(far));
  Bytes groups = cmap(12, {{0x20, 0x7E}});
  // Byte 24 is the high byte of the group count at subtable bytes 12..15, so the count becomes
  // 0xFF000001. The answer stays true because the one group present is still read.
  groups[12 + 12] = 0xFF;  // a group count far beyond the table
  EXPECT_TRUE(has_letters(groups));
  // Byte 28 is the high byte of that group's start code, which becomes 0xFF000020.
  groups[12 + 16] = 0xFF;  // the only group now starts past every letter
  EXPECT_FALSE(has_letters(groups));
}

TEST(LatinLetters, ReadsTheCmapOfTheFaceInTheFile) {
  // Parses the file bytes and asks about face 0.
  const auto of = [](const Bytes& file) {
    return text::face_has_latin_letters(text::read_from_memory(file.data(), file.size()), 0);
  };
  text_test::Face face = text_test::named_face(u"Letters");
  EXPECT_TRUE(of(text_test::font_file({face})));
  // Swapping in a symbol-only cmap flips the answer.
  text_test::table(face, "cmap") = cmap(4, {{0xF020, 0xF0FF}}, 3, 0);
  EXPECT_FALSE(of(text_test::font_file({face})));
}

}  // namespace
