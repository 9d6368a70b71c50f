// Reading the face offsets and the name table of TrueType/OpenType files and collections, touching
// only the bytes the catalogue needs (header, table directory, the tables it asks for).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace text {

// Fills out with size bytes from offset of the file; false when they are not all there.
using ReadAt = std::function<bool(uint64_t offset, size_t size, unsigned char* out)>;

// A collection lists at most this many faces to the catalogue.
constexpr uint32_t kMaxCollectionFaces = 8;

// Offsets of the faces in the file: up to 8 from a "ttcf" collection header, else one at 0.
// Nothing when the header (or a collection's offset list) cannot be read.
std::vector<uint32_t> font_face_offsets(const ReadAt& read);

// Names as the file spells them, in UTF-8: not yet cleaned (see clean_name).
struct FaceNames {
  std::string family;
  std::string style;
};

// Family and style from a name table's bytes, preferring typographic names (16, 17) and, per name,
// Windows US English over other Unicode strings over Macintosh Roman ones. UTF-16 surrogate pairs
// give one code point, unpaired surrogates U+FFFD.
FaceNames read_face_names(const unsigned char* table, size_t size);

// "Family" for regular styles, else "Family Style".
std::string display_name(const FaceNames& names);

constexpr uint32_t kMaxNameTableBytes = 1048576;

// The bytes of the last table tagged tag (4 characters) in the directory of the face at offset;
// empty when the directory is implausible or the table is missing, empty, longer than max_bytes or
// not all in the file.
std::vector<unsigned char> read_face_table(const ReadAt& read, uint32_t offset, const char* tag, uint32_t max_bytes);

struct FaceName {
  // The display name cleaned for hosts, labels and logs.
  std::string shown;
  // The display name as the file spells it: tells apart faces whose names clean to the same text.
  std::string raw;
};

// Display name of the face at offset, or nothing when it has no usable name table or its cleaned
// family is empty or hidden (begins with ".").
std::optional<FaceName> face_name(const ReadAt& read, uint32_t offset);

// A reader over bytes already in memory.
ReadAt read_from_memory(const unsigned char* data, size_t size);

}  // namespace text
