// Font files for tests, assembled from the embedded fonts' tables with name tables of our choosing,
// so every catalogue rule can be shown on a real, loadable face.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/temp_folder.h"

namespace text_test {

using Bytes = std::vector<unsigned char>;

struct NameRecord {
  uint16_t platform = 3;
  uint16_t encoding = 1;
  uint16_t language = 0x0409;
  uint16_t nameId = 1;
  Bytes string;
};

// A Windows-platform (UTF-16BE) record; language 0x0409 is English (United States).
NameRecord windows_name(uint16_t name_id, const std::u16string& text, uint16_t language = 0x0409);
// A Unicode-platform (UTF-16BE) record.
NameRecord unicode_name(uint16_t name_id, const std::u16string& text);
// A Macintosh Roman record with the bytes as given.
NameRecord mac_name(uint16_t name_id, const std::string& bytes);

Bytes name_table(const std::vector<NameRecord>& records);

// The tables of a face: tag and contents.
using Face = std::vector<std::pair<std::string, Bytes>>;

// The tables of the embedded font at catalogue index 1..8.
Face embedded_face(int catalogue_index);
// face with its name table replaced.
Face renamed(Face face, const std::vector<NameRecord>& records);
// A face with the given family and style (Windows US English names 1 and 2).
Face named_face(const std::u16string& family, const std::u16string& style = u"Regular");

// The embedded font at catalogue_index cut down to its first `glyphs` glyphs (components beyond
// them draw nothing), with a format-4 character map from U+0021 onwards to glyphs 1, 2, ... and
// of its other tables only those the loader and renderer read (kerning included, as it is) and
// the names.
Face small_face(int catalogue_index, int glyphs);

// Replaces the outline data of glyph (which face has) and rewrites loca to match.
void replace_glyph(Face& face, int glyph, const Bytes& data);

// The contents of table tag in face (which must have it), for editing in place.
Bytes& table(Face& face, const std::string& tag);

void put16(Bytes& out, uint32_t v);
void put32(Bytes& out, uint32_t v);
void set16(Bytes& out, size_t at, uint32_t v);
void set32(Bytes& out, size_t at, uint32_t v);
uint16_t get16(const Bytes& in, size_t at);
uint32_t get32(const Bytes& in, size_t at);

// One face: a plain font file. Several: a "ttcf" collection of them, in order. Faces with a
// 'CFF ' table are tagged "OTTO", the others as TrueType.
Bytes font_file(const std::vector<Face>& faces);

// Type 2 charstrings and CFF DICTs. A charstring is written as a list of tokens: numbers (each
// stored in its shortest form), operators (the k* constants, escaped ones included) and raw bytes
// (raw(b), for hint masks and hand-made numbers).
constexpr int kOp = 0x10000, kRaw = 0x20000;
constexpr int kHstem = kOp | 1, kVstem = kOp | 3, kVmoveto = kOp | 4, kRlineto = kOp | 5, kHlineto = kOp | 6,
              kVlineto = kOp | 7, kRrcurveto = kOp | 8, kCallsubr = kOp | 10, kReturn = kOp | 11, kEndchar = kOp | 14,
              kHstemhm = kOp | 18, kHintmask = kOp | 19, kCntrmask = kOp | 20, kRmoveto = kOp | 21, kHmoveto = kOp | 22,
              kVstemhm = kOp | 23, kRcurveline = kOp | 24, kRlinecurve = kOp | 25, kVvcurveto = kOp | 26,
              kHhcurveto = kOp | 27, kCallgsubr = kOp | 29, kVhcurveto = kOp | 30, kHvcurveto = kOp | 31,
              kHflex = kOp | 0xC22, kFlex = kOp | 0xC23, kHflex1 = kOp | 0xC24, kFlex1 = kOp | 0xC25;
constexpr int raw(int byte) { return kRaw | byte; }
Bytes charstring(const std::vector<int>& tokens);
// The number a charstring passes to callsubr or callgsubr to reach subroutine `index` of an INDEX
// holding `count` of them.
int subr_number(int index, size_t count);
// One DICT entry: the operands (each as a 5-byte integer), then the operator (0x100 | x for 12 x).
Bytes dict_entry(const std::vector<int32_t>& operands, int op);

// The parts of a CFF table.
struct CffFont {
  std::vector<Bytes> charstrings;
  std::vector<Bytes> globalSubrs;
  // Name-keyed fonts: the local subroutines of the Top DICT's Private DICT, which is left out
  // altogether when has_private is false.
  std::vector<Bytes> localSubrs;
  bool hasPrivate = true;
  // CID-keyed fonts (when not empty): the local subroutines of each font DICT of the FDArray, and
  // each glyph's font DICT, written as an FDSelect of fdselect_format (0 or 3).
  std::vector<std::vector<Bytes>> fontDictSubrs;
  std::vector<uint8_t> glyphFontDict;
  int fdselectFormat = 3;
  // DICT entries written before the builder's own: the first entry of an operator is the one
  // read, so these override them.
  Bytes topDictPrefix, privatePrefix;
};

struct CffTable {
  Bytes bytes;
  // Where each structure starts, for tests that damage one.
  size_t globalSubrs = 0, charstrings = 0, privateDict = 0, localSubrs = 0, fdselect = 0;
};

CffTable cff_table(const CffFont& font);

// The first `glyphs` glyphs of the embedded font at catalogue_index turned into Type 2
// charstrings, the way CFF fonts are made: each glyph gives its advance width, two stems and a
// hint mask, then draws each of its contours (quadratic curves raised to cubic ones) through a
// subroutine, local and global ones in turn. CID-keyed: glyphs alternate between two font DICTs,
// each with its own local subroutines.
CffFont cff_outlines(int catalogue_index, int glyphs, bool cid_keyed = false);

// small_face(catalogue_index, glyphs) with its TrueType outlines (glyf, loca) replaced by cff.
Face cff_face(int catalogue_index, int glyphs, const Bytes& cff);

// The embedded font's file bytes at catalogue index 1..8.
Bytes embedded_file(int catalogue_index);

using tv_test::TempFolder;

}  // namespace text_test
