// Reading the face offsets and the name table of TrueType/OpenType files and collections, touching
// only the bytes the catalogue needs (header, table directory, name table).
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

struct FaceNames {
  std::string family;
  std::string style;
};

// Family and style from a name table's bytes, preferring typographic names (16, 17) and, per name,
// Windows US English over other Unicode strings over Macintosh Roman ones.
FaceNames read_face_names(const unsigned char* table, size_t size);

// "Family" for regular styles, else "Family Style".
std::string display_name(const FaceNames& names);

// Display name of the face at offset, or nothing when it has no usable name table or its family is
// empty or hidden (begins with ".").
std::optional<std::string> face_display_name(const ReadAt& read, uint32_t offset);

// A reader over bytes already in memory.
ReadAt read_from_memory(const unsigned char* data, size_t size);

}  // namespace text
