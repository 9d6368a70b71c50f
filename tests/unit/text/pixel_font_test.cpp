#include <gtest/gtest.h>

#include "text/folding_table.h"
#include "text/pixel_font.h"

namespace {

// The dots of one glyph cell as 7 rows of 5 characters ('#' ink, '.' none), sampled at dot centres.
std::vector<std::string> dots(const text::LineBitmap& line, int cell, int d) {
  std::vector<std::string> rows;
  for (int r = 0; r < 7; ++r) {
    std::string row;
    for (int c = 0; c < 5; ++c) {
      const int x = d + 6 * d * cell + c * d + d / 2, y = 2 * d + r * d + d / 2;
      row += line.pixels[static_cast<size_t>(y) * line.width + x] == 255 ? '#' : '.';
    }
    rows.push_back(row);
  }
  return rows;
}

size_t ink(const text::LineBitmap& line) {
  size_t count = 0;
  for (unsigned char p : line.pixels) count += p != 0;
  return count;
}

TEST(PixelLine, LaysOutCellsOfSixDotsOnTenDotHighImages) {
  const text::LineBitmap ab = text::render_pixel_line("AB", 48);
  EXPECT_EQ(ab.width, 52);
  EXPECT_EQ(ab.height, 40);
  ASSERT_EQ(ab.pixels.size(), 52u * 40u);
  EXPECT_EQ(dots(ab, 0, 4), (std::vector<std::string>{".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}));
  EXPECT_EQ(dots(ab, 1, 4), (std::vector<std::string>{"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."}));
  // Dots are solid d x d squares; the margins, the gaps between cells and the bottom rows stay empty.
  EXPECT_EQ(ink(ab), (18u + 20u) * 16u);
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 52; ++x) {
      const bool margin = y < 8 || y >= 36 || x < 4 || (x >= 24 && x < 28) || x >= 48;
      if (margin) {
        ASSERT_EQ(ab.pixels[static_cast<size_t>(y) * 52 + x], 0) << x << "," << y;
      }
    }
  }

  const struct {
    int rowHeight, width, height;
  } sizes[] = {{12, 13, 10}, {19, 13, 10}, {20, 26, 20}, {64, 78, 60}, {0, 13, 10}};
  for (const auto& s : sizes) {
    const text::LineBitmap line = text::render_pixel_line("AB", s.rowHeight);
    EXPECT_EQ(line.width, s.width) << s.rowHeight;
    EXPECT_EQ(line.height, s.height) << s.rowHeight;
  }
  const text::LineBitmap empty = text::render_pixel_line("", 48);
  EXPECT_EQ(empty.width, 8);
  EXPECT_EQ(ink(empty), 0u);
}

TEST(PixelLine, VeryLongTextIsDrawnOnlyUpToTheLineWidthLimit) {
  // 24-pixel cells: 1365 whole cells fit, the 1366th is cut, and the rest of the text is left out.
  const text::LineBitmap line = text::render_pixel_line(std::string(100000, 'H'), 48);
  EXPECT_EQ(line.width, text::kMaxLineWidth);
  EXPECT_EQ(line.pixels.size(), static_cast<size_t>(text::kMaxLineWidth) * 40);
  const text::LineBitmap h = text::render_pixel_line("H", 48);
  EXPECT_EQ(ink(line), 1365 * ink(h) + 7 * 16);  // the cut cell keeps H's left stem: 7 dots of 4 x 4
}

TEST(PixelLine, MapsCharactersWithoutGlyphsToLookalikes) {
  const std::pair<const char*, const char*> same[] = {
      {"\xC3\x89", "E"},           // É
      {"\xE1\xBB\x87", "e"},       // ệ
      {"\xC4\x90", "D"},           // Đ
      {"\xC4\x91", "d"},           // đ
      {"\xC3\x86\xC3\xA6", "Aa"},  // Æ æ
      {"\xC3\x98\xC3\xB8", "Oo"},  // Ø ø
      {"\xC3\x9F", "s"},           // ß
      {"\xC6\xA0\xC6\xB0", "Ou"},  // Ơ ư (horn)
      {"\xC8\xB3", "y"},           // ȳ, the table's last letter below U+1EA0
      {"\xE1\xBB\xB9", "y"},       // ỹ, its very last
      {"\xC2\xB5\xCE\xBC", "uu"},  // micro, mu
      {"\xC2\xB7\xE2\x80\xA2", ".."},
      {"\xE2\x80\x93\xE2\x80\x94", "--"},
      {"\xE2\x80\x98\xE2\x80\x99", "''"},
      {"\xE2\x80\x9C\xE2\x80\x9D", "\"\""},
      {"\xC2\xBA", "\xC2\xB0"},  // masculine ordinal as degree
      // No glyph and no fold: a question mark.
      {"\xE2\x82\xAC", "?"},                                  // €
      {"\xC3\x90\xC3\x9E\xC3\xBE\xC3\xB0", "????"},           // Ð Þ þ ð
      {"\xC5\x82\xC5\x93\xC4\xB1\xC3\x97\xC3\xB7", "?????"},  // ł œ ı × ÷
      {"\x7F\x1F", "??"},
  };
  for (const auto& [text, drawn_as] : same) {
    EXPECT_EQ(text::render_pixel_line(text, 48).pixels, text::render_pixel_line(drawn_as, 48).pixels) << text;
  }
  // The degree sign has its own glyph, unlike any ASCII one.
  const text::LineBitmap degree = text::render_pixel_line("\xC2\xB0", 12);
  EXPECT_EQ(dots(degree, 0, 1),
            (std::vector<std::string>{".##..", "#..#.", "#..#.", ".##..", ".....", ".....", "....."}));
}

TEST(FoldingTable, HoldsTheGeneratedLettersInOrder) {
  ASSERT_EQ(text::kFoldingTableSize, 341u);
  for (size_t i = 1; i < text::kFoldingTableSize; ++i) {
    EXPECT_LT(text::kFoldingTable[i - 1].codePoint, text::kFoldingTable[i].codePoint);
  }
  auto folded = [](uint16_t cp) {
    for (size_t i = 0; i < text::kFoldingTableSize; ++i) {
      if (text::kFoldingTable[i].codePoint == cp) return text::kFoldingTable[i].letter;
    }
    return '\0';
  };
  EXPECT_EQ(folded(0x00C9), 'E');
  EXPECT_EQ(folded(0x1EC7), 'e');
  EXPECT_EQ(folded(0x0110), 'D');
  EXPECT_EQ(folded(0x01FE), '\0');  // Ǿ decomposes to Ø and a mark, and Ø is no ASCII letter
  EXPECT_EQ(folded(0x00D7), '\0');
  EXPECT_EQ(folded(0x0141), '\0');
}

}  // namespace
