/*
 * Tests render_truetype_line against layout values recomputed with stb_truetype. The scale is
 * pixel height / (ascent - descent), the pen starts at x = 4, and the baseline is at trunc(ascent
 * * scale) + 4. The width is trunc(4 + advances + kerning) + 8 and the height is trunc(font height
 * * scale) + 8. Code points the font lacks come from fallback_font at 92% of the pixel height,
 * with no kerning across the switch. glyph_bitmap rounds horizontal shifts to eighths and caches
 * glyphs under a byte budget. Once that budget is passed, the cache is emptied as a whole and
 * rebuilt on demand.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/font_fixtures.h"
#include "text/embedded_fonts.h"
#include "text/glyph_cache.h"
#include "text/loaded_font.h"
#include "text/truetype_line.h"

namespace {

// The asserts below rely on this entry having a kerned A-V pair and no glyph for U+1EC7.
const text::FontEntry& archivo_black() { return text::embedded_fonts()[4]; }

struct Metrics {
  int ascent, descent;
  float scale;
};

// The descent is negative, so ascent - descent is the full font height. For example, 39 / (800 +
// 200) gives 0.039.
Metrics metrics(const text::FontEntry& entry, float pixel_height) {
  const text::LoadedFont* font = text::load_font(entry);
  int ascent, descent, gap;
  stbtt_GetFontVMetrics(&font->info, &ascent, &descent, &gap);
  return {ascent, descent, pixel_height / static_cast<float>(ascent - descent)};
}

// Advance in font units times the scale, left unrounded so that sums truncate only once, as the
// renderer's width does.
float advance(const text::FontEntry& entry, uint32_t cp, float scale) {
  int advance = 0, bearing = 0;
  stbtt_GetCodepointHMetrics(&text::load_font(entry)->info, static_cast<int>(cp), &advance, &bearing);
  return advance * scale;
}

// A negative value pulls the pair closer.
float kerning(const text::FontEntry& entry, uint32_t a, uint32_t b, float scale) {
  return stbtt_GetCodepointKernAdvance(&text::load_font(entry)->info, static_cast<int>(a), static_cast<int>(b)) * scale;
}

// A blank line of the given size with one glyph drawn with its pen at x on the baseline.
std::vector<unsigned char> with_glyph(int width, int height, const text::GlyphImage& glyph, int x, int baseline) {
  std::vector<unsigned char> out(static_cast<size_t>(width) * height, 0);
  for (int r = 0; r < glyph.height; ++r) {
    for (int c = 0; c < glyph.width; ++c) {
      const int px = x + glyph.x0 + c, py = baseline + glyph.y0 + r;
      if (px >= 0 && px < width && py >= 0 && py < height) {
        out[static_cast<size_t>(py) * width + px] = glyph.pixels[static_cast<size_t>(r) * glyph.width + c];
      }
    }
  }
  return out;
}

TEST(TrueTypeLine, EveryEmbeddedFontDrawsALabelWithAirAroundIt) {
  for (const text::FontEntry& entry : text::embedded_fonts()) {
    const auto line = text::render_truetype_line(entry, "ID 42 0.97", 39);
    ASSERT_TRUE(line) << entry.displayName;
    const Metrics m = metrics(entry, 39);
    // (ascent - descent) * scale is 39 up to float error, so the height is 39 or 38 plus 8.
    EXPECT_EQ(line->height, static_cast<int>((m.ascent - m.descent) * m.scale) + 8) << entry.displayName;
    EXPECT_LE(line->height, 48) << entry.displayName;
    int left = line->width, right = -1;
    for (int y = 0; y < line->height; ++y) {
      for (int x = 0; x < line->width; ++x) {
        if (line->pixels[static_cast<size_t>(y) * line->width + x]) {
          left = std::min(left, x);
          right = std::max(right, x);
        }
      }
    }
    ASSERT_GE(right, 0) << entry.displayName << " drew nothing";
    // Ink must stay at least 2 pixels from the left edge and 3 from the right.
    EXPECT_GE(left, 2) << entry.displayName;
    EXPECT_LE(right, line->width - 3) << entry.displayName;

    const auto empty = text::render_truetype_line(entry, "", 39);
    ASSERT_TRUE(empty);
    // trunc(4 + 0) + 8 = 12: an empty line keeps its margins and the full height.
    EXPECT_EQ(empty->width, 12);
    EXPECT_EQ(empty->height, line->height);
    EXPECT_EQ(std::count(empty->pixels.begin(), empty->pixels.end(), 0), 12 * line->height);
  }
}

TEST(TrueTypeLine, AppliesKerningWithinOneFont) {
  const Metrics m = metrics(archivo_black(), 39);
  const float kern = kerning(archivo_black(), 'A', 'V', m.scale);
  ASSERT_LT(kern, -1.0f) << "the test needs a kerned pair";
  const float plain = 4 + advance(archivo_black(), 'A', m.scale) + advance(archivo_black(), 'V', m.scale);
  const auto line = text::render_truetype_line(archivo_black(), "AV", 39);
  ASSERT_TRUE(line);
  // Kerning is added before truncation, so the width is trunc(4 + A + V + kern) + 8.
  EXPECT_EQ(line->width, static_cast<int>(plain + kern) + 8);
}

TEST(TrueTypeLine, DrawsLettersTheFontLacksFromTheFallbackAtNinetyTwoPercent) {
  const uint32_t e_circumflex_dot = 0x1EC7;  // ệ
  const text::LoadedFont* main = text::load_font(archivo_black());
  ASSERT_EQ(stbtt_FindGlyphIndex(&main->info, static_cast<int>(e_circumflex_dot)), 0);
  const text::LoadedFont* fallback = text::load_font(text::fallback_font());
  // load_font caches by key, so the fallback is the very object loaded for embedded entry 3.
  ASSERT_EQ(fallback, text::load_font(text::embedded_fonts()[3]));

  const Metrics m = metrics(archivo_black(), 39);
  // The fallback is scaled for 0.92 * 39 = 35.88 pixels.
  const Metrics f = metrics(text::fallback_font(), 0.92f * 39);
  // The baseline comes from the main font, so the fallback glyph sits on the main line's baseline.
  const int baseline = static_cast<int>(m.ascent * m.scale) + 4;

  const auto line = text::render_truetype_line(archivo_black(), "\xE1\xBB\x87", 39);
  ASSERT_TRUE(line);
  EXPECT_EQ(line->width, static_cast<int>(4 + advance(text::fallback_font(), e_circumflex_dot, f.scale)) + 8);
  const text::GlyphImage glyph = text::glyph_bitmap(*fallback, f.scale, e_circumflex_dot, 0.0f);
  ASSERT_GT(glyph.width, 0);
  // Pixel-exact: the line holds only the fallback glyph, drawn at pen 4 with no shift.
  EXPECT_EQ(line->pixels, with_glyph(line->width, line->height, glyph, 4, baseline));
  // At full size the letter would be visibly larger.
  const text::GlyphImage full = text::glyph_bitmap(*fallback, 39.0f / (f.ascent - f.descent), e_circumflex_dot, 0.0f);
  EXPECT_GT(full.height, glyph.height);

  // No kerning is looked up across the change of font: "V" keeps its plain advance.
  const auto pair = text::render_truetype_line(archivo_black(), "V\xE1\xBB\x87", 39);
  ASSERT_TRUE(pair);
  // The width has no kerning term between 'V' and the fallback letter.
  EXPECT_EQ(pair->width, static_cast<int>(4 + advance(archivo_black(), 'V', m.scale) +
                                          advance(text::fallback_font(), e_circumflex_dot, f.scale)) +
                             8);
}

TEST(TrueTypeLine, FailsForFontsThatCannotBeLoadedOrHaveNoHeight) {
  text::FontEntry missing;
  missing.displayName = "Missing";
  missing.filePath = "/nonexistent/font.ttf";
  EXPECT_FALSE(text::render_truetype_line(missing, "text", 39));
  // A negative pixel height is rejected, like an unloadable font.
  EXPECT_FALSE(text::render_truetype_line(text::embedded_fonts()[0], "text", -20));

  // Ascent equal to descent leaves no scale that could fit the line: the font draws nothing
  // rather than dividing by zero.
  text_test::Face flat = text_test::embedded_face(5);
  for (auto& [tag, table] : flat) {
    if (tag == "hhea") std::fill(table.begin() + 4, table.begin() + 8, 0);
  }
  text_test::TempFolder folder;
  text::FontEntry entry;
  entry.displayName = "Flat";
  entry.filePath = folder.write("flat.ttf", text_test::font_file({flat}));
  // The font still loads; only rendering refuses it.
  ASSERT_TRUE(text::load_font(entry)->loaded);
  EXPECT_FALSE(text::render_truetype_line(entry, "text", 39));
}

TEST(GlyphBitmap, QuantisesShiftsToEighthsAndLeavesSpacesEmpty) {
  const text::LoadedFont& font = *text::load_font(archivo_black());
  const float scale = metrics(archivo_black(), 39).scale;
  auto same = [&](float a, float b) {
    const auto x = text::glyph_bitmap(font, scale, 'k', a), y = text::glyph_bitmap(font, scale, 'k', b);
    return x.x0 == y.x0 && x.width == y.width && x.pixels == y.pixels;
  };
  // Shifts round to the nearest eighth, capped at 7: 0.95 * 8 = 7.6 goes to 7, 0.06 * 8 = 0.48 to
  // 0, and 0.07 * 8 = 0.56 to 1.
  EXPECT_TRUE(same(0.95f, 0.875f));  // step 7, never 8
  EXPECT_TRUE(same(0.06f, 0.0f));
  EXPECT_TRUE(same(0.07f, 0.125f));
  EXPECT_FALSE(same(0.0f, 0.5f));
  // A space has no outline, so it yields an empty image.
  const text::GlyphImage space = text::glyph_bitmap(font, scale, ' ', 0.0f);
  EXPECT_EQ(space.width, 0);
  EXPECT_TRUE(space.pixels.empty());
  const text::GlyphImage k = text::glyph_bitmap(font, scale, 'k', 0.0f);
  // A negative y0 places the glyph's top above the baseline.
  EXPECT_LT(k.y0, 0);
  // Pixels are row-major, width * height bytes.
  EXPECT_EQ(k.pixels.size(), static_cast<size_t>(k.width) * k.height);
}

TEST(GlyphBitmap, EmptiesTheCacheOnceWhenTheBudgetIsExceededAndKeepsWorking) {
  const text::LoadedFont& font = *text::load_font(text::fallback_font());
  // This glyph is cached before the loop fills the cache.
  const text::GlyphImage before = text::glyph_bitmap(font, 0.05f, 'W', 0.0f);
  size_t previous = text::glyph_cache_accounted_bytes(), peak = previous;
  int drops = 0;
  for (int i = 0; i < 10000; ++i) {
    // Distinct scales make every request a new glyph of about 7 kB.
    const float scale = 0.1f + 0.00001f * static_cast<float>(i / 26);
    const text::GlyphImage glyph = text::glyph_bitmap(font, scale, 'A' + i % 26, 0.0f);
    ASSERT_GT(glyph.width, 0);
    const size_t now = text::glyph_cache_accounted_bytes();
    // The accounted size only falls when the cache is emptied.
    if (now < previous) {
      ++drops;
      // Dropped whole: only the glyph just stored is left.
      EXPECT_EQ(now, glyph.pixels.size() + text::kGlyphOverheadBytes);
    }
    peak = std::max(peak, now);
    previous = now;
  }
  EXPECT_EQ(drops, 1);
  // The total passes the budget before the single clear, so the check fires after storing, not
  // before.
  EXPECT_GT(peak, text::kGlyphCacheBudget);
  // A glyph from before the drop renders again, the same as before.
  const text::GlyphImage after = text::glyph_bitmap(font, 0.05f, 'W', 0.0f);
  // The dropped glyph is rendered again with identical pixels and offsets.
  EXPECT_EQ(after.pixels, before.pixels);
  EXPECT_EQ(after.x0, before.x0);
  EXPECT_EQ(after.y0, before.y0);
}

}  // namespace
