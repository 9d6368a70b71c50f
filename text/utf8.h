#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace text {

// Code points of UTF-8 text, decoded leniently: never fails, and stray or truncated sequences
// still give one code point each, so every byte of a label shows up as something.
std::vector<uint32_t> decode_utf8(const std::string& text);

}  // namespace text
