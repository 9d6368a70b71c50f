#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace text {

constexpr uint32_t kReplacementCharacter = 0xFFFD;

// Code points of UTF-8 text, decoded leniently: never fails, and stray or truncated sequences
// still give one code point each, so every byte of a label shows up as something.
std::vector<uint32_t> decode_utf8(const std::string& text);

// Appends one code point as UTF-8; a surrogate or a value past U+10FFFF, which UTF-8 cannot carry,
// becomes U+FFFD.
void append_utf8(std::string& out, uint32_t code_point);

}  // namespace text
