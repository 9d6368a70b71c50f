/*
 * Builds font files byte by byte for text tests: faces are lists of tagged tables taken from the
 * embedded fonts, trimmed or edited, then packed by font_file into a single sfnt or a collection.
 * Big-endian helpers (put16/put32 append, set16/set32 patch, get16/get32 read) are shared by every
 * builder. For CFF, cff_outlines turns glyph shapes into Type 2 charstrings and subroutines,
 * cff_table lays them out with INDEX and DICT structures and records where each starts, and
 * cff_face swaps a small face's glyf and loca for the result. Offsets inside CFF DICTs are written
 * at fixed width so the Top DICT can be sized before its offsets are known.
 */
#include "tests/support/font_fixtures.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <stdexcept>

#include "text/embedded_fonts.h"
#include "text/loaded_font.h"

namespace text_test {
namespace {

// Reads a big-endian 32-bit value from raw bytes, used where the data is a pointer into a file
// rather than a Bytes with bounds checks.
uint32_t get32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 |
         p[3];
}

// Each UTF-16 code unit is written high byte first; surrogate pairs pass through as their two
// units.
Bytes utf16be(const std::u16string& text) {
  Bytes out;
  for (char16_t unit : text) put16(out, unit);
  return out;
}

void append(Bytes& out, const Bytes& more) { out.insert(out.end(), more.begin(), more.end()); }

// An INDEX with the smallest offset size that holds its offsets.
Bytes cff_index(const std::vector<Bytes>& items) {
  Bytes out;
  put16(out, static_cast<uint32_t>(items.size()));
  if (items.empty()) return out;
  size_t end = 1;
  for (const Bytes& item : items) end += item.size();
  const int size = end < 0x100 ? 1 : end < 0x10000 ? 2 : end < 0x1000000 ? 3 : 4;
  out.push_back(static_cast<unsigned char>(size));
  auto put_offset = [&](size_t v) {
    for (int k = size - 1; k >= 0; --k) out.push_back(static_cast<unsigned char>(v >> (8 * k)));
  };
  size_t offset = 1;
  put_offset(offset);
  for (const Bytes& item : items) put_offset(offset += item.size());
  for (const Bytes& item : items) append(out, item);
  return out;
}

// Format 0 is one byte per glyph; any other format is written as ranges. Ranges start wherever a
// glyph's font DICT differs from the previous one: {0,0,1,1} gives ranges (0,0) and (2,1), count
// 2, then the sentinel 4.
Bytes fdselect(const std::vector<uint8_t>& glyph_font_dict, int format) {
  Bytes out = {static_cast<unsigned char>(format)};
  if (format == 0) {
    out.insert(out.end(), glyph_font_dict.begin(), glyph_font_dict.end());
    return out;
  }
  Bytes ranges;
  uint32_t count = 0;
  for (size_t g = 0; g < glyph_font_dict.size(); ++g) {
    if (g > 0 && glyph_font_dict[g] == glyph_font_dict[g - 1]) continue;
    put16(ranges, static_cast<uint32_t>(g));
    ranges.push_back(glyph_font_dict[g]);
    ++count;
  }
  put16(out, count);
  append(out, ranges);
  put16(out, static_cast<uint32_t>(glyph_font_dict.size()));
  return out;
}

}  // namespace

void put16(Bytes& out, uint32_t v) {
  out.push_back(static_cast<unsigned char>(v >> 8));
  out.push_back(static_cast<unsigned char>(v));
}

void put32(Bytes& out, uint32_t v) {
  put16(out, v >> 16);
  put16(out, v & 0xFFFF);
}

void set16(Bytes& out, size_t at, uint32_t v) {
  out.at(at) = static_cast<unsigned char>(v >> 8);
  out.at(at + 1) = static_cast<unsigned char>(v);
}

void set32(Bytes& out, size_t at, uint32_t v) {
  set16(out, at, v >> 16);
  set16(out, at + 2, v & 0xFFFF);
}

// Bounds-checked through at(), so reading past the table throws instead of reading stray memory.
uint16_t get16(const Bytes& in, size_t at) { return static_cast<uint16_t>(in.at(at) << 8 | in.at(at + 1)); }

uint32_t get32(const Bytes& in, size_t at) { return uint32_t{get16(in, at)} << 16 | get16(in, at + 2); }

NameRecord windows_name(uint16_t name_id, const std::u16string& text, uint16_t language) {
  return {3, 1, language, name_id, utf16be(text)};
}

NameRecord unicode_name(uint16_t name_id, const std::u16string& text) { return {0, 3, 0, name_id, utf16be(text)}; }

NameRecord mac_name(uint16_t name_id, const std::string& bytes) {
  return {1, 0, 0, name_id, Bytes(bytes.begin(), bytes.end())};
}

// Header of format 0, count and string offset 6 + 12 per record, since the header is 6 bytes and
// each record 12. Each record's offset is relative to the string storage, which follows all
// records in the order given.
Bytes name_table(const std::vector<NameRecord>& records) {
  Bytes out;
  put16(out, 0);
  put16(out, static_cast<uint32_t>(records.size()));
  put16(out, static_cast<uint32_t>(6 + 12 * records.size()));
  Bytes strings;
  for (const NameRecord& r : records) {
    put16(out, r.platform);
    put16(out, r.encoding);
    put16(out, r.language);
    put16(out, r.nameId);
    put16(out, static_cast<uint32_t>(r.string.size()));
    put16(out, static_cast<uint32_t>(strings.size()));
    strings.insert(strings.end(), r.string.begin(), r.string.end());
  }
  out.insert(out.end(), strings.begin(), strings.end());
  return out;
}

// Catalogue indices are 1-based, so index 1 reads entry 0; an index out of range throws from at().
Bytes embedded_file(int catalogue_index) {
  const text::FontEntry& entry = text::embedded_fonts().at(catalogue_index - 1);
  return Bytes(entry.embeddedData, entry.embeddedData + entry.embeddedSize);
}

Face embedded_face(int catalogue_index) {
  const Bytes file = embedded_file(catalogue_index);
  // The table count sits at bytes 4 and 5; records start at byte 12, 16 bytes each, with offset at
  // +8 and length at +12, all from the start of the file.
  const unsigned count = file[4] << 8 | file[5];
  Face face;
  for (unsigned i = 0; i < count; ++i) {
    const unsigned char* record = file.data() + 12 + 16 * i;
    const uint32_t offset = get32(record + 8), length = get32(record + 12);
    face.emplace_back(std::string(reinterpret_cast<const char*>(record), 4),
                      Bytes(file.begin() + offset, file.begin() + offset + length));
  }
  return face;
}

Bytes& table(Face& face, const std::string& tag) {
  for (auto& entry : face) {
    if (entry.first == tag) return entry.second;
  }
  throw std::runtime_error("the face has no " + tag + " table");
}

void replace_glyph(Face& face, int glyph, const Bytes& data) {
  // Copies glyf by value because the table is rebuilt below and then assigned back over the
  // original.
  const bool short_loca = get16(table(face, "head"), 50) == 0;
  Bytes& loca = table(face, "loca");
  const Bytes old_glyf = table(face, "glyf");
  // loca has one entry per glyph plus a final end offset, 2 bytes each in the short form and 4 in
  // the long one.
  const size_t count = loca.size() / (short_loca ? 2 : 4) - 1;
  auto offset = [&](size_t g) { return short_loca ? 2 * size_t{get16(loca, 2 * g)} : get32(loca, 4 * g); };
  Bytes glyf;
  std::vector<size_t> starts;
  for (size_t g = 0; g < count; ++g) {
    starts.push_back(glyf.size());
    if (static_cast<int>(g) == glyph) {
      glyf.insert(glyf.end(), data.begin(), data.end());
    } else {
      glyf.insert(glyf.end(), old_glyf.begin() + offset(g), old_glyf.begin() + offset(g + 1));
    }
    // Each glyph is padded to an even length so short loca, which stores offset / 2, still points
    // at exact starts.
    if (glyf.size() % 2) glyf.push_back(0);
  }
  starts.push_back(glyf.size());
  for (size_t g = 0; g <= count; ++g) {
    if (short_loca) {
      set16(loca, 2 * g, static_cast<uint32_t>(starts[g] / 2));
    } else {
      set32(loca, 4 * g, static_cast<uint32_t>(starts[g]));
    }
  }
  table(face, "glyf") = glyf;
}

Face small_face(int catalogue_index, int glyphs) {
  Face face;
  // Only the tables the loader and renderer read, and the names.
  for (auto& entry : embedded_face(catalogue_index)) {
    static const std::set<std::string> kept = {"cmap", "head", "hhea", "hmtx", "maxp",
                                               "loca", "glyf", "kern", "GPOS", "name"};
    if (kept.count(entry.first)) face.push_back(std::move(entry));
  }
  const bool short_loca = get16(table(face, "head"), 50) == 0;
  // Copies by value: loca and glyf are replaced below while the old offsets are still read.
  const Bytes old_loca = table(face, "loca"), old_glyf = table(face, "glyf"), old_hmtx = table(face, "hmtx");
  Bytes loca, glyf;
  // Writes glyphs + 1 loca entries: each glyph's start, then after the last glyph only the end
  // offset before the break.
  for (int g = 0; g <= glyphs; ++g) {
    if (short_loca) {
      put16(loca, static_cast<uint32_t>(glyf.size() / 2));
    } else {
      put32(loca, static_cast<uint32_t>(glyf.size()));
    }
    if (g == glyphs) break;
    const size_t start = short_loca ? 2 * size_t{get16(old_loca, 2 * g)} : get32(old_loca, 4 * g);
    const size_t end = short_loca ? 2 * size_t{get16(old_loca, 2 * g + 2)} : get32(old_loca, 4 * g + 4);
    glyf.insert(glyf.end(), old_glyf.begin() + start, old_glyf.begin() + end);
  }
  table(face, "loca") = loca;
  table(face, "glyf") = glyf;
  // The 16-bit field at byte 4 of maxp is set to the kept glyph count.
  set16(table(face, "maxp"), 4, glyphs);

  // Every glyph kept gets its own advance and bearing.
  Bytes& hhea = table(face, "hhea");
  const int long_metrics = get16(hhea, 34);
  Bytes hmtx;
  for (int g = 0; g < glyphs; ++g) {
    // Glyphs past the long metrics reuse the last long advance and take their bearing from the
    // trailing bearing list: with 3 long metrics, glyph 5 takes the advance at entry 2 and the
    // bearing at byte 4 * 3 + 2 * 2 = 16.
    const int from = std::min(g, long_metrics - 1);
    put16(hmtx, get16(old_hmtx, 4 * from));
    put16(hmtx,
          g < long_metrics ? get16(old_hmtx, 4 * g + 2) : get16(old_hmtx, 4 * long_metrics + 2 * (g - long_metrics)));
  }
  table(face, "hmtx") = hmtx;
  // Every kept glyph now has a full entry, so the long-metric count becomes glyphs.
  set16(hhea, 34, glyphs);

  // Format 4: U+0021.. onto glyphs 1.. (id = code point + delta), then the closing 0xFFFF segment.
  const uint32_t first = 0x21, last = first + glyphs - 2;
  Bytes cmap;
  // One encoding record, platform 3 encoding 1, whose subtable starts at 12: the 4-byte header
  // plus the 8-byte record.
  put16(cmap, 0);
  put16(cmap, 1);
  put16(cmap, 3);
  put16(cmap, 1);
  put32(cmap, 12);
  // Two segments: 14 header bytes, then end codes, pad, start codes, deltas and range offsets, 18
  // bytes, for a length of 32.
  const std::vector<uint32_t> subtable_header = {4, 32, 0, 4, 4, 1, 0};
  for (uint32_t v : subtable_header) put16(cmap, v);
  for (uint32_t v : {last, 0xFFFFu, 0u, first, 0xFFFFu}) put16(cmap, v);
  // With glyphs 5, first is 0x21 and last 0x24; the delta 0xFFE0 sends 0x21 to glyph 1 and 0x24 to
  // glyph 4 modulo 65536, and the closing segment's delta 1 sends 0xFFFF to glyph 0.
  for (uint32_t v : {(1 - first) & 0xFFFF, 1u, 0u, 0u}) put16(cmap, v);
  table(face, "cmap") = cmap;
  return face;
}

// Replaces the name table wherever it appears; a face without one is returned unchanged.
Face renamed(Face face, const std::vector<NameRecord>& records) {
  for (auto& table : face) {
    if (table.first == "name") table.second = name_table(records);
  }
  return face;
}

Face named_face(const std::u16string& family, const std::u16string& style) {
  return renamed(embedded_face(5), {windows_name(1, family), windows_name(2, style)});
}

// A single face is written with no header; zero or several faces get the collection header with
// one offset slot per face, filled in once each face's start is known.
Bytes font_file(const std::vector<Face>& faces) {
  Bytes out;
  const bool collection = faces.size() != 1;
  if (collection) {
    out = {'t', 't', 'c', 'f'};
    put32(out, 0x00010000);
    put32(out, static_cast<uint32_t>(faces.size()));
    for (size_t k = 0; k < faces.size(); ++k) put32(out, 0);
  }
  for (size_t k = 0; k < faces.size(); ++k) {
    const Face& face = faces[k];
    while (out.size() % 4) out.push_back(0);
    const size_t start = out.size();
    if (collection) set32(out, 12 + 4 * k, static_cast<uint32_t>(start));
    const bool cff = std::any_of(face.begin(), face.end(), [](const auto& t) { return t.first == "CFF "; });
    // Search fields and table checksums are left zero; the directory is reserved, then each record
    // gets its tag, absolute offset and length as its table is appended.
    put32(out, cff ? 0x4F54544F : 0x00010000);  // "OTTO"
    put16(out, static_cast<uint32_t>(face.size()));
    put16(out, 0);
    put16(out, 0);
    put16(out, 0);
    const size_t directory = out.size();
    out.resize(out.size() + 16 * face.size(), 0);
    for (size_t i = 0; i < face.size(); ++i) {
      while (out.size() % 4) out.push_back(0);
      unsigned char* record = out.data() + directory + 16 * i;
      std::memcpy(record, face[i].first.data(), 4);
      set32(out, directory + 16 * i + 8, static_cast<uint32_t>(out.size()));
      set32(out, directory + 16 * i + 12, static_cast<uint32_t>(face[i].second.size()));
      out.insert(out.end(), face[i].second.begin(), face[i].second.end());
    }
  }
  return out;
}

// Tokens at or above kRaw emit their low byte; operators emit 12 first when the second byte of the
// token is set; numbers take the shortest Type 2 form. For example 500 becomes 248, 136: (500 -
// 108) / 256 = 1 added to 247, remainder 136.
Bytes charstring(const std::vector<int>& tokens) {
  Bytes out;
  for (int t : tokens) {
    if (t >= kRaw) {
      out.push_back(static_cast<unsigned char>(t));
    } else if (t >= kOp) {
      if ((t & 0xFF00) != 0) out.push_back(12);
      out.push_back(static_cast<unsigned char>(t));
    } else if (t >= -107 && t <= 107) {
      out.push_back(static_cast<unsigned char>(t + 139));
    } else if (t >= 108 && t <= 1131) {
      out.push_back(static_cast<unsigned char>(247 + (t - 108) / 256));
      out.push_back(static_cast<unsigned char>((t - 108) % 256));
    } else if (t >= -1131 && t <= -108) {
      out.push_back(static_cast<unsigned char>(251 + (-t - 108) / 256));
      out.push_back(static_cast<unsigned char>((-t - 108) % 256));
    } else {
      out.push_back(28);
      put16(out, static_cast<uint16_t>(t));
    }
  }
  return out;
}

// The bias depends only on the INDEX's count: below 1240 it is 107, so index 0 of 5 subroutines is
// called as -107.
int subr_number(int index, size_t count) { return index - (count >= 33900 ? 32768 : count >= 1240 ? 1131 : 107); }

// Every operand is 29 followed by four bytes, five bytes in all, so a DICT's size does not depend
// on the values it holds.
Bytes dict_entry(const std::vector<int32_t>& operands, int op) {
  Bytes out;
  for (int32_t v : operands) {
    out.push_back(29);
    put32(out, static_cast<uint32_t>(v));
  }
  if (op >= 0x100) out.push_back(12);
  out.push_back(static_cast<unsigned char>(op));
  return out;
}

CffTable cff_table(const CffFont& font) {
  const bool cid = !font.fontDictSubrs.empty();
  // Offsets are written as 5-byte integers, so the Top DICT's size does not depend on them.
  struct Places {
    int32_t charset = 0, charstrings = 0, privateSize = 0, privateDict = 0, fdarray = 0, fdselect = 0;
  };
  // Builds the Top DICT from the offsets in p; it is called twice, first with zeros to size the
  // slot and then with the real offsets.
  auto top_dict = [&](const Places& p) {
    Bytes d = font.topDictPrefix;
    if (cid) append(d, dict_entry({391, 392, 0}, 0x100 | 30));  // ROS: "Adobe", "Identity", 0
    // FontMatrix 0.001 0 0 0.001 0 0, the reals as packed decimals.
    append(d, {30, 0x0a, 0x00, 0x1f, 139, 139, 30, 0x0a, 0x00, 0x1f, 139, 139, 12, 7});
    append(d, dict_entry({p.charset}, 15));
    append(d, dict_entry({p.charstrings}, 17));
    if (cid) {
      append(d, dict_entry({p.fdarray}, 0x100 | 36));
      append(d, dict_entry({p.fdselect}, 0x100 | 37));
    } else if (font.hasPrivate) {
      append(d, dict_entry({p.privateSize, p.privateDict}, 18));
    }
    return d;
  };
  // nominalWidthX 0, then Subrs right after the Private DICT.
  auto private_dict = [&](bool with_subrs) {
    Bytes d = font.privatePrefix;
    append(d, {139, 21});
    // The Subrs offset is relative to the Private DICT's start; the Subrs entry itself adds 6
    // bytes, so d.size() + 6 points just past the finished DICT.
    if (with_subrs) append(d, dict_entry({static_cast<int32_t>(d.size() + 6)}, 19));
    return d;
  };

  CffTable t;
  Bytes& out = t.bytes;
  // Header: version 1.0, header size 4, offset size 4, then the Name INDEX with its one font name.
  out = {1, 0, 4, 4};
  append(out, cff_index({Bytes{'T', 'a', 'r', 'n', 'T', 'e', 's', 't'}}));
  Places places;
  const size_t top_at = out.size();
  // Reserves space for the Top DICT INDEX now; its bytes are copied in at the end, when every
  // offset is known.
  out.resize(out.size() + cff_index({top_dict(places)}).size());
  // For CID-keyed fonts the String INDEX holds the two strings the ROS entry refers to; otherwise
  // it is empty.
  append(out, cff_index(cid ? std::vector<Bytes>{{'A', 'd', 'o', 'b', 'e'}, {'I', 'd', 'e', 'n', 't', 'i', 't', 'y'}}
                            : std::vector<Bytes>{}));
  t.globalSubrs = out.size();
  append(out, cff_index(font.globalSubrs));
  // charset format 0: glyph g named (or, CID-keyed, numbered) g.
  places.charset = static_cast<int32_t>(out.size());
  // Format 0 lists one number per glyph except glyph 0, which needs no entry.
  out.push_back(0);
  for (size_t g = 1; g < font.charstrings.size(); ++g) put16(out, static_cast<uint32_t>(g));
  if (cid) {
    t.fdselect = out.size();
    places.fdselect = static_cast<int32_t>(t.fdselect);
    append(out, fdselect(font.glyphFontDict, font.fdselectFormat));
  }
  t.charstrings = out.size();
  places.charstrings = static_cast<int32_t>(t.charstrings);
  append(out, cff_index(font.charstrings));
  if (cid) {
    std::vector<Bytes> font_dicts;
    for (size_t k = 0; k < font.fontDictSubrs.size(); ++k) {
      const std::vector<Bytes>& subrs = font.fontDictSubrs[k];
      const Bytes d = private_dict(!subrs.empty());
      // Each font DICT holds only a Private entry giving that Private DICT's size and its offset,
      // which is out.size() before appending it.
      font_dicts.push_back(dict_entry({static_cast<int32_t>(d.size()), static_cast<int32_t>(out.size())}, 18));
      // The recorded Private DICT and local Subrs positions are those of font DICT 0.
      if (k == 0) t.privateDict = out.size();
      append(out, d);
      if (k == 0) t.localSubrs = out.size();
      if (!subrs.empty()) append(out, cff_index(subrs));
    }
    places.fdarray = static_cast<int32_t>(out.size());
    append(out, cff_index(font_dicts));
  } else if (font.hasPrivate) {
    const Bytes d = private_dict(!font.localSubrs.empty());
    t.privateDict = out.size();
    places.privateDict = static_cast<int32_t>(t.privateDict);
    places.privateSize = static_cast<int32_t>(d.size());
    append(out, d);
    t.localSubrs = out.size();
    if (!font.localSubrs.empty()) append(out, cff_index(font.localSubrs));
  }
  // Same size as the placeholder because every offset is a 5-byte operand, so the copy overwrites
  // the reserved slot exactly.
  const Bytes top = cff_index({top_dict(places)});
  std::copy(top.begin(), top.end(), out.begin() + static_cast<std::ptrdiff_t>(top_at));
  return t;
}

CffFont cff_outlines(int catalogue_index, int glyphs, bool cid_keyed) {
  const text::LoadedFont* source = text::load_font(text::embedded_fonts().at(catalogue_index - 1));
  CffFont font;
  // Two font DICTs; glyphs alternate between them by glyph index parity.
  if (cid_keyed) font.fontDictSubrs.resize(2);
  struct Call {
    bool global;
    int index;
  };
  std::vector<Bytes> heads(glyphs);
  std::vector<std::vector<Call>> calls(glyphs);
  int contours = 0;
  for (int g = 0; g < glyphs; ++g) {
    const int font_dict = cid_keyed ? g % 2 : 0;
    if (cid_keyed) font.glyphFontDict.push_back(static_cast<uint8_t>(font_dict));
    std::vector<Bytes>& local = cid_keyed ? font.fontDictSubrs[font_dict] : font.localSubrs;
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&source->info, g, &advance, &bearing);
    stbtt_vertex* vertices = nullptr;
    const int count = stbtt_GetGlyphShape(&source->info, g, &vertices);
    // With nominalWidthX 0 the first number is the advance width itself.
    heads[g] = charstring({advance});
    if (count > 0) {
      int x0, y0, x1, y1;
      stbtt_GetGlyphBox(&source->info, g, &x0, &y0, &x1, &y1);
      // One horizontal and one vertical stem from the glyph box, then a hint mask of a single
      // byte, enough for the two stems. Glyphs with no outline get only the width.
      append(heads[g], charstring({y0, y1 - y0, kHstem, x0, x1 - x0, kVstem, kHintmask, raw(0xC0)}));
    }
    Bytes contour;
    auto finish_contour = [&] {
      if (contour.empty()) return;
      append(contour, charstring({kReturn}));
      // The counter runs across glyphs, so the font's contours alternate local, global, local, and
      // so on, in drawing order.
      const bool global = contours++ % 2 == 1;
      std::vector<Bytes>& subrs = global ? font.globalSubrs : local;
      calls[g].push_back({global, static_cast<int>(subrs.size())});
      subrs.push_back(contour);
      contour.clear();
    };
    int px = 0, py = 0;
    for (int i = 0; i < count; ++i) {
      const stbtt_vertex& v = vertices[i];
      if (v.type == STBTT_vmove) {
        finish_contour();
        // Moves are relative to the previous on-curve point, which carries over from the last
        // contour because subroutine calls continue the same current point.
        contour = charstring({v.x - px, v.y - py, kRmoveto});
      } else if (v.type == STBTT_vline) {
        append(contour, charstring({v.x - px, v.y - py, kRlineto}));
      } else {
        // The quadratic's control point two thirds of the way from each end.
        const int c1x = static_cast<int>(std::lround(px + 2.0 * (v.cx - px) / 3));
        const int c1y = static_cast<int>(std::lround(py + 2.0 * (v.cy - py) / 3));
        const int c2x = static_cast<int>(std::lround(v.x + 2.0 * (v.cx - v.x) / 3));
        const int c2y = static_cast<int>(std::lround(v.y + 2.0 * (v.cy - v.y) / 3));
        append(contour, charstring({c1x - px, c1y - py, c2x - c1x, c2y - c1y, v.x - c2x, v.y - c2y, kRrcurveto}));
      }
      px = v.x;
      py = v.y;
    }
    finish_contour();
    stbtt_FreeShape(&source->info, vertices);
  }
  // The calls are written last: the subroutine counts set the bias of their numbers.
  for (int g = 0; g < glyphs; ++g) {
    Bytes cs = heads[g];
    // Each glyph calls the local subroutines of the same font DICT it was assigned above, g % 2
    // when CID-keyed.
    const std::vector<Bytes>& local = cid_keyed ? font.fontDictSubrs[g % 2] : font.localSubrs;
    for (const Call& call : calls[g]) {
      const size_t count = call.global ? font.globalSubrs.size() : local.size();
      append(cs, charstring({subr_number(call.index, count), call.global ? kCallgsubr : kCallsubr}));
    }
    append(cs, charstring({kEndchar}));
    font.charstrings.push_back(cs);
  }
  return font;
}

// The CFF table is appended last; font_file later tags the face "OTTO" because it has a 'CFF '
// table.
Face cff_face(int catalogue_index, int glyphs, const Bytes& cff) {
  Face face;
  for (auto& entry : small_face(catalogue_index, glyphs)) {
    if (entry.first != "glyf" && entry.first != "loca") face.push_back(std::move(entry));
  }
  face.emplace_back("CFF ", cff);
  return face;
}

}  // namespace text_test
