// A check run on JPEG bytes before stb_image sees them. stb_image 2.27 (Debian 12) writes past a
// table when a Huffman table definition lists more than 256 codes; such a file is corrupt anyway.
#pragma once

#include <cstddef>

namespace brand {

// False when bytes are a JPEG (they begin with its start marker, perhaps after more FF bytes)
// holding a Huffman table definition with more than 256 codes. Every FF C4 pair counts as such a
// definition wherever it stands, since the decoder may meet one after any marker or scan; a
// picture hiding such a pair in other data is refused too, which costs a rare odd file and never
// a write out of bounds.
bool jpeg_tables_fit(const unsigned char* bytes, size_t size);

}  // namespace brand
