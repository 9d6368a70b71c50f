/*
 * Builds OpenType font bytes for tests by taking apart the embedded fonts and putting them back
 * together. embedded_face splits an embedded file into (tag, contents) pairs using its table
 * directory. renamed and named_face swap in a name table made from NameRecords. small_face and
 * replace_glyph rewrite glyf, loca, hmtx and cmap so that they stay consistent. font_file then
 * writes one face, or a ttcf collection, with new directories. All integers are big-endian.
 * TempFolder gives each test a throwaway folder to write the resulting files into.
 */
#include "font_fixtures.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <stdexcept>

#include "text/embedded_fonts.h"

namespace text_test {
namespace {

// Reads a big-endian 32-bit value through a raw pointer, with no bounds check.
uint32_t get32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
         static_cast<uint32_t>(p[2]) << 8 | p[3];
}

// Copies each code unit as it is, so unpaired surrogate halves survive into the record.
Bytes utf16be(const std::u16string& text) {
  Bytes out;
  for (char16_t unit : text) put16(out, unit);
  return out;
}

}  // namespace

// Only the low 16 bits of v are written.
void put16(Bytes& out, uint32_t v) {
  out.push_back(static_cast<unsigned char>(v >> 8));
  out.push_back(static_cast<unsigned char>(v));
}

void put32(Bytes& out, uint32_t v) {
  put16(out, v >> 16);
  put16(out, v & 0xFFFF);
}

// Uses at(), so writing outside out throws instead of growing it.
void set16(Bytes& out, size_t at, uint32_t v) {
  out.at(at) = static_cast<unsigned char>(v >> 8);
  out.at(at + 1) = static_cast<unsigned char>(v);
}

void set32(Bytes& out, size_t at, uint32_t v) {
  set16(out, at, v >> 16);
  set16(out, at + 2, v & 0xFFFF);
}

uint16_t get16(const Bytes& in, size_t at) { return static_cast<uint16_t>(in.at(at) << 8 | in.at(at + 1)); }

uint32_t get32(const Bytes& in, size_t at) { return uint32_t{get16(in, at)} << 16 | get16(in, at + 2); }

// Platform 3, encoding 1: Windows Unicode BMP.
NameRecord windows_name(uint16_t name_id, const std::u16string& text, uint16_t language) {
  return {3, 1, language, name_id, utf16be(text)};
}

// Platform 0, encoding 3, language 0.
NameRecord unicode_name(uint16_t name_id, const std::u16string& text) {
  return {0, 3, 0, name_id, utf16be(text)};
}

// Platform 1, encoding 0, with the bytes copied as given and not transcoded.
NameRecord mac_name(uint16_t name_id, const std::string& bytes) {
  return {1, 0, 0, name_id, Bytes(bytes.begin(), bytes.end())};
}

// Writes a format-0 name table: a 6-byte header, 12-byte records, then all strings back to back.
// The string storage begins right after the records, so two records put it at 6 + 24 = 30. Each
// record's offset is relative to that start.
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
    put16(out, r.name_id);
    put16(out, static_cast<uint32_t>(r.string.size()));
    put16(out, static_cast<uint32_t>(strings.size()));
    strings.insert(strings.end(), r.string.begin(), r.string.end());
  }
  out.insert(out.end(), strings.begin(), strings.end());
  return out;
}

Bytes embedded_file(int catalogue_index) {
  // Catalogue index 0 is the pixel font, so index k selects embedded font k-1; at() throws outside
  // 1..8.
  const text::FontEntry& entry = text::embedded_fonts().at(catalogue_index - 1);
  return Bytes(entry.embedded_data, entry.embedded_data + entry.embedded_size);
}

Face embedded_face(int catalogue_index) {
  const Bytes file = embedded_file(catalogue_index);
  // numTables sits at bytes 4-5; this assumes a single-font file, not a collection.
  const unsigned count = file[4] << 8 | file[5];
  Face face;
  for (unsigned i = 0; i < count; ++i) {
    // Directory records are 16 bytes from byte 12: tag, checksum, offset, length. Only the tag and
    // contents are kept, in directory order.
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
  // Returns the first table with the tag; a missing table throws rather than returning a dummy.
  throw std::runtime_error("the face has no " + tag + " table");
}

void replace_glyph(Face& face, int glyph, const Bytes& data) {
  // Byte 50 of head is the loca format; 0 means 16-bit entries that store offset / 2.
  const bool short_loca = get16(table(face, "head"), 50) == 0;
  Bytes& loca = table(face, "loca");
  // A copy, because offset() still reads the old loca and slices old_glyf while the new glyf is
  // being built.
  const Bytes old_glyf = table(face, "glyf");
  // loca holds one more entry than there are glyphs.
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
    // Each glyph is padded to even length so that halved short offsets stay exact.
    if (glyf.size() % 2) glyf.push_back(0);
  }
  starts.push_back(glyf.size());
  // loca is rewritten only after the first loop, because rewriting it earlier would corrupt the
  // offsets that loop still reads.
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
    // Only these tags are carried over; the others are dropped.
    static const std::set<std::string> kept = {"cmap", "head", "hhea", "hmtx", "maxp", "loca",
                                               "glyf", "kern", "GPOS", "name"};
    if (kept.count(entry.first)) face.push_back(std::move(entry));
  }
  const bool short_loca = get16(table(face, "head"), 50) == 0;
  const Bytes old_loca = table(face, "loca"), old_glyf = table(face, "glyf"), old_hmtx = table(face, "hmtx");
  Bytes loca, glyf;
  // Runs to g == glyphs to write the closing loca entry, then stops. For glyphs = 3 this writes 4
  // entries.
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
  // numGlyphs sits at offset 4 of maxp.
  set16(table(face, "maxp"), 4, glyphs);

  // Every glyph kept gets its own advance and bearing.
  Bytes& hhea = table(face, "hhea");
  // numberOfHMetrics is at offset 34 of hhea. Glyphs past it have no advance of their own, so they
  // reuse the last long metric's advance and take their bearing from the trailing list. Every
  // glyph then gets a full 4-byte entry, which is why the count is set to glyphs.
  const int long_metrics = get16(hhea, 34);
  Bytes hmtx;
  for (int g = 0; g < glyphs; ++g) {
    const int from = std::min(g, long_metrics - 1);
    put16(hmtx, get16(old_hmtx, 4 * from));
    put16(hmtx, g < long_metrics ? get16(old_hmtx, 4 * g + 2)
                                 : get16(old_hmtx, 4 * long_metrics + 2 * (g - long_metrics)));
  }
  table(face, "hmtx") = hmtx;
  set16(hhea, 34, glyphs);

  // Format 4: U+0021.. onto glyphs 1.. (id = code point + delta), then the closing 0xFFFF segment.
  const uint32_t first = 0x21, last = first + glyphs - 2;
  Bytes cmap;
  // cmap header: version 0, one subtable (platform 3, encoding 1) starting at byte 12.
  put16(cmap, 0);
  put16(cmap, 1);
  put16(cmap, 3);
  put16(cmap, 1);
  put32(cmap, 12);
  // Format 4 with length 32, which is the 14-byte header plus four 4-byte arrays plus a 2-byte
  // pad. segCountX2 is 4 for two segments, with the matching search fields.
  const std::vector<uint32_t> subtable_header = {4, 32, 0, 4, 4, 1, 0};
  for (uint32_t v : subtable_header) put16(cmap, v);
  // End codes, the reserved pad, then start codes.
  for (uint32_t v : {last, 0xFFFFu, 0u, first, 0xFFFFu}) put16(cmap, v);
  // The delta wraps modulo 65536, so U+0021 + (1 - 0x21) gives glyph 1. The closing segment's
  // delta of 1 sends 0xFFFF to glyph 0. Both range offsets are 0.
  for (uint32_t v : {(1 - first) & 0xFFFF, 1u, 0u, 0u}) put16(cmap, v);
  table(face, "cmap") = cmap;
  return face;
}

Face renamed(Face face, const std::vector<NameRecord>& records) {
  for (auto& table : face) {
    // Every table tagged "name" is replaced; a face without one comes back unchanged.
    if (table.first == "name") table.second = name_table(records);
  }
  return face;
}

Face named_face(const std::u16string& family, const std::u16string& style) {
  // Every named face is built on the tables of embedded font 5.
  return renamed(embedded_face(5), {windows_name(1, family), windows_name(2, style)});
}

Bytes font_file(const std::vector<Face>& faces) {
  Bytes out;
  // Any count other than one, including zero, produces a ttcf header.
  const bool collection = faces.size() != 1;
  if (collection) {
    out = {'t', 't', 'c', 'f'};
    // Version 1.0 and the face count, followed by one zeroed offset slot per face that is filled
    // once that face's position is known.
    put32(out, 0x00010000);
    put32(out, static_cast<uint32_t>(faces.size()));
    for (size_t k = 0; k < faces.size(); ++k) put32(out, 0);
  }
  for (size_t k = 0; k < faces.size(); ++k) {
    const Face& face = faces[k];
    while (out.size() % 4) out.push_back(0);
    const size_t start = out.size();
    if (collection) set32(out, 12 + 4 * k, static_cast<uint32_t>(start));
    put32(out, 0x00010000);
    put16(out, static_cast<uint32_t>(face.size()));
    // searchRange, entrySelector and rangeShift are left at zero.
    put16(out, 0);
    put16(out, 0);
    put16(out, 0);
    const size_t directory = out.size();
    // The directory is zero-filled up front, so checksums stay 0 and table offsets can be patched
    // in later.
    out.resize(out.size() + 16 * face.size(), 0);
    for (size_t i = 0; i < face.size(); ++i) {
      while (out.size() % 4) out.push_back(0);
      // The pointer is taken after the padding and before the insert, since either can reallocate
      // out.
      unsigned char* record = out.data() + directory + 16 * i;
      std::memcpy(record, face[i].first.data(), 4);
      // Offsets are from the start of the whole file, as collections require.
      set32(out, directory + 16 * i + 8, static_cast<uint32_t>(out.size()));
      set32(out, directory + 16 * i + 12, static_cast<uint32_t>(face[i].second.size()));
      out.insert(out.end(), face[i].second.begin(), face[i].second.end());
    }
  }
  return out;
}

TempFolder::TempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tv-text-XXXXXX").string();
  // mkdtemp fills in the XXXXXX in place and creates the folder; failure throws.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  // The error_code overload keeps the destructor from throwing.
  std::filesystem::remove_all(path_, ignored);
}

std::string TempFolder::write(const std::string& relative, const Bytes& bytes) const {
  const std::filesystem::path full = std::filesystem::path(path_) / relative;
  std::filesystem::create_directories(full.parent_path());
  // An existing file at that path is truncated and overwritten.
  std::ofstream(full, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
  return full.string();
}

}  // namespace text_test
