#include "brand/logo_bytes.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace brand {
namespace {

// Every chunk up to IEND (or the end of the file) lies inside the file, and no image data chunk is
// empty: stb_image copies an empty first one into a buffer it has not made yet.
bool png_chunks_fit(const unsigned char* bytes, size_t size) {
  size_t at = 8;
  while (size - at >= 8) {
    const uint64_t length = static_cast<uint64_t>(bytes[at]) << 24 | static_cast<uint64_t>(bytes[at + 1]) << 16 |
                            static_cast<uint64_t>(bytes[at + 2]) << 8 | bytes[at + 3];
    // Length, type, data and CRC.
    if (length > size - at - 8) return false;
    if (std::memcmp(bytes + at + 4, "IEND", 4) == 0) return true;
    if (length == 0 && std::memcmp(bytes + at + 4, "IDAT", 4) == 0) return false;
    at += 8 + static_cast<size_t>(length);
    at += std::min<size_t>(4, size - at);
  }
  return true;
}

}  // namespace

bool picture_bytes_fit(const unsigned char* bytes, size_t size, int width, int height) {
  const uint64_t pixels = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
  const uint64_t available = size;
  if (size >= 8 && std::memcmp(bytes, "\x89PNG\r\n\x1a\n", 8) == 0) return png_chunks_fit(bytes, size);
  if (size >= 2 && std::memcmp(bytes, "BM", 2) == 0) return available * 8 >= pixels;
  // What stb_image takes for a TGA: a header of 18 bytes with a known image type; everything else
  // with a signature of its own is another format.
  if (size < 18) return true;
  const unsigned char type = bytes[2];
  const bool raw = type >= 1 && type <= 3, runs = type >= 9 && type <= 11;
  if (!raw && !runs) return true;
  const uint64_t pixel_bytes = (static_cast<uint64_t>(bytes[16]) + 7) / 8;
  if (raw) return available >= pixels * pixel_bytes;
  return available >= (pixels + 127) / 128 * (1 + pixel_bytes);
}

}  // namespace brand
