/*
 * Tests render_row, which places a rendered line at the top left of a width by row-height buffer
 * and reports usedWidth. The pixel font draws at the row height; TrueType draws at 82% of it,
 * truncated. Lines taller than the row lose their bottom rows. Lines wider than the row are shrunk
 * by shrink_line, box-averaged and centred vertically. Empty text or an unloadable font gives an
 * all-zero row with usedWidth 0.
 */
#include <gtest/gtest.h>

#include "text/embedded_fonts.h"
#include "text/pixel_font.h"
#include "text/row_image.h"
#include "text/truetype_line.h"

namespace {

// Like the pixel entry in loaded_font_test, this one has only a display name and no file.
text::FontEntry pixel_font() {
  text::FontEntry entry;
  entry.displayName = "Built-in Pixel";
  return entry;
}

// Rows [first, last] holding any ink, or {-1, -1} for a blank image.
std::pair<int, int> inked_rows(const std::vector<unsigned char>& pixels, int width) {
  int first = -1, last = -1;
  for (int y = 0; y < static_cast<int>(pixels.size()) / width; ++y) {
    for (int x = 0; x < width; ++x) {
      if (pixels[static_cast<size_t>(y) * width + x]) {
        if (first < 0) first = y;
        last = y;
        break;
      }
    }
  }
  return {first, last};
}

// The top-left w x h corner of an image of the given width.
std::vector<unsigned char> corner(const std::vector<unsigned char>& pixels, int width, int w, int h) {
  std::vector<unsigned char> out;
  for (int y = 0; y < h; ++y) {
    out.insert(out.end(), pixels.begin() + static_cast<long>(y) * width,
               pixels.begin() + static_cast<long>(y) * width + w);
  }
  return out;
}

TEST(RowImage, PlacesThePixelFontTopLeft) {
  const text::RowImage row = text::render_row(pixel_font(), "AB", 1024, 48);
  // 52 is the pixel line's own width for "AB" at 48: a 4-pixel margin plus two 24-pixel cells.
  EXPECT_EQ(row.usedWidth, 52.0f);
  ASSERT_EQ(row.pixels.size(), 1024u * 48u);
  // The line is copied unscaled into the top-left 52 x 40.
  EXPECT_EQ(corner(row.pixels, 1024, 52, 40), text::render_pixel_line("AB", 48).pixels);
  // All zeros equal the total minus the ink in the first 40 rows. That holds only if rows 40..47
  // carry no ink.
  EXPECT_EQ(std::count(row.pixels.begin(), row.pixels.end(), 0),
            static_cast<long>(row.pixels.size()) - std::count_if(row.pixels.begin(), row.pixels.begin() + 1024 * 40,
                                                                 [](unsigned char p) { return p != 0; }));
}

TEST(RowImage, DrawsTrueTypeAtEightyTwoPercentOfTheRowAndCutsTallLinesAtTheBottom) {
  const text::FontEntry& anton = text::embedded_fonts()[0];
  // 82% truncated: 48 * 0.82 = 39.36 gives 39, 64 * 0.82 = 52.48 gives 52, and 20 * 0.82 = 16.4
  // gives 16.
  for (const auto& [row_height, pixel_height] : {std::pair{48, 39}, {64, 52}, {20, 16}}) {
    const text::RowImage row = text::render_row(anton, "Hgj", 512, row_height);
    const auto line = text::render_truetype_line(anton, "Hgj", pixel_height);
    ASSERT_TRUE(line);
    EXPECT_EQ(row.usedWidth, static_cast<float>(line->width));
    // Only rows that fit in the row are compared, which lets the 20-pixel case pass despite its
    // taller line.
    const int rows = std::min(row_height, line->height);
    EXPECT_EQ(corner(row.pixels, 512, line->width, rows), corner(line->pixels, line->width, line->width, rows))
        << row_height;
  }
  // The 20-pixel row is shorter than its 24-pixel line: the line's bottom rows are dropped.
  EXPECT_GT(text::render_truetype_line(anton, "Hgj", 16)->height, 20);
}

TEST(RowImage, ShrinksOverWideLinesToTheRowAndCentresThemVertically) {
  const std::string name(300, 'W');
  const text::RowImage pixel = text::render_row(pixel_font(), name, 1024, 48);
  // usedWidth is capped at the row width once the line is shrunk.
  EXPECT_EQ(pixel.usedWidth, 1024.0f);
  // 7204 x 40 scaled by 1024 / 7204 leaves a band of 5 rows, 17..21, centred in the 40-row image;
  // its first row averages the empty top margin.
  EXPECT_EQ(inked_rows(pixel.pixels, 1024), std::make_pair(18, 21));

  const text::RowImage truetype = text::render_row(text::embedded_fonts()[0], name, 1024, 48);
  EXPECT_EQ(truetype.usedWidth, 1024.0f);
  const auto [top, bottom] = inked_rows(truetype.pixels, 1024);
  ASSERT_GE(top, 0);
  const int line_height = text::render_truetype_line(text::embedded_fonts()[0], "W", 39)->height;
  // The shrunk band is centred within the unshrunk line's height, here to within 3 rows.
  EXPECT_NEAR((top + bottom) / 2.0, (line_height - 1) / 2.0, 3.0);
  EXPECT_LT(bottom - top, 10);
  // Ink reaches across the whole row: shrunk, not cut.
  int rightmost = 0;
  for (int y = top; y <= bottom; ++y) {
    for (int x = 0; x < 1024; ++x) {
      if (truetype.pixels[static_cast<size_t>(y) * 1024 + x]) rightmost = std::max(rightmost, x);
    }
  }
  // Ink past column 1000 shows that the whole line was scaled into the row.
  EXPECT_GT(rightmost, 1000);
}

TEST(RowImage, ShrinkAveragesSourceBoxes) {
  text::LineBitmap line;
  line.width = 4;
  line.height = 3;
  line.pixels = {0, 100, 200, 255, 40, 60, 80, 100, 9, 9, 9, 9};
  const text::LineBitmap half = text::shrink_line(line, 2);
  // The width becomes the target; the height is kept and only the inked band shrinks.
  EXPECT_EQ(half.width, 2);
  EXPECT_EQ(half.height, 3);
  // One row of ink (trunc(3 * 0.5)), at row (3 - 1) / 2, from source rows 0 and 1.
  EXPECT_EQ(half.pixels, (std::vector<unsigned char>{0, 0, 50, 158, 0, 0}));

  text::LineBitmap tall;
  tall.width = 3;
  tall.height = 6;
  tall.pixels.assign(18, 0);
  for (int x = 0; x < 3; ++x) tall.pixels[static_cast<size_t>(5) * 3 + x] = 255;
  // Factor 1/3: rows 0..1 of the output come from source rows 0..2 and 3..5.
  const text::LineBitmap third = text::shrink_line(tall, 1);
  // Two output rows of ink (6 / 3), centred at rows 2..3. Row 3 averages a 3 x 3 box with three
  // 255s: 765 / 9 = 85.
  EXPECT_EQ(third.pixels, (std::vector<unsigned char>{0, 0, 0, 85, 0, 0}));
}

TEST(RowImage, EmptyTextAndUnloadableFontsGiveABlankRow) {
  text::FontEntry missing;
  missing.displayName = "Missing";
  missing.filePath = "/nonexistent/font.ttf";
  for (const auto& [font, text] : {std::pair{pixel_font(), std::string()},
                                   {text::embedded_fonts()[0], std::string()},
                                   {missing, std::string("text")}}) {
    // The buffer keeps its full 64 x 16 size even when nothing is drawn.
    const text::RowImage row = text::render_row(font, text, 64, 16);
    EXPECT_EQ(row.usedWidth, 0.0f);
    ASSERT_EQ(row.pixels.size(), 64u * 16u);
    EXPECT_EQ(std::count(row.pixels.begin(), row.pixels.end(), 0), 64 * 16);
  }
}

}  // namespace
