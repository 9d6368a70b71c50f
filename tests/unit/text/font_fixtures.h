// Font files for tests, assembled from the embedded fonts' tables with name tables of our choosing,
// so every catalogue rule can be shown on a real, loadable face.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace text_test {

using Bytes = std::vector<unsigned char>;

struct NameRecord {
  uint16_t platform = 3;
  uint16_t encoding = 1;
  uint16_t language = 0x0409;
  uint16_t name_id = 1;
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

// One face: a plain font file. Several: a "ttcf" collection of them, in order.
Bytes font_file(const std::vector<Face>& faces);

// The embedded font's file bytes at catalogue index 1..8.
Bytes embedded_file(int catalogue_index);

// A fresh empty folder under the system's temp folder, removed with its contents on destruction.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::string& path() const { return path_; }
  // Writes bytes to path()/relative, creating folders on the way; returns the full path.
  std::string write(const std::string& relative, const Bytes& bytes) const;

 private:
  std::string path_;
};

}  // namespace text_test
