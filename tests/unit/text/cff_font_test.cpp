// Faces with CFF outlines (.otf files): built by the tests from an embedded font's glyphs, they
// load and draw like the TrueType face they come from, and damaged ones are refused at load or,
// glyph by glyph, when first drawn, without stb_truetype ever reading them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <list>

#include "tests/support/font_fixtures.h"
#include "text/cff_glyph.h"
#include "text/font_catalogue.h"
#include "text/glyph_cache.h"
#include "text/loaded_font.h"
#include "text/truetype_line.h"

namespace {

// Bytes, faces, CFF parts and the charstring operators.
using namespace text_test;

// Archivo Black's first 48 glyphs: U+0021 draws glyph 1, U+0022 glyph 2, and so on.
constexpr int kFont = 5;
// Glyph count of every face built here, so glyph numbers 0 to 47 are valid in each.
constexpr int kGlyphs = 48;
// '*' is U+002A, nine past U+0021, so it draws glyph 1 + 9 = 10.
constexpr int kDamaged = 10;            // drawn by '*'
// '?' (U+003F) and '@' (U+0040) are 30 and 31 past U+0021, which gives glyphs 31 and 32.
constexpr int kLeft = 31, kRight = 32;  // '?' and '@'
// The replaced glyph sits between two others, so the line's width and ink show both its own
// advance and its neighbours.
const std::string kText = "?*@";

// Fonts parsed by a test stay alive to the end, so the glyph cache (keyed by font) never mixes two.
const text::LoadedFont& parsed(const Face& face) {
  // A std::list never moves its elements when more are added. The returned reference, and
  // font.data pointing into the same element's bytes, therefore stay valid for the whole run.
  static std::list<std::pair<Bytes, text::LoadedFont>> fonts;
  auto& [bytes, font] = fonts.emplace_back(font_file({face}), text::LoadedFont{});
  font.data = bytes.data();
  font.size = bytes.size();
  // Face 0 of the built file. The tests read the outcome from font.loaded.
  text::parse_font(font, 0);
  return font;
}

// Builds the CFF table from the description, wraps it in a face of kFont's first kGlyphs glyphs
// and parses that.
const text::LoadedFont& parsed(const CffFont& cff) { return parsed(cff_face(kFont, kGlyphs, cff_table(cff).bytes)); }

// Counts the pixels with any coverage, used to compare how much two drawings cover.
int ink(const text::LineBitmap& line) {
  return static_cast<int>(std::count_if(line.pixels.begin(), line.pixels.end(), [](unsigned char p) { return p > 0; }));
}

struct StbShape {
  int vertices = 0;
  int extent = 0;  // largest absolute coordinate
};

// Asks stb_truetype itself for the glyph's outline, giving the vertex count and the largest
// coordinate to compare with check_outline.
StbShape stb_shape(const text::LoadedFont& font, int glyph) {
  stbtt_vertex* v = nullptr;
  StbShape shape;
  shape.vertices = stbtt_GetGlyphShape(&font.info, glyph, &v);
  for (int i = 0; i < shape.vertices; ++i) {
    // Both control points count toward the extent, not only the end points.
    for (int c : {v[i].x, v[i].y, v[i].cx, v[i].cy, v[i].cx1, v[i].cy1}) {
      shape.extent = std::max(shape.extent, std::abs(c));
    }
  }
  stbtt_FreeShape(&font.info, v);
  return shape;
}

// Concatenates token lists, used to build charstrings from parts.
std::vector<int> operator+(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A triangle 500 units wide and 700 high.
const std::vector<int> kTriangle = {0, 0, kRmoveto, 500, 0, -250, 700, kRlineto};

// Appends a subroutine and returns the number that calls it.
int add_subr(std::vector<Bytes>& subrs, const std::vector<int>& body) {
  subrs.push_back(charstring(body));
  // subr_number turns an index into the number a charstring pushes to call it. It needs the
  // INDEX's size because the Type 2 bias depends on the count, so a number stays right only while
  // later additions keep the count on the same side of a bias boundary such as 1240.
  return subr_number(static_cast<int>(subrs.size()) - 1, subrs.size());
}

TEST(CffFont, DrawsLikeTheTrueTypeFaceItIsMadeFrom) {
  const text::LoadedFont& truetype = parsed(small_face(kFont, kGlyphs));
  // The reference drawing: the same glyphs with TrueType outlines, at size 39.
  const auto expected = text::draw_truetype_line(truetype, nullptr, "ID42?@", 39);
  ASSERT_TRUE(expected);
  struct Case {
    const char* what;
    bool cidKeyed;
    int fdselectFormat;
  };
  for (const Case& c : {Case{"name-keyed", false, 3}, Case{"CID-keyed, FDSelect format 3", true, 3},
                        Case{"CID-keyed, FDSelect format 0", true, 0}}) {
    // The two CID-keyed cases differ only in the FDSelect format the table is written with.
    CffFont cff = cff_outlines(kFont, kGlyphs, c.cidKeyed);
    cff.fdselectFormat = c.fdselectFormat;
    const text::LoadedFont& font = parsed(cff);
    // font.cff confirms the face was taken as having CFF outlines.
    ASSERT_TRUE(font.loaded && font.cff) << c.what;
    // The check sees the points stb_truetype makes, one for one.
    for (int g = 0; g < kGlyphs; ++g) {
      // check_outline follows the charstring without drawing it, giving a vertex count and an
      // extent for every glyph.
      const auto outline = text::check_outline(font, static_cast<uint32_t>(g));
      ASSERT_TRUE(outline) << c.what << " glyph " << g;
      const StbShape shape = stb_shape(font, g);
      EXPECT_EQ(outline->vertices, static_cast<uint64_t>(shape.vertices)) << c.what << " glyph " << g;
      // Extents may differ by at most one unit.
      EXPECT_NEAR(outline->extent, shape.extent, 1.0) << c.what << " glyph " << g;
    }
    // Same advances; the cubic curves cover about the same pixels as the quadratic ones.
    const auto line = text::draw_truetype_line(font, nullptr, "ID42?@", 39);
    ASSERT_TRUE(line) << c.what;
    EXPECT_EQ(line->width, expected->width) << c.what;
    EXPECT_EQ(line->height, expected->height) << c.what;
    // Within 3% of the reference's inked pixels.
    EXPECT_NEAR(ink(*line), ink(*expected), 0.03 * ink(*expected)) << c.what;
  }
}

TEST(CffFont, InstalledOtfFileDrawsThroughTheCatalogue) {
  TempFolder folder;
  const Face face = renamed(cff_face(kFont, kGlyphs, cff_table(cff_outlines(kFont, kGlyphs)).bytes),
                            {windows_name(1, u"Outline Test")});
  folder.write("outline.otf", font_file({face}));
  const text::FontCatalogue catalogue = text::build_font_catalogue({folder.path()});
  // The added face is expected as the tenth entry, after nine others.
  ASSERT_EQ(catalogue.size(), 10u);
  EXPECT_EQ(catalogue[9].displayName, "Outline Test");
  const auto line = text::render_truetype_line(catalogue[9], "ID42", 39);
  ASSERT_TRUE(line);
  // More than 300 inked pixels shows the outline was drawn, not just laid out.
  EXPECT_GT(ink(*line), 300);
}

TEST(CffGlyph, EveryOperatorIsFollowedAsStbTruetypeDrawsIt) {
  struct Case {
    const char* what;
    std::function<void(CffFont&)> glyph;
  };
  auto draws = [](std::vector<int> tokens) {
    // Every token list gets an endchar appended, so the cases list only the drawing operators.
    return [tokens](CffFont& f) { f.charstrings[kDamaged] = charstring(tokens + std::vector<int>{kEndchar}); };
  };
  const Case cases[] = {
      {"lines in every form, a width first",
       draws({620,      100, 100, kRmoveto, 200, 0,        0,  300,      kRlineto, 50,  60,      70,
              kHlineto, -40, -30, kVlineto, 30,  kHmoveto, 80, kVmoveto, 100,      100, kRlineto})},
      {"curves in every form",
       draws({0,  0,  kRmoveto, 10,         20, 30,         40, 50,         60,          1,          2,  3,
              4,  5,  6,        kRrcurveto, 10, 20,         30, 40,         15,          kHvcurveto, 10, 20,
              30, 40, 50,       60,         70, 80,         25, kVhcurveto, 5,           10,         20, 30,
              40, 11, 12,       13,         14, kHhcurveto, 5,  10,         20,          30,         40, kVvcurveto,
              10, 20, 30,       40,         50, 60,         70, 80,         kRcurveline, 10,         20, 30,
              40, 1,  2,        3,          4,  5,          6,  kRlinecurve})},
      {"flex in every form",
       draws({0,  0,  kRmoveto, 10, 20,  30, 40, 50, 60, 70, 80, 90, 100,     110, 120,   50, kFlex, 10, 20, 30, 40, 50,
              60, 70, kHflex,   10, 20,  30, 40, 50, 60, 70, 80, 90, kHflex1, 100, 5,     20, 5,     30, 5,  40, 5,  50,
              5,  60, kFlex1,   5,  100, 5,  20, 5,  30, 5,  40, 5,  50,      60,  kFlex1})},
      // Nine stems, three of them implicit vertical ones before the first mask: masks of two bytes.
      {"stem hints, masks and implicit vertical stems",
       draws({500, 10,        20,        30,        40,        50,        60,       70,        80,        kHstemhm,
              1,   2,         3,         4,         kVstemhm,  5,         6,        7,         8,         9,
              10,  kHintmask, raw(0xFF), raw(0x00), 0,         0,         kRmoveto, kCntrmask, raw(0xFF), raw(0x00),
              300, 300,       kRlineto,  kHintmask, raw(0x80), raw(0x00), -300,     0,         kRlineto})},
      {"numbers in 16.16 fixed point and 16-bit form",
       draws({0, 0, kRmoveto, raw(255), raw(0xF4), raw(0x47), raw(0xC0), raw(0x00), 2000, kRlineto, raw(28), raw(0xFE),
              raw(0x00), 0, kRlineto})},
      {"subroutines nested ten deep",
       [](CffFont& f) {
         // The innermost subroutine draws the triangle. Each further level calls the one before
         // it, alternating between the local and global INDEX.
         int number = add_subr(f.localSubrs, kTriangle + std::vector<int>{kReturn});
         // The chain stops at kMaxSubrDepth levels; one more level is refused in the damaged-glyph
         // test below.
         for (int depth = 2; depth <= text::kMaxSubrDepth; ++depth) {
           number = add_subr(depth % 2 ? f.localSubrs : f.globalSubrs,
                             {number, depth % 2 ? kCallgsubr : kCallsubr, kReturn});
         }
         // The outermost level, at an even depth, went to the global INDEX, hence callgsubr.
         f.charstrings[kDamaged] = charstring({number, kCallgsubr, kEndchar});
       }},
      {"endchar inside a subroutine",
       [](CffFont& f) {
         const int number = add_subr(f.globalSubrs, kTriangle + std::vector<int>{kEndchar});
         // There is no endchar after the call: the one inside the subroutine must end the glyph.
         f.charstrings[kDamaged] = charstring({number, kCallgsubr});
       }},
      {"subroutine numbers biased for 1240 subroutines",
       [](CffFont& f) {
         // With 1240 subroutines the bias is 1131, so -1131 calls index 0, the only entry that
         // draws.
         f.localSubrs.resize(1240, charstring({kReturn}));
         f.localSubrs[0] = charstring(kTriangle + std::vector<int>{kReturn});
         f.charstrings[kDamaged] = charstring({-1131, kCallsubr, kEndchar});
       }},
  };
  for (const Case& c : cases) {
    CffFont cff = cff_outlines(kFont, kGlyphs);
    // Each case rewrites glyph kDamaged of an otherwise untouched outline set.
    c.glyph(cff);
    const text::LoadedFont& font = parsed(cff);
    ASSERT_TRUE(font.loaded) << c.what;
    // Each case must pass the check and give exactly the vertices stb_truetype makes.
    const auto outline = text::check_outline(font, kDamaged);
    ASSERT_TRUE(outline) << c.what;
    const StbShape shape = stb_shape(font, kDamaged);
    // More than three vertices shows the case produced a real outline, so equal counts are not met
    // trivially.
    EXPECT_GT(shape.vertices, 3) << c.what;
    EXPECT_EQ(outline->vertices, static_cast<uint64_t>(shape.vertices)) << c.what;
    EXPECT_NEAR(outline->extent, shape.extent, 1.0) << c.what;
    // At scale 0.05 the glyph must get a bitmap of some width.
    EXPECT_GT(text::rasterise_glyph(font, 0.05f, kDamaged, 0.0f).width, 0) << c.what;
  }
}

TEST(CffGlyph, OutlineTooLongToRasteriseQuicklyDrawsNothingAtThatSize) {
  // 2560 curves of 5886 units each (along their control points): eight of them repeated by
  // subroutine calls, 40 times and then 8 times.
  CffFont cff = cff_outlines(kFont, kGlyphs);
  // Control vectors (±2000, 1000), (∓1000, -2000) and (±1000, 1000) are 2236.07, 2236.07 and
  // 1414.21 units long, which gives 5886.35 per curve.
  std::vector<int> eight;
  for (int k = 0; k < 8; ++k) {
    const int dir = k % 2 ? -1 : 1;
    eight = eight + std::vector<int>{2000 * dir, 1000, -1000 * dir, -2000, 1000 * dir, 1000};
  }
  // Eight curves at six numbers each put 48 operands on the stack, one below the 49 that the
  // damaged-glyph test refuses.
  const int curves = add_subr(cff.globalSubrs, eight + std::vector<int>{kRrcurveto, kReturn});
  std::vector<int> forty, outer = {0, 0, kRmoveto};
  for (int k = 0; k < 40; ++k) forty = forty + std::vector<int>{curves, kCallgsubr};
  const int middle = add_subr(cff.globalSubrs, forty + std::vector<int>{kReturn});
  // Eight calls of forty calls of eight curves make 2560 curves.
  for (int k = 0; k < 8; ++k) outer = outer + std::vector<int>{middle, kCallgsubr};
  cff.charstrings[kDamaged] = charstring(outer + std::vector<int>{kEndchar});

  const text::LoadedFont& font = parsed(cff);
  const auto outline = text::check_outline(font, kDamaged);
  ASSERT_TRUE(outline);
  // 2560 × 5886.35 is about 15,069,000 units.
  EXPECT_NEAR(outline->length, 2560 * 5886.35, 100.0);
  EXPECT_GT(text::rasterise_glyph(font, 0.02f, kDamaged, 0.0f).width, 0);  // 301,000 pixels of outline
  // Length times scale decides. At 0.02 that is about 301,000 and the glyph still draws; at 0.05
  // it is about 753,000 and nothing is drawn, so the limit lies between the two.
  EXPECT_EQ(text::rasterise_glyph(font, 0.05f, kDamaged, 0.0f).width, 0);  // 753,000
}

TEST(DamagedCffFont, IsRefusedAtLoad) {
  // Offsets of one INDEX, read and written with its own offset size.
  struct IndexOffsets {
    // An INDEX starts with a 2-byte count and a 1-byte offset size, followed by count + 1 offsets
    // of that size.
    Bytes& bytes;
    size_t at;
    unsigned size() const { return bytes.at(at + 2); }
    uint32_t count() const { return get16(bytes, at); }
    // Offsets begin right after those three header bytes.
    size_t place(uint32_t i) const { return at + 3 + i * size(); }
    uint32_t get(uint32_t i) const {
      uint32_t v = 0;
      // Offsets are read big-endian.
      for (unsigned k = 0; k < size(); ++k) v = v << 8 | bytes.at(place(i) + k);
      return v;
    }
    void set(uint32_t i, uint32_t v) {
      for (unsigned k = 0; k < size(); ++k) {
        bytes.at(place(i) + k) = static_cast<unsigned char>(v >> (8 * (size() - 1 - k)));
      }
    }
  };
  auto charstrings = [](Face& f, const CffTable& t) { return IndexOffsets{table(f, "CFF "), t.charstrings}; };
  struct Case {
    const char* what;
    bool cidKeyed;
    std::function<void(CffFont&)> font = {};
    std::function<void(Face&, const CffTable&)> bytes = {};
  };
  auto top = [](Bytes entry) { return [entry](CffFont& f) { f.topDictPrefix = entry; }; };
  const Case cases[] = {
      {"table shorter than its header", false, {}, [](Face& f, const CffTable&) { table(f, "CFF ").resize(3); }},
      {"INDEX running past the table",
       false,
       {},
       [&](Face& f, const CffTable& t) {
         IndexOffsets index = charstrings(f, t);
         // Offset number count is the last one and marks the end of the data. Setting it to the
         // largest value its size can hold puts that end past the table.
         index.set(index.count(), static_cast<uint32_t>((uint64_t{1} << (8 * index.size())) - 1));
       }},
      {"INDEX offsets running backwards",
       false,
       {},
       [&](Face& f, const CffTable& t) {
         IndexOffsets index = charstrings(f, t);
         // Offset 1 becomes larger than offset 2, so entry 1 would have a negative length.
         index.set(1, index.get(2) + 1);
       }},
      {"INDEX offsets of 5 bytes",
       false,
       {},
       [](Face& f, const CffTable& t) { table(f, "CFF ").at(t.charstrings + 2) = 5; }},
      {"INDEX whose first offset is not 1",
       false,
       {},
       [](Face& f, const CffTable& t) {
         IndexOffsets{table(f, "CFF "), t.globalSubrs}.set(0, 2);
       }},
      {"more charstrings than maxp's glyphs",
       false,
       {},
       [](Face& f, const CffTable&) { set16(table(f, "maxp"), 4, kGlyphs - 1); }},
      {"CharStrings past the table", false, top(dict_entry({0x7FFFFF00}, 17))},
      {"no CharStrings", false, top(dict_entry({0}, 17))},
      {"Type 1 charstrings", false, top(dict_entry({1}, 0x100 | 6))},
      {"Private DICT reaching past the table", false, top(dict_entry({0x7FFFFF00, 100}, 18))},
      {"Private DICT with one operand", false, top(dict_entry({100}, 18))},
      {"Subrs past the table", false, [](CffFont& f) { f.privatePrefix = dict_entry({0x7FFFFF00}, 19); }},
      {"a real number for the Private DICT's size", false, top({30, 0x1F, 29, 0, 0, 0, 100, 18})},
      {"reserved DICT operand byte", false, top({255, 139, 15})},
      {"DICT ending in an operand",
       false,
       {},
       [](Face& f, const CffTable& t) {
         // The Private DICT's last byte (the Subrs operator) becomes a lone operand.
         table(f, "CFF ").at(t.localSubrs - 1) = 139;
       }},
      {"FDSelect format 1", true, {}, [](Face& f, const CffTable& t) { table(f, "CFF ").at(t.fdselect) = 1; }},
      {"FDSelect ranges starting after glyph 0", true, [](CffFont& f) { f.glyphFontDict.assign(kGlyphs, 0); },
       [](Face& f, const CffTable& t) { set16(table(f, "CFF "), t.fdselect + 3, 1); }},
      {"FDSelect ranges ending before the last glyph", true, [](CffFont& f) { f.glyphFontDict.assign(kGlyphs, 0); },
       [](Face& f, const CffTable& t) {
         // FDSelect format 3 is a format byte, a 2-byte range count, ranges of 3 bytes each and a
         // 2-byte sentinel holding the glyph count.
         Bytes& cff = table(f, "CFF ");
         const size_t sentinel = t.fdselect + 3 + 3 * get16(cff, t.fdselect + 1);
         // The sentinel now says kGlyphs - 1, so the ranges stop one glyph short.
         set16(cff, sentinel, kGlyphs - 1);
       }},
      {"FDSelect naming a font DICT FDArray lacks", true,
       [](CffFont& f) {
         // Format 0 gives each glyph its own font DICT byte, so glyph 5 alone can name DICT 2.
         f.fdselectFormat = 0;
         f.glyphFontDict[5] = 2;
       }},
      {"FDArray without FDSelect", true, top(dict_entry({0}, 0x100 | 37))},
      {"FDArray past the table", true, top(dict_entry({0x7FFFFF00}, 0x100 | 36))},
  };
  // Each damaged face is also written as a file, so loading through a catalogue entry's path is
  // checked too.
  TempFolder folder;
  for (const Case& c : cases) {
    CffFont cff = cff_outlines(kFont, kGlyphs, c.cidKeyed);
    if (c.font) c.font(cff);
    const CffTable t = cff_table(cff);
    Face face = cff_face(kFont, kGlyphs, t.bytes);
    if (c.bytes) c.bytes(face, t);
    EXPECT_FALSE(parsed(face).loaded) << c.what;
    text::FontEntry entry;
    entry.displayName = entry.filePath = folder.write(std::string(c.what) + ".otf", font_file({face}));
    // render_truetype_line must give nothing for the file, rather than drawing from a face that
    // failed to load.
    EXPECT_FALSE(text::render_truetype_line(entry, "ID 42", 39)) << c.what;
  }
  // The undamaged faces load: the cases above fail for their damage alone.
  EXPECT_TRUE(parsed(cff_outlines(kFont, kGlyphs)).loaded);
  EXPECT_TRUE(parsed(cff_outlines(kFont, kGlyphs, true)).loaded);
}

TEST(DamagedCffGlyph, DrawsNothingAndKeepsItsAdvanceWhileTheRestOfTheLineDraws) {
  // The letters around the damaged glyph are drawn without subroutines, so that damage to those
  // leaves them whole.
  auto base = [] {
    CffFont f = cff_outlines(kFont, kGlyphs);
    f.charstrings[kLeft] = f.charstrings[kRight] = charstring(kTriangle + std::vector<int>{kEndchar});
    return f;
  };
  // The undamaged line gives the width that every damaged case must match.
  const auto whole = text::draw_truetype_line(parsed(base()), nullptr, kText, 39);
  ASSERT_TRUE(whole);

  struct Case {
    const char* what;
    std::function<void(CffFont&)> damage;
  };
  auto glyph = [](std::vector<int> tokens) {
    // Unlike draws in the test above, no endchar is added here: the tokens are taken as they
    // stand.
    return [tokens](CffFont& f) { f.charstrings[kDamaged] = charstring(tokens); };
  };
  const Case cases[] = {
      {"subroutine calling itself",
       [](CffFont& f) {
         // The number is computed for the index and count the subroutine will have once added, so
         // its body can call itself.
         const int number = subr_number(static_cast<int>(f.localSubrs.size()), f.localSubrs.size() + 1);
         add_subr(f.localSubrs, {number, kCallsubr, kReturn});
         f.charstrings[kDamaged] = charstring({number, kCallsubr, kEndchar});
       }},
      {"subroutines nested eleven deep",
       [](CffFont& f) {
         int number = add_subr(f.localSubrs, kTriangle + std::vector<int>{kReturn});
         // One level past kMaxSubrDepth, all in the local INDEX.
         for (int depth = 2; depth <= text::kMaxSubrDepth + 1; ++depth) {
           number = add_subr(f.localSubrs, {number, kCallsubr, kReturn});
         }
         f.charstrings[kDamaged] = charstring({number, kCallsubr, kEndchar});
       }},
      {"subroutine calls multiplying without end",
       [](CffFont& f) {
         int number = add_subr(f.globalSubrs, {kReturn});
         for (int depth = 2; depth <= text::kMaxSubrDepth; ++depth) {
           std::vector<int> body;
           // Thirty calls at each of nine levels above the empty subroutine make 30^9, about 2 ×
           // 10^13 calls, while the depth stays within the limit.
           for (int k = 0; k < 30; ++k) body = body + std::vector<int>{number, kCallgsubr};
           number = add_subr(f.globalSubrs, body + std::vector<int>{kReturn});
         }
         f.charstrings[kDamaged] = charstring({number, kCallgsubr, kEndchar});
       }},
      {"49 numbers on the stack", glyph(std::vector<int>(49, 0) + std::vector<int>{kRlineto, kEndchar})},
      {"a point beyond 16-bit coordinates", glyph({0, 0, kRmoveto, 30000, 0, kRlineto, 30000, 0, kRlineto, kEndchar})},
      {"a control point beyond 16-bit coordinates",
       glyph({0, 0, kRmoveto, 20000, 0, 20000, 0, -20000, 0, kRrcurveto, kEndchar})},
      {"more points than a glyph may have",
       [](CffFont& f) {
         // 48 zero-length lines, called 40 times, each of those 20 times: 38400 points.
         const int lines = add_subr(f.globalSubrs, std::vector<int>(48, 0) + std::vector<int>{kHlineto, kReturn});
         std::vector<int> forty, twenty;
         for (int k = 0; k < 40; ++k) forty = forty + std::vector<int>{lines, kCallgsubr};
         const int middle = add_subr(f.globalSubrs, forty + std::vector<int>{kReturn});
         for (int k = 0; k < 20; ++k) twenty = twenty + std::vector<int>{middle, kCallgsubr};
         const int outer = add_subr(f.globalSubrs, twenty + std::vector<int>{kReturn});
         // The 38400 points come only from the nested calls; the charstring itself adds just one
         // moveto.
         f.charstrings[kDamaged] = charstring({0, 0, kRmoveto, outer, kCallgsubr, kEndchar});
       }},
      {"no endchar", glyph(kTriangle)},
      {"hint mask longer than the charstring", glyph({0, 10, 20, 10, 40, 10, kHstem, kHintmask})},
      {"number cut short", glyph(kTriangle + std::vector<int>{raw(28), raw(1)})},
      {"local subroutine past the Subrs INDEX", glyph({1000, kCallsubr, kEndchar})},
      {"global subroutine number below the first", glyph({-108, kCallgsubr, kEndchar})},
      {"empty subroutine",
       [](CffFont& f) {
         // A subroutine with no bytes at all, not even a return.
         f.globalSubrs.emplace_back();
         f.charstrings[kDamaged] = charstring(
             {subr_number(static_cast<int>(f.globalSubrs.size()) - 1, f.globalSubrs.size()), kCallgsubr, kEndchar});
       }},
      {"return outside a subroutine", glyph(kTriangle + std::vector<int>{kReturn, kEndchar})},
      {"reserved operator", glyph(kTriangle + std::vector<int>{raw(15), kEndchar})},
      {"unknown escaped operator", glyph(kTriangle + std::vector<int>{raw(12), raw(0), kEndchar})},
      {"flex with twelve numbers", glyph({0, 0, kRmoveto, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, kFlex, kEndchar})},
      {"local subroutine in a font without a Private DICT",
       [](CffFont& f) {
         // Without a Private DICT there is no local Subrs INDEX for callsubr to reach.
         f.hasPrivate = false;
         f.charstrings[kDamaged] = charstring({subr_number(0, f.localSubrs.size()), kCallsubr, kEndchar});
       }},
  };
  for (const Case& c : cases) {
    CffFont cff = base();
    c.damage(cff);
    const text::LoadedFont& font = parsed(cff);
    ASSERT_TRUE(font.loaded) << c.what;
    // The check refuses the glyph, and rasterising it at 0.05 gives zero width.
    EXPECT_FALSE(text::check_outline(font, kDamaged)) << c.what;
    EXPECT_EQ(text::rasterise_glyph(font, 0.05f, kDamaged, 0.0f).width, 0) << c.what;
    // The line as a whole must still draw; only the damaged glyph is blank.
    const auto line = text::draw_truetype_line(font, nullptr, kText, 39);
    ASSERT_TRUE(line) << c.what;
    EXPECT_EQ(line->width, whole->width) << c.what << ": the damaged glyph keeps its advance";
    EXPECT_GT(ink(*line), 100) << c.what << ": the undamaged letters still draw";
  }
}

}  // namespace
