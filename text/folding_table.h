// Accented Latin letters and the plain letter the pixel font draws for each.
#pragma once

#include <cstddef>
#include <cstdint>

namespace text {

struct FoldedLetter {
  uint16_t codePoint;
  char letter;
};

// Sorted by code point.
extern const FoldedLetter kFoldingTable[];
extern const size_t kFoldingTableSize;

}  // namespace text
