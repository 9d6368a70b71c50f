// One row of the font catalogue.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace text {

struct FontEntry {
  std::string displayName;
  // Installed fonts only.
  std::string filePath;
  // Face inside a collection file; 0 otherwise.
  int32_t faceIndex = 0;
  // Embedded fonts only: the file's bytes inside the plugin.
  const unsigned char* embeddedData = nullptr;
  size_t embeddedSize = 0;
  // False for fonts of symbols only, which are not offered for labels.
  bool hasLatinLetters = true;
};

// Neither a file nor embedded bytes: the 5 x 7 dot font drawn by render_pixel_line.
inline bool is_pixel_font(const FontEntry& entry) { return entry.filePath.empty() && entry.embeddedSize == 0; }

// Index 0 the pixel font, 1..8 the embedded fonts, then installed fonts by display name.
using FontCatalogue = std::vector<FontEntry>;

}  // namespace text
