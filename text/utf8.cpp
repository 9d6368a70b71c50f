/*
 * Converts between UTF-8 bytes and code points: decode_utf8 accepts any byte string, and
 * append_utf8 writes one code point as one to four bytes.
 */
#include "text/utf8.h"

namespace text {

std::vector<uint32_t> decode_utf8(const std::string& text) {
  std::vector<uint32_t> out;
  out.reserve(text.size());
  const size_t size = text.size();
  size_t i = 0;
  while (i < size) {
    const uint32_t lead = static_cast<unsigned char>(text[i]);
    // The length comes from the lead byte alone. A stray continuation byte such as 0x92 counts as
    // length 1 and passes through unchanged as U+0092, and bytes 0xF8-0xFF count as length 4.
    size_t length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // A sequence cut off by the end of the text uses only the bytes left. For example, a final
    // "\xE2\x82" uses the 2-byte mask and decodes to U+0082.
    if (length > size - i) length = size - i;
    static const uint32_t kLeadMask[] = {0, 0xFF, 0x1F, 0x0F, 0x07};
    uint32_t value = lead & kLeadMask[length];
    // Following bytes are not checked; the low six bits of each are taken whatever they hold.
    for (size_t k = 1; k < length; ++k) value = value << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    out.push_back(value);
    i += length;
  }
  return out;
}

void append_utf8(std::string& out, uint32_t code_point) {
  if ((code_point >= 0xD800 && code_point < 0xE000) || code_point > 0x10FFFF) code_point = kReplacementCharacter;
  if (code_point < 0x80) {
    out += static_cast<char>(code_point);
  } else if (code_point < 0x800) {
    out += static_cast<char>(0xC0 | code_point >> 6);
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  } else if (code_point < 0x10000) {
    out += static_cast<char>(0xE0 | code_point >> 12);
    out += static_cast<char>(0x80 | (code_point >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | code_point >> 18);
    out += static_cast<char>(0x80 | (code_point >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (code_point >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  }
}

}  // namespace text
