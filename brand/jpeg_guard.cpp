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

}  // namespace

bool jpeg_tables_fit(const unsigned char* bytes, size_t size) {
  // The decoder takes any run of FF fill bytes before the start marker.
  size_t start = 0;
  while (start < size && bytes[start] == 0xFF) ++start;
  if (start == 0 || start == size || bytes[start] != 0xD8) return true;
  for (size_t i = start + 1; i + 1 < size; ++i) {
    if (bytes[i] == 0xFF && bytes[i + 1] == 0xC4 && !definition_fits({bytes, size, i + 2})) return false;
  }
  return true;
}

}  // namespace brand
