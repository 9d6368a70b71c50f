// The process-wide font list: the pixel font, the embedded fonts, then the installed fonts.
#pragma once

#include <string>
#include <vector>

#include "text/font_entry.h"

namespace text {

constexpr size_t kMaxCatalogueEntries = 700;
// Folders this many levels below a root are not read.
constexpr int kMaxScanDepth = 4;
// A folder entered with more faces than this already found is not read.
constexpr size_t kMaxScannedFaces = 4000;
constexpr uint64_t kMaxFontFileBytes = 67108864;

// The catalogue, built on the first call in the process from the system's font folders.
// Thread-safe; read-only afterwards.
const FontCatalogue& font_catalogue();

// Builds a catalogue whose installed fonts come from the given root folders.
FontCatalogue build_font_catalogue(const std::vector<std::string>& folders);

struct ScannedFace {
  FontEntry entry;
  // The display name as the file spells it (entry.displayName is cleaned).
  std::string rawName;
};

// Appends one entry per named face of every font file under folder to found.
void scan_font_folder(const std::string& folder, int depth, std::vector<ScannedFace>& found);

// Catalogue indices of the fonts offered for labels: those with Latin letters, in catalogue order.
// The others keep their places, so a stored index means the same font whichever fonts are offered.
std::vector<size_t> offered_fonts(const FontCatalogue& catalogue);

}  // namespace text
