#include "brand/jpeg_guard.h"

namespace brand {

namespace {

// Reads the way the decoder does: bytes past the end read as 0.
struct Reader {
  const unsigned char* bytes;
  size_t size, at;
  int byte() { return at < size ? bytes[at++] : 0; }
};

bool definition_fits(Reader r) {
  int left = ((r.byte() << 8) | r.byte()) - 2;
  while (left > 0) {
    const int kind = r.byte();
    if ((kind >> 4) > 1 || (kind & 15) > 3) return true;  // the decoder stops here
    int codes = 0;
    for (int i = 0; i < 16; ++i) codes += r.byte();
    if (codes > 256) return false;
    r.at += static_cast<size_t>(codes);
    left -= 17 + codes;
  }
  return true;
}

// Where the start marker's D8 byte stands, or 0 when bytes are not a JPEG. The decoder takes any
// run of FF fill bytes before it.
size_t jpeg_start(const unsigned char* bytes, size_t size) {
  size_t start = 0;
  while (start < size && bytes[start] == 0xFF) ++start;
  return start == 0 || start == size || bytes[start] != 0xD8 ? 0 : start;
}

}  // namespace

bool jpeg_tables_fit(const unsigned char* bytes, size_t size) {
  const size_t start = jpeg_start(bytes, size);
  if (start == 0) return true;
  for (size_t i = start + 1; i + 1 < size; ++i) {
    if (bytes[i] == 0xFF && bytes[i + 1] == 0xC4 && !definition_fits({bytes, size, i + 2})) return false;
  }
  return true;
}

bool jpeg_work_fits(const unsigned char* bytes, size_t size, int width, int height) {
  const size_t start = jpeg_start(bytes, size);
  if (start == 0) return true;
  const uint64_t blocks = (static_cast<uint64_t>(width) + 7) / 8 * ((static_cast<uint64_t>(height) + 7) / 8);
  if (static_cast<uint64_t>(size) * 8 < blocks) return false;
  uint64_t scans = 0;
  for (size_t i = start + 1; i + 1 < size; ++i) {
    if (bytes[i] == 0xFF && bytes[i + 1] == 0xDA) ++scans;
  }
  return scans * blocks <= kMaxJpegScanBlocks;
}

}  // namespace brand
