// Installed fonts are files anyone can write: damaged or hostile ones must never make the renderer
// read outside the font, recurse without end or allocate without bound. Each case is a small valid
// face with one structure broken the way a crafted file would break it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <list>

#include "tests/support/font_fixtures.h"
#include "text/embedded_fonts.h"
#include "text/font_tables.h"
#include "text/glyph_cache.h"
#include "text/glyph_outline.h"
#include "text/loaded_font.h"
#include "text/row_image.h"
#include "text/truetype_line.h"

namespace {

using text_test::Bytes;
using text_test::Face;
using text_test::get16;
using text_test::put16;
using text_test::set16;
using text_test::set32;
using text_test::table;

// Archivo Black cut to 48 glyphs: U+0021 draws glyph 1, U+0022 glyph 2, and so on.
constexpr int kGlyphs = 48;
constexpr int kDamaged = 10;  // drawn by '*'
constexpr int kSpare = 20;    // a glyph free for building components from
// Glyphs 31 and 32 ('?' and '@') are letters with ink.
constexpr uint16_t kLeft = 31, kRight = 32;
const std::string kDamagedText = "?*@";

Face small() { return text_test::small_face(5, kGlyphs); }

// Fonts parsed by a test stay alive to the end, so the glyph cache (keyed by font) never mixes two.
const text::LoadedFont& parsed(const Face& face) {
  static std::list<std::pair<Bytes, text::LoadedFont>> fonts;
  auto& [bytes, font] = fonts.emplace_back(text_test::font_file({face}), text::LoadedFont{});
  font.data = bytes.data();
  font.size = bytes.size();
  text::parse_font(font, 0);
  return font;
}

text::FontEntry installed(const std::string& path) {
  text::FontEntry entry;
  entry.displayName = path;
  entry.filePath = path;
  return entry;
}

int ink(const text::LineBitmap& line) {
  return static_cast<int>(std::count_if(line.pixels.begin(), line.pixels.end(), [](unsigned char p) { return p > 0; }));
}

// A one-contour triangle, 500 units wide and 700 high, its points stored as 16-bit deltas.
Bytes triangle() {
  Bytes g;
  for (uint32_t v : {1u, 0u, 0u, 500u, 700u, 2u, 0u}) put16(g, v);  // contours, box, end point, no instructions
  for (int i = 0; i < 3; ++i) g.push_back(1);                       // on-curve, 16-bit x and y
  for (uint32_t v : {0u, 500u, static_cast<uint32_t>(-250) & 0xFFFF}) put16(g, v);
  for (uint32_t v : {0u, 0u, 700u}) put16(g, v);
  return g;
}

struct Component {
  uint16_t glyph;
  uint16_t flags = 0x0003;  // 16-bit x/y offsets
  Bytes transform = {};     // scale bytes for flags 8, 64 or 128
  int16_t dx = 0, dy = 0;
};

Bytes composite(const std::vector<Component>& parts) {
  Bytes g;
  for (uint32_t v : {0xFFFFu, 0u, 0u, 500u, 700u}) put16(g, v);
  for (size_t i = 0; i < parts.size(); ++i) {
    const Component& c = parts[i];
    put16(g, c.flags | (i + 1 < parts.size() ? 0x20 : 0));
    put16(g, c.glyph);
    put16(g, static_cast<uint16_t>(c.dx));
    put16(g, static_cast<uint16_t>(c.dy));
    g.insert(g.end(), c.transform.begin(), c.transform.end());
  }
  return g;
}

// A composite chain kDamaged -> kDamaged + 1 -> ... ending in a triangle `levels` below kDamaged.
void chain(Face& face, int levels) {
  for (int k = 0; k < levels; ++k) {
    text_test::replace_glyph(face, kDamaged + k, composite({{static_cast<uint16_t>(kDamaged + k + 1)}}));
  }
  text_test::replace_glyph(face, kDamaged + levels, triangle());
}

TEST(DamagedFont, CmapRecordsPointingGigabytesAwayAreRefusedNotFollowed) {
  // A copy of a real font with every encoding record's offset set to 0x7FFFFF00, installed and
  // chosen for a label: stb_truetype would look glyphs up 2 GB past the file.
  Face face = text_test::embedded_face(5);
  Bytes& cmap = table(face, "cmap");
  for (size_t i = 0, n = get16(cmap, 2); i < n; ++i) set32(cmap, 4 + 8 * i + 4, 0x7FFFFF00);
  text_test::TempFolder folder;
  const text::FontEntry entry = installed(folder.write("damaged.ttf", text_test::font_file({face})));

  EXPECT_FALSE(text::load_font(entry)->loaded);
  const text::RowImage row = text::render_row(entry, "Anna 0.97", 1024, 48);
  EXPECT_EQ(row.usedWidth, 0.0f);
  EXPECT_TRUE(std::all_of(row.pixels.begin(), row.pixels.end(), [](unsigned char p) { return p == 0; }));
}

TEST(DamagedFont, IsRefusedWhenATableItReadsIsCutShortOrPointsOutside) {
  // Offsets inside the format-4 subtable small_face writes: segCountX2 at 6, searchRange at 8,
  // rangeShift at 12, then end codes (14), pad, start codes (20), deltas (24), range offsets (28).
  constexpr size_t kSubtable = 12;
  struct Case {
    const char* what;
    std::function<void(Face&)> damage;
  };
  const Case cases[] = {
      {"cmap subtable offset past the table", [](Face& f) { set32(table(f, "cmap"), 8, 0x10000); }},
      {"cmap encoding records past the table", [](Face& f) { set16(table(f, "cmap"), 2, 500); }},
      {"no Unicode character map", [](Face& f) { set16(table(f, "cmap"), 6, 0); }},
      {"unsupported cmap format", [](Face& f) { set16(table(f, "cmap"), kSubtable, 2); }},
      {"format 4 with more segments than bytes", [](Face& f) { set16(table(f, "cmap"), kSubtable + 6, 0xFFFE); }},
      {"format 4 binary search past its segments",
       [](Face& f) {
         set16(table(f, "cmap"), kSubtable + 8, 0x4000);
         set16(table(f, "cmap"), kSubtable + 10, 12);
       }},
      {"format 4 range shift past its segments", [](Face& f) { set16(table(f, "cmap"), kSubtable + 12, 40); }},
      {"format 4 glyph ids past the table", [](Face& f) { set16(table(f, "cmap"), kSubtable + 28, 0x7FF0); }},
      {"format 12 with more groups than bytes",
       [](Face& f) {
         Bytes& cmap = table(f, "cmap");
         cmap.resize(kSubtable);
         for (uint32_t v : {12u << 16, 28u, 0u, 0x0FFFFFFFu, 0x21u, 0x7Eu, 1u}) text_test::put32(cmap, v);
       }},
      {"head cut before the loca format", [](Face& f) { table(f, "head").resize(50); }},
      {"unknown loca format", [](Face& f) { set16(table(f, "head"), 50, 2); }},
      {"more glyphs than loca holds", [](Face& f) { set16(table(f, "maxp"), 4, kGlyphs + 1); }},
      {"no glyphs", [](Face& f) { set16(table(f, "maxp"), 4, 0); }},
      {"maxp cut short", [](Face& f) { table(f, "maxp").resize(5); }},
      {"hhea cut before the metric count", [](Face& f) { table(f, "hhea").resize(34); }},
      {"no long horizontal metrics", [](Face& f) { set16(table(f, "hhea"), 34, 0); }},
      {"hmtx cut short", [](Face& f) { table(f, "hmtx").resize(4 * kGlyphs - 2); }},
      {"glyf outlines under the CFF tag",
       [](Face& f) {
         for (auto& t : f) {
           if (t.first == "glyf") t.first = "CFF ";
         }
       }},
  };
  text_test::TempFolder folder;
  for (const Case& c : cases) {
    Face face = small();
    c.damage(face);
    EXPECT_FALSE(parsed(face).loaded) << c.what;
    const text::FontEntry entry = installed(folder.write(std::string(c.what) + ".ttf", text_test::font_file({face})));
    EXPECT_FALSE(text::render_truetype_line(entry, "ID 42", 39)) << c.what;
  }
  // A table that runs past the end of the file.
  Bytes file = text_test::font_file({small()});
  file.resize(file.size() - 10);
  text::LoadedFont cut;
  cut.data = file.data();
  cut.size = file.size();
  text::parse_font(cut, 0);
  EXPECT_FALSE(cut.loaded);
  // The undamaged face loads: the cases above fail for their damage alone.
  EXPECT_TRUE(parsed(small()).loaded);
}

TEST(DamagedGlyph, DrawsNothingWhileTheRestOfTheLineDraws) {
  struct Case {
    const char* what;
    std::function<void(Face&)> damage;
  };
  auto glyph = [](Bytes data) { return [data](Face& f) { text_test::replace_glyph(f, kDamaged, data); }; };
  Bytes lone_off_curve;  // contours end at points 2 and 3; point 3, alone, is off the curve
  for (uint32_t v : {2u, 0u, 0u, 500u, 700u, 2u, 3u, 0u}) put16(lone_off_curve, v);
  for (int flag : {1, 1, 1, 0}) lone_off_curve.push_back(static_cast<unsigned char>(flag | 0x30));
  Bytes backwards = lone_off_curve;  // contours ending at points 2, then 1
  set16(backwards, 12, 1);
  Bytes many_points = triangle();  // one contour claiming 201 points
  set16(many_points, 10, 200);
  std::vector<Component> crowd(text::kMaxGlyphComponents + 1, Component{kSpare});

  const Case cases[] = {
      {"self-referencing composite", glyph(composite({{kDamaged}}))},
      {"composite loop",
       [](Face& f) {
         text_test::replace_glyph(f, kDamaged, composite({{kSpare}}));
         text_test::replace_glyph(f, kSpare, composite({{kDamaged}}));
       }},
      {"composites nested nine deep", [](Face& f) { chain(f, text::kMaxCompositeDepth + 1); }},
      {"too many components",
       [&](Face& f) {
         text_test::replace_glyph(f, kSpare, triangle());
         glyph(composite(crowd))(f);
       }},
      {"component placed by matching points",
       [&](Face& f) {
         text_test::replace_glyph(f, kSpare, triangle());
         glyph(composite({{kSpare, 0x0001}}))(f);
       }},
      {"component moved beyond 16-bit coordinates",
       [&](Face& f) {
         text_test::replace_glyph(f, kSpare, triangle());
         glyph(composite({{kSpare, 0x0003 | 0x08, {0x7F, 0xFF}, 32000}}))(f);
       }},
      {"component record cut short", glyph([] {
         Bytes g = composite({{kSpare}});
         g.resize(g.size() - 3);
         return g;
       }())},
      {"contour end points out of order", glyph(backwards)},
      {"more points than the glyph's bytes", glyph(many_points)},
      {"lone off-curve point closing the glyph", glyph(lone_off_curve)},
      {"data shorter than a glyph header", glyph(Bytes(6, 0))},
      {"loca past the end of glyf",
       [](Face& f) { set16(table(f, "loca"), 2 * (kDamaged + 1), static_cast<uint32_t>(table(f, "glyf").size())); }},
      {"loca running backwards",
       [](Face& f) { set16(table(f, "loca"), 2 * (kDamaged + 1), get16(table(f, "loca"), 2 * kDamaged) - 4); }},
  };
  for (const Case& c : cases) {
    Face face = small();
    c.damage(face);
    const text::LoadedFont& font = parsed(face);
    ASSERT_TRUE(font.loaded) << c.what;
    EXPECT_FALSE(text::check_glyph_outline(font.tables, kDamaged)) << c.what;
    EXPECT_EQ(text::rasterise_glyph(font, 0.02f, kDamaged, 0.0f).width, 0) << c.what;
    const auto line = text::draw_truetype_line(font, nullptr, kDamagedText, 39);
    ASSERT_TRUE(line) << c.what;
    EXPECT_GT(ink(*line), 100) << c.what << ": the undamaged letters still draw";
  }
}

TEST(DamagedGlyph, CompositesWithinTheLimitsDraw) {
  Face eight_deep = small();
  chain(eight_deep, text::kMaxCompositeDepth);
  Face scaled = small();
  text_test::replace_glyph(scaled, kSpare, triangle());
  Bytes pair = composite({{kSpare, 0x0003 | 0x08, {0x30, 0x00}, 100, -50},  // scaled by 0.75
                          {kSpare, 0x0003, {}, 600, 0}});
  set16(pair, 6, 1100);  // the box's right edge
  text_test::replace_glyph(scaled, kDamaged, pair);
  for (const Face* face : {&eight_deep, &scaled}) {
    const text::LoadedFont& font = parsed(*face);
    ASSERT_TRUE(font.loaded);
    EXPECT_TRUE(text::check_glyph_outline(font.tables, kDamaged));
    EXPECT_GT(text::rasterise_glyph(font, 0.05f, kDamaged, 0.0f).width, 0);
  }
  // Both triangles are drawn: the second, 600 units to the right, ends 1100 units from the origin.
  const text::LoadedFont& font = parsed(scaled);
  EXPECT_EQ(text::rasterise_glyph(font, 0.05f, kSpare, 0.0f).width, 25);
  EXPECT_EQ(text::rasterise_glyph(font, 0.05f, kDamaged, 0.0f).width, 55);
}

Bytes kern_table(uint16_t announced_pairs) {
  Bytes kern;
  for (uint32_t v : {0u, 1u, 0u, 20u, 1u, uint32_t{announced_pairs}, 6u, 0u, 0u}) put16(kern, v);
  for (uint32_t v : {uint32_t{kLeft}, uint32_t{kRight}, static_cast<uint32_t>(-300) & 0xFFFF}) put16(kern, v);
  return kern;
}

// GPOS 1.0 with one pair-adjustment lookup whose coverage lists `covered` glyphs from kLeft on and
// whose single pair set (for kLeft) kerns it against kRight.
Bytes gpos_table(uint16_t covered) {
  Bytes gpos;
  for (uint32_t v : {1u, 0u, 0u, 0u, 10u}) put16(gpos, v);       // header: lookup list at 10
  for (uint32_t v : {1u, 4u}) put16(gpos, v);                    // lookup list: one lookup at +4
  for (uint32_t v : {2u, 0u, 1u, 8u}) put16(gpos, v);            // lookup: pair adjustment, subtable at +8
  for (uint32_t v : {1u, 18u, 4u, 0u, 1u, 12u}) put16(gpos, v);  // pair pos 1: coverage +18, set +12
  for (uint32_t v : {1u, uint32_t{kRight}, static_cast<uint32_t>(-300) & 0xFFFF}) put16(gpos, v);  // pair set
  put16(gpos, 1);
  put16(gpos, covered);
  for (uint32_t g = 0; g < covered; ++g) put16(gpos, kLeft + g);
  return gpos;
}

TEST(DamagedFont, DamagedKerningIsDroppedAndTheFontStillDraws) {
  struct Case {
    const char* what;
    const char* tag;
    Bytes table;
    bool kept;
  };
  const Case cases[] = {
      {"kern pairs as announced", "kern", kern_table(1), true},
      {"kern announcing pairs past its end", "kern", kern_table(400), false},
      {"GPOS pair sets for every covered glyph", "GPOS", gpos_table(1), true},
      {"GPOS coverage reaching past its pair sets", "GPOS", gpos_table(2), false},
      {"GPOS lookup list past the table", "GPOS",
       [] {
         Bytes g = gpos_table(1);
         set16(g, 8, 0xFFF0);
         return g;
       }(),
       false},
  };
  for (const Case& c : cases) {
    Face face = small();
    face.erase(std::remove_if(face.begin(), face.end(), [](const auto& t) { return t.first == "GPOS"; }), face.end());
    face.emplace_back(c.tag, c.table);
    const text::LoadedFont& font = parsed(face);
    ASSERT_TRUE(font.loaded) << c.what;
    EXPECT_EQ(stbtt_GetGlyphKernAdvance(&font.info, kLeft, kRight), c.kept ? -300 : 0) << c.what;
    const auto line = text::draw_truetype_line(font, nullptr, "?@", 39);
    ASSERT_TRUE(line) << c.what;
    EXPECT_GT(ink(*line), 100) << c.what;
  }
}

TEST(TrueTypeLine, HugeOrNegativeAdvancesKeepTheLineBounded) {
  auto with_advances = [](uint16_t advance) {
    Face face = small();
    Bytes& hmtx = table(face, "hmtx");
    for (int g = 0; g < kGlyphs; ++g) set16(hmtx, 4 * g, advance);
    // Ascent minus descent of 20 units: 39 pixels make each unit about 2 pixels.
    set16(table(face, "hhea"), 4, 10);
    set16(table(face, "hhea"), 6, static_cast<uint16_t>(-10));
    return face;
  };
  const text::LoadedFont& wide = parsed(with_advances(32767));
  ASSERT_TRUE(wide.loaded);
  // Each letter advances about 64000 pixels: only the first starts inside the capped line.
  const auto line = text::draw_truetype_line(wide, nullptr, std::string(5000, '!'), 39);
  ASSERT_TRUE(line);
  EXPECT_EQ(line->width, text::kMaxLineWidth);
  EXPECT_EQ(line->pixels.size(), static_cast<size_t>(line->width) * line->height);
  const text::RowImage row = text::render_row(text::embedded_fonts()[0], std::string(5000, 'W'), 1024, 48);
  EXPECT_EQ(row.usedWidth, 1024.0f);

  const text::LoadedFont& backwards = parsed(with_advances(0x8000));
  const auto back = text::draw_truetype_line(backwards, nullptr, std::string(5000, '!'), 39);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->width, 8);

  // Heights beyond any row are refused rather than allocated.
  EXPECT_FALSE(text::draw_truetype_line(wide, nullptr, "!", 1025));
  EXPECT_TRUE(text::draw_truetype_line(wide, nullptr, "!", 1024));
}

TEST(LoadFont, EveryEmbeddedGlyphAndKerningTablePassesTheChecks) {
  for (const text::FontEntry& entry : text::embedded_fonts()) {
    const text::LoadedFont* font = text::load_font(entry);
    ASSERT_TRUE(font && font->loaded) << entry.displayName;
    for (uint32_t g = 0; g < font->tables.glyphCount; ++g) {
      ASSERT_TRUE(text::check_glyph_outline(font->tables, g)) << entry.displayName << " glyph " << g;
    }
    EXPECT_EQ(font->info.gpos != 0, !font->tables.gpos.empty()) << entry.displayName;
    EXPECT_EQ(font->info.kern != 0, !font->tables.kern.empty()) << entry.displayName;
  }
}

}  // namespace
