// Checks run on JPEG bytes before stb_image sees them. stb_image 2.27 (Debian 12) writes past a
// table when a Huffman table definition lists more than 256 codes; such a file is corrupt anyway.
// And it decodes every block of every scan the file announces even when the data has run out, so
// a few hundred bytes can keep it busy for seconds.
#pragma once

#include <cstddef>
#include <cstdint>

namespace brand {

// Block visits (8 x 8 blocks of the picture times scans) allowed: 64 scans of the largest logo.
constexpr uint64_t kMaxJpegScanBlocks = uint64_t{64} * (2048 / 8) * (2048 / 8);

// False when bytes are a JPEG (they begin with its start marker, perhaps after more FF bytes)
// holding a Huffman table definition with more than 256 codes. Every FF C4 pair counts as such a
// definition wherever it stands, since the decoder may meet one after any marker or scan; a
// picture hiding such a pair in other data is refused too, which costs a rare odd file and never
// a write out of bounds.
bool jpeg_tables_fit(const unsigned char* bytes, size_t size);

// False when bytes are a JPEG of width x height whose decoding would be far more work than its
// bytes can hold: fewer bits than the picture has 8 x 8 blocks (every block's first scan needs at
// least one), or more block visits than kMaxJpegScanBlocks, counting every FF DA pair as a scan.
// True for other formats.
bool jpeg_work_fits(const unsigned char* bytes, size_t size, int width, int height);

}  // namespace brand
