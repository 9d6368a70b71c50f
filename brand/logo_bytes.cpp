#include "brand/logo_bytes.h"

#include <cstdint>
#include <cstring>

namespace brand {

bool raster_bytes_fit(const unsigned char* bytes, size_t size, int width, int height) {
  const uint64_t pixels = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
  const uint64_t available = size;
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
